#pragma once
// The preference store kept in a SQLite file: "prefs.db" in the data folder.
//
// Reads come from a memory copy of the table, so they never touch SQLite; every set is written
// through in its own transaction and is durable when it returns. WAL with synchronous=NORMAL
// keeps committed values across a process kill.

#include <map>
#include <memory>
#include <string>
#include <variant>

#include "engine/prefs/PrefStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SqlitePrefStore : public PrefStore {
 public:
  // Opens (or creates) `dir`/prefs.db, creating `dir` with mode 0700. A file that cannot be
  // opened or fails its integrity check is moved aside (renamed, never deleted) and a fresh one
  // is made. Never null: if even a fresh file fails, the store keeps values in memory only.
  static std::unique_ptr<SqlitePrefStore> open(const std::string& dir);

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

  // False when the store fell back to memory only.
  bool persistent() const { return db_ != nullptr; }
  const std::string& path() const { return path_; }

 private:
  using Value = PrefValue;
  struct Statements;

  SqlitePrefStore() = default;
  // Opens the file at path_, checks it and loads the table; false with `error` on failure.
  bool connect(std::string& error);
  void disconnect();
  // Runs `stmt` (already bound) inside BEGIN IMMEDIATE ... COMMIT.
  void write(sqlite3_stmt* stmt, std::string_view what);
  void store(std::string_view key, Value value);

  std::string path_;
  sqlite3* db_ = nullptr;
  std::unique_ptr<Statements> statements_;
  std::map<std::string, Value, std::less<>> cache_;
};

}  // namespace engine
