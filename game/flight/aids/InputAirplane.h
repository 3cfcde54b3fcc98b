#pragma once
// The on-screen flight buttons: each press or release sets or clears one of the first aircraft's
// key flags; the brake button holds the aircraft's brake key as a keyboard would.

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/input/KeyCode.h"

namespace game {

class GAircraft;

class InputAirplane : public engine::Component {
 public:
  enum class keycodeBtn : int32_t { w = 0, a = 1, s = 2, d = 3, start = 4 };
  SKYWAY_ENUM_FRIEND(keycodeBtn, w, a, s, d, start)

  engine::Ref<GAircraft> gair;

  void describe(engine::Fields& f) override;
  void start() override;
  // A brake held when the HUD goes away (the pilot got out) is let go.
  void onDisable() override;

  // The buttons pass 1-based codes: 1 w, 2 a, 3 s (and the camera auxiliary's y), 4 d, 5 start,
  // 6 brake.
  static constexpr int kBrakeButton = 6;
  void InputButtonPressed(int key);
  void InputButtonreleased(int key);

 private:
  void setFlag(int key, bool on);
  GAircraft* aircraft();
  void holdBrake(bool on);

  engine::KeyCode brakeKey_ = engine::KeyCode::None;  // held for the brake button
};

}  // namespace game
