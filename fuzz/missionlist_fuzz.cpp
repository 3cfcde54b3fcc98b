// Arbitrary bytes through the mission list reader, arranger and chooser: no crash, no hang.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "game/missions/MissionList.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::setConsole(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto parsed = MissionList::parse(text);
  if (!parsed) return 0;
  auto slots = MissionList::arrange(*parsed);
  if (slots.size() != parsed->documentLength) __builtin_trap();
  for (size_t i = 0; i < slots.size(); ++i)
    if (slots[i] && slots[i]->index != static_cast<int>(i)) __builtin_trap();
  const std::string self = "com.skyway.openworld";
  auto chosen = MissionList::choose(slots, self);
  if (chosen) {
    // The first slot unless that is this app, then the second.
    const bool firstIsSelf = slots[0] && slots[0]->bundle_id == self;
    if (chosen->index != (firstIsSelf ? 1 : 0)) __builtin_trap();
    (void)MissionList::pictureUrl("http://127.0.0.1", chosen->thumbnail_id);
  }
  return 0;
}
