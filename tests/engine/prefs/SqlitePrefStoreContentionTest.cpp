// Save data that someone else holds: another program with the file locked, other instances of
// the game on the same folder, and the file locked in the middle of a run. A lock is never taken
// for damage: nothing is moved aside and the saved values survive.
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/prefs/SqlitePrefStore.h"
#include "tests/engine/prefs/TempDir.h"

namespace engine {
namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::TempDir;

constexpr auto kShortWait = 300ms;
// Shorter for the twenty rounds of three instances.
constexpr auto kInstanceWait = 150ms;

std::string fileBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

int movedAsideCount(const fs::path& dir) {
  int n = 0;
  for (const auto& e : fs::directory_iterator(dir))
    n += e.path().filename().string().find(".corrupt-") != std::string::npos;
  return n;
}

void saveNineKeys(const TempDir& dir) {
  auto s = SqlitePrefStore::open(dir.str());
  ASSERT_TRUE(s->persistent());
  for (int i = 0; i < 9; ++i) s->setInt(fmt::format("key{}", i), 100 + i);
}

int warningsAndErrors(const LogCapture& log) {
  return log.count(LogLevel::Warning) + log.count(LogLevel::Error);
}

// Another program's connection, as a sqlite3 shell or a backup tool would hold it.
class Holder {
 public:
  explicit Holder(const fs::path& db) { EXPECT_EQ(sqlite3_open(db.c_str(), &db_), SQLITE_OK); }
  ~Holder() { sqlite3_close(db_); }
  bool run(const char* sql) {
    char* message = nullptr;
    const bool ok = sqlite3_exec(db_, sql, nullptr, nullptr, &message) == SQLITE_OK;
    if (!ok) ADD_FAILURE() << sql << ": " << (message ? message : "");
    sqlite3_free(message);
    return ok;
  }

 private:
  sqlite3* db_ = nullptr;
};

struct LockCase {
  const char* name;
  std::vector<const char*> hold;  // statements the other program runs and keeps open
  bool valuesReadable;            // whether its lock still lets readers in
};

void PrintTo(const LockCase& c, std::ostream* os) {
  *os << c.name;
}

class LockedStore : public ::testing::TestWithParam<LockCase> {};

TEST_P(LockedStore, IsNotMovedAsideAndTheGameRunsOnItsValues) {
  const LockCase& c = GetParam();
  TempDir dir;
  saveNineKeys(dir);
  const fs::path db = dir.path() / "prefs.db";
  const std::string before = fileBytes(db);
  {
    Holder holder(db);
    for (const char* sql : c.hold) ASSERT_TRUE(holder.run(sql));

    LogCapture log;
    const auto start = std::chrono::steady_clock::now();
    auto s = SqlitePrefStore::open(dir.str(), kShortWait);
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, kShortWait);
    EXPECT_LT(waited, 10s) << "the wait for a lock is bounded";

    EXPECT_FALSE(s->persistent());
    ASSERT_EQ(warningsAndErrors(log), 1);
    EXPECT_EQ(log.count(LogLevel::Warning), 1);
    const std::string& line = log.lines().front().text;
    EXPECT_NE(line.find("locked by another program"), std::string::npos) << line;
    EXPECT_NE(line.find(dir.str()), std::string::npos) << "names the folder: " << line;
    EXPECT_NE(line.find("nothing will be saved this run"), std::string::npos) << line;
    EXPECT_EQ(line.find("moved"), std::string::npos) << line;

    EXPECT_EQ(s->getInt("key4", -1), c.valuesReadable ? 104 : -1);
    // The game goes on: sets work in memory and say nothing more.
    s->setInt("key4", 7);
    s->setString("new", "x");
    EXPECT_EQ(s->getInt("key4", -1), 7);
    EXPECT_EQ(warningsAndErrors(log), 1);
  }
  // The other program has let go: the save is as it was, nothing was moved aside.
  EXPECT_EQ(fileBytes(db), before);
  EXPECT_EQ(movedAsideCount(dir.path()), 0);
  LogCapture log;
  auto again = SqlitePrefStore::open(dir.str());
  EXPECT_TRUE(again->persistent());
  EXPECT_EQ(warningsAndErrors(log), 0);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(again->getInt(fmt::format("key{}", i), -1), 100 + i);
  EXPECT_FALSE(again->hasKey("new"));
}

INSTANTIATE_TEST_SUITE_P(Holds, LockedStore,
                         ::testing::Values(
                             // A write transaction: readers still get in under WAL.
                             LockCase{"writeTransaction",
                                      {"BEGIN IMMEDIATE", "INSERT INTO prefs VALUES ('x', 0, 1)"},
                                      true},
                             // Exclusive locking mode keeps everyone out, readers too.
                             LockCase{"exclusiveMode",
                                      {"PRAGMA locking_mode=EXCLUSIVE", "BEGIN EXCLUSIVE",
                                       "INSERT INTO prefs VALUES ('x', 0, 1)"},
                                      false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Three games started together on one folder, twenty times over. The first to take the folder
// saves; the others read the same values and keep their changes in memory, each with one
// warning. Nothing is ever moved aside and no value is lost.
TEST(SqlitePrefStoreInstances, ThreeOnOneFolderShareItSafely) {
  TempDir dir;
  saveNineKeys(dir);
  constexpr int kInstances = 3;
  int persistentRuns = 0;
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(fmt::format("round {}", round));
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    std::vector<pid_t> children;
    for (int i = 0; i < kInstances; ++i) {
      const pid_t pid = ::fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        ::close(go[1]);
        char c;
        if (::read(go[0], &c, 1) != 0) ::_exit(90);  // released together when the pipe closes
        Log::setConsole(false);
        LogCapture log;
        auto s = SqlitePrefStore::open(dir.str(), kInstanceWait);
        int code = 0;
        for (int k = 0; k < 9; ++k)
          if (s->getInt(fmt::format("key{}", k), -1) != 100 + k) code |= 1;
        if (s->persistent()) {
          code |= 8;
          if (warningsAndErrors(log) != 0) code |= 2;
          s->setInt(fmt::format("round{}", round), round);
          // Hold the folder long enough for the others to give up waiting.
          std::this_thread::sleep_for(kInstanceWait + 200ms);
        } else {
          if (warningsAndErrors(log) != 1 || !log.contains("another instance of the game") ||
              !log.contains(dir.str()))
            code |= 4;
          s->setInt("memoryOnly", 1);
        }
        s.reset();
        ::_exit(code);
      }
      children.push_back(pid);
    }
    ::close(go[0]);
    ::close(go[1]);
    int persistentHere = 0;
    for (pid_t pid : children) {
      int status = 0;
      ASSERT_EQ(::waitpid(pid, &status, 0), pid);
      ASSERT_TRUE(WIFEXITED(status)) << "instance died, status " << status;
      const int code = WEXITSTATUS(status);
      EXPECT_EQ(code & 1, 0) << "an instance did not read the saved values";
      EXPECT_EQ(code & 2, 0) << "the saving instance logged a warning";
      EXPECT_EQ(code & 4, 0) << "a memory-only instance did not say so once";
      EXPECT_NE(code, 90);
      persistentHere += (code & 8) != 0;
    }
    EXPECT_EQ(persistentHere, 1);
    persistentRuns += persistentHere;
  }
  EXPECT_EQ(movedAsideCount(dir.path()), 0);
  LogCapture log;
  auto s = SqlitePrefStore::open(dir.str());
  ASSERT_TRUE(s->persistent());
  EXPECT_EQ(warningsAndErrors(log), 0);
  for (int k = 0; k < 9; ++k) EXPECT_EQ(s->getInt(fmt::format("key{}", k), -1), 100 + k);
  for (int round = 0; round < 20; ++round)
    EXPECT_EQ(s->getInt(fmt::format("round{}", round), -1), round);
  EXPECT_FALSE(s->hasKey("memoryOnly"));
  EXPECT_EQ(persistentRuns, 20);
}

TEST(SqlitePrefStoreInstances, TwoStoresInOneProcessAreOneInstanceAtATime) {
  TempDir dir;
  auto first = SqlitePrefStore::open(dir.str());
  ASSERT_TRUE(first->persistent());
  first->setInt("a", 1);
  LogCapture log;
  auto second = SqlitePrefStore::open(dir.str(), kShortWait);
  EXPECT_FALSE(second->persistent());
  EXPECT_EQ(second->getInt("a", 0), 1);
  EXPECT_TRUE(log.contains("another instance of the game"));
  first.reset();
  // Once the first has gone, the folder is free again.
  auto third = SqlitePrefStore::open(dir.str(), kShortWait);
  EXPECT_TRUE(third->persistent());
}

// The file locked by another program in the middle of a run: the change is not lost. It is kept,
// said once, and written when the file is free again.
TEST(SqlitePrefStoreLockedMidRun, ChangesAreKeptAndWrittenLater) {
  TempDir dir;
  auto s = SqlitePrefStore::open(dir.str());
  ASSERT_TRUE(s->persistent());
  s->setInt("before", 1);
  LogCapture log;
  {
    Holder holder(dir.path() / "prefs.db");
    ASSERT_TRUE(holder.run("BEGIN IMMEDIATE"));
    s->setInt("during", 2);
    s->setString("during2", "x");
    s->deleteKey("before");
    EXPECT_EQ(log.count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.contains("changes are kept"));
    EXPECT_EQ(s->unsavedChanges(), 3u);
    EXPECT_EQ(s->getInt("during", 0), 2);
    ASSERT_TRUE(holder.run("ROLLBACK"));
  }
  s->setInt("after", 3);
  EXPECT_EQ(s->unsavedChanges(), 0u);
  EXPECT_EQ(log.count(LogLevel::Warning), 1);
  EXPECT_TRUE(log.contains("no change was lost"));
  s.reset();
  auto again = SqlitePrefStore::open(dir.str());
  EXPECT_FALSE(again->hasKey("before"));
  EXPECT_EQ(again->getInt("during", 0), 2);
  EXPECT_EQ(again->getString("during2", ""), "x");
  EXPECT_EQ(again->getInt("after", 0), 3);
}

TEST(SqlitePrefStoreLockedMidRun, ClosingWritesWhatIsStillPending) {
  TempDir dir;
  auto s = SqlitePrefStore::open(dir.str());
  s->setInt("keep", 1);
  {
    LogCapture log;
    Holder holder(dir.path() / "prefs.db");
    ASSERT_TRUE(holder.run("BEGIN IMMEDIATE"));
    s->deleteAll();
    s->setInt("fresh", 5);
    EXPECT_EQ(s->unsavedChanges(), 2u);  // the deleteAll and the key set after it
    ASSERT_TRUE(holder.run("ROLLBACK"));
  }
  s.reset();
  auto again = SqlitePrefStore::open(dir.str());
  EXPECT_FALSE(again->hasKey("keep"));
  EXPECT_EQ(again->getInt("fresh", 0), 5);
}

}  // namespace
}  // namespace engine
