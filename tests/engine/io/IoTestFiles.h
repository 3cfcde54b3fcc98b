#pragma once
// Writes small content folders for the io tests.

#include <filesystem>
#include <fstream>
#include <string>

namespace engine::test {

inline void writeFile(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

}  // namespace engine::test
