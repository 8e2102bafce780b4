#pragma once
// The catalogue of every sound the musician owns: an SQLite file that records each
// bank file imported (or bank got from the QS), each distinct record, where each
// record occurs and under which name, and the musician's own tags, favourites,
// ratings, notes and categories. Two processes may use one file at once (write-ahead
// log, busy time-out); each imported file is one transaction, so an interrupted import
// keeps every file finished before it. Standard library and SQLite only: the window,
// the command line and the tests share it.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "catalogue/CatalogueQuery.h"
#include "catalogue/RecordFacts.h"
#include "catalogue/Sqlite.h"
#include "library/core/BankFile.h"

namespace qs::catalogue {

enum class OpenStatus {
  kOk,
  kCannotOpen,  // no such folder, no permission
  kNewer,       // made by a newer Tonaric: refused, left as it is
  kCorrupt,     // not a catalogue or damaged: refused, never written
  kFailed,      // the migration or set-up failed; the file is as it was
};

struct OpenResult {
  OpenStatus status = OpenStatus::kCannotOpen;
  std::string message;  // for the musician; empty for kOk
  std::string backup;   // the copy kept before a migration, when one was made
  bool Ok() const { return status == OpenStatus::kOk; }
};

enum class ImportStatus { kAdded, kUnchanged, kNothingRead, kFailed };

struct ImportReport {
  std::string path;
  ImportStatus status = ImportStatus::kFailed;
  int records = 0;      // records the file holds
  int newRecords = 0;   // of them, not in the catalogue before
  std::string reason;   // what was skipped or why the file failed (the reader's report)
};

struct Row {
  std::int64_t id = 0;
  Kind kind = Kind::Program;
  std::string name;
  bool drum = false;
  std::string category;  // in force: the musician's when set, else the automatic one
  bool categoryByUser = false;
  bool favourite = false;
  int rating = 0;
  int occurrences = 0;
  std::string tags;      // comma-separated, sorted
  std::string note;
  std::optional<int> effectConfiguration;
};

struct Occurrence {
  std::string source;  // the file's path, or "got from the QS on <date>"
  int slot = 0;
  std::string name;
  bool asEffectOf = false;  // an effect there as the effect of the program named name
};

struct Details {
  Row row;
  std::vector<Occurrence> occurrences;
  std::vector<std::string> names;    // distinct, in the order first seen
  int files = 0;                     // distinct sources
  std::vector<std::string> samples;  // the sample names a program plays
  // "in 6 files, as 'Grand Pno', 'GrandPiano2'"
  std::string Summary() const;
};

// A record of the library's to look for: its kind and its bytes (an empty span is
// skipped).
struct Sound {
  Kind kind = Kind::Program;
  std::span<const std::uint8_t> record;
};

// Where the catalogue holds one of those sounds, whatever its name there.
struct Elsewhere {
  std::size_t index = 0;  // of the sound asked about
  std::int64_t id = 0;
  std::vector<Occurrence> places;  // in the order added
  int files = 0;                   // distinct sources
  // "in 2 files: a.syx slot 3 as 'Grand Pno', b.syx slot 10 with 'Grand Pno'" (an
  // effect with that program), at most `most` places named, then "and N more".
  std::string Summary(std::size_t most = 3) const;
};

struct Stats {
  int sources = 0;
  int records[4] = {};  // by Kind
  int occurrences = 0;
};

struct SimilarRow {
  std::int64_t id = 0;
  int differing = 0;                  // layout fields that differ
  std::vector<std::string> firstFields;  // the first few of them ("Sound 1 / Filter / Frequency")
};

class Catalogue {
 public:
  // The newest schema this build reads and writes.
  static constexpr int kSchemaVersion = 3;

  Catalogue();
  ~Catalogue();
  Catalogue(const Catalogue&) = delete;
  Catalogue& operator=(const Catalogue&) = delete;

  // ~/.local/share/tonaric/catalogue.sqlite (XDG_DATA_HOME when set).
  static std::string DefaultPath();

  // Opens path, making it (and its folder) when missing. A catalogue of an older schema
  // is copied beside itself ("<path>.v<N>.bak") and then migrated; one of a newer
  // schema, or a file that is not a catalogue, is refused and left untouched.
  OpenResult Open(const std::string& path);
  // The same for a catalogue that is there already: a missing file is kCannotOpen and
  // nothing is made.
  OpenResult OpenExisting(const std::string& path);
  bool IsOpen() const;
  const std::string& Path() const { return path_; }
  int SchemaVersion();

  // The sample lists that name groups for categories and sample filters.
  void SetSampleLists(SampleLists lists) { lists_ = std::move(lists); }
  const SampleLists& Lists() const { return lists_; }

  // One file: skipped when its path was imported with the same size, time and
  // contents; a changed file replaces what it held before. One transaction.
  ImportReport ImportFile(const std::string& path);
  // Files and folders (folders recursively, files in name order); progress is told
  // before each file (done, total, path) and cancel is read between files.
  using Progress = std::function<void(int done, int total, const std::string& path)>;
  std::vector<ImportReport> Import(const std::vector<std::string>& paths, const Progress& progress = {},
                                   const std::atomic<bool>* cancel = nullptr);
  // The files that Import would read, in order.
  static std::vector<std::string> FilesUnder(const std::vector<std::string>& paths);
  // A bank as received from the QS, recorded as "got from the QS on <date>".
  ImportReport ImportReceived(const std::vector<BankMessage>& messages, const std::string& date = {});

  // Ids of the matching records in the query's order.
  std::vector<std::int64_t> Find(const Query& query);
  int Count(const Query& query);
  std::vector<Row> Rows(std::span<const std::int64_t> ids);
  std::optional<Details> Detail(std::int64_t id);
  std::vector<std::uint8_t> Bytes(std::int64_t id);
  // The effect a program came with (in the first file that held it), if any.
  std::optional<std::int64_t> EffectOf(std::int64_t program);
  // The first file a record occurs in (empty when only got from the QS).
  std::string FirstFile(std::int64_t id);
  // Records with the same name-ignoring fingerprint as these bytes.
  std::optional<std::int64_t> FindRecord(Kind kind, std::span<const std::uint8_t> record);
  // Where each of these sounds occurs in the catalogue, for those it holds, in the
  // order asked; one read, so that a whole list is answered at once.
  std::vector<Elsewhere> WhereElse(std::span<const Sound> sounds);
  Stats GetStats();
  std::vector<std::string> Tags();
  std::vector<SimilarRow> Similar(std::int64_t program, int limit = 50);

  // The musician's data, on many records at once; each call is one transaction.
  bool SetFavourite(std::span<const std::int64_t> ids, bool favourite);
  bool SetRating(std::span<const std::int64_t> ids, int rating);
  bool AddTag(std::span<const std::int64_t> ids, const std::string& tag);
  bool RemoveTag(std::span<const std::int64_t> ids, const std::string& tag);
  bool SetNote(std::int64_t id, const std::string& note);
  // An empty category gives the records back their automatic one.
  bool SetCategory(std::span<const std::int64_t> ids, const std::string& category);

  // The records as one bank file, 128 programs a bank (programs with the effects they
  // came with, effects alone, mixes, global sets).
  std::vector<std::uint8_t> Export(std::span<const std::int64_t> ids);

  const std::string& LastError() const { return error_; }

 private:
  friend class CatalogueTestAccess;
  struct Source;
  ImportReport ImportBytes(const std::string& path, const std::string& label,
                           std::vector<std::uint8_t> bytes, std::int64_t size, std::int64_t mtime);
  bool StoreMessages(std::int64_t source, std::vector<BankMessage> messages, ImportReport& report);
  std::int64_t StoreRecord(Kind kind, std::span<const std::uint8_t> bytes, const std::string& name,
                           bool* isNew);
  bool AddOccurrence(std::int64_t source, Kind kind, int slot, std::int64_t record,
                     std::optional<std::int64_t> effect, const std::string& name);
  bool RefreshSearchText(std::int64_t id);
  bool Fail(const std::string& what);

  db::Database db_;
  std::string path_;
  SampleLists lists_;
  std::string error_;
};

// Opening the schema; in CatalogueSchema.cpp.
namespace schema {
// Brings db from version `from` to `to`, one migration at a time.
bool Migrate(db::Database& db, int from, int to, std::string* error);
int Version(db::Database& db);
}  // namespace schema

}  // namespace qs::catalogue
