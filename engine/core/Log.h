#pragma once
// The engine's debug log. Lines go to every installed sink; stderr by default.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  using Sink = std::function<void(const LogLine&)>;

  static void info(std::string_view text);
  static void warning(std::string_view text);
  static void error(std::string_view text);
  static void write(LogLevel level, std::string_view text);

  // Lines below this level are dropped before any sink sees them.
  static void setMinimumLevel(LogLevel level);
  // stderr output on or off; the game's benchmarks and fuzzers switch it off.
  static void setConsole(bool on);

  static int addSink(Sink sink);
  static void removeSink(int id);
};

// Collects log lines for the lifetime of the object; tests read them back.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogLine>& lines() const { return lines_; }
  bool contains(std::string_view text) const;  // any line holding text
  bool containsExactly(std::string_view text) const;
  int count(LogLevel level) const;
  void clear() { lines_.clear(); }

 private:
  std::vector<LogLine> lines_;
  int id_;
};

}  // namespace engine
