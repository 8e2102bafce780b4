// Finding records, reading their rows and details, and exporting them.
#include <algorithm>
#include <unordered_map>

#include "catalogue/Catalogue.h"

namespace qs::catalogue {

namespace {

// A phrase for FTS5: the word in double quotes, its own quotes doubled.
std::string Phrase(const std::string& word) {
  // Inside the quotes FTS5 reads operators and punctuation as plain text. The word a"b becomes
  // "a""b".
  std::string out = "\"";
  for (char c : word) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

// Makes a substring pattern in which the word's own wildcards are literal: 50% becomes %50\%%. It
// works only in a LIKE that has ESCAPE '\', as the clauses in BuildWhere do.
std::string LikePattern(const std::string& word) {
  std::string out = "%";
  for (char c : word) {
    if (c == '%' || c == '_' || c == '\\') out += '\\';
    out += c;
  }
  return out + "%";
}

// The terms of each order; a descending order reverses every term, so that the
// order's index is walked backwards instead of sorting.
const char* OrderBy(SortBy sort) {
  // Each $ stands for a direction that Find fills in. Every order ends in r.id, which is unique,
  // so records with equal names keep a fixed order. The terms and collations have to match the
  // indexes in the schema, or SQLite must sort the rows itself.
  switch (sort) {
    case SortBy::Name: return "r.name COLLATE NOCASE $, r.id $";
    case SortBy::Kind: return "r.kind $, r.name COLLATE NOCASE $, r.id $";
    case SortBy::Category:
      return "coalesce(r.user_category, r.category) COLLATE NOCASE $, r.name COLLATE NOCASE $, r.id $";
    case SortBy::Rating: return "r.rating $, r.name COLLATE NOCASE $, r.id $";
    case SortBy::Favourite: return "r.favourite $, r.name COLLATE NOCASE $, r.id $";
    case SortBy::Occurrences: return "r.occurrences $, r.name COLLATE NOCASE $, r.id $";
    case SortBy::Added: return "r.id $";
  }
  return "r.id $";
}

// The WHERE clause of a query and the texts bound to its parameters, in order.
struct Where {
  // Empty when the query filters nothing; otherwise it starts with " WHERE ", so it can be
  // appended directly to the FROM clause.
  std::string sql;
  std::vector<std::string> texts;
  bool impossible = false;  // a sample name that no list knows
};

// Each filter adds one clause and all of them must hold. Text from the user goes in through param,
// while numbers are written into the SQL. Find and Count both use the result, so the records they
// select follow the same rules.
Where BuildWhere(const Query& q, const SampleLists& lists) {
  Where w;
  // Clauses are joined without parentheses, so one with an OR at its top level would have to bring
  // its own.
  auto add = [&w](const std::string& clause) { w.sql += (w.sql.empty() ? " WHERE " : " AND ") + clause; };
  // Numbered parameters, so that one text serves the three columns it is looked for in.
  auto param = [&w](const std::string& text) {
    // The text is stored before the size is read, so the first is ?1, the numbering SQLite binds
    // by.
    w.texts.push_back(text);
    return "?" + std::to_string(w.texts.size());
  };
  // Words of three characters or more go through the trigram index; shorter ones
  // are looked for as substrings.
  std::string match;
  for (const std::string& word : q.words) {
    if (word.size() >= 3) {
      // FTS5 takes phrases side by side as AND, so "grand" "live" finds a record with one in its
      // name and the other in a tag.
      match += (match.empty() ? "" : " ") + Phrase(word);
      continue;
    }
    const std::string p = param(LikePattern(word));
    add("r.id IN (SELECT rowid FROM search WHERE names LIKE " + p + " ESCAPE '\\' OR tags LIKE " + p +
        " ESCAPE '\\' OR note LIKE " + p + " ESCAPE '\\')");
  }
  if (!match.empty()) add("r.id IN (SELECT rowid FROM search WHERE search MATCH " + param(match) + ")");
  if (q.kind) add("r.kind = " + std::to_string(int(*q.kind)));
  // Asking for drum or keyboard also restricts the kind, so together with another kind nothing
  // matches. The literal 0 has to stay the stored number of the program kind.
  if (q.drum) add(std::string("r.kind = 0 AND r.drum = ") + (*q.drum ? "1" : "0"));
  // The expression and collation are those of the records_by_category index, which lets the index
  // serve this filter.
  if (!q.category.empty()) add("coalesce(r.user_category, r.category) = " + param(q.category) + " COLLATE NOCASE");
  // The tag column is declared NOCASE, so this comparison ignores case without saying so.
  if (!q.tag.empty()) add("r.id IN (SELECT record_id FROM tags WHERE tag = " + param(q.tag) + ")");
  if (q.favourite) add("r.favourite = 1");
  if (q.minRating > 0) add("r.rating >= " + std::to_string(q.minRating));
  if (!q.source.empty())
    add("r.id IN (SELECT o.record_id FROM occurrences o JOIN sources s ON s.id = o.source_id "
        "WHERE s.label LIKE " + param(LikePattern(q.source)) + " ESCAPE '\\')");
  if (!q.sample.empty()) {
    const std::vector<SampleUse> uses = lists.Find(q.sample);
    // Without this flag an unknown sample would add no clause, and the search would return records
    // as if no sample had been asked for.
    if (uses.empty()) w.impossible = true;
    // One name can stand for several drum, group and number triples; a record that plays at least
    // one of them matches.
    std::string any;
    for (const SampleUse& u : uses)
      any += std::string(any.empty() ? "" : " OR ") + "(drum = " + (u.drum ? "1" : "0") +
             " AND grp = " + std::to_string(u.group) + " AND number = " + std::to_string(u.number) + ")";
    if (!any.empty()) add("r.id IN (SELECT record_id FROM record_samples WHERE " + any + ")");
  }
  if (q.effectConfiguration) add("r.config = " + std::to_string(*q.effectConfiguration));
  return w;
}

}  // namespace

// Returns only ids, in the order asked for; Rows then reads the contents for as many of them as
// the caller needs. After an error, error_ is set and the ids read so far are returned.
std::vector<std::int64_t> Catalogue::Find(const Query& query) {
  std::vector<std::int64_t> ids;
  const Where w = BuildWhere(query, lists_);
  if (w.impossible) return ids;
  std::string order = OrderBy(query.sort);
  // For a descending rating this gives "r.rating DESC, r.name COLLATE NOCASE DESC, r.id DESC".
  for (std::size_t at = order.find('$'); at != std::string::npos; at = order.find('$', at))
    order.replace(at, 1, query.descending ? "DESC" : "ASC");
  db::Statement s = db_.Prepare("SELECT r.id FROM records r" + w.sql + " ORDER BY " + order);
  for (std::size_t i = 0; i < w.texts.size(); ++i) s.Bind(int(i) + 1, w.texts[i]);
  while (s.Step()) ids.push_back(s.Int(0));
  // Step also returns false on an error, so Done tells a finished result from one that broke off.
  if (!s.Done()) error_ = db_.Error();
  return ids;
}

int Catalogue::Count(const Query& query) {
  const Where w = BuildWhere(query, lists_);
  if (w.impossible) return 0;
  // No ORDER BY is needed, as a count does not depend on the order.
  db::Statement s = db_.Prepare("SELECT count(*) FROM records r" + w.sql);
  for (std::size_t i = 0; i < w.texts.size(); ++i) s.Bind(int(i) + 1, w.texts[i]);
  return s.Step() ? int(s.Int(0)) : 0;
}

// The result follows the order of ids: an id without a record is left out, and a repeated id gives
// its row again. Callers must therefore not assume that rows[i] belongs to ids[i].
std::vector<Row> Catalogue::Rows(std::span<const std::int64_t> ids) {
  std::vector<Row> rows;
  if (ids.empty()) return rows;
  std::string list;
  // Ids are written as numbers rather than bound, so a long list does not run into SQLite's limit
  // on parameters.
  for (std::int64_t id : ids) list += (list.empty() ? "" : ",") + std::to_string(id);
  db::Statement s = db_.Prepare(
      "SELECT r.id, r.kind, r.name, r.drum, coalesce(r.user_category, r.category), "
      "r.user_category IS NOT NULL, r.favourite, r.rating, r.occurrences, "
      "(SELECT group_concat(tag, ', ') FROM (SELECT tag FROM tags WHERE record_id = r.id ORDER BY tag)), "
      "r.note, r.config FROM records r WHERE r.id IN (" + list + ")");
  // IN returns the rows in an order of SQLite's choosing, so they are collected by id first and
  // put in order below.
  std::unordered_map<std::int64_t, Row> byId;
  while (s.Step()) {
    Row r;
    r.id = s.Int(0);
    r.kind = Kind(s.Int(1));
    r.name = s.Text(2);
    r.drum = s.Int(3) != 0;
    r.category = s.Text(4);
    r.categoryByUser = s.Int(5) != 0;
    r.favourite = s.Int(6) != 0;
    r.rating = int(s.Int(7));
    r.occurrences = int(s.Int(8));
    r.tags = s.Text(9);
    r.note = s.Text(10);
    // NULL leaves the field unset, which keeps "no configuration" apart from configuration 0.
    if (!s.IsNull(11)) r.effectConfiguration = int(s.Int(11));
    byId.emplace(r.id, std::move(r));
  }
  rows.reserve(ids.size());
  for (std::int64_t id : ids)
    if (auto it = byId.find(id); it != byId.end()) rows.push_back(it->second);
  return rows;
}

// Builds on Rows for the record itself, then adds where it occurs and which samples it plays;
// nullopt means no such record.
std::optional<Details> Catalogue::Detail(std::int64_t id) {
  const std::vector<Row> rows = Rows(std::span(&id, 1));
  if (rows.empty()) return std::nullopt;
  Details d;
  d.row = rows.front();
  {
    db::Use s = db_.Cached(
        "SELECT s.label, o.slot, o.name, o.source_id FROM occurrences o JOIN sources s ON s.id = o.source_id "
        "WHERE o.record_id = ? ORDER BY o.id");
    s->Bind(1, id);
    std::vector<std::int64_t> sources;
    while (s->Step()) {
      d.occurrences.push_back({s->Text(0), int(s->Int(1)), s->Text(2)});
      // Names are kept once each, in the order they first occur. A record in two slots of one
      // source and one slot of another has three occurrences but counts as 2 files.
      if (std::find(d.names.begin(), d.names.end(), s->Text(2)) == d.names.end()) d.names.push_back(s->Text(2));
      if (std::find(sources.begin(), sources.end(), s->Int(3)) == sources.end()) sources.push_back(s->Int(3));
    }
    d.files = int(sources.size());
  }
  db::Use s = db_.Cached("SELECT drum, grp, number FROM record_samples WHERE record_id = ? ORDER BY rowid");
  s->Bind(1, id);
  while (s->Step()) {
    // Samples without a name in the lists are skipped, and triples that share a name are listed
    // once.
    const std::string name = lists_.SampleName({s->Int(0) != 0, int(s->Int(1)), int(s->Int(2))});
    if (!name.empty() && std::find(d.samples.begin(), d.samples.end(), name) == d.samples.end())
      d.samples.push_back(name);
  }
  return d;
}

// With files at 2 and two names this reads: in 2 files, as 'Grand', 'Grand 2'.
std::string Details::Summary() const {
  std::string text = "in " + std::to_string(files) + (files == 1 ? " file" : " files") + ", as ";
  for (std::size_t i = 0; i < names.size(); ++i) text += (i ? ", '" : "'") + names[i] + "'";
  return text;
}

// An id without stored bytes gives an empty vector, which Export checks for before it attaches an
// effect.
std::vector<std::uint8_t> Catalogue::Bytes(std::int64_t id) {
  db::Use s = db_.Cached("SELECT bytes FROM record_bytes WHERE record_id = ?");
  s->Bind(1, id);
  return s->Step() ? s->Blob(0) : std::vector<std::uint8_t>();
}

// A program without an effect and an unknown id both give nullopt.
std::optional<std::int64_t> Catalogue::EffectOf(std::int64_t program) {
  db::Use s = db_.Cached("SELECT effect_id FROM records WHERE id = ? AND effect_id IS NOT NULL");
  s->Bind(1, program);
  if (s->Step()) return s->Int(0);
  return std::nullopt;
}

// Banks got from the QS have a NULL path and are passed over; the result is empty if the record
// occurs in no file.
std::string Catalogue::FirstFile(std::int64_t id) {
  db::Use s = db_.Cached(
      "SELECT s.path FROM occurrences o JOIN sources s ON s.id = o.source_id "
      "WHERE o.record_id = ? AND s.path IS NOT NULL ORDER BY o.id LIMIT 1");
  s->Bind(1, id);
  return s->Step() ? s->Text(0) : std::string();
}

Stats Catalogue::GetStats() {
  Stats st;
  {
    db::Use s = db_.Cached("SELECT (SELECT count(*) FROM sources), (SELECT count(*) FROM occurrences)");
    if (s->Step()) st.sources = int(s->Int(0)), st.occurrences = int(s->Int(1));
  }
  db::Use s = db_.Cached("SELECT kind, count(*) FROM records GROUP BY kind");
  // A kind outside 0 to 3 has no place in the array and is not counted.
  while (s->Step())
    if (s->Int(0) >= 0 && s->Int(0) < 4) st.records[s->Int(0)] = int(s->Int(1));
  return st;
}

// DISTINCT follows the column's NOCASE collation, so "Live" and "live" appear as one tag.
std::vector<std::string> Catalogue::Tags() {
  std::vector<std::string> tags;
  db::Use s = db_.Cached("SELECT DISTINCT tag FROM tags ORDER BY tag COLLATE NOCASE");
  while (s->Step()) tags.push_back(s->Text(0));
  return tags;
}

// Writes the records in the order of ids. A program takes its effect along even if the effect was
// not selected, and an effect shared by two programs is written with both.
std::vector<std::uint8_t> Catalogue::Export(std::span<const std::int64_t> ids) {
  std::vector<std::vector<std::uint8_t>> kept;  // owns the bytes the contents point into
  // A record adds at most two entries, its own bytes and its effect's, so the vector does not have
  // to grow in the loop.
  kept.reserve(ids.size() * 2);
  BankContents contents;
  const std::vector<Row> rows = Rows(ids);
  // An effect that goes with a program of the export is written with it, not again alone.
  std::vector<std::int64_t> paired;
  for (const Row& r : rows)
    if (r.kind == Kind::Program)
      if (const auto effect = EffectOf(r.id)) paired.push_back(*effect);
  // Sorted because binary_search below requires it.
  std::sort(paired.begin(), paired.end());
  for (const Row& r : rows) {
    // With program 7 and its effect 9 both selected, 9 is skipped here because it goes out in the
    // slot of 7.
    if (r.kind == Kind::Effect && std::binary_search(paired.begin(), paired.end(), r.id)) continue;
    kept.push_back(Bytes(r.id));
    const std::uint8_t* bytes = kept.back().data();
    switch (r.kind) {
      case Kind::Program: {
        BankProgramSlot slot{bytes, nullptr};
        if (const auto effect = EffectOf(r.id)) {
          kept.push_back(Bytes(*effect));
          // If the effect has no stored bytes, the slot keeps its null effect and the program is
          // written without one.
          if (!kept.back().empty()) slot.effect = kept.back().data();
        }
        contents.programs.push_back(slot);
        break;
      }
      // An effect on its own takes a program slot whose program pointer is null.
      case Kind::Effect: contents.programs.push_back({nullptr, bytes}); break;
      case Kind::Mix: contents.mixes.push_back(bytes); break;
      case Kind::Global: contents.globals.push_back(bytes); break;
    }
  }
  // The contents hold only pointers, so kept has to live until this call returns.
  return WriteBankFile(contents, BankLayout::All);
}

}  // namespace qs::catalogue
