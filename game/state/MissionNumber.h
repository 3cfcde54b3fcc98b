#pragma once
// The mission number the gameplay scene starts with, shared by the front end (which resets it)
// and the mission manager (which owns and advances it). Each engine holds its own, starting at
// 0: `*MissionNumber::currentMissionNumber` is the running engine's, a component reads its own
// engine's with `currentMissionNumber.get(gameObject().engine())`.

#include "engine/core/EngineLocal.h"

namespace MissionNumber {

inline engine::EngineLocal<int> currentMissionNumber;

}  // namespace MissionNumber
