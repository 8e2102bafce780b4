// The catalogue's schema, one migration per version, and the rules for opening a file:
// newer refused, older copied then migrated, damaged never written.
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "catalogue/Catalogue.h"

namespace qs::catalogue {

namespace {

// Migration k takes the schema from version k to k + 1.
constexpr const char* kMigrations[] = {
    // 0 -> 1: sources, records, occurrences and the samples programs play. The bytes
    // live apart from the records so that filters scan narrow rows.
    R"sql(
CREATE TABLE sources (
  id INTEGER PRIMARY KEY,
  path TEXT UNIQUE,            -- NULL for a bank got from the QS
  label TEXT NOT NULL,         -- the path, or "got from the QS on <date>"
  size INTEGER NOT NULL DEFAULT 0,
  mtime INTEGER NOT NULL DEFAULT 0,
  hash TEXT NOT NULL DEFAULT '',
  imported TEXT NOT NULL);
CREATE TABLE records (
  id INTEGER PRIMARY KEY,
  kind INTEGER NOT NULL,
  fingerprint INTEGER NOT NULL,
  name TEXT NOT NULL,
  drum INTEGER NOT NULL DEFAULT 0,
  category TEXT NOT NULL DEFAULT '',
  config INTEGER,              -- effect configuration: an effect's, or a program's effect's
  effect_id INTEGER,           -- the effect a program first came with
  occurrences INTEGER NOT NULL DEFAULT 0);
CREATE INDEX records_fingerprint ON records(kind, fingerprint);
CREATE INDEX records_name ON records(name COLLATE NOCASE, id);
CREATE TABLE record_bytes (record_id INTEGER PRIMARY KEY, bytes BLOB NOT NULL);
CREATE TABLE occurrences (
  id INTEGER PRIMARY KEY,
  source_id INTEGER NOT NULL,
  kind INTEGER NOT NULL,
  slot INTEGER NOT NULL,
  record_id INTEGER NOT NULL,
  effect_id INTEGER,
  name TEXT NOT NULL);
CREATE INDEX occurrences_record ON occurrences(record_id);
CREATE INDEX occurrences_source ON occurrences(source_id);
CREATE TABLE record_samples (record_id INTEGER NOT NULL, drum INTEGER NOT NULL,
  grp INTEGER NOT NULL, number INTEGER NOT NULL);
CREATE INDEX record_samples_sample ON record_samples(drum, grp, number);
)sql",
    // 1 -> 2: the musician's data and full-text search over names, tags and notes.
    R"sql(
ALTER TABLE records ADD COLUMN favourite INTEGER NOT NULL DEFAULT 0;
ALTER TABLE records ADD COLUMN rating INTEGER NOT NULL DEFAULT 0;
ALTER TABLE records ADD COLUMN note TEXT NOT NULL DEFAULT '';
ALTER TABLE records ADD COLUMN user_category TEXT;
CREATE INDEX records_category ON records(category);
CREATE INDEX records_rating ON records(rating);
CREATE TABLE tags (record_id INTEGER NOT NULL, tag TEXT NOT NULL COLLATE NOCASE,
  PRIMARY KEY (record_id, tag)) WITHOUT ROWID;
CREATE INDEX tags_tag ON tags(tag);
CREATE TABLE record_names (record_id INTEGER NOT NULL, name TEXT NOT NULL,
  PRIMARY KEY (record_id, name)) WITHOUT ROWID;
INSERT OR IGNORE INTO record_names SELECT record_id, name FROM occurrences ORDER BY id;
CREATE VIRTUAL TABLE search USING fts5(names, tags, note, tokenize = 'trigram');
INSERT INTO search(rowid, names, tags, note)
  SELECT r.id, (SELECT group_concat(name, char(10)) FROM record_names n WHERE n.record_id = r.id),
         '', '' FROM records r;
)sql",
    // 2 -> 3: an index for each order the window sorts by, so that a sorted search
    // walks an index instead of sorting; the category's also serves its filter.
    R"sql(
DROP INDEX records_category;
DROP INDEX records_rating;
CREATE INDEX records_by_kind ON records(kind, name COLLATE NOCASE, id);
CREATE INDEX records_by_category ON records(coalesce(user_category, category) COLLATE NOCASE,
  name COLLATE NOCASE, id);
CREATE INDEX records_by_rating ON records(rating, name COLLATE NOCASE, id);
CREATE INDEX records_by_favourite ON records(favourite, name COLLATE NOCASE, id);
CREATE INDEX records_by_occurrences ON records(occurrences, name COLLATE NOCASE, id);
)sql",
};
static_assert(std::size(kMigrations) == Catalogue::kSchemaVersion);

constexpr char kSqliteMagic[] = "SQLite format 3";

// True when the file starts as an SQLite database does, or is empty.
bool LooksLikeSqlite(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  char head[16] = {};
  in.read(head, sizeof head);
  if (in.gcount() == 0) return true;
  return in.gcount() == 16 && std::memcmp(head, kSqliteMagic, sizeof kSqliteMagic) == 0;
}

constexpr int kBusyMs = 10000;

// Turning the journal into a write-ahead log needs the file to itself, and SQLite does
// not wait on the busy timeout for it: a second process opening the catalogue at the
// same moment gets "database is locked" at once. So it is tried again for as long as
// any other statement would wait.
bool Configure(db::Database& db, std::string* error) {
  sqlite3_busy_timeout(db.Handle(), kBusyMs);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyMs);
  while (!db.Exec("PRAGMA journal_mode = WAL", error)) {
    if ((db.ErrorCode() & 0xff) != SQLITE_BUSY || std::chrono::steady_clock::now() > deadline)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return db.Exec("PRAGMA synchronous = NORMAL", error);
}

}  // namespace

namespace schema {

int Version(db::Database& db) {
  db::Statement s = db.Prepare("PRAGMA user_version");
  return s.Step() ? int(s.Int(0)) : -1;
}

bool Migrate(db::Database& db, int from, int to, std::string* error) {
  for (int v = from; v < to; ++v) {
    db::Transaction t(db);
    if (!t.Ok()) {
      if (error) *error = db.Error();
      return false;
    }
    // Another process may have made this step since the version was read.
    if (Version(db) > v) continue;
    if (!db.Exec(kMigrations[v], error)) return false;
    if (!db.Exec("PRAGMA user_version = " + std::to_string(v + 1), error)) return false;
    if (!t.Commit(error)) return false;
  }
  return true;
}

}  // namespace schema

std::string Catalogue::DefaultPath() {
  std::string base;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
    base = xdg;
  else if (const char* home = std::getenv("HOME"); home && *home)
    base = std::string(home) + "/.local/share";
  else
    base = ".";
  return base + "/tonaric/catalogue.sqlite";
}

OpenResult Catalogue::Open(const std::string& path) {
  db_.Close();
  path_ = path;
  OpenResult r;
  std::error_code ec;
  const bool exists = std::filesystem::exists(path, ec);
  if (!exists) {
    const auto folder = std::filesystem::path(path).parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
  } else if (!LooksLikeSqlite(path)) {
    r.status = OpenStatus::kCorrupt;
    r.message = path + " is not a Tonaric catalogue (or is damaged); it was left as it is.";
    return r;
  }

  // The version is read before anything may be written: a newer file stays untouched.
  int version = 0;
  if (exists) {
    db::Database probe;
    std::string why;
    if (!probe.Open(path, false, &why)) {
      r.message = "Cannot open the catalogue " + path + ": " + why;
      return r;
    }
    sqlite3_busy_timeout(probe.Handle(), kBusyMs);
    db::Statement s = probe.Prepare("SELECT count(*) FROM sqlite_master");
    const bool readable = s.Step();
    const int tables = readable ? int(s.Int(0)) : 0;
    const int code = probe.ErrorCode();
    s = db::Statement();
    if (!readable && (code & 0xff) != SQLITE_BUSY) {
      r.status = OpenStatus::kCorrupt;
      r.message = path + " is damaged (" + probe.Error() + "); it was left as it is.";
      return r;
    }
    version = schema::Version(probe);
    if (version < 0) {
      r.status = OpenStatus::kFailed;
      r.message = "Cannot read the catalogue " + path + " (" + probe.Error() +
                  "); it was left as it is.";
      return r;
    }
    if (version > kSchemaVersion) {
      r.status = OpenStatus::kNewer;
      r.message = path + " was made by a newer Tonaric (catalogue version " + std::to_string(version) +
                  "; this one reads up to " + std::to_string(kSchemaVersion) +
                  "). It was left as it is.";
      return r;
    }
    if (version == 0 && tables > 0) {
      r.status = OpenStatus::kCorrupt;
      r.message = path + " is an SQLite file but not a Tonaric catalogue; it was left as it is.";
      return r;
    }
    if (version > 0 && version < kSchemaVersion) {
      // A consistent copy (the write-ahead log included) before the migration touches it.
      r.backup = path + ".v" + std::to_string(version) + ".bak";
      std::filesystem::remove(r.backup, ec);
      db::Statement copy = probe.Prepare("VACUUM INTO ?");
      copy.Bind(1, r.backup);
      if (!copy.Run()) {
        r.status = OpenStatus::kFailed;
        r.message = "Could not keep a copy of " + path + " before bringing it up to date (" +
                    probe.Error() + "); it was left as it is.";
        return r;
      }
    }
  }

  std::string why;
  if (!db_.Open(path, true, &why)) {
    r.message = "Cannot open the catalogue " + path + ": " + why;
    return r;
  }
  if (!Configure(db_, &why) || !schema::Migrate(db_, version, kSchemaVersion, &why)) {
    db_.Close();
    r.status = OpenStatus::kFailed;
    r.message = "Cannot set up the catalogue " + path + ": " + why;
    return r;
  }
  r.status = OpenStatus::kOk;
  return r;
}

int Catalogue::SchemaVersion() { return schema::Version(db_); }

}  // namespace qs::catalogue
