/*
 * Checks what scene loading and scripted calls rely on for the render components: lookup by type
 * name, creation by that name, fields listed by describe, and methods called by name. A
 * parameterized test runs over a table of types with the field names they must list. Two plain
 * tests then cover method calls on a particle system and the material struct nested inside a
 * renderer.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"

namespace {

struct Case {
  const char* type;
  std::vector<std::string> fields;
};

class RegistrationTest : public ::testing::TestWithParam<Case> {};

// Scene files add components by type name and set fields by name: both must be listed.
TEST_P(RegistrationTest, TypeIsRegisteredWithItsSavedFields) {
  const Case& c = GetParam();
  // GameObject::create is handed no engine, so one has to exist before any object is made.
  engine::Engine engine;
  const engine::TypeInfo* info = engine::TypeRegistry::instance().find(c.type);
  ASSERT_NE(info, nullptr) << c.type;
  auto* g = engine::GameObject::create("g");
  engine::Component* comp = g->addComponent(c.type);
  ASSERT_NE(comp, nullptr);
  engine::FieldList fields;
  comp->describe(fields);
  // Only the listed names are looked up, so a component may describe further fields without
  // failing here.
  for (const std::string& f : c.fields) EXPECT_NE(fields.find(f), nullptr) << c.type << "." << f;
}

INSTANTIATE_TEST_SUITE_P(
    Render, RegistrationTest,
    ::testing::Values(Case{"Camera", {"fieldOfView", "nearClipPlane", "farClipPlane", "depth"}},
                      Case{"MeshFilter", {"mesh"}}, Case{"MeshRenderer", {"material"}},
                      Case{"Light", {"color", "intensity", "ambientColor"}},
                      Case{"LineRenderer",
                           {"positions", "startWidth", "endWidth", "startColor", "endColor",
                            "useWorldSpace"}},
                      Case{"ParticleSystem",
                           {"emissionRate", "startLifetime", "startSpeed", "startSize",
                            "startColor", "gravityModifier"}}));

// Being a plain TEST, this takes no Case; the table's runs are reported separately under the
// Render/ prefix.
TEST(RegistrationTest, ParticlePlayAndStopAreCallableByName) {
  engine::Engine engine;
  auto* g = engine::GameObject::create("fx");
  engine::Component* ps = g->addComponent("ParticleSystem");
  EXPECT_TRUE(ps->callMethod("Stop"));
  EXPECT_TRUE(ps->callMethod("Play"));
}

TEST(RegistrationTest, MaterialFieldsNestUnderTheRenderer) {
  engine::Engine engine;
  auto* g = engine::GameObject::create("g");
  engine::FieldList fields;
  g->addComponent("MeshRenderer")->describe(fields);
  const auto* m = fields.find("material");
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(m->field.kind, engine::FieldKind::Struct);
  engine::FieldList inner;
  // The outer list holds the material as a single Struct entry. Its members appear only after the
  // struct's own type describes the instance that the entry points to.
  m->field.type->describe(m->field.ptr, inner);
  for (const char* f : {"color", "mainTexture", "mainTextureOffset", "mainTextureScale", "shader"})
    EXPECT_NE(inner.find(f), nullptr) << f;
  EXPECT_EQ(inner.find("shader")->field.kind, engine::FieldKind::Enum);
}

}  // namespace
