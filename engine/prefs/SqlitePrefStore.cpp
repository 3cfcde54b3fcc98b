/*
 * Pairs a SQLite table with a map that mirrors it. open() makes the folder, then connect()
 * configures and checks the file, prepares the statements and fills the map; if that fails, the
 * file is moved aside and connect() runs once more. Reads use the map alone, while sets and
 * deletes go through write() first and change the map afterwards. A null db_ marks a store without
 * a file, and the same methods then work on the map only.
 */
#include "engine/prefs/SqlitePrefStore.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>

#include <fmt/format.h>

#include "engine/core/Log.h"

namespace engine {
namespace fs = std::filesystem;

// Statements prepared once in connect() and reused for later writes. They belong to one
// connection, so disconnect() destroys them before closing it.
struct SqlitePrefStore::Statements {
  sqlite3_stmt* begin = nullptr;
  sqlite3_stmt* commit = nullptr;
  sqlite3_stmt* rollback = nullptr;
  sqlite3_stmt* upsert = nullptr;
  sqlite3_stmt* remove = nullptr;
  sqlite3_stmt* removeAll = nullptr;

  ~Statements() {
    // Finalizing a null statement does nothing, so a set left partly prepared by a failed
    // connect() can be released the same way.
    for (sqlite3_stmt* s : {begin, commit, rollback, upsert, remove, removeAll})
      sqlite3_finalize(s);
  }
};

namespace {

// How long SQLite keeps retrying a lock held by another connection before a step reports busy.
constexpr int kBusyTimeoutMs = 2000;

// Creates `dir` and its missing parents; only the folders made here get 0700, so a shared
// parent such as ~/.local/share keeps its mode.
bool makeDirectories(const fs::path& dir, std::string& error) {
  std::error_code ec;
  if (fs::is_directory(dir, ec)) return true;
  // Parents come first, since mkdir makes one level only. The recursion ends at an existing
  // folder, at a relative name without a parent, or at the root, whose parent is itself.
  if (dir.has_parent_path() && dir.parent_path() != dir &&
      !makeDirectories(dir.parent_path(), error))
    return false;
  // EEXIST counts as success: for "a/b/" the parent path is "a/b", so the recursion has already
  // made the folder when this call runs.
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
    error = fmt::format("cannot create folder '{}': {}", dir.string(), std::strerror(errno));
    return false;
  }
  return true;
}

bool exec(sqlite3* db, const char* sql, std::string& error) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
  // SQLite allocates the message and may leave it null, hence the second source. It has to be
  // released with sqlite3_free, which accepts null.
  error = fmt::format("{}: {}", sql, message ? message : sqlite3_errmsg(db));
  sqlite3_free(message);
  return false;
}

std::string timestamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  // UTC keeps the names independent of the local time zone. The text is 15 characters, so it fits
  // the buffer with its terminator.
  gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

// Moves the database and its -wal/-shm companions to "<name>.corrupt-<time>[-n]<suffix>".
void moveAside(const std::string& path) {
  const std::string base = path + ".corrupt-" + timestamp();
  std::string target = base;
  std::error_code ec;
  // Tries the plain name, then "-1", "-2" and so on, so an earlier file moved aside within the
  // same second is not overwritten.
  for (int n = 1; fs::exists(target, ec); ++n) target = fmt::format("{}-{}", base, n);
  // The suffix follows the complete new name because SQLite finds a log by appending "-wal" to the
  // database name. The moved files therefore still belong together, and no old log is left beside
  // the fresh database.
  for (const char* suffix : {"", "-wal", "-shm"}) {
    const std::string from = path + suffix;
    // The companions often do not exist, which is no error.
    if (!fs::exists(from, ec)) continue;
    fs::rename(from, target + suffix, ec);
    if (ec)
      Log::error(fmt::format("Preferences: could not move '{}' aside: {}", from, ec.message()));
  }
}

}  // namespace

std::unique_ptr<SqlitePrefStore> SqlitePrefStore::open(const std::string& dir) {
  // make_unique cannot reach the private constructor.
  std::unique_ptr<SqlitePrefStore> store(new SqlitePrefStore());
  store->path_ = (fs::path(dir) / "prefs.db").string();
  std::string error;
  if (!makeDirectories(dir, error)) {
    Log::error(fmt::format("Preferences: {}; values will not be saved", error));
    return store;
  }
  if (store->connect(error)) return store;

  // connect() can fail with the connection open. It must be closed before the files are renamed
  // and before the next attempt overwrites db_.
  store->disconnect();
  moveAside(store->path_);
  Log::warning(
      fmt::format("Preferences file '{}' was unreadable ({}); moved it aside and started "
                  "a fresh one",
                  store->path_, error));
  error.clear();
  if (store->connect(error)) return store;
  // Leaves db_ null, so persistent() reports false and later sets skip SQLite.
  store->disconnect();
  Log::error(fmt::format("Preferences: a fresh '{}' failed too ({}); values will not be saved",
                         store->path_, error));
  return store;
}

SqlitePrefStore::~SqlitePrefStore() {
  disconnect();
}

bool SqlitePrefStore::connect(std::string& error) {
  // A failed first attempt may already have loaded some rows; they must not mix with those of the
  // fresh file.
  cache_.clear();
  int rc =
      sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    // A failed open usually still yields a handle, which carries the message and needs closing by
    // disconnect(). Without one, the text comes from the result code.
    error = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    return false;
  }
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  // journal_mode is kept in the file; synchronous has to be set on every connection.
  if (!exec(db_, "PRAGMA journal_mode=WAL", error)) return false;
  if (!exec(db_, "PRAGMA synchronous=NORMAL", error)) return false;

  {
    // quick_check gives the single row "ok" for a sound file and otherwise rows describing
    // problems, so the first row decides. If the step yields no row, SQLite's error text becomes
    // the verdict and fails the comparison.
    sqlite3_stmt* check = nullptr;
    if (sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr) != SQLITE_OK) {
      error = sqlite3_errmsg(db_);
      return false;
    }
    rc = sqlite3_step(check);
    std::string verdict =
        rc == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(check, 0)) : "";
    if (rc != SQLITE_ROW) verdict = sqlite3_errmsg(db_);
    sqlite3_finalize(check);
    if (verdict != "ok") {
      error = "integrity check: " + verdict;
      return false;
    }
  }
  if (!exec(db_,
            "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY, kind INTEGER NOT NULL, "
            "value) WITHOUT ROWID",
            error))
    return false;

  // Preparing a statement resolves its table, so this has to come after CREATE TABLE.
  statements_ = std::make_unique<Statements>();
  struct {
    sqlite3_stmt** slot;
    const char* sql;
  } const table[] = {
      {&statements_->begin, "BEGIN IMMEDIATE"},
      {&statements_->commit, "COMMIT"},
      {&statements_->rollback, "ROLLBACK"},
      {&statements_->upsert,
       "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3) "
       "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value"},
      {&statements_->remove, "DELETE FROM prefs WHERE key = ?1"},
      {&statements_->removeAll, "DELETE FROM prefs"},
  };
  for (const auto& s : table) {
    // PERSISTENT tells SQLite that the statement will be kept and reused for a long time.
    if (sqlite3_prepare_v3(db_, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.slot, nullptr) !=
        SQLITE_OK) {
      error = fmt::format("{}: {}", s.sql, sqlite3_errmsg(db_));
      return false;
    }
  }

  sqlite3_stmt* all = nullptr;
  if (sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM prefs", -1, &all, nullptr) !=
      SQLITE_OK) {
    error = sqlite3_errmsg(db_);
    return false;
  }
  while ((rc = sqlite3_step(all)) == SQLITE_ROW) {
    const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(all, 0));
    // The bytes are counted after the text was fetched, so the count matches the converted text.
    // Passing the length keeps any zero bytes inside a key.
    std::string key(k ? k : "", static_cast<size_t>(sqlite3_column_bytes(all, 0)));
    // The stored number is both the PrefKind value and the variant's index, as store() writes it.
    // Reordering either would change the meaning of existing files.
    switch (static_cast<PrefKind>(sqlite3_column_int(all, 1))) {
      case PrefKind::Int:
        cache_[key] = static_cast<int32_t>(sqlite3_column_int(all, 2));
        break;
      case PrefKind::Float:
        // SQLite keeps reals as doubles. A finite float widens exactly, so narrowing it here
        // restores the number that was set.
        cache_[key] = static_cast<float>(sqlite3_column_double(all, 2));
        break;
      case PrefKind::String: {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(all, 2));
        cache_[key] = std::string(t ? t : "", static_cast<size_t>(sqlite3_column_bytes(all, 2)));
        break;
      }
      default:
        // The row stays in the table but not in the map, so reads return their fallback until the
        // key is set again.
        Log::warning(fmt::format("Preferences: key '{}' has an unknown kind; ignored", key));
    }
  }
  sqlite3_finalize(all);
  // The loop also ends on a read error; only SQLITE_DONE means that the whole table was loaded.
  if (rc != SQLITE_DONE) {
    error = sqlite3_errmsg(db_);
    return false;
  }
  return true;
}

void SqlitePrefStore::disconnect() {
  // Statements go before their connection. Both steps accept null, so a second call, such as the
  // destructor's after a failed open(), does nothing.
  statements_.reset();
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

void SqlitePrefStore::write(sqlite3_stmt* stmt, std::string_view what) {
  auto fail = [&](const char* step) {
    // The message is taken first, because the calls below can replace it.
    Log::error(fmt::format("Preferences: {} failed at {}: {}", what, step, sqlite3_errmsg(db_)));
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    // Autocommit is off only while a transaction is open. It is on if BEGIN failed or SQLite has
    // already rolled back by itself, and a ROLLBACK would then be an error.
    if (!sqlite3_get_autocommit(db_)) {
      sqlite3_step(statements_->rollback);
      sqlite3_reset(statements_->rollback);
    }
  };
  // IMMEDIATE takes the write lock here, so waiting for another writer happens before the change
  // is made.
  if (sqlite3_step(statements_->begin) != SQLITE_DONE) {
    sqlite3_reset(statements_->begin);
    return fail("begin");
  }
  sqlite3_reset(statements_->begin);
  if (sqlite3_step(stmt) != SQLITE_DONE) return fail("write");
  // Every way out of write() resets the statement and drops its bindings, so it holds no pointer
  // to the caller's text afterwards.
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  const int rc = sqlite3_step(statements_->commit);
  sqlite3_reset(statements_->commit);
  // A commit that fails can leave the transaction open; fail() rolls it back so that the next
  // BEGIN can work.
  if (rc != SQLITE_DONE) fail("commit");
}

void SqlitePrefStore::store(std::string_view key, Value value) {
  if (db_) {
    sqlite3_stmt* s = statements_->upsert;
    // SQLITE_STATIC makes SQLite use the caller's bytes without copying them. They stay valid long
    // enough because write() clears the bindings before it returns.
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(s, 2, static_cast<int>(value.index()));
    if (const int32_t* i = std::get_if<int32_t>(&value))
      sqlite3_bind_int(s, 3, *i);
    else if (const float* f = std::get_if<float>(&value))
      sqlite3_bind_double(s, 3, *f);
    else {
      const std::string& t = std::get<std::string>(value);
      sqlite3_bind_text(s, 3, t.data(), static_cast<int>(t.size()), SQLITE_STATIC);
    }
    write(s, fmt::format("setting '{}'", key));
  }
  // The value is moved only now, since the bound text pointed into it during write(). The map
  // changes even when the write failed, so this run still reads the new value.
  if (auto it = cache_.find(key); it != cache_.end())
    it->second = std::move(value);
  else
    cache_.emplace(std::string(key), std::move(value));
}

int32_t SqlitePrefStore::getInt(std::string_view key, int32_t fallback) const {
  auto it = cache_.find(key);
  if (it == cache_.end()) return fallback;
  const int32_t* v = std::get_if<int32_t>(&it->second);
  return v ? *v : fallback;
}

float SqlitePrefStore::getFloat(std::string_view key, float fallback) const {
  auto it = cache_.find(key);
  if (it == cache_.end()) return fallback;
  const float* v = std::get_if<float>(&it->second);
  return v ? *v : fallback;
}

std::string SqlitePrefStore::getString(std::string_view key, std::string_view fallback) const {
  auto it = cache_.find(key);
  if (it == cache_.end()) return std::string(fallback);
  const std::string* v = std::get_if<std::string>(&it->second);
  return v ? *v : std::string(fallback);
}

void SqlitePrefStore::forEach(
    const std::function<void(std::string_view, const PrefValue&)>& visit) const {
  for (const auto& [key, value] : cache_) visit(key, value);
}

bool SqlitePrefStore::hasKey(std::string_view key) const {
  return cache_.find(key) != cache_.end();
}

void SqlitePrefStore::setInt(std::string_view key, int32_t value) {
  store(key, value);
}
void SqlitePrefStore::setFloat(std::string_view key, float value) {
  store(key, value);
}
void SqlitePrefStore::setString(std::string_view key, std::string_view value) {
  store(key, std::string(value));
}

void SqlitePrefStore::deleteKey(std::string_view key) {
  if (db_) {
    sqlite3_stmt* s = statements_->remove;
    // Bound without a copy, as in store(): key outlives the write() call.
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    write(s, fmt::format("deleting '{}'", key));
  }
  if (auto it = cache_.find(key); it != cache_.end()) cache_.erase(it);
}

void SqlitePrefStore::deleteAll() {
  if (db_) write(statements_->removeAll, "deleting all keys");
  cache_.clear();
}

}  // namespace engine
