/*
 * Checks that scene text becomes live objects with the right fields, that writing those objects
 * gives text which reads back the same, and that bad text is refused with a message giving file,
 * place and reason. Tests mostly go through load(), which parses first and then builds into the
 * active scene, so a failure at either stage arrives in one result. kEveryKind and expectEveryKind
 * hold the same values, once as text and once as checks, and must change together. Refused
 * documents come in two tables: one runs through load(), the other stops at the parser and needs
 * no engine.
 */
#include "engine/io/SceneFile.h"

#include <string>

#include <gtest/gtest.h>

#include "engine/core/Asset.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "tests/engine/io/AllKinds.h"
#include "tests/engine/io/Marker.h"

namespace engine {
namespace {
using test::AllKinds;
using test::Marker;
using test::Mode;

// Parses and builds `text` into the active scene; a parse error comes back the same way.
SceneLoadResult load(Engine& engine, const std::string& text, const std::string& name = "t.json") {
  std::string error;
  auto file = SceneFile::parse(text, name, error);
  // Empty roots with the parser's message look like a failed build, so a test can check ok(),
  // roots and error without knowing which stage refused the text.
  if (!file) return SceneLoadResult{{}, error};
  return file->build(engine.activeScene());
}

// Gives each test a fresh engine and two assets known by path. The clip is the one a clip field
// accepts; the texture is there to be refused.
class SceneFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The library is a single instance outside any engine. The entries are put in again before
    // each test, and a second Engine made inside a test finds them too.
    auto& lib = AssetLibrary::instance();
    lib.put("sounds/click.wav", std::make_shared<test::TestClip>());
    lib.put("textures/brick.png", std::make_shared<test::TestTexture>());
  }
  Engine engine;
};

const char* kEveryKind = R"json({ "objects": [
  { "id": 1, "name": "Player", "tag": "Player", "layer": 3, "active": true,
    "position": [1, 2, 3], "euler": [0, 90, 0], "scale": [2, 2, 2],
    "components": [
      { "type": "AllKinds", "id": 10, "enabled": false,
        "fields": { "flag": true, "count": -7, "speed": 2.5, "precise": 0.1, "label": "caf\u00e9",
                    "size": [1, 2], "offset": [0.1, -0.2, 0.3], "plane": [1, 2, 3, 4],
                    "turn": [0, 0.7071068, 0, 0.7071068], "tint": [1, 0.5, 0],
                    "mode": "Tilt", "target": {"ref": 2}, "buddy": {"ref": 20},
                    "anchor": {"ref": 2}, "clip": "sounds/click.wav",
                    "points": [[0,0,0],[1,2,3]], "targets": [{"ref": 1}, null, {"ref": 2}],
                    "grid": [[1, 2], [], [3]], "modes": ["Touch", "Keyboard"],
                    "record": {"a": 1, "b": "x", "link": {"ref": 20},
                               "path": [{"point": [4, 5, 6], "target": {"ref": 2},
                                         "weights": [0.25, 0.75]}]},
                    "records": [{"a": 2}, {"link": {"ref": 21}}] } },
      { "type": "Marker", "id": 11, "fields": { "value": 5 } } ],
    "children": [
      { "id": 2, "name": "Hand", "active": false, "position": [0, 1, 0],
        "rotation": [0, 0, 0, 1],
        "components": [ { "type": "AllKinds", "id": 20, "fields": { "buddy": {"ref": 10} } },
                        { "type": "Marker", "id": 21 } ] } ] } ] })json";

// Takes any engine, so the same checks serve the first read and the read of written text. A failed
// ASSERT leaves this helper only; the calling test carries on after it.
void expectEveryKind(Engine& engine) {
  GameObject* player = engine.activeScene().rootObjects().at(0);
  ASSERT_EQ(player->name(), "Player");
  EXPECT_EQ(player->tag(), "Player");
  EXPECT_EQ(player->layer(), 3);
  EXPECT_NEAR(player->transform().localEulerAngles().y, 90.0f, 1e-3f);
  EXPECT_EQ(player->transform().localPosition(), Vector3(1, 2, 3));
  EXPECT_EQ(player->transform().localScale(), Vector3(2, 2, 2));
  ASSERT_EQ(player->childCount(), 1u);
  GameObject& hand = player->child(0);
  EXPECT_EQ(hand.name(), "Hand");
  EXPECT_FALSE(hand.activeSelf());
  EXPECT_EQ(hand.tag(), "Untagged");

  auto* a = player->getComponent<AllKinds>();
  auto* b = hand.getComponent<AllKinds>();
  ASSERT_TRUE(a && b);
  EXPECT_FALSE(a->enabled());
  EXPECT_TRUE(b->enabled());
  EXPECT_TRUE(a->flag);
  EXPECT_EQ(a->count, -7);
  EXPECT_EQ(a->speed, 2.5f);
  // The exact comparison demands full double precision: 0.1 passed through a float would come back
  // as about 0.1000000015 and fail.
  EXPECT_EQ(a->precise, 0.1);
  EXPECT_EQ(a->label, "caf\xc3\xa9");
  EXPECT_EQ(a->size, Vector2(1, 2));
  EXPECT_EQ(a->offset, Vector3(0.1f, -0.2f, 0.3f));
  EXPECT_EQ(a->plane, Vector4(1, 2, 3, 4));
  EXPECT_FLOAT_EQ(a->turn.y, 0.7071068f);
  EXPECT_FLOAT_EQ(a->turn.w, 0.7071068f);
  // The text gives three numbers, 1, 0.5 and 0; the missing alpha becomes 1.
  EXPECT_EQ(a->tint, Color(1, 0.5f, 0, 1));
  EXPECT_EQ(a->mode, Mode::Tilt);
  EXPECT_EQ(a->target.get(), &hand);
  EXPECT_EQ(a->buddy.get(), b);
  EXPECT_EQ(b->buddy.get(), a);
  // Id 2 names the object Hand, but the field holds a Transform, so it gets the one on that
  // object.
  EXPECT_EQ(a->anchor.get(), &hand.transform());
  ASSERT_TRUE(a->clip);
  EXPECT_EQ(a->clip->path(), "sounds/click.wav");
  EXPECT_EQ(a->points, (std::vector<Vector3>{{0, 0, 0}, {1, 2, 3}}));
  ASSERT_EQ(a->targets.size(), 3u);
  EXPECT_EQ(a->targets[0].get(), player);
  // A null entry keeps its slot. Dropping it would shrink the list to 2 and move Hand to index 1.
  EXPECT_EQ(a->targets[1].get(), nullptr);
  EXPECT_EQ(a->targets[2].get(), &hand);
  EXPECT_EQ(a->grid, (std::vector<std::vector<int>>{{1, 2}, {}, {3}}));
  EXPECT_EQ(a->modes, (std::vector<Mode>{Mode::Touch, Mode::Keyboard}));
  EXPECT_EQ(a->record.a, 1);
  EXPECT_EQ(a->record.b, "x");
  // Id 20 belongs to a component, so this untyped reference gets exactly that component and not
  // the first one on Hand.
  EXPECT_EQ(a->record.link.get(), b);
  ASSERT_EQ(a->record.path.size(), 1u);
  EXPECT_EQ(a->record.path[0].point, Vector3(4, 5, 6));
  EXPECT_EQ(a->record.path[0].target.get(), &hand);
  EXPECT_EQ(a->record.path[0].weights, (std::vector<float>{0.25f, 0.75f}));
  ASSERT_EQ(a->records.size(), 2u);
  EXPECT_EQ(a->records[0].a, 2);
  EXPECT_EQ(a->records[1].link.get(), hand.getComponent<Marker>());
  EXPECT_EQ(player->getComponent<Marker>()->value, 5);
}

TEST_F(SceneFileTest, ReadsEveryFieldKind) {
  SceneLoadResult r = load(engine, kEveryKind);
  ASSERT_TRUE(r.ok()) << r.error;
  ASSERT_EQ(r.roots.size(), 1u);
  expectEveryKind(engine);
}

TEST_F(SceneFileTest, WriteThenReadGivesTheSameFields) {
  ASSERT_TRUE(load(engine, kEveryKind).ok());
  std::string first, error;
  ASSERT_TRUE(SceneFile::write(engine.activeScene(), first, error)) << error;

  // A separate engine starts with an empty scene, so what is checked in it can only have come from
  // the written text. It also makes Player the root at index 0 again, where expectEveryKind looks
  // for it.
  Engine second;
  SceneLoadResult r = load(second, first, "written.json");
  ASSERT_TRUE(r.ok()) << r.error << "\n" << first;
  expectEveryKind(second);
  std::string again;
  ASSERT_TRUE(SceneFile::write(second.activeScene(), again, error)) << error;
  // The field checks would not notice a change in ids, key order or number format. Comparing the
  // two texts does: writing what was read must give the same characters again.
  EXPECT_EQ(first, again);
  // Floats are written in their shortest form.
  EXPECT_NE(first.find("0.1,"), std::string::npos) << first;
}

TEST_F(SceneFileTest, DefaultsApplyToLeftOutKeys) {
  // Only the object's name and the component's type are given. These two are required, as the
  // no_name and no_type rows further down show; the rest must fall back to the values checked
  // here.
  SceneLoadResult r =
      load(engine, R"({"objects": [{"name": "Bare", "components": [{"type": "AllKinds"}]}]})");
  ASSERT_TRUE(r.ok()) << r.error;
  GameObject* g = r.roots.at(0);
  EXPECT_EQ(g->tag(), "Untagged");
  EXPECT_EQ(g->layer(), 0);
  EXPECT_TRUE(g->activeSelf());
  EXPECT_EQ(g->transform().localPosition(), Vector3(0));
  EXPECT_EQ(g->transform().localScale(), Vector3(1));
  EXPECT_TRUE(g->getComponent<AllKinds>()->enabled());
  // Matches the member initialiser in AllKinds, so a change of that default has to be made here as
  // well.
  EXPECT_EQ(g->getComponent<AllKinds>()->mode, Mode::Keyboard);
}

TEST_F(SceneFileTest, FieldsAreSetBeforeObjectsWake) {
  SceneLoadResult r = load(engine, R"({"objects": [{"name": "A", "components": [
      {"type": "AllKinds", "fields": {"speed": 4}}]}]})");
  ASSERT_TRUE(r.ok()) << r.error;
  // Waking before the fields were filled would have stored the default 0, and not waking at all
  // would leave -1.
  EXPECT_EQ(r.roots.at(0)->getComponent<AllKinds>()->speedAtAwake, 4.0f);
}

TEST_F(SceneFileTest, ReferencesResolveAcrossRootsAndByIdKind) {
  // Forward references, a component id in an object field (its object) and an object id in a
  // component field (that object's component of the field's type).
  SceneLoadResult r = load(engine, R"({"objects": [
    {"name": "First", "components": [{"type": "AllKinds", "fields": {
        "target": {"ref": 31}, "buddy": {"ref": 3}, "anchor": {"ref": 3},
        "record": {"link": {"ref": 3}}}}]},
    {"id": 3, "name": "Second", "components": [{"type": "Marker"}, {"type": "AllKinds", "id": 31}]}
  ]})");
  ASSERT_TRUE(r.ok()) << r.error;
  auto* a = r.roots.at(0)->getComponent<AllKinds>();
  GameObject* second = r.roots.at(1);
  EXPECT_EQ(a->target.get(), second);
  // Id 3 is the object Second, which carries a Transform, a Marker and an AllKinds. The type of
  // the field decides which one is taken: AllKinds for buddy, although a Marker comes before it,
  // and Transform for anchor.
  EXPECT_EQ(a->buddy.get(), second->getComponent<AllKinds>());
  EXPECT_EQ(a->anchor.get(), &second->transform());
  // A plain component reference takes the object's first component: its transform.
  EXPECT_EQ(a->record.link.get(), &second->transform());
}

TEST_F(SceneFileTest, BuildsUnderAGivenParent) {
  GameObject* holder = engine.activeScene().createObject("Holder");
  holder->transform().setPosition(Vector3(0, 10, 0));
  std::string error;
  // Parsed by hand because load() has no way to pass a parent. It also lets rootCount() be checked
  // before anything is built.
  auto file = SceneFile::parse(
      R"({"objects": [{"name": "A", "position": [1, 0, 0]}, {"name": "B"}]})", "p.json", error);
  ASSERT_TRUE(file) << error;
  EXPECT_EQ(file->rootCount(), 2u);
  SceneLoadResult r = file->build(engine.activeScene(), &holder->transform());
  ASSERT_TRUE(r.ok()) << r.error;
  ASSERT_EQ(r.roots.size(), 2u);
  EXPECT_EQ(holder->childCount(), 2u);
  EXPECT_EQ(r.roots[0]->transform().parent(), &holder->transform());
  // Positions in the text are relative to the parent: (1, 0, 0) under a holder at (0, 10, 0) ends
  // up at (1, 10, 0) in the world.
  EXPECT_EQ(r.roots[0]->transform().position(), Vector3(1, 10, 0));
}

// One document that must be refused, with the place and the reason its message has to give.
struct BadDocument {
  // Becomes the last part of the gtest name, so it must be unique in the table and hold only
  // letters, digits and underscores.
  const char* name;
  const char* text;
  const char* path;     // the JSON path the message must name, "" for the document
  const char* message;  // a fragment the message must hold
};

// SceneFileTest already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base. The inherited SetUp still runs, and the
// asset_type row needs the texture it adds.
class SceneFileErrors : public SceneFileTest, public ::testing::WithParamInterface<BadDocument> {};

TEST_P(SceneFileErrors, NameTheFilePathAndWhatWasExpected) {
  const BadDocument& bad = GetParam();
  SceneLoadResult r = load(engine, bad.text, "bad.json");
  ASSERT_FALSE(r.ok());
  EXPECT_TRUE(r.roots.empty());
  // The path follows the file name directly. For the syntax row the path column therefore starts
  // with the line and column, because the message puts them ahead of the JSON path.
  const std::string prefix = std::string("bad.json: ") + bad.path;
  // rfind with position 0 can match only at the very start, so the prefix must open the message.
  // It may be followed by a deeper path, so a row should give its path in full.
  EXPECT_EQ(r.error.rfind(prefix, 0), 0u) << r.error;
  EXPECT_NE(r.error.find(bad.message), std::string::npos) << r.error;
  // A failed build leaves nothing in the scene.
  EXPECT_EQ(engine.activeScene().objectCount(), 0u);
}

// Wraps the text of a fields object in a document with one object (id 1) and one AllKinds (id 2).
// The pieces are joined as adjacent string literals, so the argument must itself be a literal, and
// rows that need a dangling id must avoid 1 and 2.
#define OBJ(fields)                                                                                       \
  R"({"objects": [{"name": "A", "id": 1, "components": [{"type": "AllKinds", "id": 2, "fields": )" fields \
  "}]}]}"

// A missing or unknown key is reported at the object that should hold or does hold it: without
// "name" the path is objects[0], not objects[0].name. In float_range, 1e300 fits a double but not
// a float, and in int_range 9999999999 is above the int limit of 2147483647, so both are valid
// JSON and fail at the field. In object_without_type the first object's reference to id 7
// resolves, since that object has an AllKinds; the error must name objects[1], whose id 8 leads to
// an object without one.
const BadDocument kBadDocuments[] = {
    {"syntax", R"({"objects": [)", "line 1, column 13: objects[0]: ", "not valid JSON"},
    {"not_object", R"([1, 2])", "", "expected a document object"},
    {"no_objects", R"({})", "", "missing \"objects\""},
    {"top_key", R"({"objects": [], "extra": 1})", "", "unknown key \"extra\""},
    {"object_kind", R"({"objects": [{"name": "A"}, 5]})", "objects[1]",
     "expected an object, got an integer"},
    {"no_name", R"({"objects": [{"tag": "x"}]})", "objects[0]", "missing \"name\""},
    {"object_key", R"({"objects": [{"name": "A", "positon": [0,0,0]}]})", "objects[0]",
     "unknown key \"positon\""},
    {"both_rotations", R"({"objects": [{"name": "A", "rotation": [0,0,0,1], "euler": [0,0,0]}]})",
     "objects[0]", "either \"rotation\" or \"euler\""},
    {"position_length", R"({"objects": [{"name": "A", "position": [0, 0]}]})",
     "objects[0].position", "expected a 3-vector, got an array of 2"},
    {"position_element", R"({"objects": [{"name": "A", "position": [0, "y", 0]}]})",
     "objects[0].position[1]", "expected a number, got a string"},
    {"layer", R"({"objects": [{"name": "A", "layer": 40}]})", "objects[0].layer",
     "expected a layer number 0..31"},
    {"active", R"({"objects": [{"name": "A", "active": 1}]})", "objects[0].active",
     "expected a boolean, got an integer"},
    {"child", R"({"objects": [{"name": "A", "children": [{"name": "B"}, {"name": 3}]}]})",
     "objects[0].children[1].name", "expected a string, got an integer"},
    {"unknown_type", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
     "objects[0].components[0].type", "unknown component type \"Nope\""},
    {"no_type", R"({"objects": [{"name": "A", "components": [{"fields": {}}]}]})",
     "objects[0].components[0]", "missing \"type\""},
    {"component_key",
     R"({"objects": [{"name": "A", "components": [{"type": "Marker", "feilds": {}}]}]})",
     "objects[0].components[0]", "unknown key \"feilds\""},
    {"unknown_field", OBJ(R"({"sped": 1})"), "objects[0].components[0].fields",
     "unknown field \"sped\" of AllKinds"},
    {"float", OBJ(R"({"speed": "fast"})"), "objects[0].components[0].fields.speed",
     "expected a number, got a string"},
    {"float_range", OBJ(R"({"speed": 1e300})"), "objects[0].components[0].fields.speed",
     "out of range"},
    {"int", OBJ(R"({"count": 2.5})"), "objects[0].components[0].fields.count",
     "expected an integer, got a number"},
    {"int_range", OBJ(R"({"count": 9999999999})"), "objects[0].components[0].fields.count",
     "out of range"},
    {"bool", OBJ(R"({"flag": "yes"})"), "objects[0].components[0].fields.flag",
     "expected a boolean, got a string"},
    {"string", OBJ(R"({"label": 5})"), "objects[0].components[0].fields.label",
     "expected a string, got an integer"},
    {"colour", OBJ(R"({"tint": [1, 1]})"), "objects[0].components[0].fields.tint",
     "expected a colour"},
    {"enum", OBJ(R"({"mode": "Mouse"})"), "objects[0].components[0].fields.mode",
     "unknown enum value \"Mouse\" (expected one of Keyboard, Touch, Tilt)"},
    {"enum_number", OBJ(R"({"mode": 1})"), "objects[0].components[0].fields.mode",
     "expected an enum value name"},
    {"enum_in_list", OBJ(R"({"modes": ["Touch", "Joystick"]})"),
     "objects[0].components[0].fields.modes[1]", "unknown enum value \"Joystick\""},
    {"ref_shape", OBJ(R"({"target": 1})"), "objects[0].components[0].fields.target",
     "expected a reference {\"ref\": id} or null"},
    {"dangling", OBJ(R"({"target": {"ref": 99}})"), "objects[0].components[0].fields.target",
     "dangling reference: no object or component has id 99"},
    {"dangling_in_struct", OBJ(R"({"records": [{}, {"path": [{"target": {"ref": 42}}]}]})"),
     "objects[0].components[0].fields.records[1].path[0].target",
     "no object or component has id 42"},
    {"wrong_ref_type",
     R"({"objects": [{"name": "A", "components": [{"type": "AllKinds", "fields": {"buddy": {"ref": 5}}}, {"type": "Marker", "id": 5}]}]})",
     "objects[0].components[0].fields.buddy", "id 5 is a Marker, expected AllKinds"},
    {"object_without_type",
     R"({"objects": [{"name": "A", "id": 7, "components": [{"type": "AllKinds", "fields": {"buddy": {"ref": 7}}}]}, {"name": "B", "components": [{"type": "AllKinds", "fields": {"buddy": {"ref": 8}}}]}, {"name": "C", "id": 8}]})",
     "objects[1].components[0].fields.buddy", "id 8 is the object \"C\", which has no AllKinds"},
    {"duplicate_id",
     R"({"objects": [{"name": "A", "id": 4}, {"name": "B", "components": [{"type": "Marker", "id": 4}]}]})",
     "objects[1].components[0].id", "duplicate id 4 (first used at objects[0].id)"},
    {"asset_missing", OBJ(R"({"clip": "sounds/none.xyz"})"), "objects[0].components[0].fields.clip",
     "no loader for asset"},
    {"asset_type", OBJ(R"({"clip": "textures/brick.png"})"), "objects[0].components[0].fields.clip",
     "asset \"textures/brick.png\" is not a"},
    {"record_field", OBJ(R"({"record": {"c": 1}})"), "objects[0].components[0].fields.record",
     "unknown field \"c\" of record"},
    {"record_kind", OBJ(R"({"record": [1]})"), "objects[0].components[0].fields.record",
     "expected a record object, got an array of 1"},
    {"list_kind", OBJ(R"({"points": {"a": 1}})"), "objects[0].components[0].fields.points",
     "expected a list, got an object"},
    {"nested_list", OBJ(R"({"grid": [[1], [2, "x"]]})"),
     "objects[0].components[0].fields.grid[1][1]", "expected an integer, got a string"},
};

INSTANTIATE_TEST_SUITE_P(Table, SceneFileErrors, ::testing::ValuesIn(kBadDocuments),
                         [](const auto& info) { return std::string(info.param.name); });

// A reader that calls itself for each level can run out of stack, which would end the whole test
// program, so nesting has to be limited and reported.
TEST_F(SceneFileTest, DeepNestingIsAnErrorNotACrash) {
  std::string text = R"({"objects": [)";
  const int depth = 5000;
  for (int i = 0; i < depth; ++i) text += R"({"name": "n", "children": [)";
  // Closes all 5000 levels, which keeps the text well-formed: depth is then the only reason to
  // refuse it.
  for (int i = 0; i < depth; ++i) text += "]}";
  text += "]}";
  SceneLoadResult r = load(engine, text);
  ASSERT_FALSE(r.ok());
  // On failure only the first 200 characters are printed, as text about such deep nesting can be
  // very long.
  EXPECT_NE(r.error.find("nest deeper"), std::string::npos) << r.error.substr(0, 200);
  EXPECT_EQ(engine.activeScene().objectCount(), 0u);
}

TEST_F(SceneFileTest, ReferencesOutsideTheWrittenTreeBecomeNullWithAWarning) {
  ASSERT_TRUE(load(engine, R"({"objects": [{"name": "Outside", "id": 1},
      {"name": "Inside", "components": [{"type": "AllKinds", "fields": {"target": {"ref": 1}}}]}]})")
                  .ok());
  // Roots keep the order of the text, so index 1 is Inside.
  GameObject* inside = engine.activeScene().rootObjects().at(1);
  LogCapture log;
  std::string text, error;
  // Given one object instead of a scene, write covers that object alone. Its target, Outside, gets
  // no entry in the text, and an id without an entry would be refused as dangling when read back.
  // The reference is written as null instead, and the write still succeeds.
  ASSERT_TRUE(SceneFile::write(*inside, text, error)) << error;
  EXPECT_TRUE(log.contains("outside the written objects"));
  EXPECT_NE(text.find("\"target\": null"), std::string::npos) << text;
}

// Text that is not JSON at all gets the file, the line and column, the path of the value being
// read and what was wrong, in our words rather than the JSON library's.
TEST(SceneFileSyntax, EveryParseFailureSaysWhereAndWhy) {
  // Lines and columns count from 1. Text that ends early is placed at its last character: the
  // cut-off name case is 22 characters long and reports column 22. A number out of range is placed
  // at its first character, so -1e999 reports column 44. In the unquoted name case the n at column
  // 15 could begin null, so the fault is the a at column 16, while the capital N of NaN fails at
  // once at column 23. The path can name a value not yet begun: a missing comma after the first
  // object reports objects[1].
  struct Case {
    const char* text;
    const char* message;
  } const cases[] = {
      {"{\"objects\": [\n  {\"name\": \"A\",\n   \"components\": [{\"type\": \"AllKinds\", "
       "\"fields\": {\"speed\": 1e400}}]}]}",
       "s.json: line 3, column 60: objects[0].components[0].fields.speed: number 1e400 is out "
       "of range"},
      {"{\"objects\": [{\"name\": \"A\", \"position\": [0, -1e999, 0]}]}",
       "s.json: line 1, column 44: objects[0].position[1]: number -1e999 is out of range"},
      {"", "s.json: line 1, column 1: not valid JSON: the file is empty"},
      {"  \n ", "s.json: line 2, column 1: not valid JSON: the file is empty"},
      {"{\"objects\": [{\"name\": ",
       "s.json: line 1, column 22: objects[0].name: not valid JSON: the text ends before the "
       "document is complete"},
      {"{\"objects\": [{\"name\": \"A\"} {\"name\": \"B\"}]}",
       "s.json: line 1, column 28: objects[1]: not valid JSON: unexpected '{'; expected ']'"},
      {"{\"objects\": [{name: \"A\"}]}",
       "s.json: line 1, column 16: objects[0]: not valid JSON: unexpected text, not a JSON "
       "value; expected a member name in double quotes"},
      {"{\"objects\": [{\"name\": \"A\",}]}",
       "s.json: line 1, column 27: objects[0]: not valid JSON: unexpected '}'; expected a member "
       "name in double quotes"},
      {"{\"objects\": [{\"name\": \"A\\u0\"}]}",
       "s.json: line 1, column 28: objects[0].name: not valid JSON: a string holds a malformed "
       "escape sequence"},
      {"{\"objects\": [{\"name\": \"tab\there\"}]}",
       "s.json: line 1, column 27: objects[0].name: not valid JSON: a string holds a raw control "
       "character (write it as an escape such as \\n)"},
      {"{\"objects\": [{\"name\": \"\xff\"}]}",
       "s.json: line 1, column 24: objects[0].name: not valid JSON: a string is not valid UTF-8"},
      {"{\"objects\": [{\"name\": \"open}]}",
       "s.json: line 1, column 30: objects[0].name: not valid JSON: a string is not closed"},
      {"{\"objects\": [{\"name\": NaN}]}",
       "s.json: line 1, column 23: objects[0].name: not valid JSON: unexpected text, not a JSON "
       "value"},
      {"{\"objects\": [{\"name\": \"A\", \"layer\": 1.}]}",
       "s.json: line 1, column 39: objects[0].layer: not valid JSON: a number is malformed"},
      {"{\"objects\": []} {}",
       "s.json: line 1, column 17: not valid JSON: unexpected '{'; expected nothing after the "
       "document"},
  };
  for (const Case& c : cases) {
    // The rows have no names, so the text itself is attached to any failure to show which one
    // broke.
    SCOPED_TRACE(c.text);
    std::string error;
    EXPECT_EQ(SceneFile::parse(c.text, "s.json", error), nullptr);
    // Compares the whole message, so a change of wording in the parser has to be repeated in the
    // table.
    EXPECT_EQ(error, c.message);
    // Guards the table as well: a row edited to hold the JSON library's own exception text would
    // pass the comparison above but fail here.
    EXPECT_EQ(error.find("json.exception"), std::string::npos);
  }
}

}  // namespace
}  // namespace engine
