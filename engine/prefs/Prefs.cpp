/*
 * Forwards static calls to one process-wide store, which install() can swap while the program
 * runs.
 */
#include "engine/prefs/Prefs.h"

#include "engine/prefs/MemoryPrefStore.h"

namespace engine {
namespace {
std::unique_ptr<PrefStore>& installed() {
  // Built on first use, so a call made during static initialisation elsewhere still finds a store.
  // Returned by reference so that install() can swap the pointer itself.
  static std::unique_ptr<PrefStore> s = std::make_unique<MemoryPrefStore>();
  return s;
}
}  // namespace

PrefStore& Prefs::store() { return *installed(); }

std::unique_ptr<PrefStore> Prefs::install(std::unique_ptr<PrefStore> store) {
  // Null becomes an empty memory store, because store() dereferences the pointer without a check.
  if (!store) store = std::make_unique<MemoryPrefStore>();
  // After the swap the parameter holds the previous store, which passes to the caller; dropping
  // the result destroys it.
  std::swap(installed(), store);
  return store;
}

int32_t Prefs::getInt(std::string_view key, int32_t fallback) { return store().getInt(key, fallback); }
float Prefs::getFloat(std::string_view key, float fallback) { return store().getFloat(key, fallback); }
std::string Prefs::getString(std::string_view key, std::string_view fallback) {
  return store().getString(key, fallback);
}
bool Prefs::hasKey(std::string_view key) { return store().hasKey(key); }
void Prefs::setInt(std::string_view key, int32_t value) { store().setInt(key, value); }
void Prefs::setFloat(std::string_view key, float value) { store().setFloat(key, value); }
void Prefs::setString(std::string_view key, std::string_view value) { store().setString(key, value); }
void Prefs::deleteKey(std::string_view key) { store().deleteKey(key); }
void Prefs::deleteAll() { store().deleteAll(); }

}  // namespace engine
