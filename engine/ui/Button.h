#pragma once
// A push button: onClick when pressed and released over it, plus press and release events (the
// scene binds "finger on the pad" to these). Scene files wire each event to operations by name;
// code adds listeners.

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class Button : public Selectable {
 public:
  UiEvent<> onClick;
  UiEvent<> onDown;                       // pointer went down on the button
  UiEvent<> onUp;                         // that pointer was released, wherever it is
  std::shared_ptr<AudioClip> clickSound;  // heard on every click, even one that closes the panel

  void describe(Fields& f) override;

  // Clicks the button from code, as a player would (nothing when not interactable).
  void press();

  unsigned pointerEvents() const override { return kPointerDown | kPointerUp | kPointerClick; }
  void onPointerDown(PointerEventData& e) override;
  void onPointerUp(PointerEventData& e) override;
  void onPointerClick(PointerEventData& e) override;
};

}  // namespace engine
