#pragma once
// Reads the "_key:value_" parameters of one object name into a record. A field whose key is its
// own name is read straight from the record's field list (describe), so each such parameter is
// written once, in the record; only aliases and keys with a rule of their own are named in the
// key tables of the assembly. Every number is checked where it enters: a value that is not
// finite or beyond any sane size is refused (the field keeps its value), a filter is held to
// 0..1 and a mass must be positive; each refusal or correction is logged with the object's name
// and kept for the rig checker.

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Fields.h"

namespace game {

class GAircraft;

// One value from an object name that was not taken as written.
struct RigValueProblem {
  std::string object;  // the object's name
  std::string key;
  std::string value;     // as written
  bool refused = false;  // false: corrected (clamped or rounded), true: not used at all
  std::string reason;
};

class NameParameters {
 public:
  NameParameters(GAircraft& aircraft, const std::string& name) : aircraft_(aircraft), name_(name) {}

  // The keyed form of each kind of value. They return whether the key is present.
  bool number(std::string_view key, float& value);
  bool number(std::string_view key, int& value);  // ids round down, counts to the nearest
  bool flag(std::string_view key, bool& value);
  bool text(std::string_view key, std::string& value);
  bool present(std::string_view key) const;

  // Every field of `record` that has a key of its own name, in declaration order: numbers,
  // flags, texts and vectors (keys name.x, name.y, name.z and nameX, nameY, nameZ). Fields in
  // `without` have no key; enumerations and references never do.
  template <class Record>
  void fields(Record& record, std::initializer_list<std::string_view> without) {
    engine::FieldList list;
    record.describe(list);
    read(list, without);
  }

  // The largest size a rig value may have, in any unit.
  static constexpr float kLargest = 1e7f;

 private:
  void read(const engine::FieldList& list, std::initializer_list<std::string_view> without);
  // Checks one number read under `key`; returns false when it is refused.
  bool accept(std::string_view key, const std::string& written, float& value);
  void problem(std::string_view key, const std::string& written, bool refused, std::string reason);

  GAircraft& aircraft_;
  const std::string& name_;
};

}  // namespace game
