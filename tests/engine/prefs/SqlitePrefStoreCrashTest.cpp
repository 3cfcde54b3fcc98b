// A writer process is killed with SIGKILL at random moments; every set that had returned before
// the kill must read back afterwards, and the file must always open cleanly.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/prefs/SqlitePrefStore.h"
#include "tests/engine/prefs/TempDir.h"

namespace engine {
namespace {

constexpr int kKeys = 12;

// Sequence number `seq` goes to key seq % kKeys, as an int, float or string by key.
std::string keyOf(int64_t seq) {
  return fmt::format("key{}", seq % kKeys);
}
int kindOf(int64_t seq) {
  return static_cast<int>(seq % kKeys) % 3;
}

void writeSeq(PrefStore& s, int64_t seq) {
  const std::string key = keyOf(seq);
  switch (kindOf(seq)) {
    case 0:
      s.setInt(key, static_cast<int32_t>(seq));
      break;
    case 1:
      s.setFloat(key, static_cast<float>(seq));
      break;  // exact below 2^24
    default:
      s.setString(key, fmt::format("v{}", seq));
      break;
  }
}

// The sequence number a key holds, or none.
std::optional<int64_t> readSeq(const PrefStore& s, int key) {
  const std::string name = fmt::format("key{}", key);
  if (!s.hasKey(name)) return std::nullopt;
  switch (key % 3) {
    case 0:
      return s.getInt(name, -1);
    case 1:
      return static_cast<int64_t>(s.getFloat(name, -1.0f));
    default: {
      std::string v = s.getString(name, "");
      if (v.size() < 2 || v[0] != 'v') return -1;
      return std::strtoll(v.c_str() + 1, nullptr, 10);
    }
  }
}

[[noreturn]] void runWriter(const std::string& dir, int64_t firstSeq, int reportFd) {
  auto store = SqlitePrefStore::open(dir);
  for (int64_t seq = firstSeq;; ++seq) {
    writeSeq(*store, seq);
    // One small write per set: pipe writes below PIPE_BUF arrive whole or not at all.
    if (::write(reportFd, &seq, sizeof seq) != sizeof seq) ::_exit(3);
  }
}

TEST(SqlitePrefStoreCrash, EveryReturnedSetSurvivesAKill) {
  test::TempDir dir;
  std::mt19937 rng(20240611);
  std::map<int, int64_t> known;  // key -> newest sequence known to be stored
  int64_t nextSeq = 0;
  int kills = 0;

  for (int round = 0; round < 25; ++round) {
    SCOPED_TRACE(fmt::format("round {}", round));
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    // Some rounds kill the writer while it is still opening the file.
    const int reportsBeforeKill = std::uniform_int_distribution<int>(0, 9)(rng) == 0
                                      ? 0
                                      : std::uniform_int_distribution<int>(1, 300)(rng);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(fds[0]);
      runWriter(dir.str(), nextSeq, fds[1]);
    }
    ::close(fds[1]);

    std::vector<int64_t> reported;
    auto readOne = [&]() {
      int64_t seq;
      ssize_t n;
      do n = ::read(fds[0], &seq, sizeof seq);
      while (n < 0 && errno == EINTR);
      if (n == sizeof seq) reported.push_back(seq);
      return n == sizeof seq;
    };
    while (static_cast<int>(reported.size()) < reportsBeforeKill && readOne()) {
    }
    ASSERT_EQ(::kill(pid, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "writer stopped by itself, status " << status;
    ++kills;
    while (readOne()) {  // reports written before the kill
    }
    ::close(fds[0]);

    int64_t newest = nextSeq - 1;
    std::map<int, int64_t> expected = known;
    for (int64_t seq : reported) {
      ASSERT_EQ(seq, newest + 1) << "reports arrive in order";
      newest = seq;
      expected[static_cast<int>(seq % kKeys)] = seq;
    }
    // At most one set may have returned without its report getting out.
    const int64_t unreported = newest + 1;

    LogCapture log;
    auto store = SqlitePrefStore::open(dir.str());
    ASSERT_TRUE(store->persistent());
    EXPECT_EQ(log.count(LogLevel::Warning) + log.count(LogLevel::Error), 0)
        << (log.lines().empty() ? "" : log.lines().front().text);
    for (int key = 0; key < kKeys; ++key) {
      SCOPED_TRACE(fmt::format("key{}", key));
      const std::optional<int64_t> got = readSeq(*store, key);
      const bool maybeUnreported = unreported % kKeys == key;
      auto it = expected.find(key);
      if (got && maybeUnreported && *got == unreported) {
        known[key] = *got;
        continue;
      }
      if (it == expected.end()) {
        EXPECT_FALSE(got.has_value()) << "holds " << *got;
        continue;
      }
      ASSERT_TRUE(got.has_value()) << "lost sequence " << it->second;
      EXPECT_EQ(*got, it->second);
      known[key] = *got;
    }
    nextSeq = unreported + 1;
  }
  EXPECT_GE(kills, 20);
  EXPECT_GT(nextSeq, 1000) << "the writer should have got through many sets";
}

}  // namespace
}  // namespace engine
