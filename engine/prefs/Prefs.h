#pragma once
// Static access to the installed preference store, for component code.
//
// The app installs a file store at start-up; tests install a memory store or a file store in a
// temporary folder. With nothing installed a memory store is used, so reads never fail.

#include <memory>
#include <string>
#include <string_view>

#include "engine/prefs/PrefStore.h"

namespace engine {

class Prefs {
 public:
  static int32_t getInt(std::string_view key, int32_t fallback = 0);
  static float getFloat(std::string_view key, float fallback = 0.0f);
  static std::string getString(std::string_view key, std::string_view fallback = "");
  static bool hasKey(std::string_view key);
  static void setInt(std::string_view key, int32_t value);
  static void setFloat(std::string_view key, float value);
  static void setString(std::string_view key, std::string_view value);
  static void deleteKey(std::string_view key);
  static void deleteAll();

  // Replaces the installed store; returns the previous one.
  static std::unique_ptr<PrefStore> install(std::unique_ptr<PrefStore> store);
  static PrefStore& store();
};

// Installs a store for the lifetime of the object (tests), restoring the previous one after.
class ScopedPrefStore {
 public:
  explicit ScopedPrefStore(std::unique_ptr<PrefStore> store)
      : previous_(Prefs::install(std::move(store))) {}
  ~ScopedPrefStore() { Prefs::install(std::move(previous_)); }
  ScopedPrefStore(const ScopedPrefStore&) = delete;
  ScopedPrefStore& operator=(const ScopedPrefStore&) = delete;

 private:
  std::unique_ptr<PrefStore> previous_;
};

}  // namespace engine
