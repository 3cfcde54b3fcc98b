#pragma once
// Reading and arranging the downloaded list. The document comes from the network, so every
// part of it is checked: a bad document is refused, a bad entry is skipped, and each refusal is
// logged with its reason.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/missions/MissionStats.h"

struct MissionListLimits {
  size_t maxBytes = 256 * 1024;
  size_t maxEntries = 1000;
  size_t maxDepth = 8;
  size_t maxTextLength = 2048;
};

// The document's entries that passed the checks, and how many elements its array had.
struct ParsedMissionList {
  std::vector<MissionStats> entries;
  size_t documentLength = 0;
};

class MissionList {
 public:
  // None (and logged) when the text is not a JSON array within the limits.
  static std::optional<ParsedMissionList> parse(std::string_view text,
                                                const MissionListLimits& limits = {});

  // As many slots as the document had elements; each entry goes to the slot its index names,
  // a later entry replacing an earlier one; indices outside the slots are dropped.
  static std::vector<std::optional<MissionStats>> arrange(const ParsedMissionList& list);

  // The entry to show: the first slot, or the second when the first is this application. None
  // when that slot is missing or empty.
  static std::optional<MissionStats> choose(const std::vector<std::optional<MissionStats>>& slots,
                                            const std::string& ownIdentifier);

  // The card picture's address on the file-hosting service.
  static std::string pictureUrl(const std::string& host, const std::string& thumbnailId);
  // SKYWAY_FILE_HOST from the environment, else the shipped host.
  static std::string defaultFileHost();
  static constexpr const char* shippedFileHost = "https://www.dropbox.com";
};
