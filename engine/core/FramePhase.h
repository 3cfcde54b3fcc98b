#pragma once
// The phases of one frame, in the order the engine runs them. The three physics phases run once
// per physics step, as many times as the frame's time asks for; the others once per frame.
//
// Inside a phase, steps run by their declared order, lower first; equal orders by name, so the
// order never depends on which service happened to be created first. The engine's own steps:
//   fixed step   0  start callbacks due, then fixedUpdate of every component
//   contacts   100  routines waiting for the physics step (after the contact callbacks)
//   update       0  start callbacks due, then update of every component
//   routines     0  due delayed calls;  10  resumed routines
//   late         0  lateUpdate of every component
//   end of frame 0  end-of-frame routines;  10  deferred destroys;  20  scene changes;
//               30  the component list's compaction

#include <array>
#include <cstddef>

namespace engine {

enum class FramePhase {
  Input,       // platform events, pointer routing, finished downloads and SDK answers
  FixedStep,   // fixedUpdate callbacks
  Physics,     // the simulation step
  Contacts,    // trigger and collision callbacks
  Update,      // update callbacks
  Routines,    // delayed calls and routines
  Animation,   // animators and tweens
  Navigation,  // navigation agents
  Late,        // lateUpdate callbacks, then camera-relative and immediate-mode GUI work
  Audio,       // the mixer
  Draw,        // rendering
  EndOfFrame,  // end-of-frame waits, deferred destroys, scene changes
};

inline constexpr size_t kFramePhaseCount = 12;

inline constexpr std::array<FramePhase, kFramePhaseCount> kFramePhases = {
    FramePhase::Input,     FramePhase::FixedStep, FramePhase::Physics,   FramePhase::Contacts,
    FramePhase::Update,    FramePhase::Routines,  FramePhase::Animation, FramePhase::Navigation,
    FramePhase::Late,      FramePhase::Audio,     FramePhase::Draw,      FramePhase::EndOfFrame};

inline const char* framePhaseName(FramePhase phase) {
  switch (phase) {
    case FramePhase::Input: return "input";
    case FramePhase::FixedStep: return "fixed step";
    case FramePhase::Physics: return "physics";
    case FramePhase::Contacts: return "contacts";
    case FramePhase::Update: return "update";
    case FramePhase::Routines: return "routines";
    case FramePhase::Animation: return "animation";
    case FramePhase::Navigation: return "navigation";
    case FramePhase::Late: return "late";
    case FramePhase::Audio: return "audio";
    case FramePhase::Draw: return "draw";
    case FramePhase::EndOfFrame: return "end of frame";
  }
  return "?";
}

inline constexpr size_t framePhaseIndex(FramePhase phase) { return static_cast<size_t>(phase); }

}  // namespace engine
