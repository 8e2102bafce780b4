/*
 * Compares two records of a kind, either of which may be null, and collects the differing rows in
 * named groups with the text of each side. Add splits the records into blocks, and AddBlock pairs
 * the rows in use on both sides and appends those that differ; DiffText turns the result into
 * lines. Rows are paired by section and name rather than by Field, so blocks read through
 * different layouts, such as a keyboard sound and a drum sound, can still be compared. The result
 * points into the layouts' rows, which must outlive it.
 */
#include "data/edit/RecordDiff.h"

#include <algorithm>
#include <string_view>

#include "data/layout/EffectLayout.h"
#include "data/layout/FieldAccess.h"
#include "data/layout/GlobalLayout.h"
#include "data/layout/MixLayout.h"
#include "data/layout/ProgramLayout.h"

namespace qs {

namespace {

// One side of a block: its layout in force and its bytes (null: the side lacks it).
struct Side {
  const Layout* layout = nullptr;
  const std::uint8_t* block = nullptr;
};

struct Row {
  std::string key;  // section and name, and which of that name it is
  const Field* field;
};

// A side without layout or block gives no rows, so everything on the other side shows as present
// there only.
std::vector<Row> RowsInUse(const Side& s) {
  std::vector<Row> rows;
  if (!s.layout || !s.block) return rows;
  for (const Field& f : s.layout->fields) {
    if (f.encoding == Encoding::Untouched || !InUse(s.block, *s.layout, f)) continue;
    std::string key = std::string(f.section) + '\x1f' + f.name;
    // Counts the earlier rows whose key starts with the same text, so a repeated section and name
    // still gets a key of its own: two such rows alone become 0 and 1.
    const auto same = std::count_if(rows.begin(), rows.end(), [&](const Row& r) {
      return r.key.compare(0, key.size(), key) == 0;
    });
    rows.push_back({key + '\x1f' + std::to_string(same), &f});
  }
  return rows;
}

// The result points into rows, so the vector must not change while it is held; AddBlock fills both
// lists before it pairs them.
const Row* FindRow(const std::vector<Row>& rows, const std::string& key) {
  for (const Row& r : rows)
    if (r.key == key) return &r;
  return nullptr;
}

// Where a block sits and how its rows are grouped and named.
struct Block {
  RecordKind kind;
  std::size_t offset = 0;
  // Copied into each DiffRow. The defaults mean that the block belongs to no sound, drum or
  // channel.
  int sound = -1, drum = -1, channel = 0;
  std::string group;         // the group's name, or its prefix when bySection
  bool bySection = false;    // a group per section (the effect's blocks)
  bool plainLabels = false;  // the rows' section is the block itself ("Drum", "Channel")
};

// A group is made only when its first differing row arrives, so no group is empty, and rows of one
// section join even when others lie between them.
DiffGroup& GroupNamed(RecordDiff& d, const std::string& name) {
  for (DiffGroup& g : d.groups)
    if (g.name == name) return g;
  d.groups.push_back({name, {}});
  return d.groups.back();
}

// A's rows come first in layout order, each with its partner in B or null, then the rows only B
// has.
void AddBlock(RecordDiff& d, const Block& where, Side a, Side b) {
  const std::vector<Row> rowsA = RowsInUse(a), rowsB = RowsInUse(b);
  std::vector<std::pair<const Row*, const Row*>> pairs;
  for (const Row& r : rowsA) pairs.push_back({&r, FindRow(rowsB, r.key)});
  for (const Row& r : rowsB)
    if (!FindRow(rowsA, r.key)) pairs.push_back({nullptr, &r});
  for (const auto& [ra, rb] : pairs) {
    // A row on one side only always differs. A pair is compared by StoredText, while the texts
    // shown come from DisplayText.
    if (ra && rb && StoredText(a.block, *ra->field) == StoredText(b.block, *rb->field)) continue;
    // In a pair A's row supplies the field, label and group, even when B's comes from another
    // layout.
    const Field& f = *(ra ? ra->field : rb->field);
    DiffRow row;
    row.kind = where.kind;
    row.field = &f;
    row.offset = where.offset;
    row.sound = where.sound;
    row.drum = where.drum;
    row.channel = where.channel;
    // A plain label is "Volume"; the full one is "Filter / Cutoff".
    row.label = where.bySection || where.plainLabels ? f.name : std::string(f.section) + " / " + f.name;
    row.inA = ra != nullptr;
    row.inB = rb != nullptr;
    if (ra) row.a = DisplayText(a.block, *ra->field);
    if (rb) row.b = DisplayText(b.block, *rb->field);
    // The effect's own fields (its name, its configuration) are the group "Effect".
    const std::string group = !where.bySection                       ? where.group
                              : std::string_view(f.section) == "Effect" ? "Effect"
                                                                        : where.group + f.section;
    GroupNamed(d, group).rows.push_back(std::move(row));
  }
}

// A null record must stay null: with the offset added it would no longer be recognised as a
// missing side.
const std::uint8_t* At(const std::uint8_t* record, std::size_t offset) {
  return record ? record + offset : nullptr;
}

void AddProgram(RecordDiff& d, const std::uint8_t* a, const std::uint8_t* b) {
  AddBlock(d, {.kind = RecordKind::Program, .group = "Program", .plainLabels = true},
           {&kProgramHeader, a}, {&kProgramHeader, b});
  for (int s = 0; s < kProgramSounds; ++s) {
    const std::size_t offset = ProgramSoundOffset(s);
    const std::uint8_t* sa = At(a, offset);
    const std::uint8_t* sb = At(b, offset);
    const std::string name = "Sound " + std::to_string(s + 1);
    // SoundLayout reads the block to choose the layout, so it is called only for a side that
    // exists.
    AddBlock(d, {.kind = RecordKind::Program, .offset = offset, .sound = s, .group = name},
             {sa ? &SoundLayout(sa) : nullptr, sa}, {sb ? &SoundLayout(sb) : nullptr, sb});
    const bool drumsA = sa && IsDrumSound(sa), drumsB = sb && IsDrumSound(sb);
    if (!drumsA && !drumsB) continue;
    // If just one side is a drum sound, the other gets a null layout here. Its bytes are then not
    // read as drums, and the drum rows in use appear on one side only.
    for (int drum = 0; drum < kDrums; ++drum) {
      const std::size_t at = offset + DrumOffset(drum);
      AddBlock(d,
               {.kind = RecordKind::Program, .offset = at, .sound = s, .drum = drum,
                .group = name + " / Drum " + std::to_string(drum + 1), .plainLabels = true},
               {drumsA ? &kDrum : nullptr, At(a, at)}, {drumsB ? &kDrum : nullptr, At(b, at)});
    }
  }
}

}  // namespace

std::size_t RecordDiff::Count() const {
  std::size_t n = 0;
  for (const DiffGroup& g : groups) n += g.rows.size();
  return n;
}

// Appends to what is already there: a second call adds rows to groups of the same name. With one
// side null, the rows in use on the other are all listed.
void RecordDiff::Add(RecordKind kind, const std::uint8_t* a, const std::uint8_t* b) {
  if (!a && !b) return;
  switch (kind) {
    case RecordKind::Program:
      AddProgram(*this, a, b);
      break;
    case RecordKind::Effect:
      // The group is a prefix here, completed by each row's section.
      AddBlock(*this, {.kind = kind, .group = "Effect / ", .bySection = true},
               {a ? &EffectLayout(a) : nullptr, a}, {b ? &EffectLayout(b) : nullptr, b});
      break;
    case RecordKind::Mix:
      AddBlock(*this, {.kind = kind, .group = "Mix", .plainLabels = true}, {&kMixHeader, a},
               {&kMixHeader, b});
      // Channels count from 1, for the offset as well as for the group's name.
      for (int n = 1; n <= kMixChannels; ++n) {
        const std::size_t at = MixChannelOffset(n);
        AddBlock(*this,
                 {.kind = kind, .offset = at, .channel = n,
                  .group = "Channel " + std::to_string(n), .plainLabels = true},
                 {&kMixChannel, At(a, at)}, {&kMixChannel, At(b, at)});
      }
      break;
    case RecordKind::Global:
      AddBlock(*this, {.kind = kind, .group = "Global", .plainLabels = true}, {&kGlobal, a},
               {&kGlobal, b});
      break;
  }
}

RecordDiff DiffRecords(RecordKind kind, const std::uint8_t* a, const std::uint8_t* b) {
  RecordDiff d;
  d.Add(kind, a, b);
  return d;
}

// The program's groups come before the effect's. Either part may be null on one side, and a part
// null on both adds nothing.
RecordDiff DiffProgramItems(const std::uint8_t* programA, const std::uint8_t* effectA,
                            const std::uint8_t* programB, const std::uint8_t* effectB) {
  RecordDiff d;
  d.Add(RecordKind::Program, programA, programB);
  d.Add(RecordKind::Effect, effectA, effectB);
  return d;
}

// Each group gives a heading and one indented line a row, for example "Channel 3: 1 field" and
// then "  Volume: 100 -> 90". A side that lacks the row shows kNotInUse.
std::vector<std::string> DiffText(const RecordDiff& diff) {
  std::vector<std::string> out;
  for (const DiffGroup& g : diff.groups) {
    const std::size_t n = g.rows.size();
    out.push_back(g.name + ": " + std::to_string(n) + (n == 1 ? " field" : " fields"));
    for (const DiffRow& r : g.rows)
      out.push_back("  " + r.label + ": " + (r.inA ? r.a : kNotInUse) + " -> " +
                    (r.inB ? r.b : kNotInUse));
  }
  return out;
}

}  // namespace qs
