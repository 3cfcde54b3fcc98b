#pragma once
// The vehicle HUD of the gameplay scene. Every frame it shows the control panels that fit what
// the player does (on foot with or without a gun, in a car, in a helicopter) and, in a car, the
// speed, the gear in its colour, the tachometer needle and the shift bar. It also carries the
// aircraft boarding button, which the boarding zones show and hide, and the big map switch.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/EngineLocal.h"
#include "engine/core/InstanceRef.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
namespace driving {
class TrafficAI;
}
namespace shooter {
class WeaponManager;
}
class PlayerDetect;

struct Panels {
  engine::Ref<engine::GameObject> tachometer;
  engine::Ref<engine::GameObject> miniMap;
  engine::Ref<engine::GameObject> bigMap;
  engine::Ref<engine::CanvasGroup> vehicleControl;
  engine::Ref<engine::CanvasGroup> playerControl;
  engine::Ref<engine::CanvasGroup> shooterController;
  engine::Ref<engine::CanvasGroup> normalController;
  engine::Ref<engine::CanvasGroup> heliController;

  void describe(engine::Fields& f) {
    f("tachometer", tachometer)("miniMap", miniMap)("bigMap", bigMap)(
        "vehicleControl", vehicleControl)("playerControl", playerControl)(
        "shooterController", shooterController)("normalController", normalController)(
        "heliController", heliController);
  }
};

struct VehicleUI {
  engine::Ref<engine::Image> tachometerNeedle;
  engine::Ref<engine::Image> barShiftGUI;
  engine::Ref<engine::Text> speedText;
  engine::Ref<engine::Text> gearText;

  void describe(engine::Fields& f) {
    f("tachometerNeedle", tachometerNeedle)("barShiftGUI", barShiftGUI)("speedText", speedText)(
        "gearText", gearText);
  }
};

struct MapUI {
  engine::Ref<engine::GameObject> playerIcon;
  engine::Ref<engine::GameObject> miniMapView;
  engine::Ref<engine::GameObject> bigMapView;
  engine::Ref<engine::GameObject> mapPlane;

  void describe(engine::Fields& f) {
    f("playerIcon", playerIcon)("miniMapView", miniMapView)("bigMapView", bigMapView)("mapPlane",
                                                                                      mapPlane);
  }
};

class GameUI : public engine::Component {
 public:
  static inline engine::InstanceRef<GameUI> Instance;
  static inline engine::EngineLocal<engine::Ref<engine::GameObject>> instPlayerIcon;  // not used

  engine::Ref<engine::GameObject> driveAirplaneBtn;
  Panels panels;
  VehicleUI vehicleUI;
  engine::Ref<shooter::WeaponManager> shooterManager;
  engine::Ref<engine::GameObject> player;
  engine::Ref<engine::GameObject> camera;
  int gearst = 0;
  float thisAngle = -150;
  engine::Ref<driving::TrafficAI> trafficAIComponent;
  engine::Vector3 curPosBigMap{0};
  std::vector<engine::Ref<engine::CanvasGroup>> ControllerUI;
  std::string CurrentControlls;
  // The boarding zone the player stands in, or is aboard from: one button serves every zone.
  engine::Ref<PlayerDetect> boardingZone;

  static constexpr float kFadeSeconds = 0.2f;

  // The gear as the dashboard writes it, and its colour.
  struct GearText {
    std::string text;
    engine::Color color;
  };
  static GearText gearTextFor(bool automatic, bool neutral, int gear, float speed);
  // The tachometer needle's angle for the engine revolutions.
  static float needleAngle(float rpm);

  void ShowVehicleUI();
  void ShowBigMap(bool active);
  void ActivateUI(std::string nameOfController);
  void ChangeUIControlls(std::string typeOfController) { (void)typeOfController; }

  void showDriveAirplaneBtn(bool show);
  // The HUD's buttons: board from, or leave to, the current boarding zone.
  void DriveAirplane();
  void GetOffAirplane();

  void describe(engine::Fields& f) override;
  void awake() override;
  void start() override;
  void update() override;
  void onDestroy() override;

  // Shows a panel: opaque, interactable and catching pointers; hiding reverses all three.
  // Nothing happens when the alpha is already where it should be.
  static void showPanel(engine::CanvasGroup* group, bool shown);
};
