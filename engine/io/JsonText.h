#pragma once
// Reads JSON text into a document, and when the text is not one says where and why in our own
// words: the file, the line and column, the path of the value being read and what was wrong,
//   "level.json: line 3, column 28: objects[0].components[0].fields.speed: number 1e400 is out
//    of range".

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

class JsonText {
 public:
  // True with `out` set, or false with `error` set; never throws.
  static bool parse(std::string_view text, const std::string& fileName, nlohmann::json& out,
                    std::string& error);
  // The message for text that failed to parse (runs a second, tracking pass over it).
  static std::string describeFailure(std::string_view text, const std::string& fileName);
};

}  // namespace engine
