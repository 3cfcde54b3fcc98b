#pragma once
// What an Animator reports about the state a layer is in (or is blending to).

#include <string>
#include <string_view>

namespace engine {

struct AnimatorStateInfo {
  std::string name;          // empty when there is no such state
  float normalizedTime = 0;  // passes completed plus the fraction of the current one
  float length = 0;          // seconds of one pass at speed 1
  float speed = 1;
  bool loop = false;

  bool isName(std::string_view stateName) const { return !name.empty() && name == stateName; }
};

}  // namespace engine
