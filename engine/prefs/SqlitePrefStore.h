#pragma once
// The preference store kept in a SQLite file: "prefs.db" in the data folder.
//
// Reads come from a memory copy of the table, so they never touch SQLite; every set is written
// through in its own transaction.
//
// What "durable" means here: a set that has returned survives the game crashing or being killed
// at any moment after it (the commit is in the write-ahead log, which the system keeps for a
// process that dies). It does not promise to survive a power cut or a crash of the operating
// system: WAL with synchronous=NORMAL flushes to the disk only at checkpoints, so such a cut may
// lose the sets made since the last flush (on Linux usually the last half-minute or so; more if
// the system holds dirty pages longer), but never damages the file. Floats come back bit for
// bit, NaN and infinities included.
//
// One game at a time: the first store opened on a folder takes "prefs.lock" there for as long
// as it lives. A second one (another instance of the game on the same folder) waits a bounded
// time, then reads the saved values but keeps its changes in memory, with one warning. A file
// that another program holds locked is treated the same way: it is never taken for damaged.
// Only a file that cannot be read as a database or fails its integrity check is moved aside.

#include <chrono>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <variant>

#include "engine/prefs/PrefStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SqlitePrefStore : public PrefStore {
 public:
  // How long open waits for another instance or another program to let go of the file.
  static constexpr std::chrono::milliseconds defaultLockWait{2000};

  // Opens (or creates) `dir`/prefs.db, creating `dir` with mode 0700. Never null. When the
  // values cannot be saved (a folder that cannot be made or written, a read-only file, a file
  // still locked after `lockWait`) the store says so once, here, names the folder, and keeps
  // values in memory for this run, starting from whatever it could read.
  static std::unique_ptr<SqlitePrefStore> open(
      const std::string& dir, std::chrono::milliseconds lockWait = defaultLockWait);

  ~SqlitePrefStore() override;
  SqlitePrefStore(const SqlitePrefStore&) = delete;
  SqlitePrefStore& operator=(const SqlitePrefStore&) = delete;

  int32_t getInt(std::string_view key, int32_t fallback) const override;
  float getFloat(std::string_view key, float fallback) const override;
  std::string getString(std::string_view key, std::string_view fallback) const override;
  bool hasKey(std::string_view key) const override;
  void forEach(const std::function<void(std::string_view, const PrefValue&)>& visit)
      const override;
  void setInt(std::string_view key, int32_t value) override;
  void setFloat(std::string_view key, float value) override;
  void setString(std::string_view key, std::string_view value) override;
  void deleteKey(std::string_view key) override;
  void deleteAll() override;

  // False when this run's values stay in memory only.
  bool persistent() const { return db_ != nullptr; }
  // Changes made while the file was locked mid-run and not yet written.
  size_t unsavedChanges() const { return dirty_.size() + (dirtyAll_ ? 1 : 0); }
  const std::string& path() const { return path_; }

 private:
  using Value = PrefValue;
  struct Statements;
  enum class Outcome { Ok, Locked, Damaged, ReadOnly, Failed };

  SqlitePrefStore() = default;
  // Opens the file at path_ for writing, checks it and loads the table.
  Outcome connect(std::chrono::steady_clock::time_point deadline, std::string& error);
  Outcome connectOnce(std::chrono::steady_clock::time_point deadline, std::string& error);
  // Reads what the file holds without writing to it; false when even that fails.
  bool loadReadOnly(bool immutable);
  bool loadTable(sqlite3* db, std::string& error);
  void disconnect();
  // Writes every change not yet in the file in one transaction.
  bool flush();
  void changed(std::string_view key);
  void put(std::string_view key, Value value);

  std::string path_;
  int lockFd_ = -1;
  sqlite3* db_ = nullptr;
  std::unique_ptr<Statements> statements_;
  std::map<std::string, Value, std::less<>> cache_;
  // Keys whose file copy differs from the cache (a write failed, e.g. the file was locked).
  std::set<std::string, std::less<>> dirty_;
  bool dirtyAll_ = false;  // a deleteAll not yet written
  bool writeTrouble_ = false;
};

}  // namespace engine
