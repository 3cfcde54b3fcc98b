/*
 * Turns the parameters written in an object's name into typed values. Each lookup first asks
 * present, then leaves the parsing to GAircraft's case-insensitive helpers, passing the current
 * value along. Numbers take one more step: accept refuses or corrects them before they reach the
 * caller's variable, and problem logs each such case and adds it to the aircraft's rigProblems.
 * read walks a field list and writes through the pointers in it, so the record must outlive the
 * call.
 */
#include "game/flight/NameParameters.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "game/flight/GAircraft.h"

namespace game {

namespace {

// Ignores case, so "mass" also matches a key ending in "Mass". The casts keep tolower defined for
// bytes above 127.
bool endsWith(std::string_view s, std::string_view tail) {
  if (s.size() < tail.size()) return false;
  for (size_t i = 0; i < tail.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[s.size() - tail.size() + i])) !=
        std::tolower(static_cast<unsigned char>(tail[i])))
      return false;
  return true;
}

// Case counts here, unlike in endsWith.
bool startsWith(std::string_view s, std::string_view head) {
  return s.substr(0, head.size()) == head;
}

}  // namespace

bool NameParameters::present(std::string_view key) const {
  return GAircraft::ReplaceIsSetIgnoreCase(name_, std::string(key));
}

void NameParameters::problem(std::string_view key, const std::string& written, bool refused,
                             std::string reason) {
  engine::Log::warning(fmt::format("GAircraft: {}: {} {} {}: {}", name_, key, written,
                                   refused ? "refused" : "corrected", reason));
  aircraft_.rigProblems.push_back(
      RigValueProblem{name_, std::string(key), written, refused, std::move(reason)});
}

bool NameParameters::accept(std::string_view key, const std::string& written, float& value) {
  // The finite test is needed beside the size test: NaN compares false with everything and would
  // pass the latter.
  if (!std::isfinite(value) || std::fabs(value) > kLargest) {
    problem(key, written, true, fmt::format("beyond {} in size", kLargest));
    return false;
  }
  // 1.5 becomes 1 and -0.2 becomes 0; the value is still used and reported as corrected.
  if (endsWith(key, "filter") && (value < 0 || value > 1)) {
    const float v = std::clamp(value, 0.0f, 1.0f);
    problem(key, written, false, fmt::format("a filter lies in 0..1, using {}", v));
    value = v;
  }
  if ((endsWith(key, "mass")) && !(value > 0)) {
    problem(key, written, true, "a mass must be positive");
    return false;
  }
  // A negative drag coefficient would push the aircraft along its motion.
  if (startsWith(key, "coefficient") && key.find("Drag") != std::string_view::npos && value < 0) {
    problem(key, written, false, "a drag coefficient cannot be negative, using 0");
    value = 0;
  }
  return true;
}

bool NameParameters::number(std::string_view key, float& value) {
  const std::string k(key);
  if (!present(key)) return false;
  std::string written;
  GAircraft::FindStringIgnoreCase(name_, "_" + k + ":", "_", written);
  float v = GAircraft::ReplaceFloatIgnoreCase(name_, k, value);
  // The parser reads a number too large for a float as 0; the written digits tell what was
  // meant. (Words such as "nan" are no numbers and stay 0.)
  const bool digits =
      !written.empty() && written.find_first_not_of("0123456789.+-eE") == std::string::npos;
  // Without this step accept would see a plain 0 and take it. A written 1e9 is restored and then
  // refused; 1e400, infinite even as a double, becomes twice kLargest and is refused too. A
  // genuine 0 stays 0.
  if (v == 0 && digits) {
    char* end = nullptr;
    const double meant = std::strtod(written.c_str(), &end);
    if (end && *end == '\0' && (!std::isfinite(meant) || std::fabs(meant) > kLargest))
      v = static_cast<float>(std::isfinite(meant) ? meant : kLargest * 2);
  }
  if (accept(key, written, v)) value = v;
  // True even after a refusal: the result tells that the key is present, not that value changed.
  return true;
}

// Goes through the float reader, so the same checks apply. 2.7 becomes 2 under a key ending in
// "id" and 3 under others.
bool NameParameters::number(std::string_view key, int& value) {
  float v = static_cast<float>(value);
  const float before = v;
  if (!number(key, v)) return false;
  // A refused or equal number stops here, so an int above 2^24, which a float may not hold
  // exactly, is not altered by the round trip.
  if (v == before) return true;
  // Within the checked size every value converts; an id names a slot and rounds down.
  value = static_cast<int>(endsWith(key, "id") ? std::floor(v) : std::round(v));
  return true;
}

bool NameParameters::flag(std::string_view key, bool& value) {
  if (!present(key)) return false;
  value = GAircraft::ReplaceBoolIgnoreCase(name_, std::string(key), value);
  return true;
}

bool NameParameters::text(std::string_view key, std::string& value) {
  if (!present(key)) return false;
  value = GAircraft::ReplaceStringIgnoreCase(name_, std::string(key), value);
  return true;
}

void NameParameters::read(const engine::FieldList& list,
                          std::initializer_list<std::string_view> without) {
  for (const engine::FieldList::Item& item : list.items) {
    if (std::find(without.begin(), without.end(), item.name) != without.end()) continue;
    void* p = item.field.ptr;
    switch (item.field.kind) {
      case engine::FieldKind::Float:
        number(item.name, *static_cast<float*>(p));
        break;
      case engine::FieldKind::Int:
        number(item.name, *static_cast<int*>(p));
        break;
      case engine::FieldKind::Bool:
        flag(item.name, *static_cast<bool*>(p));
        break;
      case engine::FieldKind::String:
        text(item.name, *static_cast<std::string*>(p));
        break;
      case engine::FieldKind::Vector3: {
        auto& v = *static_cast<engine::Vector3*>(p);
        // The dotted forms are read first, so where a name has both, the later X, Y, Z form wins.
        for (const char* form : {".x", ".y", ".z", "X", "Y", "Z"}) {
          const int axis = (form[0] == '.' ? form[1] - 'x' : form[0] - 'X');
          number(item.name + form, v[axis]);
        }
        break;
      }
      default:
        break;  // enumerations and references have rules or no key
    }
  }
}

}  // namespace game
