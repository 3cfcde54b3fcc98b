/*
 * Implements the preference interface over one ordered map that the reads, sets and deletes share.
 */
#pragma once
// A preference store held in memory only: tests and the fallback when no file store is set.

#include <map>
#include <string>
#include <variant>

#include "engine/prefs/PrefStore.h"

namespace engine {

class MemoryPrefStore : public PrefStore {
 public:
  using Value = PrefValue;

  int32_t getInt(std::string_view key, int32_t fallback) const override;
  float getFloat(std::string_view key, float fallback) const override;
  std::string getString(std::string_view key, std::string_view fallback) const override;
  bool hasKey(std::string_view key) const override;
  void forEach(const std::function<void(std::string_view, const PrefValue&)>& visit)
      const override;
  void setInt(std::string_view key, int32_t value) override;
  void setFloat(std::string_view key, float value) override;
  void setString(std::string_view key, std::string_view value) override;
  void deleteKey(std::string_view key) override;
  void deleteAll() override;

  // A live reference, not a snapshot: later sets show through it, and it must not outlive the
  // store.
  const std::map<std::string, Value, std::less<>>& values() const { return values_; }

 private:
  // std::less<> lets find and count take a string_view without building a std::string. The
  // ordering is also what gives forEach its key order.
  std::map<std::string, Value, std::less<>> values_;
};

}  // namespace engine
