// Scene files name the helicopter's components and bind its button handlers by name.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/TypeRegistry.h"
#include "engine/io/SceneFile.h"
#include "game/vehicles/HeliInputJoystick.h"
#include "game/vehicles/HelicopterJoystick.h"
#include "tests/game/vehicles/HeliTestScene.h"

namespace {

using heli_test::kFrame;

// The lookups are by exact string, so renaming a type or handler in code breaks the scene files
// that use it, with no compile error to warn of it.
TEST(HeliRegistration, TypesAreRegisteredUnderTheirSceneNames) {
  const auto& reg = engine::TypeRegistry::instance();
  const engine::TypeInfo* controller = reg.find("TarnHeli.HelicopterController");
  ASSERT_NE(controller, nullptr);
  // These spellings, including the ones ending in pointerdoUp, are the binding keys and have to
  // match letter for letter.
  for (const char* m :
       {"speedup_pointerdown", "speedup_pointerup", "speeddown_pointerdown", "speeddown_pointerup",
        "Forward_move_pointerdown", "Forward_move_pointerdoUp", "Backward_move_pointerdown",
        "Backward_move_pointerdoUp", "Right_move_pointerdown", "Right_move_pointerdoUp",
        "Left_move_pointerdown", "Left_move_pointerdoUp"})
    EXPECT_NE(controller->findMethod(m), nullptr) << m;
  const engine::TypeInfo* base = reg.find("CommonOnScreenControl");
  ASSERT_NE(base, nullptr);
  const engine::TypeInfo* floating = reg.find("TarnHeli.HelicopterJoystick");
  const engine::TypeInfo* stick = reg.find("HeliInputJoystick");
  ASSERT_NE(floating, nullptr);
  ASSERT_NE(stick, nullptr);
  // Both sticks must be registered with their base as well as their name, since isA answers from
  // the registered type information.
  EXPECT_TRUE(floating->isA(*base));
  EXPECT_TRUE(stick->isA(*base));
  EXPECT_NE(floating->findMethod("Hide"), nullptr);
  EXPECT_NE(stick->findMethod("SwitchAiming"), nullptr);
  EXPECT_NE(reg.find("HeliRotorController"), nullptr);
}

class HeliSceneFile : public heli_test::HeliScene {};

TEST_F(HeliSceneFile, FieldsAndEnumsLoadByName) {
  // The refs point at component ids, not object ids. MainRotorController refers to id 5, which
  // appears later and inside a child, so loading has to resolve references whatever their order in
  // the text. JoystickController is left out on purpose for the last check.
  const std::string text = R"({ "objects": [
    { "id": 1, "name": "Heli", "components": [
      { "type": "Rigidbody", "id": 2 },
      { "type": "TarnHeli.HelicopterController", "id": 3, "fields": {
          "controlMode": "joystick", "HelicopterModel": {"ref": 2}, "EffectiveHeight": 80,
          "MainRotorController": {"ref": 5} } } ],
      "children": [ { "id": 4, "name": "Model", "components": [
          { "type": "HeliRotorController", "id": 5, "fields": { "RotateAxis": "Z" } } ] } ] },
    { "id": 10, "name": "Stick", "components": [
      { "type": "HeliInputJoystick", "id": 11,
        "fields": { "axesToUse": "OnlyVertical", "MovementRange": 40 } },
      { "type": "TarnHeli.HelicopterJoystick", "id": 12,
        "fields": { "JoystickMoveAxis": "Horizontal", "MovementRange": 25 } } ] } ] })";
  std::string error;
  auto file = engine::SceneFile::parse(text, "heli.json", error);
  ASSERT_NE(file, nullptr) << error;
  engine::SceneLoadResult loaded = file->build(engine.activeScene());
  ASSERT_TRUE(loaded.ok()) << loaded.error;

  // The roots come back in file order: Heli first, then Stick.
  auto* heli = loaded.roots[0]->getComponent<TarnHeli::HelicopterController>();
  ASSERT_NE(heli, nullptr);
  EXPECT_EQ(heli->controlMode, TarnHeli::ControlMode::joystick);
  EXPECT_EQ(heli->EffectiveHeight, 80);
  EXPECT_EQ(heli->HelicopterModel.get(), loaded.roots[0]->getComponent<engine::Rigidbody>());
  ASSERT_TRUE(heli->MainRotorController);
  EXPECT_EQ(heli->MainRotorController->RotateAxis, HeliRotorController::Axis::Z);

  auto* stick = loaded.roots[1]->getComponent<HeliInputJoystick>();
  EXPECT_EQ(stick->axesToUse, HeliInputJoystick::AxisOption::OnlyVertical);
  EXPECT_EQ(stick->MovementRange, 40);
  auto* floating = loaded.roots[1]->getComponent<TarnHeli::HelicopterJoystick>();
  EXPECT_EQ(floating->JoystickMoveAxis, TarnHeli::ControlMovementDirection::Horizontal);
  // No step has run yet, so the reciprocal must already reflect the loaded range of 25, giving
  // 0.04, and not the field's default.
  EXPECT_FLOAT_EQ(floating->_oneOverMovementRange, 1.0f / 25);  // worked out at creation

  // The first step is what lets the controller find a stick for itself. The object carries two
  // on-screen controls, and the HeliInputJoystick is the one it must take.
  engine.step(kFrame);
  EXPECT_EQ(heli->JoystickController.get(), stick);
}

// Guards against copies whose references still point into the template or into each other.
TEST_F(HeliSceneFile, TemplateCopiesKeepTheirOwnRotorsAndBody) {
  TarnHeli::HelicopterController* first = spawn({0, 100, 0});
  // The next spawn overwrites the fixture's body, so the first one has to be kept here.
  engine::Rigidbody* firstBody = body;
  TarnHeli::HelicopterController* second = spawn({20, 100, 0});
  ASSERT_NE(first, second);
  EXPECT_EQ(first->HelicopterModel.get(), firstBody);
  EXPECT_EQ(second->HelicopterModel.get(), body);
  EXPECT_TRUE(second->MainRotorController->transform().isChildOf(body->transform()));
  // Engine force sets the rotor speed immediately, without a step: 3 gives 240 degrees per second
  // on the second helicopter. The first stays at the floor of 50, which shows the rotors are not
  // shared.
  second->setEngineForce(3);
  EXPECT_FLOAT_EQ(first->MainRotorController->RotarSpeed(), 50);
  EXPECT_FLOAT_EQ(second->MainRotorController->RotarSpeed(), 240);
  EXPECT_EQ(body->transform().getChild(0).name(), "Model");  // the part that tilts
}

}  // namespace
