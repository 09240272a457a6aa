#include "engine/storage/StoreDatabase.h"

#include "engine/storage/SqliteFileName.h"

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>

#if defined(__unix__) || defined(__APPLE__) || defined(__EMSCRIPTEN__)
#include <unistd.h>
#define NEON_HAS_ACCESS 1
#endif

namespace engine::storage {

namespace fs = std::filesystem;

namespace {

constexpr int kIntType = 0;
constexpr int kFloatType = 1;

// `value` has no declared type on purpose: a REAL column would turn -0.0f into the integer 0.
// IF NOT EXISTS because another copy of the game may create it between our look and our write.
const char* const kCreateTable =
    "CREATE TABLE IF NOT EXISTS entries(key TEXT PRIMARY KEY, type INTEGER NOT NULL, value) WITHOUT ROWID";
// store_kind() (below) tells the rows this build can read. One it cannot read is damage in a file
// of this build's schema and is replaced like any other; in a file a newer build has taken over
// since it was opened (its schema raised) it may be that build's, and stays as it is. Both are
// decided inside SQLite, against the file as it is at the write.
const std::string kOurSchema =
    "(SELECT user_version FROM pragma_user_version) <= " + std::to_string(kStoreSchemaVersion);
const std::string kUpsert =
    "INSERT INTO entries(key, type, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value "
    "WHERE store_kind(type, value) >= 0 OR " +
    kOurSchema;
// The comparison runs against the row on disk, so a value raised by another copy of the game since
// this one loaded the file is never lowered. An absent row counts as ?3, and so does a row of
// this schema that holds no int this build can read.
const std::string kRaise =
    "INSERT INTO entries(key, type, value) SELECT ?1, 0, ?2 "
    "WHERE ?2 > ?3 OR EXISTS (SELECT 1 FROM entries WHERE key = ?1) "
    "ON CONFLICT(key) DO UPDATE SET type = 0, value = excluded.value "
    "WHERE (store_kind(type, value) = 0 AND value < excluded.value) "
    "OR (store_kind(type, value) <> 0 AND ?2 > ?3 AND " +
    kOurSchema + ")";
const std::string kDelete =
    "DELETE FROM entries WHERE key = ?1 AND (store_kind(type, value) >= 0 OR " + kOurSchema + ")";
const char* const kSelectOne = "SELECT type, value FROM entries WHERE key = ?1";
const char* const kSelectAll = "SELECT key, type, value FROM entries";

// At launch a second's wait for another instance is invisible; mid-race a write that waits for a
// lock stalls the frame, so it gives up quickly and is retried later.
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

// Runs a statement that yields one cell (a pragma's answer) as text.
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

// Only these say the bytes themselves are bad. Everything else (a lock, a full disk, a missing
// permission, an I/O error) is about this moment or this machine, and the file is left alone.
bool isDamage(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

bool isBusy(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

sqlite3_int64 sqliteMilliseconds() {
  sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
  sqlite3_int64 julianMs = 0;
  if (vfs && vfs->iVersion >= 2 && vfs->xCurrentTimeInt64) vfs->xCurrentTimeInt64(vfs, &julianMs);
  return julianMs;
}

// SQLite's message, with the system's reason when there is one ("unable to open database file"
// alone does not tell a missing permission from a missing disk).
std::string reasonFor(sqlite3* db, int rc) {
  if (!db) return sqlite3_errstr(rc);
  std::string reason = sqlite3_errmsg(db);
  const int primary = rc & 0xff;
  const int systemError = sqlite3_system_errno(db);
  if (systemError != 0 && (primary == SQLITE_CANTOPEN || primary == SQLITE_IOERR)) {
    reason += ": " + std::generic_category().message(systemError);
  }
  return reason;
}

// SQLite only says it cannot open a side file (-wal, -shm) when the folder refuses new files; the
// folder itself tells why.
std::string folderProblem(const fs::path& file, int rc) {
  const int primary = rc & 0xff;
  if (primary != SQLITE_CANTOPEN && primary != SQLITE_READONLY && primary != SQLITE_IOERR) return {};
#ifdef NEON_HAS_ACCESS
  const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  if (::access(folder.c_str(), W_OK) != 0) {
    return "its folder cannot be written: " + std::generic_category().message(errno);
  }
#else
  (void)file;
#endif
  return {};
}

// -1 for a row this build cannot read, else the StoreValueType it holds (0 int, 1 float).
// The same rule decides what loads and, as the SQL function store_kind, what a write may replace.
int decodeValue(sqlite3_value* type, sqlite3_value* value, StoreEntry* entry) {
  if (sqlite3_value_type(type) != SQLITE_INTEGER) return -1;
  const sqlite3_int64 typeCode = sqlite3_value_int64(type);
  const int valueType = sqlite3_value_type(value);
  if (typeCode == kIntType && valueType == SQLITE_INTEGER) {
    const sqlite3_int64 number = sqlite3_value_int64(value);
    if (number < INT32_MIN || number > INT32_MAX) return -1;
    if (entry) {
      entry->type = StoreValueType::Int;
      entry->intValue = static_cast<int32_t>(number);
    }
    return kIntType;
  }
  if (typeCode == kFloatType && (valueType == SQLITE_NULL || valueType == SQLITE_FLOAT)) {
    // SQLite cannot hold NaN and binds it as NULL.
    const double number =
        valueType == SQLITE_NULL ? std::numeric_limits<double>::quiet_NaN() : sqlite3_value_double(value);
    if (std::isfinite(number) && std::fabs(number) > FLT_MAX) return -1;
    if (entry) {
      entry->type = StoreValueType::Float;
      entry->floatValue = static_cast<float>(number);
    }
    return kFloatType;
  }
  return -1;
}

void storeKindFunction(sqlite3_context* context, int, sqlite3_value** arguments) {
  sqlite3_result_int(context, decodeValue(arguments[0], arguments[1], nullptr));
}

int openConnection(const std::string& name, const char* vfs, int flags, Connection& db) {
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(name.c_str(), &raw, flags | SQLITE_OPEN_NOMUTEX, vfs);
  db.reset(raw);
  if (rc != SQLITE_OK) return rc;
  sqlite3_busy_timeout(db.get(), kOpenBusyTimeoutMs);
  sqlite3_extended_result_codes(db.get(), 1);
  return sqlite3_create_function_v2(db.get(), "store_kind", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                    storeKindFunction, nullptr, nullptr, nullptr);
}

// A URI that opens `file` as immutable: no locks, no -shm, no -wal. Only for reading a file whose
// WAL is empty, or in a folder where nothing can be written anyway.
std::string immutableUri(const std::string& file) {
  std::string uri = "file:";
  for (const char c : fs::path(file).generic_string()) {
    if (c == '?' || c == '#' || c == '%') {
      static const char* const kHex = "0123456789ABCDEF";
      uri += '%';
      uri += kHex[static_cast<unsigned char>(c) >> 4];
      uri += kHex[static_cast<unsigned char>(c) & 0xf];
    } else {
      uri += c;
    }
  }
  return uri + "?immutable=1";
}

enum class Layout { Empty, Ours, Foreign };

// What the file holds, read before anything is written to it.
struct Inspection {
  int rc = SQLITE_OK;
  bool damaged = false;
  std::string problem;
  Layout layout = Layout::Empty;
  int version = 0;

  bool ok() const { return rc == SQLITE_OK && !damaged; }
};

int readLayout(sqlite3* db, Inspection& found) {
  std::string text;
  int rc = queryText(db, "PRAGMA user_version", text);
  if (rc != SQLITE_OK) return rc;
  found.version = std::atoi(text.c_str());
  rc = queryText(db, "SELECT count(*) FROM sqlite_master", text);
  if (rc != SQLITE_OK) return rc;
  if (text == "0") {
    found.layout = Layout::Empty;
    return SQLITE_OK;
  }
  // Extra columns, tables or indexes may come from a newer build and are left alone; the three
  // columns this build writes are all it needs.
  rc = queryText(
      db, "SELECT count(*) FROM pragma_table_info('entries') WHERE name IN ('key', 'type', 'value')", text);
  if (rc != SQLITE_OK) return rc;
  found.layout = text == "3" ? Layout::Ours : Layout::Foreign;
  return SQLITE_OK;
}

Inspection inspect(sqlite3* db) {
  Inspection found;
  std::string check;
  // The full check, not quick_check: a save holds a few dozen rows, and
  // only the full check sees rows out of their key's order, which would
  // make a written value read back as the old one.
  found.rc = queryText(db, "PRAGMA integrity_check", check);
  if (found.rc != SQLITE_OK) {
    found.damaged = isDamage(found.rc);
    found.problem = reasonFor(db, found.rc);
    return found;
  }
  if (check != "ok") {
    found.damaged = true;
    found.problem = "integrity check failed: " + check;
    return found;
  }
  found.rc = readLayout(db, found);
  if (found.rc != SQLITE_OK) {
    found.damaged = isDamage(found.rc);
    found.problem = reasonFor(db, found.rc);
  }
  return found;
}

int loadEntries(sqlite3* db, StoreDatabase::OpenResult& result) {
  Statement select;
  int rc = prepare(db, kSelectAll, select);
  if (rc != SQLITE_OK) return rc;
  while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
    sqlite3_stmt* row = select.get();
    StoreEntry entry;
    const bool textKey = sqlite3_column_type(row, 0) == SQLITE_TEXT;
    if (textKey) {
      const unsigned char* key = sqlite3_column_text(row, 0);
      entry.key.assign(reinterpret_cast<const char*>(key),
                       static_cast<std::size_t>(sqlite3_column_bytes(row, 0)));
    }
    if (textKey && decodeValue(sqlite3_column_value(row, 1), sqlite3_column_value(row, 2), &entry) >= 0) {
      result.entries.push_back(std::move(entry));
    } else {
      // A key that is not text can never equal one of ours, so it needs no protection.
      if (textKey) result.keptKeys.push_back(entry.key);
      ++result.skippedRows;
    }
  }
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Gives the file our table and version, unless another copy of the game did so first. The look
// is taken again under the write lock, since the one before it may be stale by now.
int createLayout(sqlite3* db, Inspection& found) {
  int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return rc;
  rc = readLayout(db, found);
  if (rc == SQLITE_OK && found.version <= kStoreSchemaVersion && found.layout == Layout::Empty) {
    rc = sqlite3_exec(db, kCreateTable, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) found.layout = Layout::Ours;
  }
  if (rc == SQLITE_OK && found.version < kStoreSchemaVersion && found.layout == Layout::Ours) {
    const std::string setVersion = "PRAGMA user_version = " + std::to_string(kStoreSchemaVersion);
    rc = sqlite3_exec(db, setVersion.c_str(), nullptr, nullptr, nullptr);
  }
  if (rc == SQLITE_OK) rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  return rc;
}

StoreDatabase::OpenResult failed(StoreDatabase::OpenStatus status, std::string problem) {
  StoreDatabase::OpenResult result;
  result.status = status;
  result.problem = std::move(problem);
  return result;
}

}  // namespace

struct StoreDatabase::Impl {
  // The file's folder may be held open for its name: closed after the connection.
  SqliteFileName name;
  // Declared before the statements so it is closed after they are finalized.
  Connection db;
  Statement upsert;
  Statement raise;
  Statement remove;
  Statement selectOne;
  int lockWaitMs = kWriteBusyTimeoutMs;

  std::string lastError() const { return reasonFor(db.get(), sqlite3_extended_errcode(db.get())); }

  int bindKey(sqlite3_stmt* statement, const std::string& key) const {
    if (key.size() > static_cast<std::size_t>(INT_MAX)) return SQLITE_TOOBIG;
    // SQLITE_STATIC: the key outlives the step, and run() clears the binding afterwards.
    return sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  }

  // Steps a write; `changed` tells whether it touched a row.
  std::string run(sqlite3_stmt* statement, int bindResult, bool* changed = nullptr) const {
    std::string error;
    if (bindResult != SQLITE_OK) {
      error = sqlite3_errstr(bindResult);
    } else if (sqlite3_step(statement) != SQLITE_DONE) {
      error = lastError();
    } else if (changed) {
      *changed = sqlite3_changes(db.get()) > 0;
    }
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return error;
  }

  // The row of `key` as it is on disk: -2 absent, -1 unreadable, else its kind.
  int lookUp(const std::string& key, StoreEntry& entry, std::string& error) const {
    sqlite3_stmt* statement = selectOne.get();
    int kind = -2;
    int rc = bindKey(statement, key);
    if (rc == SQLITE_OK) rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW) {
      kind = decodeValue(sqlite3_column_value(statement, 0), sqlite3_column_value(statement, 1), &entry);
    } else if (rc != SQLITE_DONE) {
      error = lastError();
    }
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return kind;
  }
};

StoreDatabase::StoreDatabase(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

StoreDatabase::~StoreDatabase() = default;

StoreDatabase::OpenResult StoreDatabase::read(const fs::path& file) {
  std::error_code ec;
  const fs::file_type kind = fs::status(file, ec).type();
  if (kind == fs::file_type::not_found) return failed(OpenStatus::Missing, "there is no such file");
  if (kind == fs::file_type::directory) return failed(OpenStatus::Unavailable, "it is a folder");

  // With an empty WAL the file alone holds every value and can be read without a trace. With one
  // (another copy running, or one that was killed) SQLite must see the WAL; a read-only
  // connection leaves both files as they are.
  const SqliteFileName name(file);
  if (!name.problem().empty()) return failed(OpenStatus::Unavailable, name.problem());
  Connection db;
  int rc = SQLITE_CANTOPEN;
  if (fs::exists(file.string() + "-wal", ec)) {
    rc = openConnection(name.name(), name.vfs(), SQLITE_OPEN_READONLY, db);
    std::string ignored;
    if (rc == SQLITE_OK) rc = queryText(db.get(), "SELECT count(*) FROM sqlite_master", ignored);
  }
  if (rc != SQLITE_OK) {
    db.reset();
    rc = openConnection(immutableUri(name.name()), name.vfs(), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, db);
    if (rc != SQLITE_OK) return failed(OpenStatus::Unavailable, reasonFor(db.get(), rc));
  }
  const Inspection found = inspect(db.get());
  if (!found.ok())
    return failed(found.damaged ? OpenStatus::Unusable : OpenStatus::Unavailable, found.problem);
  const bool newer = found.version > kStoreSchemaVersion;
  if (found.layout == Layout::Foreign && !newer) {
    return failed(OpenStatus::Unusable, "its tables are not those of a save store");
  }
  OpenResult result;
  if (found.layout == Layout::Ours) rc = loadEntries(db.get(), result);
  if (rc != SQLITE_OK) {
    return failed(isDamage(rc) ? OpenStatus::Unusable : OpenStatus::Unavailable, reasonFor(db.get(), rc));
  }
  result.status = OpenStatus::ReadOnly;
  result.newerSchema = newer;
  result.problem = newer ? "its schema is " + std::to_string(found.version) + ", this version's " +
                               std::to_string(kStoreSchemaVersion)
                         : "opened for reading only";
  return result;
}

StoreDatabase::OpenResult StoreDatabase::open(const fs::path& file) {
  // Copies of the game starting together meet at the moments that need the file to themselves
  // (turning on WAL, creating the table), where SQLite answers "busy" at once rather than wait,
  // since waiting there could deadlock. The first one through finishes in milliseconds.
  const sqlite3_int64 giveUpAt = sqliteMilliseconds() + kOpenBusyTimeoutMs;
  for (int attempt = 1;; ++attempt) {
    bool busy = false;
    OpenResult result = tryOpen(file, busy);
    if (!busy || sqliteMilliseconds() > giveUpAt) return result;
    sqlite3_sleep(std::min(attempt * 5, 50));
  }
}

StoreDatabase::OpenResult StoreDatabase::tryOpen(const fs::path& file, bool& busy) {
  std::error_code ec;
  const fs::file_type kind = fs::status(file, ec).type();
  if (kind == fs::file_type::directory) return failed(OpenStatus::Unavailable, "it is a folder");
  // A file we create ourselves and then cannot use is this folder's fault, not the file's.
  const bool existed = kind != fs::file_type::not_found;

  SqliteFileName name(file);
  if (!name.problem().empty()) return failed(OpenStatus::Unavailable, name.problem());
  Connection db;
  int rc = openConnection(name.name(), name.vfs(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, db);
  if (rc != SQLITE_OK) {
    busy = isBusy(rc);
    return failed(OpenStatus::Unavailable, reasonFor(db.get(), rc));
  }
  // Only read until the file is known to be ours: a damaged save is set aside untouched. Closing
  // would otherwise fold its WAL into it and delete the WAL.
  sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

  // When the file cannot be written now, its values are still the player's: load them without
  // writing, and let the caller try writing again later.
  auto readInstead = [&](const std::string& problem, int failure = SQLITE_OK) {
    busy = isBusy(failure);
    db.reset();
    const std::string folder = folderProblem(file, failure);
    OpenResult loaded = read(file);
    if (loaded.status != OpenStatus::ReadOnly)
      return failed(OpenStatus::Unavailable, folder.empty() ? problem : folder);
    if (!loaded.newerSchema) loaded.problem = folder.empty() ? problem : folder;
    return loaded;
  };

  Inspection found = inspect(db.get());
  if (found.damaged) return failed(existed ? OpenStatus::Unusable : OpenStatus::Unavailable, found.problem);
  if (!found.ok()) return readInstead(found.problem, found.rc);
  if (found.version > kStoreSchemaVersion) return readInstead({});
  if (found.layout == Layout::Foreign) {
    return failed(existed ? OpenStatus::Unusable : OpenStatus::Unavailable,
                  "its tables are not those of a save store");
  }
  if (sqlite3_db_readonly(db.get(), "main") == 1)
    return readInstead("the file is read-only", SQLITE_READONLY);

  std::string mode;
  rc = queryText(db.get(), "PRAGMA journal_mode=WAL", mode);
  if (rc != SQLITE_OK) return readInstead(reasonFor(db.get(), rc), rc);
  // Without WAL (a file system lacking shared memory), NORMAL could lose the last commits on a
  // power cut, so every commit is synced instead.
  const char* sync = mode == "wal" ? "PRAGMA synchronous=NORMAL" : "PRAGMA synchronous=FULL";
  rc = sqlite3_exec(db.get(), sync, nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK && (found.layout == Layout::Empty || found.version < kStoreSchemaVersion)) {
    rc = createLayout(db.get(), found);
  }
  if (rc != SQLITE_OK) return readInstead(reasonFor(db.get(), rc), rc);
  if (found.version > kStoreSchemaVersion) return readInstead({});
  if (found.layout != Layout::Ours)
    return readInstead("another program changed the file while it was opened");
  sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);

  OpenResult result;
  rc = loadEntries(db.get(), result);
  if (rc != SQLITE_OK) return readInstead(reasonFor(db.get(), rc), rc);

  auto impl = std::make_unique<Impl>();
  rc = prepare(db.get(), kUpsert.c_str(), impl->upsert);
  if (rc == SQLITE_OK) rc = prepare(db.get(), kRaise.c_str(), impl->raise);
  if (rc == SQLITE_OK) rc = prepare(db.get(), kDelete.c_str(), impl->remove);
  if (rc == SQLITE_OK) rc = prepare(db.get(), kSelectOne, impl->selectOne);
  // A table of ours without a unique key, say: readable, but no write could find its row.
  if (rc != SQLITE_OK) return readInstead(reasonFor(db.get(), rc), rc);
  sqlite3_busy_timeout(db.get(), kWriteBusyTimeoutMs);
  sqlite3_wal_autocheckpoint(db.get(), kAutoCheckpointPages);
  impl->name = std::move(name);
  impl->db = std::move(db);
  result.status = OpenStatus::Opened;
  result.database.reset(new StoreDatabase(std::move(impl)));
  return result;
}

StoreDatabase::WriteResult StoreDatabase::putInt(const std::string& key, int32_t value) {
  sqlite3_stmt* statement = impl_->upsert.get();
  int rc = impl_->bindKey(statement, key);
  if (rc == SQLITE_OK) rc = sqlite3_bind_int(statement, 2, kIntType);
  if (rc == SQLITE_OK) rc = sqlite3_bind_int(statement, 3, value);
  WriteResult result;
  bool changed = false;
  result.error = impl_->run(statement, rc, &changed);
  // An upsert that changed nothing met a row it may not replace.
  result.kept = result.error.empty() && !changed;
  return result;
}

StoreDatabase::WriteResult StoreDatabase::putFloat(const std::string& key, float value) {
  sqlite3_stmt* statement = impl_->upsert.get();
  int rc = impl_->bindKey(statement, key);
  if (rc == SQLITE_OK) rc = sqlite3_bind_int(statement, 2, kFloatType);
  if (rc == SQLITE_OK) {
    // Widening to double is exact, so narrowing on load gives back the same float bits.
    rc = std::isnan(value) ? sqlite3_bind_null(statement, 3)
                           : sqlite3_bind_double(statement, 3, static_cast<double>(value));
  }
  WriteResult result;
  bool changed = false;
  result.error = impl_->run(statement, rc, &changed);
  result.kept = result.error.empty() && !changed;
  return result;
}

StoreDatabase::WriteResult StoreDatabase::erase(const std::string& key) {
  sqlite3_stmt* statement = impl_->remove.get();
  WriteResult result;
  bool changed = false;
  result.error = impl_->run(statement, impl_->bindKey(statement, key), &changed);
  if (result.error.empty() && !changed) {
    StoreEntry entry;
    result.kept = impl_->lookUp(key, entry, result.error) != -2;
  }
  return result;
}

StoreDatabase::RaiseResult StoreDatabase::raiseInt(const std::string& key, int32_t value,
                                                   int32_t absentValue) {
  sqlite3_stmt* statement = impl_->raise.get();
  int rc = impl_->bindKey(statement, key);
  if (rc == SQLITE_OK) rc = sqlite3_bind_int(statement, 2, value);
  if (rc == SQLITE_OK) rc = sqlite3_bind_int(statement, 3, absentValue);
  RaiseResult result;
  result.error = impl_->run(statement, rc);
  if (!result.error.empty()) return result;
  // Read back what the disk holds now: possibly more than asked, from another copy of the game.
  StoreEntry entry;
  const int kind = impl_->lookUp(key, entry, result.error);
  if (kind == kIntType) result.stored = entry.intValue;
  result.kept = kind == -1 || kind == kFloatType;
  return result;
}

void StoreDatabase::setLockWait(int milliseconds) {
  impl_->lockWaitMs = milliseconds;
  sqlite3_busy_timeout(impl_->db.get(), milliseconds);
}

std::string StoreDatabase::checkpoint() {
  sqlite3* db = impl_->db.get();
  // TRUNCATE also empties the WAL file so a long drag does not leave megabytes behind. It holds
  // the write lock while it waits for readers, so it is tried without waiting: another copy of
  // the game writing meanwhile would otherwise stall and fail. When others are busy, PASSIVE
  // copies what it can without blocking anyone.
  sqlite3_busy_timeout(db, 0);
  int rc = sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
  if ((rc & 0xff) == SQLITE_BUSY)
    rc = sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  sqlite3_busy_timeout(db, impl_->lockWaitMs);
  if (rc == SQLITE_OK || isBusy(rc)) return {};
  return impl_->lastError();
}

}  // namespace engine::storage
