#pragma once
// Keys and mouse buttons by code and by the lower-case names input bindings use ("a", "space",
// "left shift", "mouse 0").

#include <string_view>

namespace engine {

enum class KeyCode : int {
  None = 0,
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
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
  Space,
  Return,
  KeypadEnter,
  Escape,
  Tab,
  Backspace,
  Delete,
  Insert,
  Home,
  End,
  PageUp,
  PageDown,
  LeftArrow,
  RightArrow,
  UpArrow,
  DownArrow,
  LeftShift,
  RightShift,
  LeftControl,
  RightControl,
  LeftAlt,
  RightAlt,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Minus,
  Equals,
  Comma,
  Period,
  Slash,
  Semicolon,
  Quote,
  LeftBracket,
  RightBracket,
  Backslash,
  BackQuote,
  // Mouse buttons share the key table so bindings can name either.
  Mouse0,
  Mouse1,
  Mouse2,
  Mouse3,
  Mouse4,
  Mouse5,
  Mouse6,
  Count
};

inline constexpr int kKeyCount = static_cast<int>(KeyCode::Count);
inline constexpr int kMouseButtonCount = 7;

// KeyCode::None for an unknown name.
KeyCode keyFromName(std::string_view name);
// The binding name of a key ("" for None).
std::string_view keyName(KeyCode key);
inline KeyCode mouseButtonKey(int button) {
  return button >= 0 && button < kMouseButtonCount
             ? static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + button)
             : KeyCode::None;
}

}  // namespace engine
