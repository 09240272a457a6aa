#include "engine/storage/StoreDatabase.h"

#include <sqlite3.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>

namespace engine::storage {

namespace fs = std::filesystem;

namespace {

constexpr int kIntType = 0;
constexpr int kFloatType = 1;

// Written exactly as SQLite keeps it in sqlite_master, so comparing that text tells our table
// from any other layout. `value` has no declared type on purpose: a REAL column would turn -0.0f
// into the integer 0.
const char* const kCreateTable =
    "CREATE TABLE entries(key TEXT PRIMARY KEY, type INTEGER NOT NULL, value) WITHOUT ROWID";
const char* const kUpsert =
    "INSERT INTO entries(key, type, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";
const char* const kDelete = "DELETE FROM entries WHERE key = ?1";
const char* const kSelectAll = "SELECT key, type, value FROM entries";

// At launch a second's wait for another instance is invisible; mid-race a write that waits for a
// lock stalls the frame, so it gives up quickly and is retried on the next save.
constexpr int kOpenBusyTimeoutMs = 1000;
constexpr int kWriteBusyTimeoutMs = 50;

// SQLite's automatic checkpoint fsyncs twice inside whichever write crosses the threshold: a
// dropped frame while a slider is dragged. save() checkpoints at calm moments instead; this
// threshold (~16 MB of WAL, a minute of non-stop dragging) only bounds the WAL when save() is
// not called.
constexpr int kAutoCheckpointPages = 4000;

struct StatementFinalizer {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

struct ConnectionCloser {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using Connection = std::unique_ptr<sqlite3, ConnectionCloser>;

int prepare(sqlite3* db, const char* sql, Statement& out) {
  sqlite3_stmt* raw = nullptr;
  const int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
  out.reset(raw);
  return rc;
}

// Runs a statement that yields one text cell (a pragma's answer).
int queryText(sqlite3* db, const char* sql, std::string& answer) {
  Statement statement;
  int rc = prepare(db, sql, statement);
  if (rc != SQLITE_OK) return rc;
  rc = sqlite3_step(statement.get());
  if (rc == SQLITE_ROW) {
    const unsigned char* text = sqlite3_column_text(statement.get(), 0);
    answer = text ? reinterpret_cast<const char*>(text) : "";
    return SQLITE_OK;
  }
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Someone else holding the file, or a momentary shortage, says nothing about the file itself.
bool isTransient(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED || primary == SQLITE_NOMEM;
}

enum class Layout { Empty, Ours, Foreign };

int readLayout(sqlite3* db, Layout& layout) {
  Statement statement;
  int rc = prepare(db, "SELECT type, name, sql FROM sqlite_master", statement);
  if (rc != SQLITE_OK) return rc;
  int objects = 0;
  bool oursFound = false;
  while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
    ++objects;
    auto column = [&](int i) {
      const unsigned char* text = sqlite3_column_text(statement.get(), i);
      return std::string(text ? reinterpret_cast<const char*>(text) : "");
    };
    oursFound = oursFound || (column(0) == "table" && column(1) == "entries" && column(2) == kCreateTable);
  }
  if (rc != SQLITE_DONE) return rc;
  layout = objects == 0 ? Layout::Empty : (objects == 1 && oursFound ? Layout::Ours : Layout::Foreign);
  return SQLITE_OK;
}

bool rowToEntry(sqlite3_stmt* row, StoreEntry& entry) {
  if (sqlite3_column_type(row, 0) != SQLITE_TEXT) return false;
  const unsigned char* key = sqlite3_column_text(row, 0);
  entry.key.assign(reinterpret_cast<const char*>(key),
                   static_cast<std::size_t>(sqlite3_column_bytes(row, 0)));
  if (sqlite3_column_type(row, 1) != SQLITE_INTEGER) return false;
  const sqlite3_int64 type = sqlite3_column_int64(row, 1);
  const int valueType = sqlite3_column_type(row, 2);
  if (type == kIntType && valueType == SQLITE_INTEGER) {
    const sqlite3_int64 value = sqlite3_column_int64(row, 2);
    if (value < INT32_MIN || value > INT32_MAX) return false;
    entry.type = StoreValueType::Int;
    entry.intValue = static_cast<int32_t>(value);
    return true;
  }
  if (type == kFloatType && valueType == SQLITE_NULL) {
    // SQLite cannot hold NaN and binds it as NULL.
    entry.type = StoreValueType::Float;
    entry.floatValue = std::numeric_limits<float>::quiet_NaN();
    return true;
  }
  if (type == kFloatType && valueType == SQLITE_FLOAT) {
    const double value = sqlite3_column_double(row, 2);
    if (std::isfinite(value) && std::fabs(value) > FLT_MAX) return false;
    entry.type = StoreValueType::Float;
    entry.floatValue = static_cast<float>(value);
    return true;
  }
  return false;
}

}  // namespace

struct StoreDatabase::Impl {
  // Declared first so it is closed after the statements are finalized.
  Connection db;
  Statement upsert;
  Statement remove;

  std::string lastError() const { return sqlite3_errmsg(db.get()); }

  int bindKey(sqlite3_stmt* statement, const std::string& key) const {
    if (key.size() > static_cast<std::size_t>(INT_MAX)) return SQLITE_TOOBIG;
    // SQLITE_STATIC: the key outlives the step, and run() clears the binding afterwards.
    return sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  }

  std::string run(sqlite3_stmt* statement, int bindResult) const {
    std::string error;
    if (bindResult != SQLITE_OK) {
      error = sqlite3_errstr(bindResult);
    } else if (sqlite3_step(statement) != SQLITE_DONE) {
      error = lastError();
    }
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return error;
  }
};

StoreDatabase::StoreDatabase(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

StoreDatabase::~StoreDatabase() = default;

StoreDatabase::OpenResult StoreDatabase::open(const fs::path& file) {
  OpenResult result;
  std::error_code ec;
  const fs::file_type kind = fs::status(file, ec).type();
  if (kind == fs::file_type::directory) {
    result.status = OpenStatus::Unavailable;
    result.problem = "it is a folder";
    return result;
  }
  // A file we create ourselves and then cannot use is this folder's fault, not the file's.
  const bool existed = kind != fs::file_type::not_found;

  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(file.string().c_str(), &raw,
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  Connection db(raw);
  auto fail = [&](int code, std::string problem) {
    result.status = (existed && !isTransient(code)) ? OpenStatus::Unusable : OpenStatus::Unavailable;
    result.problem = std::move(problem);
    return std::move(result);
  };
  auto sqliteReason = [&](int code) -> std::string {
    return db ? sqlite3_errmsg(db.get()) : sqlite3_errstr(code);
  };
  if (rc != SQLITE_OK) return fail(rc, sqliteReason(rc));
  sqlite3_busy_timeout(db.get(), kOpenBusyTimeoutMs);
  // Only read until the file is known to be ours: a damaged save is set aside untouched. Closing
  // would otherwise fold its WAL into it and delete the WAL.
  sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

  std::string check;
  rc = queryText(db.get(), "PRAGMA quick_check", check);
  if (rc != SQLITE_OK) return fail(rc, sqliteReason(rc));
  if (check != "ok") return fail(SQLITE_CORRUPT, "integrity check failed: " + check);
  Layout layout = Layout::Empty;
  rc = readLayout(db.get(), layout);
  if (rc != SQLITE_OK) return fail(rc, sqliteReason(rc));
  if (layout == Layout::Foreign) {
    return fail(SQLITE_FORMAT, "its tables are not those of a save store");
  }

  const bool readOnly = sqlite3_db_readonly(db.get(), "main") == 1;
  if (!readOnly) {
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    std::string mode;
    rc = queryText(db.get(), "PRAGMA journal_mode=WAL", mode);
    if (rc != SQLITE_OK) return fail(rc, sqliteReason(rc));
    // Without WAL (a file system lacking shared memory), NORMAL could lose the last commits on a
    // power cut, so every commit is synced instead.
    const char* sync = mode == "wal" ? "PRAGMA synchronous=NORMAL" : "PRAGMA synchronous=FULL";
    rc = sqlite3_exec(db.get(), sync, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK && layout == Layout::Empty) {
      rc = sqlite3_exec(db.get(), kCreateTable, nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK) return fail(rc, sqliteReason(rc));
  }

  if (layout == Layout::Ours) {
    Statement select;
    rc = prepare(db.get(), kSelectAll, select);
    if (rc != SQLITE_OK) return fail(rc, sqliteReason(rc));
    while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
      StoreEntry entry;
      if (rowToEntry(select.get(), entry)) {
        result.entries.push_back(std::move(entry));
      } else if (result.skippedRows++ == 0) {
        result.firstSkippedKey = entry.key;
      }
    }
    if (rc != SQLITE_DONE) return fail(rc, sqliteReason(rc));
  }

  if (readOnly) {
    result.status = OpenStatus::ReadOnly;
    result.problem = "the file is read-only";
    return result;
  }

  auto impl = std::make_unique<Impl>();
  rc = prepare(db.get(), kUpsert, impl->upsert);
  if (rc == SQLITE_OK) rc = prepare(db.get(), kDelete, impl->remove);
  if (rc != SQLITE_OK) return fail(rc, sqliteReason(rc));
  sqlite3_busy_timeout(db.get(), kWriteBusyTimeoutMs);
  sqlite3_wal_autocheckpoint(db.get(), kAutoCheckpointPages);
  impl->db = std::move(db);
  result.status = OpenStatus::Opened;
  result.database.reset(new StoreDatabase(std::move(impl)));
  return result;
}

std::string StoreDatabase::putInt(const std::string& key, int32_t value) {
  sqlite3_stmt* statement = impl_->upsert.get();
  int rc = impl_->bindKey(statement, key);
  if (rc == SQLITE_OK) rc = sqlite3_bind_int(statement, 2, kIntType);
  if (rc == SQLITE_OK) rc = sqlite3_bind_int(statement, 3, value);
  return impl_->run(statement, rc);
}

std::string StoreDatabase::putFloat(const std::string& key, float value) {
  sqlite3_stmt* statement = impl_->upsert.get();
  int rc = impl_->bindKey(statement, key);
  if (rc == SQLITE_OK) rc = sqlite3_bind_int(statement, 2, kFloatType);
  if (rc == SQLITE_OK) {
    // Widening to double is exact, so narrowing on load gives back the same float bits.
    rc = std::isnan(value) ? sqlite3_bind_null(statement, 3)
                           : sqlite3_bind_double(statement, 3, static_cast<double>(value));
  }
  return impl_->run(statement, rc);
}

std::string StoreDatabase::erase(const std::string& key) {
  sqlite3_stmt* statement = impl_->remove.get();
  return impl_->run(statement, impl_->bindKey(statement, key));
}

std::string StoreDatabase::checkpoint() {
  // TRUNCATE also empties the WAL file so a long drag does not leave megabytes behind.
  const int rc =
      sqlite3_wal_checkpoint_v2(impl_->db.get(), "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
  return rc == SQLITE_OK ? std::string() : impl_->lastError();
}

}  // namespace engine::storage
