#pragma once
// The place of a value in a JSON document, "objects[3].components[1].fields.speed".
// Kept as a chain of stack nodes and only spelled out for an error message.

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

class JsonPath {
 public:
  JsonPath() = default;
  JsonPath(const JsonPath& parent, std::string_view key) : parent_(&parent), key_(key) {}
  JsonPath(const JsonPath& parent, size_t index)
      : parent_(&parent), index_(index), isIndex_(true) {}

  std::string str() const {
    std::string out = parent_ ? parent_->str() : std::string();
    if (!parent_) return out;
    if (isIndex_) return out + "[" + std::to_string(index_) + "]";
    if (!out.empty()) out += '.';
    out += key_;
    return out;
  }

 private:
  const JsonPath* parent_ = nullptr;
  std::string_view key_;
  size_t index_ = 0;
  bool isIndex_ = false;
};

}  // namespace engine
