/*
 * Answers a read by finding the key and asking the variant for one exact type, and a set by
 * replacing the whole entry, so a key's kind is whatever was stored last.
 */
#include "engine/prefs/MemoryPrefStore.h"

namespace engine {

int32_t MemoryPrefStore::getInt(std::string_view key, int32_t fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  // get_if gives null when the entry holds another kind, and nothing is converted: after
  // setFloat("a", 2.0f), getInt("a", 7) returns 7.
  const int32_t* v = std::get_if<int32_t>(&it->second);
  return v ? *v : fallback;
}

float MemoryPrefStore::getFloat(std::string_view key, float fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  const float* v = std::get_if<float>(&it->second);
  return v ? *v : fallback;
}

std::string MemoryPrefStore::getString(std::string_view key, std::string_view fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::string(fallback);
  const std::string* v = std::get_if<std::string>(&it->second);
  return v ? *v : std::string(fallback);
}

void MemoryPrefStore::forEach(
    const std::function<void(std::string_view, const PrefValue&)>& visit) const {
  // The map is walked live, so visit must not delete the entry it is being shown.
  for (const auto& [key, value] : values_) visit(key, value);
}

bool MemoryPrefStore::hasKey(std::string_view key) const { return values_.count(key) != 0; }

void MemoryPrefStore::setInt(std::string_view key, int32_t value) {
  // insert_or_assign replaces an existing entry, kind included, where a plain insert would keep
  // the old value.
  values_.insert_or_assign(std::string(key), Value{value});
}

void MemoryPrefStore::setFloat(std::string_view key, float value) {
  values_.insert_or_assign(std::string(key), Value{value});
}

void MemoryPrefStore::setString(std::string_view key, std::string_view value) {
  values_.insert_or_assign(std::string(key), Value{std::string(value)});
}

void MemoryPrefStore::deleteKey(std::string_view key) {
  if (auto it = values_.find(key); it != values_.end()) values_.erase(it);
}

void MemoryPrefStore::deleteAll() { values_.clear(); }

}  // namespace engine
