#pragma once
// The preference store: 32-bit integers, 32-bit floats and strings by key.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

enum class PrefKind { Int = 0, Float = 1, String = 2 };
using PrefValue = std::variant<int32_t, float, std::string>;

class PrefStore {
 public:
  virtual ~PrefStore() = default;

  // A read of an absent key (or of a key holding another kind) returns `fallback`.
  virtual int32_t getInt(std::string_view key, int32_t fallback) const = 0;
  virtual float getFloat(std::string_view key, float fallback) const = 0;
  virtual std::string getString(std::string_view key, std::string_view fallback) const = 0;
  virtual bool hasKey(std::string_view key) const = 0;
  // Every stored value, in key order (state hashes and save-data tools read the whole store).
  virtual void forEach(const std::function<void(std::string_view, const PrefValue&)>& visit)
      const = 0;

  // Every set is durable when it returns.
  virtual void setInt(std::string_view key, int32_t value) = 0;
  virtual void setFloat(std::string_view key, float value) = 0;
  virtual void setString(std::string_view key, std::string_view value) = 0;
  virtual void deleteKey(std::string_view key) = 0;
  virtual void deleteAll() = 0;
};

}  // namespace engine
