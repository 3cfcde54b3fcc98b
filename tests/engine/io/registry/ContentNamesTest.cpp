// Every component type, field and operation named in the content folder's scene, template and
// aircraft files resolves against the registry. Types and fields are checked by reading each
// file (the reader refuses unknown ones with the file and JSON path); operations wired by name
// (a call's "methodName" with its "target" component or "targetObject") are checked here.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeRegistry.h"
#include "engine/io/SceneFile.h"
#include "tests/engine/io/registry/FieldWalk.h"

using engine::Component;
using engine::FieldKind;
using engine::FieldList;
using engine::GameObject;

namespace {

// What checking one text yields. Problems are collected instead of asserted on the spot, so the
// fault tests can examine their wording. The call count shows that a run without problems did look
// at something.
struct NameCheck {
  std::vector<std::string> problems;  // "file: json.path: what is wrong"
  int calls = 0;                       // operations found and resolved
};

// Null covers both an unregistered component type and a registered type that lacks the operation;
// checkCall treats the two alike.
const engine::MethodInfo* operationOn(const Component& c, const std::string& name) {
  const engine::TypeInfo* type = engine::TypeRegistry::instance().of(c);
  return type ? type->findMethod(name) : nullptr;
}

// The name is used in messages and is also compared with the declared type in checkObject, where
// the fallback text shows up as a mismatch.
std::string typeName(const Component& c) {
  const engine::TypeInfo* type = engine::TypeRegistry::instance().of(c);
  return type ? type->name : std::string("an unregistered type");
}

// A record that names an operation: its "methodName" must exist on its "target" component, or
// on some component of its "targetObject" when no component is named.
void checkCall(const FieldList& fields, const std::string& file, const std::string& path,
               NameCheck& out) {
  const FieldList::Item* method = fields.find("methodName");
  // Having no string field called "methodName" means this record is not a call. That is not a
  // problem, and it lets checkComponent try every record it meets.
  if (!method || method->field.kind != FieldKind::String) return;
  const std::string& name = *static_cast<const std::string*>(method->field.ptr);
  // An empty name is passed over: it adds neither a call nor a problem.
  if (name.empty()) return;
  const std::string where = fmt::format("{}: {}.methodName", file, path);
  // Gives null when the field is absent, is not a reference, or refers to nothing. The kind is
  // tested first because getRef is meant for reference types only.
  auto refOf = [&](const char* key) -> engine::Object* {
    const FieldList::Item* item = fields.find(key);
    if (!item || (item->field.kind != FieldKind::ComponentRef &&
                  item->field.kind != FieldKind::GameObjectRef))
      return nullptr;
    return item->field.type->getRef(item->field.ptr);
  };
  // A named target component wins: once it is set, "targetObject" is not consulted, even when the
  // operation is not found on the target.
  if (auto* target = dynamic_cast<Component*>(refOf("target"))) {
    if (operationOn(*target, name))
      ++out.calls;
    else
      out.problems.push_back(
          fmt::format("{}: no operation \"{}\" on {}", where, name, typeName(*target)));
    return;
  }
  if (auto* object = dynamic_cast<GameObject*>(refOf("targetObject"))) {
    for (const auto& c : object->components())
      if (operationOn(*c, name)) {
        // Returning at the first match counts the call once, even if several components of the
        // object have an operation of that name.
        ++out.calls;
        return;
      }
    out.problems.push_back(fmt::format("{}: no component of '{}' has an operation \"{}\"", where,
                                       object->name(), name));
    return;
  }
  out.problems.push_back(fmt::format("{}: \"{}\" is called on nothing (no target)", where, name));
}

void checkComponent(Component& c, const std::string& file, const std::string& path,
                    NameCheck& out) {
  // The handles in the list point into the component itself, so the component must stay alive
  // while they are used.
  FieldList fields;
  c.describe(fields);
  // The component's own top-level fields may form a call; records nested deeper are reached
  // through the walk below.
  checkCall(fields, file, path, out);
  auto visit = [&](const engine::FieldHandle& f, const std::string& at) {
    if (f.kind == FieldKind::Struct) {
      // The walk hands over a record as a single handle, so its fields are described here to look
      // up "methodName" and its target together.
      FieldList inner;
      f.type->describe(f.ptr, inner);
      checkCall(inner, file, at, out);
    }
    // True tells walkField to go on into records and lists. With false, the calls inside
    // onClick.persistentCalls would not be reached.
    return true;
  };
  // Builds paths as they stand in the file: the second call of a button that is the second
  // component gives "components[1].fields.onClick.persistentCalls[1]".
  for (auto& item : fields.items)
    skyway_test::walkField(item.field, path + ".fields." + item.name, visit);
}

// Walks the document and the objects built from it side by side, so each problem carries the
// JSON path of the value that names the operation.
void checkObject(const nlohmann::json& value, GameObject& object, const std::string& file,
                 const std::string& path, NameCheck& out) {
  if (auto list = value.find("components"); list != value.end() && list->is_array()) {
    // The built object has its Transform first; the file's components follow in order.
    for (size_t j = 0; j < list->size(); ++j) {
      // The offset of one skips the Transform, so the file's components[0] is matched with the
      // built component at index 1.
      Component& c = *object.components().at(j + 1);
      const std::string at = fmt::format("{}.components[{}]", path, j);
      // A missing "type" key gives the default here instead of an exception, and so ends up as a
      // reported mismatch.
      const std::string declared = (*list)[j].value("type", "");
      if (typeName(c) != declared) {
        out.problems.push_back(fmt::format("{}: {}: built as {}, declared as {}", file, at,
                                           typeName(c), declared));
        // Once the types disagree, the JSON path no longer describes this component, so its fields
        // are not checked under it.
        continue;
      }
      checkComponent(c, file, at, out);
    }
  }
  // Children pair up by index, and the path grows by one step per level, as in
  // "objects[0].children[0]".
  if (auto children = value.find("children"); children != value.end() && children->is_array())
    for (size_t i = 0; i < children->size(); ++i)
      checkObject((*children)[i], object.child(i), file, fmt::format("{}.children[{}]", path, i),
                  out);
}

// Reads `text` as the file `name` into a fresh engine's template store (no callbacks run) and
// checks every name in it.
NameCheck checkText(const std::string& text, const std::string& name) {
  // The result holds only strings and a count, so it can outlive the local engine and the objects
  // built in it.
  NameCheck out;
  engine::Engine engine;
  std::string error;
  auto file = engine::SceneFile::parse(text, name, error);
  // A refusal by the reader ends the check with its message as the only problem; the same goes for
  // a failed build below.
  if (!file) {
    out.problems.push_back(error);
    return out;
  }
  engine::SceneLoadResult built = file->build(engine.templateScene());
  if (!built.ok()) {
    out.problems.push_back(built.error);
    return out;
  }
  // The text is parsed again to get at the raw JSON layout. It happens only after the scene reader
  // has accepted the text, since this parser throws on malformed input.
  const nlohmann::json document = nlohmann::json::parse(text);
  const auto& objects = document.at("objects");
  // Stops at the shorter of the two lists, so neither index can run past its end.
  for (size_t i = 0; i < objects.size() && i < built.roots.size(); ++i)
    checkObject(objects[i], *built.roots[i], name, fmt::format("objects[{}]", i), out);
  return out;
}

// Without the environment variable the path is relative to the working directory, so the test then
// has to be started from the source root.
std::string contentDir() {
  const char* src = std::getenv("SKYWAY_SOURCE_DIR");
  return std::string(src ? src : ".") + "/content";
}

// Looks only at the .json files lying directly in the three folders; directory_iterator does not
// descend into subfolders.
std::vector<std::filesystem::path> contentFiles() {
  std::vector<std::filesystem::path> out;
  for (const char* folder : {"scenes", "templates", "aircraft"})
    for (const auto& entry : std::filesystem::directory_iterator(contentDir() + "/" + folder))
      if (entry.path().extension() == ".json") out.push_back(entry.path());
  // Directory order is unspecified, so sorting makes reports come out in the same order on each
  // run.
  std::sort(out.begin(), out.end());
  return out;
}

TEST(ContentNames, EveryTypeFieldAndOperationInTheContentResolves) {
  const auto files = contentFiles();
  // A nearly empty content folder would otherwise pass without having checked much.
  ASSERT_GE(files.size(), 5u) << "content folder not found at " << contentDir();
  int calls = 0;
  for (const auto& path : files) {
    // Binary mode hands the reader the file's bytes with no newline translation.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string name =
        path.parent_path().filename().string() + "/" + path.filename().string();
    NameCheck check = checkText(text.str(), name);
    // ADD_FAILURE does not end the test, so one run reports the problems of all the files.
    for (const std::string& p : check.problems) ADD_FAILURE() << p;
    calls += check.calls;
  }
  EXPECT_GT(calls, 0);  // the menu's buttons at least were checked
}

// One faulty scene and a piece of the report it must cause.
struct BadContent {
  const char* what;
  const char* text;
  const char* message;  // what the report must say, file and JSON path included
};

class ContentNameFaults : public ::testing::TestWithParam<BadContent> {};

TEST_P(ContentNameFaults, AreReportedWithFileAndPath) {
  NameCheck check = checkText(GetParam().text, "bad.json");
  // Exactly one problem also proves that valid neighbours are left alone: in UnknownOperation the
  // call at index 0 resolves and only the one at index 1 is reported.
  ASSERT_EQ(check.problems.size(), 1u);
  EXPECT_NE(check.problems[0].find(GetParam().message), std::string::npos) << check.problems[0];
}

// The `what` text becomes the test's name, so it must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, ContentNameFaults,
    ::testing::Values(
        BadContent{"UnknownType", R"({"objects": [{"name": "a", "children": [{"name": "b",
            "components": [{"type": "NoSuchComponent"}]}]}]})",
                   "bad.json: objects[0].children[0].components[0].type"},
        BadContent{"UnknownField", R"({"objects": [{"name": "a",
            "components": [{"type": "Marker", "fields": {"valeu": 1}}]}]})",
                   "bad.json: objects[0].components[0].fields: unknown field \"valeu\" of Marker"},
        BadContent{"UnknownOperation", R"({"objects": [{"name": "a", "components": [
            {"type": "LoadNewSceneStart", "id": 10},
            {"type": "Button", "fields": {"onClick": {"persistentCalls": [
              {"target": {"ref": 10}, "methodName": "GamePlay"},
              {"target": {"ref": 10}, "methodName": "GamePaly"}]}}}]}]})",
                   "bad.json: objects[0].components[1].fields.onClick.persistentCalls[1]"
                   ".methodName: no operation \"GamePaly\" on LoadNewSceneStart"},
        BadContent{"OperationOnNoComponentOfTheObject", R"({"objects": [{"id": 1, "name": "a",
            "components": [{"type": "Marker"}], "children": [{"name": "b", "components": [
            {"type": "Button", "fields": {"onClick": {"persistentCalls": [
              {"targetObject": {"ref": 1}, "methodName": "GamePlay"}]}}}]}]}]})",
                   "objects[0].children[0].components[0].fields.onClick.persistentCalls[0]"
                   ".methodName: no component of 'a' has an operation \"GamePlay\""},
        BadContent{"CallWithoutTarget", R"({"objects": [{"name": "a", "components": [
            {"type": "Button", "fields": {"onClick": {"persistentCalls": [
              {"methodName": "GamePlay"}]}}}]}]})",
                   "persistentCalls[0].methodName: \"GamePlay\" is called on nothing"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(ContentNames, ResolvedCallsAreCounted) {
  NameCheck check = checkText(R"({"objects": [{"id": 1, "name": "a", "components": [
      {"type": "LoadNewSceneStart", "id": 10},
      {"type": "Button", "fields": {"onClick": {"persistentCalls": [
        {"target": {"ref": 10}, "methodName": "GamePlay"},
        {"targetObject": {"ref": 1}, "methodName": "GamePlay"}]}}}]}]})",
                              "good.json");
  // The message is evaluated only when the expectation fails, so front() is not reached on an
  // empty list.
  EXPECT_TRUE(check.problems.empty()) << check.problems.front();
  // One call finds its operation through the component reference, the other by searching the
  // components of object 1.
  EXPECT_EQ(check.calls, 2);
}

}  // namespace
