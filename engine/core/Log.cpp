/*
 * Filters each log line by level, then sends it to stderr and to the registered sinks. All
 * settings and sinks sit in one process-wide state behind a mutex, which is held while they are
 * read or changed but not while a line is delivered. LogCapture is a sink that registers itself on
 * construction and collects the lines it receives.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <mutex>
#include <utility>

namespace engine {
namespace {

struct LogState {
  std::mutex mutex;
  std::vector<std::pair<int, Log::Sink>> sinks;
  int nextId = 1;
  LogLevel minimum = LogLevel::Info;
  bool console = true;
};

LogState& state() {
  // Built on first use, so logging also works during the start-up of other static objects.
  static LogState s;
  return s;
}

const char* levelName(LogLevel l) {
  switch (l) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}

}  // namespace

void Log::info(std::string_view text) { write(LogLevel::Info, text); }
void Log::warning(std::string_view text) { write(LogLevel::Warning, text); }
void Log::error(std::string_view text) { write(LogLevel::Error, text); }

void Log::write(LogLevel level, std::string_view text) {
  LogState& s = state();
  std::vector<std::pair<int, Sink>> sinks;
  bool console;
  {
    std::lock_guard lock(s.mutex);
    // Relies on the enumerators being declared in rising severity.
    if (level < s.minimum) return;
    // The sinks run from a copy after the lock is released, so a sink may itself log, or add and
    // remove sinks, without deadlocking on the mutex.
    sinks = s.sinks;
    console = s.console;
  }
  LogLine line{level, std::string(text)};
  if (console) std::fprintf(stderr, "[%s] %s\n", levelName(level), line.text.c_str());
  for (auto& [id, sink] : sinks) sink(line);
}

void Log::setMinimumLevel(LogLevel level) {
  std::lock_guard lock(state().mutex);
  state().minimum = level;
}

void Log::setConsole(bool on) {
  std::lock_guard lock(state().mutex);
  state().console = on;
}

int Log::addSink(Sink sink) {
  std::lock_guard lock(state().mutex);
  int id = state().nextId++;
  state().sinks.emplace_back(id, std::move(sink));
  return id;
}

void Log::removeSink(int id) {
  std::lock_guard lock(state().mutex);
  auto& v = state().sinks;
  // An unknown id erases nothing.
  std::erase_if(v, [id](const auto& p) { return p.first == id; });
}

LogCapture::LogCapture() {
  id_ = Log::addSink([this](const LogLine& l) { lines_.push_back(l); });
}

// The sink holds a pointer to this object, so it must be unregistered before the lines go.
LogCapture::~LogCapture() { Log::removeSink(id_); }

bool LogCapture::contains(std::string_view text) const {
  for (const auto& l : lines_)
    if (l.text.find(text) != std::string::npos) return true;
  return false;
}

bool LogCapture::containsExactly(std::string_view text) const {
  for (const auto& l : lines_)
    if (l.text == text) return true;
  return false;
}

int LogCapture::count(LogLevel level) const {
  int n = 0;
  for (const auto& l : lines_) n += l.level == level;
  return n;
}

}  // namespace engine
