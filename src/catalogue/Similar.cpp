// "Similar to this": programs ranked by how many of their layout fields differ from
// one program's, read through the same rows the editors use.
#include <algorithm>

#include "catalogue/Catalogue.h"
#include "data/layout/FieldAccess.h"
#include "data/layout/ProgramLayout.h"

namespace qs::catalogue {

namespace {

constexpr std::size_t kFieldsShown = 3;

bool Compared(const Field& f) { return f.encoding != Encoding::Untouched && f.encoding != Encoding::Name; }

// Counts the fields of layout that differ between two blocks, naming the first ones.
void CompareBlock(const Layout& layout, const std::uint8_t* a, const std::uint8_t* b,
                  const std::string& prefix, SimilarRow& row, bool name) {
  for (const Field& f : layout.fields) {
    if (!Compared(f) || Read(a, f) == Read(b, f)) continue;
    ++row.differing;
    if (name && row.firstFields.size() < kFieldsShown)
      row.firstFields.push_back(prefix + f.section + " / " + f.name);
  }
}

// The differing fields of b against a, through a's layouts (a sound of another type
// differs in the type row and in most of the rest).
SimilarRow Compare(const std::uint8_t* a, const std::uint8_t* b, bool names) {
  SimilarRow row;
  CompareBlock(kProgramHeader, a, b, "", row, names);
  for (int s = 0; s < kProgramSounds; ++s) {
    const std::uint8_t* sa = a + ProgramSoundOffset(s);
    const std::uint8_t* sb = b + ProgramSoundOffset(s);
    const std::string prefix = "Sound " + std::to_string(s + 1) + " / ";
    const Layout& layout = SoundLayout(sa);
    CompareBlock(layout, sa, sb, prefix, row, names);
    if (&layout == &kDrumSound)
      for (int d = 0; d < kDrums; ++d)
        CompareBlock(kDrum, sa + DrumOffset(d), sb + DrumOffset(d),
                     prefix + "Drum " + std::to_string(d + 1) + " / ", row, names);
  }
  return row;
}

}  // namespace

std::vector<SimilarRow> Catalogue::Similar(std::int64_t program, int limit) {
  std::vector<SimilarRow> rows;
  const std::vector<std::uint8_t> target = Bytes(program);
  if (target.size() != kProgramSize || limit <= 0) return rows;
  db::Use s = db_.Cached(
      "SELECT r.id, b.bytes FROM records r JOIN record_bytes b ON b.record_id = r.id "
      "WHERE r.kind = 0 AND r.id <> ?");
  s->Bind(1, program);
  while (s->Step()) {
    const auto bytes = s->BlobView(1);
    if (bytes.size() != kProgramSize) continue;
    SimilarRow row = Compare(target.data(), bytes.data(), false);
    row.id = s->Int(0);
    rows.push_back(std::move(row));
  }
  const std::size_t kept = std::min(rows.size(), std::size_t(limit));
  std::partial_sort(rows.begin(), rows.begin() + std::ptrdiff_t(kept), rows.end(),
                    [](const SimilarRow& x, const SimilarRow& y) {
                      return x.differing != y.differing ? x.differing < y.differing : x.id < y.id;
                    });
  rows.resize(kept);
  // The names of the differing fields, for the rows kept only.
  for (SimilarRow& row : rows) {
    const std::vector<std::uint8_t> other = Bytes(row.id);
    row.firstFields = Compare(target.data(), other.data(), true).firstFields;
  }
  return rows;
}

}  // namespace qs::catalogue
