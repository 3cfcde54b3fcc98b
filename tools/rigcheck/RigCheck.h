#pragma once
// The rig checker: loads an aircraft template, runs the flight model's own assembly on it and
// reports every element found, the parameters read, what was ignored and why, and full tables.

#include <iosfwd>
#include <string>

namespace engine {
class GameObject;
}

namespace rigcheck {

// RefusedValue: the rig assembles, but a value in it (a name parameter, the body's mass) was
// refused: the aircraft would fly with the default in its place.
enum class Result { Ok = 0, Unreadable = 1, NotAnAircraft = 2, RefusedValue = 3 };

// Loads `path` (a template file) and reports on it.
Result checkFile(const std::string& path, std::ostream& out);
// Reports on an aircraft object already in memory.
Result checkObject(engine::GameObject& root, std::ostream& out);

}  // namespace rigcheck
