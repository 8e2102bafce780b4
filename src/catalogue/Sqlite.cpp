/*
 * Wraps an SQLite connection, its prepared statements and its transactions in owners that release
 * them by scope. A Database keeps the statements made by Cached and lends each out through a Use,
 * which resets it on leaving. Binding to a statement that failed to prepare does nothing, and the
 * failure shows when Step or Run returns false. The message stays on the connection until a later
 * call replaces it, so read Error() soon after a failure.
 */
#include "catalogue/Sqlite.h"

#include <sqlite3.h>

#include <utility>

namespace qs::db {

Database::~Database() { Close(); }

// The other object is left without a handle, so its destructor has nothing to close.
Database::Database(Database&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)), cache_(std::move(other.cache_)) {}

Database& Database::operator=(Database&& other) noexcept {
  if (this != &other) {
    Close();
    db_ = std::exchange(other.db_, nullptr);
    cache_ = std::move(other.cache_);
  }
  return *this;
}

bool Database::Open(const std::string& path, bool create, std::string* error) {
  Close();
  // NOMUTEX leaves out SQLite's lock on the connection, so two threads must not use one Database
  // at the same time.
  const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) |
                    SQLITE_OPEN_NOMUTEX;
  if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
    // SQLite normally hands back a connection even when opening fails. It holds the message and
    // still has to be closed, so the text is copied before Close.
    if (error) *error = db_ ? sqlite3_errmsg(db_) : "out of memory";
    Close();
    return false;
  }
  sqlite3_extended_result_codes(db_, 1);
  return true;
}

void Database::Close() {
  // Cached statements are finalized before their connection closes. With close_v2, one from
  // Prepare that is still alive only delays the release.
  cache_.clear();
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

bool Database::Exec(std::string_view sql, std::string* error) {
  char* message = nullptr;
  // sqlite3_exec needs a terminated string, which a string_view does not promise.
  const std::string text(sql);
  if (sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &message) == SQLITE_OK) return true;
  if (error) *error = message ? message : sqlite3_errmsg(db_);
  sqlite3_free(message);
  return false;
}

Statement Database::Prepare(std::string_view sql) const { return Statement(db_, sql); }

// The key is the pointer, not the text, so pass literals: a buffer refilled with other SQL would
// get the old statement back. Two live handles for one literal share a statement, and taking the
// second resets the first.
Use Database::Cached(const char* sql) {
  std::unique_ptr<Statement>& s = cache_[sql];
  // A statement that failed to prepare is tried again at the next call.
  if (!s || !s->Valid()) s = std::make_unique<Statement>(db_, sql);
  s->Reset();
  return Use(s.get());
}
std::int64_t Database::LastInsertId() const { return sqlite3_last_insert_rowid(db_); }
int Database::Changes() const { return sqlite3_changes(db_); }
std::string Database::Error() const { return db_ ? sqlite3_errmsg(db_) : "not open"; }
int Database::ErrorCode() const { return db_ ? sqlite3_extended_errcode(db_) : SQLITE_MISUSE; }

Statement::Statement(sqlite3* db, std::string_view sql) : db_(db) {
  // Only the first statement in sql is compiled; whatever follows it is ignored.
  if (sqlite3_prepare_v2(db, sql.data(), int(sql.size()), &stmt_, nullptr) != SQLITE_OK)
    stmt_ = nullptr;
}

Statement::~Statement() {
  if (stmt_) sqlite3_finalize(stmt_);
}

Statement::Statement(Statement&& o) noexcept
    : db_(o.db_), stmt_(std::exchange(o.stmt_, nullptr)), done_(o.done_) {}

Statement& Statement::operator=(Statement&& o) noexcept {
  if (this != &o) {
    if (stmt_) sqlite3_finalize(stmt_);
    db_ = o.db_;
    stmt_ = std::exchange(o.stmt_, nullptr);
    done_ = o.done_;
  }
  return *this;
}

Statement& Statement::Bind(int i, std::int64_t v) {
  if (stmt_) sqlite3_bind_int64(stmt_, i, v);
  return *this;
}
Statement& Statement::Bind(int i, std::string_view text) {
  // TRANSIENT makes SQLite copy the text, so the caller's string may go before the statement runs.
  if (stmt_) sqlite3_bind_text(stmt_, i, text.data(), int(text.size()), SQLITE_TRANSIENT);
  return *this;
}
Statement& Statement::Bind(int i, std::span<const std::uint8_t> blob) {
  if (stmt_) sqlite3_bind_blob(stmt_, i, blob.data(), int(blob.size()), SQLITE_TRANSIENT);
  return *this;
}
Statement& Statement::BindNull(int i) {
  if (stmt_) sqlite3_bind_null(stmt_, i);
  return *this;
}

bool Statement::Step() {
  // Cleared first, so that after a false return done_ is true only when SQLite reported the end.
  done_ = false;
  if (!stmt_) return false;
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  done_ = rc == SQLITE_DONE;
  return false;
}

bool Statement::Run() {
  while (Step()) {
  }
  // Any rows were stepped over and dropped. An unprepared statement gives false here, since Step
  // never sets done_ for it.
  const bool ok = done_;
  Reset();
  return ok;
}

void Statement::Reset() {
  if (!stmt_) return;
  sqlite3_reset(stmt_);
  // sqlite3_reset keeps the bindings. Clearing them makes a parameter left unbound next time NULL,
  // not the last caller's value.
  sqlite3_clear_bindings(stmt_);
}

std::int64_t Statement::Int(int col) const { return sqlite3_column_int64(stmt_, col); }
std::string Statement::Text(int col) const {
  const auto* p = sqlite3_column_text(stmt_, col);
  // A NULL column becomes an empty string. The text is fetched before its size, because fetching
  // may convert the value and change its length.
  return p ? std::string(reinterpret_cast<const char*>(p), std::size_t(sqlite3_column_bytes(stmt_, col)))
           : std::string();
}
// The bytes belong to SQLite and last only until the next Step or Reset; use Blob to keep them.
std::span<const std::uint8_t> Statement::BlobView(int col) const {
  const auto* p = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt_, col));
  return {p, p ? std::size_t(sqlite3_column_bytes(stmt_, col)) : 0};
}
std::vector<std::uint8_t> Statement::Blob(int col) const {
  const auto v = BlobView(col);
  return {v.begin(), v.end()};
}
bool Statement::IsNull(int col) const { return sqlite3_column_type(stmt_, col) == SQLITE_NULL; }

Transaction::Transaction(Database& db, bool immediate) : db_(db) {
  // IMMEDIATE asks for the write lock now, so a database busy with another writer fails here and
  // not halfway through the changes.
  open_ = db_.Exec(immediate ? "BEGIN IMMEDIATE" : "BEGIN");
}

Transaction::~Transaction() {
  if (open_) db_.Exec("ROLLBACK");
}

bool Transaction::Commit(std::string* error) {
  if (!open_) {
    if (error) *error = db_.Error();
    return false;
  }
  if (!db_.Exec("COMMIT", error)) return false;  // still open: the destructor rolls back
  open_ = false;
  return true;
}

}  // namespace qs::db
