/*
 * Reads bank files, or messages already received, and stores them in SQLite as sources, distinct
 * records and the places where each record occurs. A file goes through ImportFile, which skips it
 * on an equal size and time, then ImportBytes, which compares the content hash and clears what a
 * changed file held, then StoreMessages. That hands every sound to StoreRecord, which reuses a
 * record equal but for its name, and notes the place through AddOccurrence, which refreshes the
 * search text on a new name. The helpers from StoreMessages down open no transaction of their own:
 * they count on the caller's and report failure through error_.
 */
#include "catalogue/Catalogue.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>

#include "data/Constante.h"
#include "library/core/FileAccess.h"

namespace qs::catalogue {

namespace {

// Both formats used here give 20 characters ("2031-05-06 07:08 UTC"), so 32 bytes hold them with
// the closing null; a longer format needs a larger buffer. gmtime_r fills the local tm instead of
// the C library's shared one.
std::string UtcNow(const char* format) {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
  gmtime_r(&now, &tm);
  char text[32];
  std::strftime(text, sizeof text, format, &tm);
  return text;
}

}  // namespace

Catalogue::Catalogue() = default;
Catalogue::~Catalogue() = default;

bool Catalogue::IsOpen() const { return db_.IsOpen(); }

// Takes the database's error text as it stands at the call, so call it straight after the
// statement that failed. It returns false so that a bool method can end with "return Fail(...)";
// StoreRecord discards that and returns 0.
bool Catalogue::Fail(const std::string& what) {
  error_ = what + ": " + db_.Error();
  return false;
}

std::vector<std::string> Catalogue::FilesUnder(const std::vector<std::string>& paths) {
  std::vector<std::string> files;
  namespace fs = std::filesystem;
  for (const std::string& p : paths) {
    std::error_code ec;
    // A path that is no folder is passed on even when nothing exists there, so that ImportFile
    // gives a report on it instead of the name vanishing silently.
    if (!fs::is_directory(p, ec)) {
      files.push_back(p);
      continue;
    }
    std::vector<std::string> found;
    for (auto it = fs::recursive_directory_iterator(p, fs::directory_options::skip_permission_denied, ec);
         it != fs::recursive_directory_iterator(); it.increment(ec)) {
      if (ec) break;
      if (it->is_regular_file(ec)) found.push_back(it->path().string());
    }
    // Directory iteration has no defined order, so each folder's files are sorted by full path.
    // Sorting per folder keeps the order in which the paths were given.
    std::sort(found.begin(), found.end());
    files.insert(files.end(), found.begin(), found.end());
  }
  return files;
}

std::vector<ImportReport> Catalogue::Import(const std::vector<std::string>& paths,
                                            const Progress& progress,
                                            const std::atomic<bool>* cancel) {
  const std::vector<std::string> files = FilesUnder(paths);
  std::vector<ImportReport> reports;
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (cancel && cancel->load()) break;
    if (progress) progress(int(i), int(files.size()), files[i]);
    reports.push_back(ImportFile(files[i]));
  }
  // The closing call has an empty path and counts the files actually handled: cancelled after 3 of
  // 10, it tells (3, 10, "").
  if (progress) progress(int(reports.size()), int(files.size()), {});
  return reports;
}

ImportReport Catalogue::ImportFile(const std::string& given) {
  // One file is one source however it is named (relative, through a link).
  std::error_code ec;
  std::string path = std::filesystem::weakly_canonical(std::filesystem::absolute(given, ec), ec).string();
  // When the path cannot be resolved the name is used as given, and the stat below decides whether
  // the file can be read.
  if (ec || path.empty()) path = given;
  ImportReport report;
  report.path = path;
  struct stat st{};
  // The stamp is taken before the contents are read. If the file is rewritten in between, the
  // older stamp is stored, the next import sees a difference and reads the file again.
  if (::stat(path.c_str(), &st) != 0) {
    report.reason = "cannot read it";
    return report;
  }
  const std::int64_t size = st.st_size;
  // Whole nanoseconds in one integer, so two writes within a second still differ: 5 s and 20 ns
  // give 5000000020.
  const std::int64_t mtime = std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  {
    db::Use s = db_.Cached("SELECT size, mtime FROM sources WHERE path = ?");
    s->Bind(1, path);
    // Equal size and time end the import without opening the file; if either differs, ImportBytes
    // decides by the hash.
    if (s->Step() && s->Int(0) == size && s->Int(1) == mtime) {
      report.status = ImportStatus::kUnchanged;
      return report;
    }
  }
  std::vector<std::uint8_t> bytes;
  std::string why;
  // The failing cases set only the reason, as a new report's status is already kFailed.
  switch (ReadWholeFile(path, kMaxBankFileBytes, &bytes, &why)) {
    case ReadResult::kOk: break;
    case ReadResult::kFolder: report.reason = "it is a folder"; return report;
    case ReadResult::kTooLarge: report.reason = "it is too large to be a bank file"; return report;
    case ReadResult::kCannotRead: report.reason = "cannot read it: " + why; return report;
  }
  return ImportBytes(path, path, std::move(bytes), size, mtime);
}

ImportReport Catalogue::ImportReceived(const std::vector<BankMessage>& messages, const std::string& date) {
  ImportReport report;
  report.path = "got from the QS on " + (date.empty() ? UtcNow("%Y-%m-%d %H:%M UTC") : date);
  db::Transaction t(db_);
  if (!t.Ok()) {
    report.reason = db_.Error();
    return report;
  }
  // The path is NULL, which no "path = ?" lookup matches, so each bank received becomes a source
  // of its own and never replaces an earlier one.
  db::Use s = db_.Cached("INSERT INTO sources(path, label, imported) VALUES (NULL, ?, ?)");
  s->Bind(1, report.path).Bind(2, UtcNow("%Y-%m-%dT%H:%M:%SZ"));
  if (!s->Run() || !StoreMessages(db_.LastInsertId(), messages, report) || !t.Commit(&report.reason)) {
    if (report.reason.empty()) report.reason = error_;
    report.status = ImportStatus::kFailed;
    return report;
  }
  report.status = ImportStatus::kAdded;
  return report;
}

ImportReport Catalogue::ImportBytes(const std::string& path, const std::string& label,
                                    std::vector<std::uint8_t> bytes, std::int64_t size,
                                    std::int64_t mtime) {
  ImportReport report;
  report.path = path;
  const std::string hash = HexHash(Hash64(bytes));
  BankRead read = ReadBankFileCounted(bytes.data(), bytes.size());
  report.records = int(read.messages.size());
  // With nothing read, every stray byte is told; else only more than a few.
  report.reason = SkipsText(read.skipped, read.messages.empty() ? 0 : kFewStrayBytes);
  // Returns before the transaction opens, so a file without records changes nothing in the
  // catalogue.
  if (read.messages.empty()) {
    report.status = ImportStatus::kNothingRead;
    if (report.reason.empty()) report.reason = "it holds no QS record";
    return report;
  }

  // Opened before the source is looked up, so that the lookup and the writes that rest on it
  // belong together. Every return before Commit leaves the work uncommitted.
  db::Transaction t(db_);
  if (!t.Ok()) {
    report.reason = "the catalogue is busy or cannot be written: " + db_.Error();
    return report;
  }
  std::int64_t source = 0;
  {
    bool same = false;
    {
      db::Use s = db_.Cached("SELECT id, hash FROM sources WHERE path = ?");
      s->Bind(1, path);
      if (s->Step()) {
        source = s->Int(0);
        same = s->Text(1) == hash;
      }
    }
    // 0 means that the path has no source yet. Size and time are written here for touched and
    // changed files alike, which is why kUpdate leaves them out.
    if (source) {
      db::Use u = db_.Cached("UPDATE sources SET size = ?, mtime = ? WHERE id = ?");
      u->Bind(1, size).Bind(2, mtime).Bind(3, source);
      if (!u->Run()) return report.reason = db_.Error(), report;
      if (same) {
        // Touched but not changed: only the time is new.
        if (!t.Commit(&report.reason)) return report;
        report.status = ImportStatus::kUnchanged;
        // Drops the text about skipped bytes, which would otherwise be told again for contents
        // already imported.
        report.reason.clear();
        return report;
      }
      // Changed: what it held before goes, the records stay for the other files.
      db::Use dec = db_.Cached(
          "UPDATE records SET occurrences = occurrences - "
          "(SELECT count(*) FROM occurrences o WHERE o.record_id = records.id AND o.source_id = ?1) "
          "WHERE id IN (SELECT record_id FROM occurrences WHERE source_id = ?1)");
      // Must run before the DELETE, as it counts the very rows that one removes. A record with 5
      // occurrences, 2 of them in this source, goes down to 3.
      dec->Bind(1, source);
      db::Use del = db_.Cached("DELETE FROM occurrences WHERE source_id = ?");
      del->Bind(1, source);
      if (!dec->Run() || !del->Run()) return report.reason = db_.Error(), report;
    }
  }
  static constexpr const char* kUpdate = "UPDATE sources SET hash = ?, imported = ?, label = ? WHERE id = ?";
  static constexpr const char* kInsert =
      "INSERT INTO sources(hash, imported, label, path, size, mtime) VALUES (?, ?, ?, ?, ?, ?)";
  // Both statements start with hash, imported and label, so the first three binds serve either;
  // keep that order when changing one of them.
  db::Use s = db_.Cached(source ? kUpdate : kInsert);
  s->Bind(1, hash).Bind(2, UtcNow("%Y-%m-%dT%H:%M:%SZ")).Bind(3, label);
  if (source)
    s->Bind(4, source);
  else
    s->Bind(4, path).Bind(5, size).Bind(6, mtime);
  if (!s->Run()) return report.reason = db_.Error(), report;
  if (!source) source = db_.LastInsertId();
  // The reason may already tell of skipped bytes. StoreMessages leaves it alone and puts its error
  // in error_, so a reason still equal to this copy is replaced by error_, while a text set by
  // Commit is kept.
  std::string skipped = report.reason;
  if (!StoreMessages(source, std::move(read.messages), report) || !t.Commit(&report.reason)) {
    if (report.reason.empty() || report.reason == skipped) report.reason = error_;
    report.status = ImportStatus::kFailed;
    report.newRecords = 0;
    return report;
  }
  report.status = ImportStatus::kAdded;
  return report;
}

// Slots are the positions in the arranged lists, and an entry with neither program nor effect
// still uses up its number. On false the caller must not commit, since part of the bank may be
// written already.
bool Catalogue::StoreMessages(std::int64_t source, std::vector<BankMessage> messages, ImportReport& report) {
  report.records = int(messages.size());
  BankLists lists = ArrangeBank(std::move(messages));
  bool isNew = false;
  // Returns 0 on failure. isNew is shared by all calls and tells only about the latest one.
  auto store = [&](Kind kind, const std::vector<std::uint8_t>& bytes) -> std::int64_t {
    const std::int64_t id = StoreRecord(kind, bytes, RecordName(kind, bytes), &isNew);
    if (isNew) ++report.newRecords;
    return id;
  };
  for (std::size_t i = 0; i < lists.programs.size(); ++i) {
    const BankItem& item = lists.programs[i];
    std::optional<std::int64_t> effect;
    if (item.effect) {
      const std::int64_t e = store(Kind::Effect, *item.effect);
      if (e == 0) return false;
      effect = e;
    }
    if (item.program) {
      const std::int64_t p = store(Kind::Program, *item.program);
      // The effect goes into the program's own occurrence row. It gets a row, and a rise in its
      // count, only when its slot has no program.
      if (p == 0 || !AddOccurrence(source, Kind::Program, int(i), p, effect,
                                   RecordName(Kind::Program, *item.program)))
        return false;
      // isNew speaks of the program here, as it was stored after the effect. Only a new program
      // takes over the effect and its configuration; if it turns up later with another effect,
      // just that occurrence names the other one.
      if (isNew && effect) {
        db::Use u = db_.Cached(
            "UPDATE records SET effect_id = ?1, config = (SELECT config FROM records WHERE id = ?1) "
            "WHERE id = ?2");
        u->Bind(1, *effect).Bind(2, p);
        if (!u->Run()) return Fail("storing a program's effect");
      }
    } else if (effect &&
               !AddOccurrence(source, Kind::Effect, int(i), *effect, std::nullopt,
                              RecordName(Kind::Effect, *item.effect))) {
      return false;
    }
  }
  for (std::size_t i = 0; i < lists.mixes.size(); ++i) {
    const std::int64_t m = store(Kind::Mix, lists.mixes[i]);
    if (m == 0 || !AddOccurrence(source, Kind::Mix, int(i), m, std::nullopt, RecordName(Kind::Mix, lists.mixes[i])))
      return false;
  }
  for (std::size_t i = 0; i < lists.globals.size(); ++i) {
    const std::int64_t g = store(Kind::Global, lists.globals[i]);
    if (g == 0 || !AddOccurrence(source, Kind::Global, int(i), g, std::nullopt,
                                 "Global " + std::to_string(i + 1)))
      return false;
  }
  return true;
}

// The fingerprint only narrows the search, since different contents may share a hash; the
// comparison without names decides. The number bound here must equal what Fingerprint stores in
// StoreRecord, or known records would be added again.
std::optional<std::int64_t> Catalogue::FindRecord(Kind kind, std::span<const std::uint8_t> record) {
  const std::vector<std::uint8_t> body = WithoutName(kind, record);
  db::Use s = db_.Cached(
      "SELECT r.id, b.bytes FROM records r JOIN record_bytes b ON b.record_id = r.id "
      "WHERE r.kind = ? AND r.fingerprint = ?");
  s->Bind(1, int(kind)).Bind(2, std::int64_t(Hash64(body)));
  while (s->Step()) {
    const auto bytes = s->BlobView(1);
    if (WithoutName(kind, bytes) == body) return s->Int(0);
  }
  return std::nullopt;
}

// Returns the record's id, or 0 with error_ set. A record already known keeps its first name and
// bytes; the name it has in this place is left to AddOccurrence.
std::int64_t Catalogue::StoreRecord(Kind kind, std::span<const std::uint8_t> bytes,
                                    const std::string& name, bool* isNew) {
  *isNew = false;
  if (const auto id = FindRecord(kind, bytes)) return *id;
  *isNew = true;
  ProgramFacts facts;
  std::optional<int> config;
  if (kind == Kind::Program) facts = ReadProgramFacts(bytes, name, lists_);
  // Only effects get a configuration here. A program's is copied from its effect by StoreMessages,
  // once both ids are known.
  if (kind == Kind::Effect) config = EffectConfigurationOf(bytes);
  db::Use s = db_.Cached(
      "INSERT INTO records(kind, fingerprint, name, drum, category, config) VALUES (?, ?, ?, ?, ?, ?)");
  s->Bind(1, int(kind)).Bind(2, Fingerprint(kind, bytes)).Bind(3, name).Bind(4, facts.drum ? 1 : 0);
  s->Bind(5, facts.category);
  if (config)
    s->Bind(6, *config);
  else
    s->BindNull(6);
  if (!s->Run()) return Fail("adding a record"), 0;
  const std::int64_t id = db_.LastInsertId();
  db::Use b = db_.Cached("INSERT INTO record_bytes(record_id, bytes) VALUES (?, ?)");
  b->Bind(1, id).Bind(2, bytes);
  // The search row shares the record's id and starts empty, because RefreshSearchText only updates
  // and would find no row otherwise.
  db::Use f = db_.Cached("INSERT INTO search(rowid, names, tags, note) VALUES (?, '', '', '')");
  f->Bind(1, id);
  if (!b->Run() || !f->Run()) return Fail("adding a record"), 0;
  db::Use smp = db_.Cached("INSERT INTO record_samples(record_id, drum, grp, number) VALUES (?, ?, ?, ?)");
  for (const SampleUse& use : facts.samples) {
    smp->Bind(1, id).Bind(2, use.drum ? 1 : 0).Bind(3, use.group).Bind(4, use.number);
    if (!smp->Run()) return Fail("adding a record's samples"), 0;
  }
  return id;
}

// Keeps the record's occurrences count in step with the rows: one more for each row added, so a
// record in two slots of one file counts twice. ImportBytes subtracts by the same measure.
bool Catalogue::AddOccurrence(std::int64_t source, Kind kind, int slot, std::int64_t record,
                              std::optional<std::int64_t> effect, const std::string& name) {
  db::Use s = db_.Cached(
      "INSERT INTO occurrences(source_id, kind, slot, record_id, effect_id, name) VALUES (?, ?, ?, ?, ?, ?)");
  s->Bind(1, source).Bind(2, int(kind)).Bind(3, slot).Bind(4, record).Bind(6, name);
  if (effect)
    s->Bind(5, *effect);
  else
    s->BindNull(5);
  db::Use c = db_.Cached("UPDATE records SET occurrences = occurrences + 1 WHERE id = ?");
  c->Bind(1, record);
  db::Use n = db_.Cached("INSERT OR IGNORE INTO record_names(record_id, name) VALUES (?, ?)");
  n->Bind(1, record).Bind(2, name);
  if (!s->Run() || !c->Run() || !n->Run()) return Fail("adding where a record occurs");
  // Changes tells of the last statement, so the name insert must stay last above. It is 0 when the
  // record already had this name, and the search text is then still right.
  if (db_.Changes() > 0 && !RefreshSearchText(record)) return false;
  return true;
}

// Rebuilds the whole row from the tables, one name or tag a line. group_concat gives NULL over no
// rows, hence the coalesce for tags; names needs none here, as AddOccurrence calls this after
// adding one.
bool Catalogue::RefreshSearchText(std::int64_t id) {
  db::Use s = db_.Cached(
      "UPDATE search SET "
      "names = (SELECT group_concat(name, char(10)) FROM record_names WHERE record_id = ?1), "
      "tags = (SELECT coalesce(group_concat(tag, char(10)), '') FROM tags WHERE record_id = ?1), "
      "note = (SELECT note FROM records WHERE id = ?1) WHERE rowid = ?1");
  s->Bind(1, id);
  return s->Run() || Fail("updating the search text");
}

}  // namespace qs::catalogue
