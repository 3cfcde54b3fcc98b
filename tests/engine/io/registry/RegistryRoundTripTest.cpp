// Every registered component type, with every field it describes set away from its default, is
// written by the scene writer, read back and compared field by field. A field the writer and
// reader disagree on, a record or enum that cannot be written, or a list that loses elements
// shows up here once for every type there is.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <fmt/format.h>

#include "engine/core/Asset.h"
#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeRegistry.h"
#include "engine/io/SceneFile.h"
#include "tests/engine/io/AllKinds.h"

using engine::Component;
using engine::FieldHandle;
using engine::FieldKind;
using engine::FieldList;
using engine::GameObject;
using engine::Object;

namespace {

// Gives every field a value other than its default, different from its neighbours', and
// exactly representable so a text round trip keeps it.
class Filler {
 public:
  // The pointers are only borrowed: the objects must stay alive for as long as fields are being
  // filled.
  explicit Filler(std::vector<Object*> targets) : targets_(std::move(targets)) {}

  void fill(const FieldHandle& f) {
    // The counter advances for lists and records as well as for plain fields, and it runs on from
    // one component to the next, which keeps neighbouring fields apart.
    const int k = next_++;
    // Steps of a sixteenth from 0.25 to 0.6875, repeating every eight fields: k = 3 gives 0.4375.
    // All are exact in binary, which is what lets the comparison use plain equality.
    const float x = 0.25f + 0.0625f * static_cast<float>(k % 8);
    switch (f.kind) {
      case FieldKind::Bool: *static_cast<bool*>(f.ptr) = !*static_cast<bool*>(f.ptr); break;
      // Adds 1, 2 or 3 to the present value, so the result differs from the default whatever that
      // is.
      case FieldKind::Int: *static_cast<int*>(f.ptr) += 1 + k % 3; break;
      case FieldKind::Float: {
        float& v = *static_cast<float*>(f.ptr);
        // If the default already is x, a further 1/32 moves it off the grid of sixteenths: a
        // default of 0.5 that meets x = 0.5 becomes 0.53125.
        v = v == x ? x + 0.03125f : x;
        break;
      }
      case FieldKind::Double: {
        double& v = *static_cast<double*>(f.ptr);
        v = v == x ? x + 0.03125 : x;
        break;
      }
      case FieldKind::String: *static_cast<std::string*>(f.ptr) = fmt::format("text {}", k); break;
      case FieldKind::Vector2: *static_cast<engine::Vector2*>(f.ptr) = {x, -x}; break;
      // Components of different sign and size make a swapped axis or a lost sign visible.
      case FieldKind::Vector3: *static_cast<engine::Vector3*>(f.ptr) = {x, -x, 2 * x}; break;
      case FieldKind::Vector4: *static_cast<engine::Vector4*>(f.ptr) = {x, -x, 2 * x, 0.5f}; break;
      // The squares 0.64 and 0.36 add up to 1, so this is a unit rotation, and normalizing it on
      // the way would change it by no more than rounding.
      case FieldKind::Quaternion:
        *static_cast<engine::Quaternion*>(f.ptr) = engine::Quaternion(0.8f, 0, 0.6f, 0);
        break;
      // With x between 0.25 and 0.6875, all four channels stay inside the range from 0 to 1.
      case FieldKind::Color: *static_cast<engine::Color*>(f.ptr) = {x, 0.5f, 1 - x, 0.75f}; break;
      case FieldKind::Enum: {
        const auto names = f.type->enumNames;
        // With no names there is no other value to choose, so the field stays as it is.
        if (names.empty()) break;
        const int64_t now = f.type->getEnum(f.ptr);
        // Takes the last named value, or the first when the last is already set. An enum with a
        // single name may therefore keep its value.
        f.type->setEnum(f.ptr, names.back().value != now ? names.back().value : names[0].value);
        break;
      }
      case FieldKind::GameObjectRef:
      case FieldKind::ComponentRef:
        // The next target of the tree the field accepts; none accepted leaves it empty.
        for (size_t i = 0; i < targets_.size(); ++i) {
          // Starting the search at k spreads references over the tree: with 10 targets and k = 23
          // it begins at index 3 and wraps round. An empty target list skips the loop, so the
          // remainder is not taken by zero.
          Object* o = targets_[(static_cast<size_t>(k) + i) % targets_.size()];
          if (f.type->accepts(o)) {
            f.type->setRef(f.ptr, o);
            break;
          }
        }
        break;
      case FieldKind::AssetRef: break;  // assets come from files; the default is written as is
      case FieldKind::List: {
        const engine::ValueType& t = *f.type;
        // Two elements are enough to show a lost or swapped one. The resize comes before the
        // handles are taken, because it may move the elements.
        t.resize(f.ptr, 2);
        for (size_t i = 0; i < 2; ++i) fill(FieldHandle{t.elementKind, t.at(f.ptr, i), t.element});
        break;
      }
      case FieldKind::Struct: {
        FieldList inner;
        // The described items point into the record itself, so filling them changes the real
        // component.
        f.type->describe(f.ptr, inner);
        for (auto& item : inner.items) fill(item.field);
        break;
      }
    }
  }

 private:
  std::vector<Object*> targets_;
  int next_ = 0;
};

// Compares an original field with its copy; references must point at the copies of their
// targets.
class Comparer {
 public:
  // The map is held by reference: it must outlive the comparer and be complete before the first
  // reference is compared.
  explicit Comparer(const std::unordered_map<const Object*, const Object*>& copies)
      : copies_(copies) {}

  void compare(const FieldHandle& a, const FieldHandle& b, const std::string& path) {
    // A failed ASSERT leaves only this call. Calls further up carry on with their next element, so
    // one bad field does not hide the others.
    ASSERT_EQ(a.kind, b.kind) << path;
    switch (a.kind) {
      case FieldKind::Bool: expectSame<bool>(a, b, path); break;
      case FieldKind::Int: expectSame<int>(a, b, path); break;
      case FieldKind::Float: expectSame<float>(a, b, path); break;
      case FieldKind::Double: expectSame<double>(a, b, path); break;
      case FieldKind::String: expectSame<std::string>(a, b, path); break;
      case FieldKind::Vector2: expectSame<engine::Vector2>(a, b, path); break;
      case FieldKind::Vector3: expectSame<engine::Vector3>(a, b, path); break;
      case FieldKind::Vector4: expectSame<engine::Vector4>(a, b, path); break;
      case FieldKind::Quaternion: {
        const auto& p = *static_cast<const engine::Quaternion*>(a.ptr);
        const auto& q = *static_cast<const engine::Quaternion*>(b.ptr);
        // A rotation q and its negative are the same rotation, so the sign of the dot product is
        // dropped. If the copy is p or -p, the result equals the dot product of p with itself,
        // which is 1 for the filled value.
        EXPECT_NEAR(std::fabs(glm::dot(p, q)), glm::dot(p, p), 1e-6f) << path;
        break;
      }
      case FieldKind::Color: expectSame<engine::Color>(a, b, path); break;
      case FieldKind::Enum: EXPECT_EQ(a.type->getEnum(a.ptr), b.type->getEnum(b.ptr)) << path; break;
      case FieldKind::GameObjectRef:
      case FieldKind::ComponentRef: {
        const Object* target = a.type->getRef(a.ptr);
        const Object* copy = b.type->getRef(b.ptr);
        // An empty reference must come back empty. It is not counted, so the reference total
        // stands for links that really pointed somewhere.
        if (!target) {
          EXPECT_EQ(copy, nullptr) << path;
          break;
        }
        ++references_;
        // Looking the target up by its original address catches a copy that still points into the
        // original tree, which a test for non-null would miss.
        auto it = copies_.find(target);
        ASSERT_NE(it, copies_.end()) << path << ": the reference points outside the written tree";
        EXPECT_EQ(copy, it->second) << path << ": should point at the copy of '"
                                    << target->name() << "'";
        break;
      }
      case FieldKind::AssetRef: {
        auto p = a.type->getAsset(a.ptr);
        auto q = b.type->getAsset(b.ptr);
        EXPECT_EQ(p == nullptr, q == nullptr) << path;
        // Two assets count as the same when their paths agree; the objects themselves are not
        // compared.
        if (p && q) {
          EXPECT_EQ(p->path(), q->path()) << path;
        }
        break;
      }
      case FieldKind::List: {
        const engine::ValueType& t = *a.type;
        const size_t n = t.size(a.ptr);
        // Lengths must agree before the loop, since the original's count is used to index both
        // lists.
        ASSERT_EQ(n, b.type->size(b.ptr)) << path;
        for (size_t i = 0; i < n; ++i)
          compare(FieldHandle{t.elementKind, t.at(a.ptr, i), t.element},
                  FieldHandle{t.elementKind, b.type->at(b.ptr, i), t.element},
                  path + "[" + std::to_string(i) + "]");
        break;
      }
      case FieldKind::Struct: {
        FieldList x, y;
        a.type->describe(a.ptr, x);
        b.type->describe(b.ptr, y);
        // Items are paired by position, so a differing number of fields has to stop the comparison
        // before the loop.
        ASSERT_EQ(x.items.size(), y.items.size()) << path;
        for (size_t i = 0; i < x.items.size(); ++i)
          compare(x.items[i].field, y.items[i].field, path + "." + x.items[i].name);
        break;
      }
    }
    // Lists and records count in addition to what they hold: a list of two floats adds three.
    ++fields_;
  }

  int fields() const { return fields_; }
  int references() const { return references_; }

 private:
  template <class T>
  static void expectSame(const FieldHandle& a, const FieldHandle& b, const std::string& path) {
    // Exact equality, floats included, is possible because Filler picks values that survive being
    // written as text.
    EXPECT_EQ(*static_cast<const T*>(a.ptr), *static_cast<const T*>(b.ptr)) << path;
  }

  const std::unordered_map<const Object*, const Object*>& copies_;
  int fields_ = 0;
  int references_ = 0;
};

// A type without an `add` function cannot be put on an object here, so it is left out of every
// per-type check.
std::vector<const engine::TypeInfo*> creatableTypes() {
  std::vector<const engine::TypeInfo*> out;
  for (const engine::TypeInfo* t : engine::TypeRegistry::instance().all())
    if (t->add) out.push_back(t);
  return out;
}

// Pairs each object and component of `a` with its counterpart in `b` (same shape).
void pairTrees(const GameObject& a, const GameObject& b,
               std::unordered_map<const Object*, const Object*>& copies) {
  // Fills the map from original to copy, parents before children. The shape checks guard the
  // pairing by index, but a failure leaves only the current call, so the caller must ask for fatal
  // failures afterwards.
  copies[&a] = &b;
  ASSERT_EQ(a.components().size(), b.components().size()) << a.name();
  for (size_t i = 0; i < a.components().size(); ++i)
    copies[a.components()[i].get()] = b.components()[i].get();
  ASSERT_EQ(a.childCount(), b.childCount()) << a.name();
  for (size_t i = 0; i < a.childCount(); ++i) pairTrees(a.child(i), b.child(i), copies);
}

class RegistryRoundTrip : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::AssetLibrary::instance().put("sounds/click.wav",
                                         std::make_shared<engine::test::TestClip>());
  }
  engine::Engine engine;
};

TEST_F(RegistryRoundTrip, TheRegistryHoldsTheGamesTypes) {
  // Linked whole, every library's registrations are here: a sample from each layer.
  for (const char* name : {"Rigidbody", "Button", "Animator", "AudioSource", "NavMeshAgent",
                           "Camera", "GAircraft", "TarnHeli.HelicopterController", "LoadingBar",
                           "AdsManager", "AllKinds"})
    EXPECT_NE(engine::TypeRegistry::instance().find(name), nullptr) << name;
  // A lower bound, so a new type needs no edit here, while a registry that is mostly empty cannot
  // let the per-type loops pass unnoticed.
  EXPECT_GT(creatableTypes().size(), 50u);
}

// Every creatable type on its own child of one root, all filled, written once and read once,
// in the template store so no callback runs and nothing needs a scene around it.
TEST_F(RegistryRoundTrip, EveryRegisteredTypeReadsBackWhatWasWritten) {
  engine::Scene& store = engine.templateScene();
  GameObject* root = store.createObject("root");
  struct Made {
    const engine::TypeInfo* type;
    GameObject* object;
  };
  std::vector<Made> made;
  int k = 0;
  // The order of creation is also the order of the children under the root; the comparison later
  // relies on made[i] matching child i.
  for (const engine::TypeInfo* type : creatableTypes()) {
    GameObject* g = store.createObject(type->name);
    g->transform().setParent(&root->transform(), false);
    // The settings repeat with different periods, so a mix-up between neighbours shows. For k = 5
    // the object gets tag2, layer 5, is inactive, and its component is enabled.
    g->setTag(fmt::format("tag{}", k % 3));
    g->setLayer(k % 32);
    g->setActive(k % 2 == 0);
    g->transform().setLocalPosition({static_cast<float>(k), 0.5f, -1.0f});
    g->transform().setLocalScale({1, 2, 0.5f});
    Component* c = type->add(*g);
    ASSERT_NE(c, nullptr) << type->name;
    c->setEnabled(k % 3 != 0);
    made.push_back({type, g});
    ++k;
  }
  // References may point at any object or component of the tree.
  std::vector<Object*> targets;
  root->visit(true, [&](const GameObject& g) {
    // The visitor hands out const objects while fields store plain pointers; the objects were
    // created non-const, so the cast is allowed.
    targets.push_back(const_cast<GameObject*>(&g));
    for (const auto& c : g.components()) targets.push_back(c.get());
    return true;
  });
  // One filler serves the whole tree, so its counter, and with it the choice of targets, keeps
  // moving from type to type.
  Filler filler(targets);
  for (const Made& m : made)
    for (const auto& c : m.object->components()) {
      FieldList fields;
      c->describe(fields);
      for (auto& item : fields.items) filler.fill(item.field);
    }

  std::string text, error;
  ASSERT_TRUE(engine::SceneFile::write(*root, text, error)) << error;
  auto file = engine::SceneFile::parse(text, "roundtrip.json", error);
  ASSERT_NE(file, nullptr) << error;
  // The copy is built beside the original in the same store, and both must stay alive until the
  // comparison is done.
  engine::SceneLoadResult read = file->build(store);
  ASSERT_TRUE(read.ok()) << read.error;
  ASSERT_EQ(read.roots.size(), 1u);
  GameObject* copy = read.roots[0];

  std::unordered_map<const Object*, const Object*> copies;
  pairTrees(*root, *copy, copies);
  // An ASSERT inside pairTrees returns from the helper but not from this test, so a mismatch in
  // shape has to be picked up here before the map is used.
  ASSERT_FALSE(HasFatalFailure());
  Comparer comparer(copies);
  for (size_t i = 0; i < made.size(); ++i) {
    const GameObject& a = *made[i].object;
    const GameObject& b = copy->child(i);
    SCOPED_TRACE(made[i].type->name);
    EXPECT_EQ(a.name(), b.name());
    EXPECT_EQ(a.tag(), b.tag());
    EXPECT_EQ(a.layer(), b.layer());
    EXPECT_EQ(a.activeSelf(), b.activeSelf());
    // Compared with the original's present value and not the one set earlier, because filling may
    // have changed the Transform since.
    EXPECT_EQ(a.transform().localPosition(), b.transform().localPosition());
    EXPECT_EQ(a.transform().localScale(), b.transform().localScale());
    for (size_t j = 0; j < a.components().size(); ++j) {
      const Component& ca = *a.components()[j];
      const Component& cb = *b.components()[j];
      // typeid on the references gives the actual component types, so the two field lists below
      // come from the same class.
      ASSERT_EQ(typeid(ca), typeid(cb));
      EXPECT_EQ(ca.enabled(), cb.enabled());
      FieldList x, y;
      // describe is not const, as the filler writes through its handles; here the handles are only
      // read.
      const_cast<Component&>(ca).describe(x);
      const_cast<Component&>(cb).describe(y);
      ASSERT_EQ(x.items.size(), y.items.size());
      for (size_t f = 0; f < x.items.size(); ++f) {
        EXPECT_EQ(x.items[f].name, y.items[f].name);
        comparer.compare(x.items[f].field, y.items[f].field,
                         made[i].type->name + "." + x.items[f].name);
      }
    }
  }
  // The comparison saw the fields and references it was meant to.
  EXPECT_GT(comparer.fields(), 10 * static_cast<int>(made.size()) / 4);
  // Without this, a filler that found no acceptable target and left all references empty would
  // still pass.
  EXPECT_GT(comparer.references(), 0);
  // These numbers go into the test's XML report and have no effect on the result.
  RecordProperty("types", static_cast<int>(made.size()));
  RecordProperty("fields", comparer.fields());
}

// Field names within one type (its own and its bases') are unique, or a scene file could not
// say which one it sets.
TEST_F(RegistryRoundTrip, FieldNamesAreUniqueWithinEachType) {
  engine::Scene& store = engine.templateScene();
  for (const engine::TypeInfo* type : creatableTypes()) {
    GameObject* g = store.createObject(type->name);
    Component* c = type->add(*g);
    ASSERT_NE(c, nullptr) << type->name;
    FieldList fields;
    c->describe(fields);
    // Checks each pair of names once, and so also catches a derived type that reuses a name
    // described by its base.
    for (size_t i = 0; i < fields.items.size(); ++i)
      for (size_t j = i + 1; j < fields.items.size(); ++j)
        EXPECT_NE(fields.items[i].name, fields.items[j].name) << type->name;
  }
}

}  // namespace
