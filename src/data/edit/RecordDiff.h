#pragma once
// What differs between two records of a kind, field by field, as the instrument shows
// them: the rows of each side's layouts in force (a sound read as keyboard or drum, an
// effect through its configuration) are matched by section and name, and every row
// whose value differs, or that only one side uses, is listed. Rows are grouped by
// sound, drum and effect block (a mix by its header and channels), in layout order.
// Reserved bits are not fields and are left out. The compare window and
// `tonaric-cli diff` show this. Standard library only.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "data/SysExCatalogue.h"
#include "data/layout/Field.h"

namespace qs {

struct DiffRow {
  RecordKind kind = RecordKind::Program;  // the record it belongs to (a program item has two)
  const Field* field = nullptr;            // the row of the first side (of the second where
                                           // only the second uses it)
  std::size_t offset = 0;                  // where the row's block starts in its record
  int sound = -1;                          // a program's sound 0..3
  int drum = -1;                           // a drum sound's drum 0..9
  int channel = 0;                         // a mix channel 1..16; 0: the header
  std::string label;                       // "Filter / Frequency", "Volume"
  std::string a, b;                        // as the instrument shows them; empty: not in use
  bool inA = true, inB = true;
};

struct DiffGroup {
  // "Program", "Sound 2", "Sound 1 / Drum 3", "Effect" (its name and configuration),
  // "Effect / Reverb Send 1" (a block), "Mix", "Channel 4".
  std::string name;
  std::vector<DiffRow> rows;
};

struct RecordDiff {
  std::vector<DiffGroup> groups;
  bool empty() const { return groups.empty(); }
  std::size_t Count() const;
  // Adds what differs between two records of the kind (RecordSize(kind) bytes each).
  // A null side has no such record (a program item without an effect): every field of
  // the other side is listed.
  void Add(RecordKind kind, const std::uint8_t* a, const std::uint8_t* b);
};

RecordDiff DiffRecords(RecordKind kind, const std::uint8_t* a, const std::uint8_t* b);
// Two program items: their programs, then their effects (either may be null).
RecordDiff DiffProgramItems(const std::uint8_t* programA, const std::uint8_t* effectA,
                            const std::uint8_t* programB, const std::uint8_t* effectB);

// The diff as text, a group a heading with its count, then a row a line:
//   Sound 2: 2 fields
//     Filter / Frequency: 45 -> 99
// A side that does not use the row reads "(not in use)". Nothing for an empty diff.
std::vector<std::string> DiffText(const RecordDiff& diff);
// The text shown for a side that does not use a row.
inline constexpr const char* kNotInUse = "(not in use)";

}  // namespace qs
