#pragma once
// The ears of the scene. Its volume and pause act on the whole mix, so the static accessors
// reach the running engine's mixer whether or not a listener object exists.

#include "engine/core/Component.h"

namespace engine {

class AudioListener : public Component {
 public:
  // The enabled listener tells the mixer where it stands, for sources that fade with distance.
  void onEnable() override;
  void onDisable() override;

  static float volume();
  static void setVolume(float v);
  static bool pause();
  static void setPause(bool paused);
};

}  // namespace engine
