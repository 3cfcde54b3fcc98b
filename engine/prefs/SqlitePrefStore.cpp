#include "engine/prefs/SqlitePrefStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <system_error>
#include <thread>

#include <fmt/format.h>

#include "engine/core/Log.h"

namespace engine {
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct SqlitePrefStore::Statements {
  sqlite3_stmt* begin = nullptr;
  sqlite3_stmt* commit = nullptr;
  sqlite3_stmt* rollback = nullptr;
  sqlite3_stmt* upsert = nullptr;
  sqlite3_stmt* remove = nullptr;
  sqlite3_stmt* removeAll = nullptr;

  ~Statements() {
    for (sqlite3_stmt* s : {begin, commit, rollback, upsert, remove, removeAll})
      sqlite3_finalize(s);
  }
};

namespace {

constexpr const char* kNotSaved = "nothing will be saved this run";
// While writes are failing, each later set tries once more but does not stall the frame.
constexpr int kRetryBusyMs = 20;

int remainingMs(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return static_cast<int>(std::max<long long>(0, left.count()));
}

// Creates `dir` and its missing parents; only the folders made here get 0700, so a shared
// parent such as ~/.local/share keeps its mode. Empty on success, else why not.
std::string makeDirectories(const fs::path& dir) {
  struct stat st {};
  if (::stat(dir.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return "";
    return fmt::format("'{}' is a file, not a folder", dir.string());
  }
  if (errno == ENOTDIR) {
    // Somewhere up the path a file stands where a folder should: name it.
    for (fs::path p = dir.parent_path(); !p.empty() && p != p.parent_path(); p = p.parent_path())
      if (::stat(p.c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
        return fmt::format("'{}' is a file, not a folder", p.string());
  }
  if (errno != ENOENT)
    return fmt::format("cannot reach '{}': {}", dir.string(), std::strerror(errno));
  if (dir.has_parent_path() && dir.parent_path() != dir) {
    std::string error = makeDirectories(dir.parent_path());
    if (!error.empty()) return error;
  }
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
    const int e = errno;
    if (e == EACCES || e == EPERM || e == EROFS)
      return fmt::format("'{}' is not writable", dir.parent_path().string());
    return fmt::format("cannot create '{}': {}", dir.string(), std::strerror(e));
  }
  return "";
}

// Why the store cannot write into `dir`, or empty when it can.
std::string folderNotWritable(const fs::path& dir) {
  if (::access(dir.c_str(), W_OK | X_OK) == 0) return "";
  return errno == EROFS ? "is on a read-only file system" : "is read-only";
}

bool exec(sqlite3* db, const char* sql) {
  return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

std::string timestamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

// Moves the database and its -wal/-shm companions to "<name>.corrupt-<time>[-n]<suffix>";
// returns the new name of the database.
std::string moveAside(const std::string& path) {
  const std::string base = path + ".corrupt-" + timestamp();
  std::string target = base;
  std::error_code ec;
  for (int n = 1; fs::exists(target, ec); ++n) target = fmt::format("{}-{}", base, n);
  for (const char* suffix : {"", "-wal", "-shm"}) {
    const std::string from = path + suffix;
    if (!fs::exists(from, ec)) continue;
    fs::rename(from, target + suffix, ec);
    if (ec)
      Log::error(fmt::format("Preferences: could not move '{}' aside: {}", from, ec.message()));
  }
  return target;
}

// "file:" URI of a path, with the characters URIs reserve escaped.
std::string fileUri(const std::string& path) {
  std::string out = "file:";
  for (unsigned char c : path) {
    if (c == '%' || c == '?' || c == '#' || c < 0x21 || c >= 0x7f)
      out += fmt::format("%{:02X}", c);
    else
      out += static_cast<char>(c);
  }
  return out;
}

float storedFloat(sqlite3_stmt* s, int column) {
  switch (sqlite3_column_type(s, column)) {
    case SQLITE_INTEGER: {
      // NaN cannot be a SQLite REAL (it becomes NULL), so it is kept as its bit pattern.
      const auto bits = static_cast<uint32_t>(sqlite3_column_int64(s, column));
      float f;
      std::memcpy(&f, &bits, sizeof f);
      return f;
    }
    case SQLITE_NULL:
      return std::numeric_limits<float>::quiet_NaN();  // a NaN written by older builds
    default: {
      const double d = sqlite3_column_double(s, column);
      constexpr double kMax = std::numeric_limits<float>::max();
      if (d > kMax) return std::numeric_limits<float>::infinity();
      if (d < -kMax) return -std::numeric_limits<float>::infinity();
      return static_cast<float>(d);
    }
  }
}

void bindFloat(sqlite3_stmt* s, int column, float f) {
  if (std::isnan(f)) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    sqlite3_bind_int64(s, column, bits);
  } else {
    sqlite3_bind_double(s, column, f);  // exact, infinities included
  }
}

}  // namespace

std::unique_ptr<SqlitePrefStore> SqlitePrefStore::open(const std::string& dir,
                                                       std::chrono::milliseconds lockWait) {
  std::unique_ptr<SqlitePrefStore> store(new SqlitePrefStore());
  store->path_ = (fs::path(dir) / "prefs.db").string();
  const Clock::time_point deadline = Clock::now() + lockWait;
  // How a message that nothing will be saved ends: with what could still be read.
  auto notSaved = [&] {
    const size_t n = store->cache_.size();
    if (n == 0) return fmt::format("; {}", kNotSaved);
    return fmt::format("; its {} saved value{} {} read, but {}", n, n == 1 ? "" : "s",
                       n == 1 ? "was" : "were", kNotSaved);
  };

  if (std::string why = makeDirectories(dir); !why.empty()) {
    Log::error(
        fmt::format("Preferences: cannot use the data folder '{}' ({}); {}", dir, why, kNotSaved));
    return store;
  }
  if (std::string why = folderNotWritable(dir); !why.empty()) {
    store->loadReadOnly(true);
    Log::warning(fmt::format("Preferences: the data folder '{}' {}{}", dir, why, notSaved()));
    return store;
  }

  // One game per folder: a second one would write over the first one's values from its own
  // stale copy. flock belongs to this open file alone, so SQLite's own locks are untouched.
  const std::string lockPath = (fs::path(dir) / "prefs.lock").string();
  // Readable by all: flock needs no write access, so a lock file another user left still serves.
  store->lockFd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (store->lockFd_ < 0 && errno == EACCES)
    store->lockFd_ = ::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (store->lockFd_ < 0)
    Log::warning(fmt::format(
        "Preferences: cannot open '{}' ({}); another instance of the game on this folder would "
        "not be noticed",
        lockPath, std::strerror(errno)));
  while (store->lockFd_ >= 0 && ::flock(store->lockFd_, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK && errno != EINTR) break;  // no locking here: go on without
    if (Clock::now() >= deadline) {
      ::close(store->lockFd_);
      store->lockFd_ = -1;
      store->loadReadOnly(false);
      Log::warning(
          fmt::format("Preferences: another instance of the game is using the data folder '{}'{}",
                      dir, notSaved()));
      return store;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }

  std::string error;
  switch (store->connect(deadline, error)) {
    case Outcome::Ok:
      return store;
    case Outcome::Locked:
      store->disconnect();
      store->loadReadOnly(false);
      Log::warning(
          fmt::format("Preferences: the save file in '{}' is locked by another program ({}){}", dir,
                      error, notSaved()));
      return store;
    case Outcome::ReadOnly:
      store->disconnect();
      store->loadReadOnly(true);
      Log::warning(fmt::format("Preferences: the save file '{}' is read-only ({}){}", store->path_,
                               error, notSaved()));
      return store;
    case Outcome::Failed:
      store->disconnect();
      store->loadReadOnly(false);
      Log::error(fmt::format("Preferences: cannot open the save file '{}' ({}){}", store->path_,
                             error, notSaved()));
      return store;
    case Outcome::Damaged:
      break;
  }

  store->disconnect();
  const std::string aside = moveAside(store->path_);
  const std::string damage = error;
  error.clear();
  if (store->connect(Clock::now() + lockWait, error) == Outcome::Ok) {
    Log::warning(
        fmt::format("Preferences: the save file '{}' was damaged ({}); moved it to '{}' and "
                    "started a fresh one",
                    store->path_, damage, aside));
    return store;
  }
  store->disconnect();
  Log::error(fmt::format(
      "Preferences: the save file '{}' was damaged ({}) and moved to '{}', but a fresh one "
      "failed too ({}); {}",
      store->path_, damage, aside, error, kNotSaved));
  return store;
}

SqlitePrefStore::~SqlitePrefStore() {
  if (db_ && unsavedChanges() != 0) {
    sqlite3_busy_timeout(db_, static_cast<int>(defaultLockWait.count()));
    if (!flush())
      Log::error(fmt::format("Preferences: {} changes could not be written to '{}' and are lost",
                             unsavedChanges(), path_));
  }
  disconnect();
  if (lockFd_ >= 0) ::close(lockFd_);
}

SqlitePrefStore::Outcome SqlitePrefStore::connect(Clock::time_point deadline, std::string& error) {
  for (;;) {
    const Outcome o = connectOnce(deadline, error);
    // Some lock conflicts come back at once instead of through the busy handler (a read that
    // would need to become a write, WAL recovery by another connection): retry those here.
    if (o != Outcome::Locked || Clock::now() >= deadline) return o;
    disconnect();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

SqlitePrefStore::Outcome SqlitePrefStore::connectOnce(Clock::time_point deadline,
                                                      std::string& error) {
  cache_.clear();
  auto outcome = [&](int rc) {
    error = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    switch (rc & 0xff) {
      case SQLITE_BUSY:
      case SQLITE_LOCKED:
        return Outcome::Locked;
      case SQLITE_CORRUPT:
      case SQLITE_NOTADB:
        return Outcome::Damaged;
      case SQLITE_READONLY:
      case SQLITE_PERM:
        return Outcome::ReadOnly;
      default:
        return Outcome::Failed;
    }
  };
  auto lastOutcome = [&] { return outcome(sqlite3_extended_errcode(db_)); };

  int rc =
      sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) return outcome(rc);
  sqlite3_extended_result_codes(db_, 1);
  // A file the system lets us read but not write opens quietly read-only.
  if (sqlite3_db_readonly(db_, "main") == 1) {
    error = "the file is not writable";
    return Outcome::ReadOnly;
  }
  sqlite3_busy_timeout(db_, remainingMs(deadline));
  // journal_mode is kept in the file; synchronous has to be set on every connection.
  if (!exec(db_, "PRAGMA journal_mode=WAL")) return lastOutcome();
  if (!exec(db_, "PRAGMA synchronous=NORMAL")) return lastOutcome();

  {
    sqlite3_stmt* check = nullptr;
    if (sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr) != SQLITE_OK)
      return lastOutcome();
    rc = sqlite3_step(check);
    std::string verdict =
        rc == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(check, 0)) : "";
    sqlite3_finalize(check);
    if (rc != SQLITE_ROW) return lastOutcome();
    if (verdict != "ok") {
      error = "integrity check: " + verdict;
      return Outcome::Damaged;
    }
  }
  if (!exec(db_,
            "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY, kind INTEGER NOT NULL, "
            "value) WITHOUT ROWID"))
    return lastOutcome();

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
  for (const auto& s : table)
    if (sqlite3_prepare_v3(db_, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.slot, nullptr) != SQLITE_OK)
      return lastOutcome();

  // Take the write lock once now, so a file another program holds is found at open and not at
  // the first set.
  rc = sqlite3_step(statements_->begin);
  sqlite3_reset(statements_->begin);
  if (rc != SQLITE_DONE) return outcome(rc);
  rc = sqlite3_step(statements_->commit);
  sqlite3_reset(statements_->commit);
  if (rc != SQLITE_DONE) {
    exec(db_, "ROLLBACK");
    return outcome(rc);
  }
  if (!loadTable(db_, error)) return lastOutcome();
  sqlite3_busy_timeout(db_, static_cast<int>(defaultLockWait.count()));
  return Outcome::Ok;
}

bool SqlitePrefStore::loadTable(sqlite3* db, std::string& error) {
  sqlite3_stmt* all = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT key, kind, value FROM prefs", -1, &all, nullptr) !=
      SQLITE_OK) {
    error = sqlite3_errmsg(db);
    return false;
  }
  int rc;
  while ((rc = sqlite3_step(all)) == SQLITE_ROW) {
    const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(all, 0));
    std::string key(k ? k : "", static_cast<size_t>(sqlite3_column_bytes(all, 0)));
    switch (static_cast<PrefKind>(sqlite3_column_int(all, 1))) {
      case PrefKind::Int:
        cache_[key] = static_cast<int32_t>(sqlite3_column_int(all, 2));
        break;
      case PrefKind::Float:
        cache_[key] = storedFloat(all, 2);
        break;
      case PrefKind::String: {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(all, 2));
        cache_[key] = std::string(t ? t : "", static_cast<size_t>(sqlite3_column_bytes(all, 2)));
        break;
      }
      default:
        Log::warning(fmt::format("Preferences: key '{}' has an unknown kind; ignored", key));
    }
  }
  sqlite3_finalize(all);
  if (rc != SQLITE_DONE) {
    error = sqlite3_errmsg(db);
    cache_.clear();
    return false;
  }
  return true;
}

bool SqlitePrefStore::loadReadOnly(bool immutable) {
  cache_.clear();
  std::error_code ec;
  if (!fs::exists(path_, ec)) return false;
  // "immutable" reads a file in a folder where not even the lock files can be made; only for
  // folders nobody can be writing to.
  for (const char* query : {"?mode=ro", "?mode=ro&immutable=1"}) {
    if (!immutable && std::strchr(query, '&')) break;
    sqlite3* db = nullptr;
    const std::string uri = fileUri(path_) + query;
    bool ok = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) ==
              SQLITE_OK;
    std::string error;
    if (ok) {
      sqlite3_busy_timeout(db, 100);
      ok = loadTable(db, error);
    }
    sqlite3_close_v2(db);
    if (ok) return true;
  }
  return false;
}

void SqlitePrefStore::disconnect() {
  statements_.reset();
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

bool SqlitePrefStore::flush() {
  if (!db_) {
    // Memory only for this run: said once at open.
    dirty_.clear();
    dirtyAll_ = false;
    return false;
  }
  Statements& s = *statements_;
  auto run = [&](sqlite3_stmt* stmt) {
    const int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return rc == SQLITE_DONE;
  };
  bool ok = run(s.begin);
  const std::string error = ok ? "" : sqlite3_errmsg(db_);
  if (ok && dirtyAll_) ok = run(s.removeAll);
  for (auto key = dirty_.begin(); ok && key != dirty_.end(); ++key) {
    auto it = cache_.find(*key);
    if (it == cache_.end()) {
      sqlite3_bind_text(s.remove, 1, key->data(), static_cast<int>(key->size()), SQLITE_STATIC);
      ok = run(s.remove);
      continue;
    }
    sqlite3_bind_text(s.upsert, 1, key->data(), static_cast<int>(key->size()), SQLITE_STATIC);
    sqlite3_bind_int(s.upsert, 2, static_cast<int>(it->second.index()));
    if (const int32_t* i = std::get_if<int32_t>(&it->second)) {
      sqlite3_bind_int(s.upsert, 3, *i);
    } else if (const float* f = std::get_if<float>(&it->second)) {
      bindFloat(s.upsert, 3, *f);
    } else {
      const std::string& t = std::get<std::string>(it->second);
      sqlite3_bind_text(s.upsert, 3, t.data(), static_cast<int>(t.size()), SQLITE_STATIC);
    }
    ok = run(s.upsert);
  }
  if (ok) ok = run(s.commit);
  if (!ok) {
    const std::string why = error.empty() ? sqlite3_errmsg(db_) : error;
    if (!sqlite3_get_autocommit(db_)) run(s.rollback);
    if (!writeTrouble_) {
      writeTrouble_ = true;
      sqlite3_busy_timeout(db_, kRetryBusyMs);
      Log::warning(fmt::format(
          "Preferences: cannot write to '{}' ({}); changes are kept and written when it works "
          "again",
          path_, why));
    }
    return false;
  }
  if (writeTrouble_) {
    writeTrouble_ = false;
    sqlite3_busy_timeout(db_, static_cast<int>(defaultLockWait.count()));
    Log::info(fmt::format("Preferences: '{}' is written again; no change was lost", path_));
  }
  dirty_.clear();
  dirtyAll_ = false;
  return true;
}

void SqlitePrefStore::changed(std::string_view key) {
  if (!db_) return;
  if (dirty_.find(key) == dirty_.end()) dirty_.emplace(key);
  flush();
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

void SqlitePrefStore::put(std::string_view key, Value value) {
  if (auto it = cache_.find(key); it != cache_.end())
    it->second = std::move(value);
  else
    cache_.emplace(std::string(key), std::move(value));
  changed(key);
}

void SqlitePrefStore::setInt(std::string_view key, int32_t value) {
  put(key, value);
}
void SqlitePrefStore::setFloat(std::string_view key, float value) {
  put(key, value);
}
void SqlitePrefStore::setString(std::string_view key, std::string_view value) {
  put(key, std::string(value));
}

void SqlitePrefStore::deleteKey(std::string_view key) {
  if (auto it = cache_.find(key); it != cache_.end()) cache_.erase(it);
  changed(key);
}

void SqlitePrefStore::deleteAll() {
  cache_.clear();
  if (!db_) return;
  dirty_.clear();
  dirtyAll_ = true;
  flush();
}

}  // namespace engine
