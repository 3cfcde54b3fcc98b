#pragma once
// The tags and object names the mission components and scene content agree on.

namespace missions::tags {

inline constexpr const char* Player = "Player";
inline constexpr const char* Vehicle = "Vehicle";
inline constexpr const char* CheckPoint = "CheckPoint";
inline constexpr const char* CheckPointVehicle = "CheckPointVehicle";
inline constexpr const char* FinalPoint = "finalPoint";
inline constexpr const char* PoliceCar = "PoliceCarKorm";
inline constexpr const char* Parent = "Parent";
inline constexpr const char* Drop = "Drop";
inline constexpr const char* FirstAid = "FirstAid";

}  // namespace missions::tags
