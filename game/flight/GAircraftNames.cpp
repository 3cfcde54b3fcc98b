// The name-parameter helpers of GAircraft: "_key:value_" parameters inside object names.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include <fmt/format.h>

#include "game/flight/GAircraft.h"

namespace game {

namespace {

std::string lower(const std::string& s) {
  std::string out(s);
  // std::tolower is undefined for negative values other than EOF, so each char goes through
  // unsigned char first.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// A decimal number with a point; anything that does not parse as a whole gives 0.
float parseFloat(const std::string& text) {
  if (text.empty()) return 0;
  const char* begin = text.c_str();
  char* end = nullptr;
  float v = std::strtof(begin, &end);
  // Trailing text voids the whole number: "12abc" gives 0, not 12.
  if (end == begin || *end != '\0') return 0;
  // Hex floats, infinities and NaNs are not decimal numbers of a rig.
  for (char c : text)
    if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+' ||
          c == 'e' || c == 'E'))
      return 0;
  // An overflowing number such as "1e99" passes the character test but parses to infinity, and is
  // caught here.
  if (!std::isfinite(v)) return 0;
  return v;
}

}  // namespace

// Cuts out the text between prefix and the next suffix: "wing_mass:12_left" with "_mass:" and "_"
// yields "12". The closing suffix is required, and value is emptied even on failure. Only the
// first occurrence of the prefix is considered.
bool GAircraft::FindString(const std::string& s, const std::string& prefix,
                           const std::string& suffix, std::string& value) {
  value.clear();
  if (prefix.empty()) return false;
  const size_t at = s.find(prefix);
  // A prefix at the very start of the name does not count.
  if (at == std::string::npos || at < 1) return false;
  const size_t from = at + prefix.size();
  const size_t end = s.find(suffix, from);
  if (end == std::string::npos) return false;
  value = s.substr(from, end - from);
  return true;
}

// Tests presence alone; an empty value such as "_mass:_" counts as set.
bool GAircraft::FindIsSet(const std::string& s, const std::string& prefix,
                          const std::string& suffix) {
  std::string v;
  return FindString(s, prefix, suffix, v);
}

bool GAircraft::FindFloat(const std::string& s, const std::string& prefix,
                          const std::string& suffix, float& value) {
  std::string text;
  if (!FindString(s, prefix, suffix, text)) return false;
  // Text that is no number still counts as found and yields 0; value is untouched only when the
  // parameter is missing.
  value = parseFloat(text);
  return true;
}

bool GAircraft::FindBool(const std::string& s, const std::string& prefix, const std::string& suffix,
                         bool& value) {
  std::string text;
  if (!FindString(s, prefix, suffix, text)) return false;
  const std::string l = lower(text);
  // Other text means false, yet the function returns true because the parameter exists.
  value = l == "true" || l == "1" || l == "enabled";
  return true;
}

bool GAircraft::FindIsSetIgnoreCase(const std::string& s, const std::string& prefix,
                                    const std::string& suffix) {
  return FindIsSet(lower(s), lower(prefix), lower(suffix));
}
// The value is cut from the lowered copy of the name, so it comes back in lower case.
bool GAircraft::FindStringIgnoreCase(const std::string& s, const std::string& prefix,
                                     const std::string& suffix, std::string& value) {
  return FindString(lower(s), lower(prefix), lower(suffix), value);
}
bool GAircraft::FindFloatIgnoreCase(const std::string& s, const std::string& prefix,
                                    const std::string& suffix, float& value) {
  return FindFloat(lower(s), lower(prefix), lower(suffix), value);
}
bool GAircraft::FindBoolIgnoreCase(const std::string& s, const std::string& prefix,
                                   const std::string& suffix, bool& value) {
  return FindBool(lower(s), lower(prefix), lower(suffix), value);
}

// Only tests; s is not changed. The id is wrapped as "_id:", so an id matches as a whole and not
// as the tail of a longer word.
bool GAircraft::ReplaceIsSetIgnoreCase(const std::string& s, const std::string& id) {
  return FindIsSetIgnoreCase(s, "_" + id + ":", "_");
}

float GAircraft::ReplaceFloatIgnoreCase(const std::string& s, const std::string& id,
                                        float defaultvalue) {
  float v = 0;
  // The default stands in for a missing parameter only: "wing_mass:abc_" gives 0.
  if (!FindFloatIgnoreCase(s, "_" + id + ":", "_", v)) return defaultvalue;
  // The log needs an existing aircraft; the returned value does not depend on it.
  if (GAircraft* first = singleton->get())
    first->log("    " + s + " " + id + " is [" + fmt::format("{}", v) + "]");
  return v;
}

std::string GAircraft::ReplaceStringIgnoreCase(const std::string& s, const std::string& id,
                                               const std::string& defaultvalue) {
  std::string v;
  // A found value is in lower case, while the default is returned exactly as passed.
  if (!FindStringIgnoreCase(s, "_" + id + ":", "_", v)) return defaultvalue;
  if (GAircraft* first = singleton->get()) first->log("    " + s + " " + id + " is [" + v + "]");
  return v;
}

bool GAircraft::ReplaceBoolIgnoreCase(const std::string& s, const std::string& id,
                                      bool defaultvalue) {
  bool v = false;
  // Unrecognised text gives false even when the default is true.
  if (!FindBoolIgnoreCase(s, "_" + id + ":", "_", v)) return defaultvalue;
  if (GAircraft* first = singleton->get())
    first->log("    " + s + " " + id + " is [" + std::string(v ? "true" : "false") + "]");
  return v;
}

}  // namespace game
