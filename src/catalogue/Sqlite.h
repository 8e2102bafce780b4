#pragma once
// A thin owner of an SQLite connection and its prepared statements, so that no
// handle leaks on an early return and every failure carries SQLite's own message.
// Standard library and the SQLite C API only.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace qs::db {

class Statement;
class Use;

class Database {
 public:
  Database() = default;
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;
  Database(Database&& other) noexcept;
  Database& operator=(Database&& other) noexcept;

  // Opens (and with create, makes) path. False with *error when it cannot be opened.
  bool Open(const std::string& path, bool create, std::string* error);
  void Close();
  bool IsOpen() const { return db_ != nullptr; }

  // Runs statements without results. False with *error (when given).
  bool Exec(std::string_view sql, std::string* error = nullptr);
  Statement Prepare(std::string_view sql) const;
  // A statement prepared once and kept while the database is open, keyed by the
  // address of its text (a literal); reset when the returned handle goes.
  Use Cached(const char* sql);

  std::int64_t LastInsertId() const;
  int Changes() const;
  std::string Error() const;
  int ErrorCode() const;  // the extended result code of the last failure
  sqlite3* Handle() const { return db_; }

 private:
  sqlite3* db_ = nullptr;
  std::unordered_map<const char*, std::unique_ptr<Statement>> cache_;
};

// One prepared statement; parameters are numbered from 1, columns from 0.
class Statement {
 public:
  Statement() = default;
  Statement(sqlite3* db, std::string_view sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  Statement(Statement&& other) noexcept;
  Statement& operator=(Statement&& other) noexcept;

  bool Valid() const { return stmt_ != nullptr; }
  Statement& Bind(int i, std::int64_t v);
  Statement& Bind(int i, int v) { return Bind(i, std::int64_t(v)); }
  Statement& Bind(int i, std::string_view text);
  Statement& Bind(int i, std::span<const std::uint8_t> blob);
  Statement& BindNull(int i);

  // Steps once: true while a row is there. Done() tells a finished statement from a
  // failed one after Step() returned false.
  bool Step();
  bool Done() const { return done_; }
  // Steps to the end; true when no step failed.
  bool Run();
  void Reset();

  std::int64_t Int(int col) const;
  std::string Text(int col) const;
  std::vector<std::uint8_t> Blob(int col) const;
  std::span<const std::uint8_t> BlobView(int col) const;
  bool IsNull(int col) const;

 private:
  sqlite3* db_ = nullptr;
  sqlite3_stmt* stmt_ = nullptr;
  bool done_ = false;
};

// A cached statement in use: reset (its bindings cleared) when it goes, so that no
// read stays open between calls.
class Use {
 public:
  explicit Use(Statement* s) : s_(s) {}
  ~Use() { s_->Reset(); }
  Use(const Use&) = delete;
  Use& operator=(const Use&) = delete;
  Statement* operator->() const { return s_; }
  Statement& operator*() const { return *s_; }

 private:
  Statement* s_;
};

// A transaction that rolls back unless committed.
class Transaction {
 public:
  explicit Transaction(Database& db, bool immediate = true);
  ~Transaction();
  bool Ok() const { return open_; }
  bool Commit(std::string* error = nullptr);

 private:
  Database& db_;
  bool open_ = false;
};

}  // namespace qs::db
