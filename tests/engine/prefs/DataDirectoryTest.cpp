/*
 * Checks which source decides the data directory by setting three environment variables for each
 * table row, calling dataDirectory and restoring the variables before the next row.
 */
#include "engine/prefs/DataDirectory.h"

#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace engine {
namespace {

// Sets or clears an environment variable for the scope, restoring the old value after.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }

 private:
  // Kept as a pointer, so the name must outlive this object; string literals do.
  const char* name_;
  // A copy, because setenv may invalidate what getenv returned. No value means the variable was
  // unset, which differs from set but empty.
  std::optional<std::string> old_;
};

TEST(DataDirectory, FollowsCommandLineThenEnvironmentThenHome) {
  struct Case {
    const char* cli;
    const char* skyway;
    const char* xdg;
    const char* home;
    const char* expected;
  };
  // Null unsets a variable and "" sets it empty; both fall through to the next source.
  const Case cases[] = {
      {"/cli", "/sky", "/xdg", "/home/u", "/cli"},
      {"", "/sky", "/xdg", "/home/u", "/sky"},
      {"", nullptr, "/xdg", "/home/u", "/xdg/skyway"},
      {"", "", "/xdg", "/home/u", "/xdg/skyway"},
      {"", nullptr, nullptr, "/home/u", "/home/u/.local/share/skyway"},
      {"", nullptr, "", "/home/u", "/home/u/.local/share/skyway"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    ScopedEnv a("SKYWAY_DATA_DIR", c.skyway), b("XDG_DATA_HOME", c.xdg), h("HOME", c.home);
    EXPECT_EQ(dataDirectory(c.cli), c.expected);
  }
}

}  // namespace
}  // namespace engine
