#pragma once
// The keyboard keys the flight model's input channels are configured with.

#include <cstdint>

#include "engine/core/Fields.h"

namespace game {

enum class GKey : int32_t {
  None = 0,
  A,
  B,
  D,
  E,
  F,
  G,
  Q,
  R,
  S,
  T,
  W,
  Z,
  Alpha0,
  Alpha1,
  Alpha2,
  Alpha3,
  Alpha4,
  Alpha5,
  Alpha6,
  Alpha7,
  Alpha8,
  Alpha9,
  Delete,
  Space,
  Tab,
  LeftShift,
  LeftControl,
  KeypadPlus,
  KeypadMinus,
  Return
};
SKYWAY_ENUM(GKey, None, A, B, D, E, F, G, Q, R, S, T, W, Z, Alpha0, Alpha1, Alpha2, Alpha3, Alpha4,
            Alpha5, Alpha6, Alpha7, Alpha8, Alpha9, Delete, Space, Tab, LeftShift, LeftControl,
            KeypadPlus, KeypadMinus, Return)

}  // namespace game
