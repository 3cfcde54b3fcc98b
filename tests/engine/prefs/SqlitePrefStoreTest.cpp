/*
 * Checks that values put into a store on disk come back from it, mostly by writing through one
 * store, letting its scope end and reading through a second one opened on the same folder. Shared
 * sample entries pass through put and expectStored, which choose the typed call from the kind each
 * entry holds. The tests for damaged files spoil the database between the two opens and count
 * warnings with a LogCapture created just before the second. In each test the temporary folder is
 * declared first, so it is removed only after the stores inside it are gone.
 */
#include "engine/prefs/SqlitePrefStore.h"

#include <sys/stat.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/prefs/MemoryPrefStore.h"
#include "engine/prefs/Prefs.h"
#include "tests/engine/prefs/TempDir.h"

namespace engine {
namespace {
namespace fs = std::filesystem;
using test::TempDir;

using Stored = std::variant<int32_t, float, std::string>;
// The alternative held by the variant is the kind to store, so the int 1 and the float 1.0f would
// be different entries.
struct Entry {
  std::string key;
  Stored value;
};

// get_if gives null for the alternatives not held, so exactly one of the three sets runs.
void put(PrefStore& s, const Entry& e) {
  if (auto* i = std::get_if<int32_t>(&e.value)) s.setInt(e.key, *i);
  if (auto* f = std::get_if<float>(&e.value)) s.setFloat(e.key, *f);
  if (auto* t = std::get_if<std::string>(&e.value)) s.setString(e.key, *t);
}

// The fallbacks passed here differ from every sample value, so a value that is missing or of
// another kind cannot pass by accident. A failed ASSERT leaves only this helper, and the caller
// goes on to its next entry.
void expectStored(const PrefStore& s, const Entry& e) {
  SCOPED_TRACE(e.key);
  ASSERT_TRUE(s.hasKey(e.key));
  if (auto* i = std::get_if<int32_t>(&e.value)) {
    EXPECT_EQ(s.getInt(e.key, 12345), *i);
  }
  if (auto* f = std::get_if<float>(&e.value)) {
    // Bit-exact: floats go through SQLite's doubles and must come back unchanged.
    const float got = s.getFloat(e.key, 12345.0f);
    // Comparing bytes is stricter than ==, which would accept -0.0f for 0.0f.
    EXPECT_EQ(std::memcmp(&got, f, sizeof got), 0) << got << " vs " << *f;
  }
  if (auto* t = std::get_if<std::string>(&e.value)) {
    EXPECT_EQ(s.getString(e.key, "fallback"), *t);
  }
}

// Built on the first call and shared by reference afterwards. The list is deliberately useful out
// of key order: the empty key comes last here but sorts first, so the listing test can tell
// sorting from insertion order.
const std::vector<Entry>& sampleEntries() {
  static const std::vector<Entry> entries = {
      {"TotalCash", int32_t{1500}},
      {"Negative", int32_t{-42}},
      {"IntMax", std::numeric_limits<int32_t>::max()},
      {"IntMin", std::numeric_limits<int32_t>::min()},
      {"Volume", 0.1f},
      {"Tiny", std::numeric_limits<float>::denorm_min()},
      {"Huge", -std::numeric_limits<float>::max()},
      {"PlayerName", std::string("Wendle")},
      {"Empty", std::string()},
      {"Unicode", std::string("caf\xc3\xa9 \xe2\x9c\x88")},
      {"Quotes", std::string("it's \"quoted\"; DROP TABLE prefs; --")},
      {"Kills_Civilians", int32_t{7}},
      {"", std::string("empty key")},
  };
  return entries;
}

TEST(SqlitePrefStore, ValuesAndKindsSurviveCloseAndReopen) {
  TempDir dir;
  {
    auto s = SqlitePrefStore::open(dir.str());
    ASSERT_TRUE(s->persistent());
    for (const Entry& e : sampleEntries()) put(*s, e);
    // Read once from the store that wrote them and again after the reopen, so a failure shows
    // whether the live store or the saved file is wrong.
    for (const Entry& e : sampleEntries()) expectStored(*s, e);
  }
  auto reopened = SqlitePrefStore::open(dir.str());
  ASSERT_TRUE(reopened->persistent());
  for (const Entry& e : sampleEntries()) expectStored(*reopened, e);
}

TEST(SqlitePrefStore, OverwritingChangesValueAndKind) {
  TempDir dir;
  {
    auto s = SqlitePrefStore::open(dir.str());
    s->setInt("Mode", 3);
    s->setInt("Mode", 4);
    s->setString("Switch", "was a string");
    // The key changes from string to float. After the reopen the float must read back and the
    // string read must give its fallback, so nothing of the old kind may remain.
    s->setFloat("Switch", 2.5f);
  }
  auto s = SqlitePrefStore::open(dir.str());
  EXPECT_EQ(s->getInt("Mode", 0), 4);
  EXPECT_EQ(s->getFloat("Switch", 0.0f), 2.5f);
  EXPECT_EQ(s->getString("Switch", "fallback"), "fallback");
}

// Reads do not convert between kinds: "AString" holds "7", yet getInt must return the fallback -1
// and not 7.
TEST(SqlitePrefStore, AbsentKeysAndOtherKindsReadAsTheFallback) {
  TempDir dir;
  {
    auto s = SqlitePrefStore::open(dir.str());
    s->setInt("AnInt", 5);
    s->setFloat("AFloat", 1.5f);
    s->setString("AString", "7");
  }
  auto s = SqlitePrefStore::open(dir.str());
  // Each row lists what the three typed reads return; the ones that equal the fallbacks -1, -1.0f
  // and "none" are the reads that must miss.
  struct Case {
    const char* key;
    int32_t intRead;
    float floatRead;
    const char* stringRead;
  };
  const Case cases[] = {
      {"Missing", -1, -1.0f, "none"},
      {"AnInt", 5, -1.0f, "none"},
      {"AFloat", -1, 1.5f, "none"},
      {"AString", -1, -1.0f, "7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(s->getInt(c.key, -1), c.intRead);
    EXPECT_EQ(s->getFloat(c.key, -1.0f), c.floatRead);
    EXPECT_EQ(s->getString(c.key, "none"), c.stringRead);
  }
  EXPECT_FALSE(s->hasKey("Missing"));
  EXPECT_TRUE(s->hasKey("AString"));
}

TEST(SqlitePrefStore, DeletesAreDurable) {
  TempDir dir;
  {
    auto s = SqlitePrefStore::open(dir.str());
    s->setInt("Keep", 1);
    s->setInt("Drop", 2);
    s->deleteKey("Drop");
    // Deleting a key that was never set must do no harm: "Keep" is still expected after the
    // reopen.
    s->deleteKey("NeverThere");
    EXPECT_FALSE(s->hasKey("Drop"));
  }
  {
    auto s = SqlitePrefStore::open(dir.str());
    EXPECT_TRUE(s->hasKey("Keep"));
    EXPECT_FALSE(s->hasKey("Drop"));
    EXPECT_EQ(s->getInt("Drop", -9), -9);
    s->setString("Other", "x");
    // Has to remove both "Keep", loaded from the file, and "Other", set by this same store.
    s->deleteAll();
    EXPECT_FALSE(s->hasKey("Keep"));
  }
  auto s = SqlitePrefStore::open(dir.str());
  EXPECT_FALSE(s->hasKey("Keep"));
  EXPECT_FALSE(s->hasKey("Other"));
  // An emptied store must still accept new values.
  s->setInt("AfterDeleteAll", 3);
  EXPECT_EQ(s->getInt("AfterDeleteAll", 0), 3);
}

TEST(SqlitePrefStore, CreatesMissingFoldersPrivately) {
  TempDir dir;
  const fs::path nested = dir.path() / "a" / "b" / "skyway";
  auto s = SqlitePrefStore::open(nested.string());
  ASSERT_TRUE(s->persistent());
  s->setInt("x", 1);
  EXPECT_TRUE(fs::exists(nested / "prefs.db"));
  struct stat st {};
  ASSERT_EQ(::stat(nested.c_str(), &st), 0);
  // The mask drops the file type bits from st_mode. What remains must be 0700, access for the
  // owner alone; only the innermost folder is checked.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(SqlitePrefStore, CorruptFileIsMovedAsideAndAFreshStoreWorks) {
  TempDir dir;
  {
    auto s = SqlitePrefStore::open(dir.str());
    s->setInt("Lost", 1);
  }
  const fs::path db = dir.path() / "prefs.db";
  // Whatever was in the WAL goes too: the file as a whole is garbage now.
  fs::remove(dir.path() / "prefs.db-wal");
  // fs::remove returns false for a file that does not exist, so these calls also work when closing
  // the store has already cleared the side files.
  fs::remove(dir.path() / "prefs.db-shm");
  // An SQLite database starts with a fixed header string, which a run of one repeated byte cannot
  // match.
  const std::string garbage(8192, '\x5a');
  {
    std::ofstream out(db, std::ios::binary | std::ios::trunc);
    out << garbage;
  }

  // Created after the first store has closed, so the count below covers this open alone.
  LogCapture log;
  auto s = SqlitePrefStore::open(dir.str());
  ASSERT_TRUE(s->persistent());
  EXPECT_EQ(log.count(LogLevel::Warning), 1);
  EXPECT_TRUE(log.contains("moved it aside"));
  EXPECT_FALSE(s->hasKey("Lost"));

  // The bad file is kept, byte for byte, under a new name.
  std::vector<fs::path> aside;
  // rfind with position 0 can match only at the start of the name, which makes it a prefix test.
  for (const auto& e : fs::directory_iterator(dir.path()))
    if (e.path().filename().string().rfind("prefs.db.corrupt-", 0) == 0) aside.push_back(e.path());
  // Must stop the test on failure, since aside[0] is read next.
  ASSERT_EQ(aside.size(), 1u);
  std::ifstream in(aside[0], std::ios::binary);
  // The extra parentheses around the first argument keep this from being parsed as a function
  // declaration.
  std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(kept, garbage);

  s->setString("Fresh", "yes");
  // Closes the store so the next open reads from disk, and the clear below drops the earlier
  // warning. A count of 0 then means the replacement file opened without complaint.
  s.reset();
  log.clear();
  auto again = SqlitePrefStore::open(dir.str());
  EXPECT_EQ(again->getString("Fresh", ""), "yes");
  EXPECT_EQ(log.count(LogLevel::Warning), 0);
}

TEST(SqlitePrefStore, TruncatedDatabaseIsMovedAside) {
  TempDir dir;
  {
    auto s = SqlitePrefStore::open(dir.str());
    // The values alone come to 200 * 200 = 40000 bytes, far more than the 4608 bytes the file is
    // cut to below.
    for (int i = 0; i < 200; ++i) s->setString(fmt::format("k{}", i), std::string(200, 'v'));
  }
  const fs::path db = dir.path() / "prefs.db";
  // A header that claims more pages than the file has: SQLite opens it but the check fails.
  fs::resize_file(db, 4096 + 512);
  // A write-ahead log left behind could supply the missing pages again, so the side files go as
  // well.
  fs::remove(dir.path() / "prefs.db-wal");
  fs::remove(dir.path() / "prefs.db-shm");
  LogCapture log;
  auto s = SqlitePrefStore::open(dir.str());
  EXPECT_TRUE(s->persistent());
  EXPECT_EQ(log.count(LogLevel::Warning), 1);
  s->setInt("works", 1);
  EXPECT_EQ(s->getInt("works", 0), 1);
}

// Even when the folder cannot be used, open returns a store and not null. It reports itself as not
// persistent but must still set, read and delete within the run.
TEST(SqlitePrefStore, UnusableFolderFallsBackToMemoryWithAnError) {
  TempDir dir;
  const fs::path blocker = dir.path() / "not-a-folder";
  std::ofstream(blocker) << "file";
  LogCapture log;
  auto s = SqlitePrefStore::open(blocker.string());
  ASSERT_NE(s, nullptr);
  EXPECT_FALSE(s->persistent());
  EXPECT_GE(log.count(LogLevel::Error), 1);
  s->setInt("StillWorks", 9);
  EXPECT_EQ(s->getInt("StillWorks", 0), 9);
  s->deleteKey("StillWorks");
  EXPECT_FALSE(s->hasKey("StillWorks"));
}

TEST(SqlitePrefStore, ServesThePrefsFacade) {
  TempDir dir;
  {
    // Ownership of the store passes to the scoped object, and the Prefs calls reach it without
    // naming it. The block ends before the reopen, so the values below must come from the file.
    ScopedPrefStore scoped(SqlitePrefStore::open(dir.str()));
    Prefs::setInt("CurrentMission", 3);
    Prefs::setString("SelectedPlayer", "Olvy");
  }
  auto s = SqlitePrefStore::open(dir.str());
  EXPECT_EQ(s->getInt("CurrentMission", 0), 3);
  EXPECT_EQ(s->getString("SelectedPlayer", ""), "Olvy");
}

// Both stores list what they hold in key order, so a hash over the list repeats run to run; the
// file store lists what it read back after a reopen, not only what this process wrote.
TEST(SqlitePrefStore, ForEachListsEveryValueInKeyOrderInBothStores) {
  TempDir dir;
  {
    auto s = SqlitePrefStore::open(dir.str());
    for (const Entry& e : sampleEntries()) put(*s, e);
    s->deleteKey("Negative");
  }
  auto file = SqlitePrefStore::open(dir.str());
  MemoryPrefStore memory;
  // Put in sample order, so a store that listed in insertion order would fail the comparison
  // below.
  for (const Entry& e : sampleEntries()) put(memory, e);
  memory.deleteKey("Negative");

  // std::map sorts by std::string comparison, which gives the wanted order: the empty key first,
  // then "Empty", "Huge", "IntMax" and so on.
  std::map<std::string, Stored> expected;
  for (const Entry& e : sampleEntries()) expected[e.key] = e.value;
  expected.erase("Negative");
  // The casts give both elements one type, without which the loop's list could not be deduced.
  for (const PrefStore* store : {static_cast<const PrefStore*>(file.get()),
                                 static_cast<const PrefStore*>(&memory)}) {
    std::vector<std::pair<std::string, Stored>> listed;
    store->forEach([&](std::string_view key, const PrefValue& value) {
      listed.emplace_back(std::string(key), value);
    });
    // Copied out of the map because its pairs have const keys; the vector then has the same type
    // as listed and can be compared with it directly.
    const std::vector<std::pair<std::string, Stored>> want(expected.begin(), expected.end());
    EXPECT_EQ(listed, want);
  }
}

}  // namespace
}  // namespace engine
