#pragma once
// The five on-screen flight buttons: each press or release sets or clears one of the first
// aircraft's key flags.

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

class GAircraft;

class InputAirplane : public engine::Component {
 public:
  enum class keycodeBtn : int32_t { w = 0, a = 1, s = 2, d = 3, start = 4 };
  SKYWAY_ENUM_FRIEND(keycodeBtn, w, a, s, d, start)

  engine::Ref<GAircraft> gair;

  void describe(engine::Fields& f) override;
  void start() override;

  // The buttons pass 1-based codes: 1 w, 2 a, 3 s (and the camera auxiliary's y), 4 d, 5 start.
  void InputButtonPressed(int key);
  void InputButtonreleased(int key);

 private:
  void setFlag(int key, bool on);
  GAircraft* aircraft();
};

}  // namespace game
