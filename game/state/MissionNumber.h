#pragma once
// The mission number the gameplay scene starts with, shared by the front end (which resets it)
// and the mission manager (which owns and advances it).

namespace MissionNumber {

inline int currentMissionNumber = 0;

}  // namespace MissionNumber
