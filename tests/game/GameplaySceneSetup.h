#pragma once
// What a test needs before it loads the gameplay scene file: the content folder of the source
// tree and the services the game adds at start, so scene tests and the game set up alike.

#include <cstdlib>
#include <string>

#include "engine/anim/AnimatorService.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/input/InputSystem.h"
#include "engine/io/TemplateLibrary.h"
#include "engine/nav/NavigationService.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/anim/TweenService.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GuiDrawList.h"
#include "kits/driving/ControlFlags.h"
#include "kits/driving/TrafficSystem.h"

namespace skyway_test {

// <source tree>/content, wherever CTest runs the test from.
inline std::string contentRoot() {
  const char* root = std::getenv("SKYWAY_SOURCE_DIR");
  return std::string(root ? root : ".") + "/content";
}

// The services the gameplay scene's components use, and the layer names the game gives.
inline void addGameplayServices(engine::Engine& e) {
  engine::Layers::setName(8, "MiniMap");
  e.addService<engine::InputSystem>();
  e.addService<engine::EventSystem>();
  e.addService<engine::GuiDrawList>();
  e.addService<engine::PhysicsWorld>();
  e.addService<engine::NavigationService>();
  e.addService<engine::AnimatorService>();
  e.addService<engine::AudioMixer>();
  e.addService<engine::TemplateLibrary>();
  e.addService<driving::ControlFlags>();
  e.addService<driving::TrafficSystem>();
}

// What a vehicle needs in a test of its own (no scene file): physics, sound, tweens for its
// doors, templates, the driving controls and the traffic registry, which it returns.
inline driving::TrafficSystem& addDrivingServices(engine::Engine& e) {
  e.addService<engine::InputSystem>();
  e.addService<engine::PhysicsWorld>();
  e.addService<engine::NavigationService>();
  e.addService<engine::AudioMixer>();
  e.addService<engine::TweenService>();
  e.addService<engine::TemplateLibrary>();
  e.addService<driving::ControlFlags>();
  return e.addService<driving::TrafficSystem>();
}

}  // namespace skyway_test
