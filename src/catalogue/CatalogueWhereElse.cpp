// Where else the library's sounds occur: each record found by its name-ignoring
// fingerprint, then its occurrences, all in one read transaction.
#include <algorithm>
#include <filesystem>

#include "catalogue/Catalogue.h"

namespace qs::catalogue {

OpenResult Catalogue::OpenExisting(const std::string& path) {
  std::error_code ec;
  // With ec given, a path that cannot be examined also counts as missing instead of throwing. The
  // catalogue open until now is closed, and path_ still takes the path asked for.
  if (!std::filesystem::exists(path, ec)) {
    db_.Close();
    path_ = path;
    OpenResult r;
    r.message = "There is no catalogue at " + path + ".";
    return r;
  }
  return Open(path);
}

// Sounds with no record bytes, no match or no occurrence give no entry, so the result can be
// shorter than sounds; index leads back to the sound asked about.
std::vector<Elsewhere> Catalogue::WhereElse(std::span<const Sound> sounds) {
  std::vector<Elsewhere> out;
  if (!IsOpen()) return out;
  // A plain BEGIN, as nothing is written. It is never committed: the destructor's ROLLBACK ends
  // it.
  db::Transaction read(db_, false);
  for (std::size_t i = 0; i < sounds.size(); ++i) {
    if (sounds[i].record.empty()) continue;
    const auto id = FindRecord(sounds[i].kind, sounds[i].record);
    if (!id) continue;
    Elsewhere e;
    e.index = i;
    e.id = *id;
    // An effect is found on its own and with the programs it came with.
    const bool effect = sounds[i].kind == Kind::Effect;
    // Column 4 is 1 where an effect was reached through effect_id, in another record's occurrence.
    // One Bind fills each ?1 in the text.
    db::Use s = db_.Cached(
        effect ? "SELECT s.label, o.slot, o.name, o.source_id, o.record_id != ?1 FROM occurrences o "
                 "JOIN sources s ON s.id = o.source_id WHERE o.record_id = ?1 OR o.effect_id = ?1 ORDER BY o.id"
               : "SELECT s.label, o.slot, o.name, o.source_id, 0 FROM occurrences o "
                 "JOIN sources s ON s.id = o.source_id WHERE o.record_id = ?1 ORDER BY o.id");
    s->Bind(1, *id);
    std::vector<std::int64_t> sources;
    while (s->Step()) {
      e.places.push_back({s->Text(0), int(s->Int(1)), s->Text(2), s->Int(4) != 0});
      // Counts distinct sources: rows from sources 7, 7 and 9 give three places but files = 2.
      if (std::find(sources.begin(), sources.end(), s->Int(3)) == sources.end()) sources.push_back(s->Int(3));
    }
    e.files = int(sources.size());
    if (!e.places.empty()) out.push_back(std::move(e));
  }
  return out;
}

// With most = 1 and two places in one file, the text reads like "in 1 file: A slot 3 as 'X' and 1
// more".
std::string Elsewhere::Summary(std::size_t most) const {
  std::string text = "in " + std::to_string(files) + (files == 1 ? " file: " : " files: ");
  for (std::size_t i = 0; i < places.size() && i < most; ++i)
    text += (i ? ", " : "") + places[i].source + " slot " + std::to_string(places[i].slot) +
            (places[i].asEffectOf ? " with '" : " as '") + places[i].name + "'";
  if (places.size() > most) text += " and " + std::to_string(places.size() - most) + " more";
  return text;
}

}  // namespace qs::catalogue
