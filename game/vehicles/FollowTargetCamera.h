#pragma once
// A camera rig that trails its target smoothly, turning only about the vertical, and that holds
// the helicopter's on-screen button handlers and shows the on-screen controls of the saved
// vehicle control scheme ("buttons", "joystick" or "tilt").

#include <string>

#include "engine/core/Component.h"
#include "engine/core/InstanceRef.h"
#include "engine/core/Ref.h"

namespace TarnHeli {
class HelicopterController;
}

class FollowTargetCamera : public engine::Component {
 public:
  static inline engine::InstanceRef<FollowTargetCamera> instance;

  engine::Ref<engine::GameObject> forward;
  engine::Ref<engine::GameObject> backward;
  engine::Ref<engine::GameObject> leftBtn;
  engine::Ref<engine::GameObject> rightBtn;
  engine::Ref<engine::GameObject> joystick;
  engine::Ref<engine::GameObject> Target;
  float PositionFolowForce = 5;
  float RotationFolowForce = 5;
  engine::Ref<TarnHeli::HelicopterController> helicontrol;
  engine::Ref<TarnHeli::HelicopterController> helisteer;  // not used

  void SetButtonsPosition();

  void speedup_pointerdown();
  void speedup_pointerup();
  void speeddown_pointerdown();
  void speeddown_pointerup();
  void Forward_move_pointerdown();
  void Forward_move_pointerdoUp();
  void Backward_move_pointerdown();
  void Backward_move_pointerdoUp();
  void Right_move_pointerdown();
  void Right_move_pointerdoUp();
  void Left_move_pointerdown();
  void Left_move_pointerdoUp();

  void describe(engine::Fields& f) override;
  void start() override;
  void onEnable() override;
  void onDestroy() override;
  void fixedUpdate() override;

 private:
  template <class F>
  void onHeli(F&& f);
};
