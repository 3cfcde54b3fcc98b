/*
 * Turns downloaded text into one entry to advertise. parse checks the whole document and then each
 * entry, arrange spreads the accepted entries over slots by their index, and choose takes one
 * slot; the caller runs them in that order. pictureUrl then builds the address from the chosen
 * entry's thumbnail_id, relying on the check parse made of it. Size and depth are tested on the
 * raw text, before a JSON tree is built.
 */
#include "game/missions/MissionList.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace {

using nlohmann::json;

// Accepts http and https in either letter case. Only the first 8 characters are lowered, the
// length of the longer prefix. Spaces and control characters anywhere in the text refuse it.
bool isWebLink(std::string_view s) {
  auto lower = [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); };
  std::string head;
  for (char c : s.substr(0, 8)) head += lower(c);
  if (!head.starts_with("http://") && !head.starts_with("https://")) return false;
  for (unsigned char c : s)
    if (c <= 0x20 || c == 0x7f) return false;
  return true;
}

// File ids become part of a path: letters, digits, '-', '_' and '.', and never "." or "..".
bool isFileId(std::string_view s) {
  if (s.empty() || s == "." || s == "..") return false;
  // The unsigned type matters: isalnum is undefined for negative values, which a plain char can
  // give for bytes above 127.
  for (unsigned char c : s)
    if (!(std::isalnum(c) || c == '-' || c == '_' || c == '.')) return false;
  return true;
}

// Nesting depth of arrays and objects, ignoring brackets inside strings; stops counting past
// the limit. The parser itself would take any depth.
size_t nestingDepth(std::string_view text, size_t limit) {
  size_t depth = 0, deepest = 0;
  bool inString = false, escaped = false;
  for (char c : text) {
    if (inString) {
      // An escape covers exactly one character, so in "a\"[" the middle quote does not end the
      // string and the bracket is not counted.
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
      // With a limit of 8 the ninth open bracket returns 9, which is enough for the caller to
      // refuse the text.
      if (deepest > limit) return deepest;
    } else if ((c == ']' || c == '}') && depth > 0) {
      // Reached only with depth above zero, since a stray closing bracket would otherwise wrap the
      // unsigned counter; the parser rejects such text later.
      --depth;
    }
  }
  return deepest;
}

// Reads one text member; false (with `why`) when it has the wrong type or is too long. An
// absent or null member reads as empty.
bool readText(const json& entry, const char* key, std::string& out, size_t maxLength,
              std::string& why) {
  auto it = entry.find(key);
  if (it == entry.end() || it->is_null()) return true;
  if (!it->is_string()) {
    why = fmt::format("'{}' is not a string", key);
    return false;
  }
  const auto& s = it->get_ref<const std::string&>();
  if (s.size() > maxLength) {
    why = fmt::format("'{}' is longer than {} characters", key, maxLength);
    return false;
  }
  out = s;
  return true;
}

// Gives an entry only when all its checks pass, else none with the reason in `why`. Missing name,
// status or bundle_id simply stay empty, but a missing game_link or thumbnail_id fails below,
// because an empty text is neither a web link nor a file id.
std::optional<MissionStats> readEntry(const json& e, const MissionListLimits& limits,
                                      std::string& why) {
  if (!e.is_object()) {
    why = "not an object";
    return std::nullopt;
  }
  MissionStats m;
  if (!readText(e, "name", m.name, limits.maxTextLength, why) ||
      !readText(e, "status", m.status, limits.maxTextLength, why) ||
      !readText(e, "bundle_id", m.bundle_id, limits.maxTextLength, why) ||
      !readText(e, "thumbnail_id", m.thumbnail_id, limits.maxTextLength, why) ||
      !readText(e, "game_link", m.game_link, limits.maxTextLength, why))
    return std::nullopt;
  auto index = e.find("index");
  if (index == e.end() || !index->is_number_integer()) {
    why = "'index' is missing or not an integer";
    return std::nullopt;
  }
  // Checked before the narrowing to int below. The unsigned case is read as uint64_t because a
  // huge value such as 18446744073709551615 would turn into -1 as int64_t and pass.
  const bool outOfRange = index->is_number_unsigned() ? index->get<uint64_t>() > 1'000'000'000u
                                                      : (index->get<int64_t>() > 1'000'000'000 ||
                                                         index->get<int64_t>() < -1'000'000'000);
  if (outOfRange) {
    why = "'index' is out of range";
    return std::nullopt;
  }
  m.index = index->get<int>();
  if (!isWebLink(m.game_link)) {
    why = "'game_link' is not an http or https address";
    return std::nullopt;
  }
  if (!isFileId(m.thumbnail_id)) {
    why = "'thumbnail_id' is not a plain file id";
    return std::nullopt;
  }
  return m;
}

}  // namespace

std::optional<ParsedMissionList> MissionList::parse(std::string_view text,
                                                    const MissionListLimits& limits) {
  if (text.size() > limits.maxBytes) {
    engine::Log::warning(
        fmt::format("Mission list refused: {} bytes, more than {}", text.size(), limits.maxBytes));
    return std::nullopt;
  }
  if (nestingDepth(text, limits.maxDepth) > limits.maxDepth) {
    engine::Log::warning("Mission list refused: nested too deeply");
    return std::nullopt;
  }
  // With exceptions off, a syntax error comes back as a discarded value, tested next.
  json doc = json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded()) {
    engine::Log::warning("Mission list refused: not valid JSON");
    return std::nullopt;
  }
  if (!doc.is_array()) {
    engine::Log::warning("Mission list refused: not a JSON array");
    return std::nullopt;
  }
  if (doc.size() > limits.maxEntries) {
    engine::Log::warning(fmt::format("Mission list refused: {} entries, more than {}", doc.size(),
                                     limits.maxEntries));
    return std::nullopt;
  }
  ParsedMissionList out;
  // Counts refused entries too, because indices refer to the full list: 5 elements with 2 refused
  // still make 5 slots, so an accepted entry with index 4 keeps its place.
  out.documentLength = doc.size();
  for (size_t i = 0; i < doc.size(); ++i) {
    std::string why;
    if (auto m = readEntry(doc[i], limits, why))
      out.entries.push_back(std::move(*m));
    else
      engine::Log::warning(fmt::format("Mission list entry {} skipped: {}", i, why));
  }
  return out;
}

std::vector<std::optional<MissionStats>> MissionList::arrange(const ParsedMissionList& list) {
  engine::Log::info(fmt::format("Mission list entries: {}", list.documentLength));
  std::vector<std::optional<MissionStats>> slots(list.documentLength);
  for (const MissionStats& m : list.entries) {
    // Three slots take indices 0 to 2; index 3 or -1 is dropped. The sign is tested first, as the
    // cast would turn a negative index into a huge one.
    if (m.index < 0 || static_cast<size_t>(m.index) >= slots.size()) {
      engine::Log::warning(
          fmt::format("Mission list entry '{}' dropped: index {} is not a slot", m.name, m.index));
      continue;
    }
    if (slots[m.index])
      engine::Log::warning(
          fmt::format("Mission list index {} given twice; the later entry wins", m.index));
    slots[m.index] = m;
  }
  return slots;
}

std::optional<MissionStats> MissionList::choose(
    const std::vector<std::optional<MissionStats>>& slots, const std::string& ownIdentifier) {
  size_t pick = 0;
  // Only slot 0 is compared with this application. If it matches, slot 1 is taken, and a list of
  // one then gives none; an empty slot 0 also gives none, with no search further on.
  if (!slots.empty() && slots[0] && slots[0]->bundle_id == ownIdentifier) pick = 1;
  if (pick >= slots.size() || !slots[pick]) return std::nullopt;
  return slots[pick];
}

// Trailing slashes are stripped so the path has a single one: host "h//" and id "ab" give
// "h/s/ab?dl=1". The id is inserted unescaped, which the characters allowed by isFileId permit.
std::string MissionList::pictureUrl(const std::string& host, const std::string& thumbnailId) {
  std::string base = host;
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base + "/s/" + thumbnailId + "?dl=1";
}

std::string MissionList::defaultFileHost() {
  const char* env = std::getenv("SKYWAY_FILE_HOST");
  // A variable that is set but empty counts as unset.
  return env && *env ? std::string(env) : std::string(shippedFileHost);
}
