/*
 * Decides each frame which control panels are visible and fills the speed, gear and tachometer
 * readouts. An enabled vehicle camera, reached through AIContoller, means the player is riding,
 * and its mode separates helicopters from other vehicles; otherwise the walking panels appear,
 * chosen by whether a weapon is held. update switches panels through showPanel, while ActivateUI
 * works on its own list and fades a group in by name. The airplane buttons are passed on to the
 * current boardingZone.
 */
#include "game/vehicles/GameUI.h"

#include <cmath>

#include "engine/anim/Tweens.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/vehicles/AIContoller.h"
#include "game/vehicles/PlayerDetect.h"
#include "kits/driving/TrafficAI.h"
#include "kits/driving/VehicleFollowCamera.h"
#include "kits/shooter/ThirdPersonCamera.h"
#include "kits/shooter/WeaponManager.h"

SKYWAY_REGISTER(GameUI)
    .method("DriveAirplane", &GameUI::DriveAirplane)
    .method("GetOffAirplane", &GameUI::GetOffAirplane)
    .method("ShowVehicleUI", &GameUI::ShowVehicleUI)
    .method("ShowBigMap", &GameUI::ShowBigMap)
    .method("ActivateUI", &GameUI::ActivateUI)
    .method("ChangeUIControlls", &GameUI::ChangeUIControlls);

namespace math = engine::math;

namespace {
const engine::Color kGreen{0, 1, 0, 1};
const engine::Color kRed{1, 0, 0, 1};
const engine::Color kWhite{1, 1, 1, 1};
}  // namespace

void GameUI::describe(engine::Fields& f) {
  Component::describe(f);
  f("driveAirplaneBtn", driveAirplaneBtn)("panels", panels)("vehicleUI", vehicleUI)(
      "shooterManager", shooterManager)("player", player)("camera", camera)("gearst", gearst)(
      "thisAngle", thisAngle)("trafficAIComponent", trafficAIComponent)(
      "curPosBigMap", curPosBigMap)("ControllerUI", ControllerUI)(
      "CurrentControlls", CurrentControlls)("boardingZone", boardingZone);
}

void GameUI::awake() {
  Instance.claim(*this);
}

void GameUI::start() {
  showDriveAirplaneBtn(false);
  engine::Engine& e = gameObject().engine();
  // The manager's camera is preferred; a search of the scene is used only without one. The player
  // is taken to be whatever that camera follows.
  if (AIContoller* m = AIContoller::manager.get(e); m && m->playerCamera) {
    player = m->playerCamera->target;
    camera = &m->playerCamera->gameObject();
  } else if (auto* cam = e.findObjectOfType<shooter::ThirdPersonCamera>()) {
    player = cam->target;
    camera = &cam->gameObject();
  }
  if (!shooterManager) shooterManager = e.findObjectOfType<shooter::WeaponManager>();
}

void GameUI::onDestroy() {
  Instance.release(*this);
}

void GameUI::showDriveAirplaneBtn(bool show) {
  if (engine::GameObject* b = driveAirplaneBtn.get()) b->setActive(show);
}

void GameUI::DriveAirplane() {
  if (PlayerDetect* z = boardingZone.get()) z->DriveAirplane();
}

void GameUI::GetOffAirplane() {
  if (PlayerDetect* z = boardingZone.get()) z->GetOffAirplane();
}

void GameUI::showPanel(engine::CanvasGroup* group, bool shown) {
  if (!group) return;
  const float alpha = shown ? 1.0f : 0.0f;
  // Makes the call cheap to repeat every frame. Only 0 and 1 are written here, so the exact
  // comparison holds; a group caught in mid-fade at 0.4 matches neither and is set outright.
  if (group->alpha == alpha) return;
  group->alpha = alpha;
  group->interactable = shown;
  group->blocksRaycasts = shown;
}

void GameUI::update() {
  AIContoller* m = AIContoller::manager.get(gameObject().engine());
  driving::VehicleFollowCamera* cam = m ? m->vehicleCamera.get() : nullptr;
  if (cam && cam->enabled()) {
    if (cam->mode == driving::CameraMode::helicopter) {
      showPanel(panels.heliController.get(), true);
      showPanel(panels.vehicleControl.get(), false);
    } else {
      ShowVehicleUI();
      showPanel(panels.vehicleControl.get(), true);
      showPanel(panels.heliController.get(), false);
    }
    showPanel(panels.playerControl.get(), false);
    return;
  }
  // On foot the tachometer is hidden, and the normal and shooter panels exclude each other.
  if (panels.tachometer) panels.tachometer->setActive(false);
  const bool armed = shooterManager && shooterManager->holdsRightHandWeapon();
  showPanel(panels.playerControl.get(), true);
  showPanel(panels.vehicleControl.get(), false);
  showPanel(panels.normalController.get(), !armed);
  showPanel(panels.shooterController.get(), armed);
}

GameUI::GearText GameUI::gearTextFor(bool automatic, bool neutral, int gear, float speed) {
  // An automatic shows a gear only while moving: gear 3 at speed 40 gives a green "3", gear 0 at
  // speed 5 a red "R", and speed 0.5 a white "N". A manual ignores speed; neutral wins over the
  // gear number, and gear 0 reads as "R".
  if (automatic) {
    if (gear > 0 && speed > 1) return {std::to_string(gear), kGreen};
    if (speed > 1) return {"R", kRed};
    return {"N", kWhite};
  }
  if (neutral) return {"N", kWhite};
  if (gear != 0) return {std::to_string(gear), kGreen};
  return {"R", kRed};
}

float GameUI::needleAngle(float rpm) {
  // One degree for every 20 rpm: 0 rpm gives -175, 3500 gives 0, and from 5300 upward the needle
  // stays at 90.
  return math::clamp(rpm / 20.0f - 175.0f, -180.0f, 90.0f);
}

void GameUI::ShowVehicleUI() {
  AIContoller* m = AIContoller::manager.get(gameObject().engine());
  driving::VehicleFollowCamera* cam = m ? m->vehicleCamera.get() : nullptr;
  // Looked up on each call, so a change of vehicle shows at once. Without a TrafficAI the readouts
  // keep their last values.
  trafficAIComponent =
      cam && cam->target ? cam->target->getComponent<driving::TrafficAI>() : nullptr;
  if (panels.tachometer && !panels.tachometer->activeSelf()) panels.tachometer->setActive(true);
  if (!trafficAIComponent) return;
  const driving::TrafficAI& ai = *trafficAIComponent;
  gearst = ai.currentGear();
  const float speed = ai.speed();
  if (vehicleUI.speedText)
    vehicleUI.speedText->setText(std::to_string(static_cast<int>(std::trunc(speed))));
  const GearText g = gearTextFor(ai.automaticGear(), ai.neutralGear(), gearst, speed);
  if (vehicleUI.gearText) {
    vehicleUI.gearText->setText(g.text);
    vehicleUI.gearText->color = g.color;
  }
  thisAngle = needleAngle(ai.engineRpm());
  // The sign is turned for the z rotation, so rising revs lower the angle: 175 at 0 rpm, -90 at
  // 5300.
  if (vehicleUI.tachometerNeedle)
    vehicleUI.tachometerNeedle->transform().setLocalRotation(math::euler(0, 0, -thisAngle));
  // Shift power is treated as a percentage: 50 draws the bar at half its width.
  if (vehicleUI.barShiftGUI)
    vehicleUI.barShiftGUI->transform().setLocalScale({ai.shiftPower() / 100.0f, 1, 1});
}

void GameUI::ShowBigMap(bool active) {
  // The big map and the minimap replace each other.
  if (panels.bigMap) panels.bigMap->setActive(active);
  if (panels.miniMap) panels.miniMap->setActive(!active);
  if (panels.tachometer) panels.tachometer->setActive(!active);
  // Hidden with the big map open; shown again when it closes, and the next frame's panel
  // switching hides what does not belong.
  for (auto* g : {panels.playerControl.get(), panels.vehicleControl.get(),
                  panels.shooterController.get(), panels.normalController.get()})
    showPanel(g, !active);
}

void GameUI::ActivateUI(std::string nameOfController) {
  for (const auto& r : ControllerUI) {
    engine::CanvasGroup* g = r.get();
    if (!g) continue;
    // Groups are matched by object name, and those that do not match are hidden at once. A name
    // found nowhere therefore hides the whole list.
    if (g->gameObject().name() == nameOfController) {
      engine::Ref<engine::CanvasGroup> target = g;
      // The tween belongs to the group and dies with it.
      engine::Tweens::to([g] { return g->alpha; }, [g](float a) { g->alpha = a; }, 1.0f,
                         kFadeSeconds, g)
          .onComplete([target] {
            // Input is enabled only when the fade is complete, and only if the group still exists
            // by then.
            if (!target) return;
            target->interactable = true;
            target->blocksRaycasts = true;
          });
    } else {
      g->alpha = 0;
      g->interactable = false;
      g->blocksRaycasts = false;
    }
  }
}
