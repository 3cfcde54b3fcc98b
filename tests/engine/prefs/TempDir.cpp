/*
 * Makes a uniquely named folder with mkdtemp and deletes the whole tree on destruction, dropping
 * file system errors instead of throwing them.
 */
#include "tests/engine/prefs/TempDir.h"

#include <cstdlib>
#include <stdexcept>

namespace engine::test {

TempDir::TempDir() {
  // mkdtemp replaces the six X characters in place, so it needs a writable string.
  std::string pattern = (std::filesystem::temp_directory_path() / "skyway-prefs-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

}  // namespace engine::test
