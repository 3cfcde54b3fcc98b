/*
 * Searches the recorded calls by ending or by whole entry, and registers the two test components,
 * with Probe's Tick and Other callable by name.
 */
#include "tests/engine/core/Probe.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace skyway_test {

// "onDestroy" finds "a.onDestroy" whatever the label. An entry must be longer than the text
// sought, which also keeps the size subtraction from wrapping below zero.
std::vector<std::string> CallLog::only(const std::string& what) const {
  std::vector<std::string> out;
  for (const auto& c : calls)
    if (c.size() > what.size() && c.compare(c.size() - what.size(), what.size(), what) == 0)
      out.push_back(c);
  return out;
}

int CallLog::count(const std::string& entry) const {
  return static_cast<int>(std::count(calls.begin(), calls.end(), entry));
}

}  // namespace skyway_test

SKYWAY_REGISTER_AS(skyway_test::Probe, "Probe")
    .method("Tick", &skyway_test::Probe::Tick)
    .method("Other", &skyway_test::Probe::Other);
SKYWAY_REGISTER_AS(skyway_test::Holder, "Holder");
