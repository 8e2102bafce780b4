#pragma once
// The fields that differ between two versions of a record, found row by row through
// the layouts in force (a sound's keyboard or drum rows, the effect configuration's).
// What an edit changed is found once, here, and read by everyone who needs it: the
// undo step's name, the live parameter edits and the changed mark.
// Standard library only.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "data/SysExCatalogue.h"
#include "data/layout/Field.h"

namespace qs {

struct ChangedField {
  const Layout* layout = nullptr;
  const Field* field = nullptr;
  std::size_t offset = 0;  // where the row's block starts in the record
  bool units = false;      // the units part of a split time
  int sound = -1;          // a program's sound 0..3
  int drum = -1;           // a drum sound's drum 0..9
  int channel = 0;         // a mix channel 1..16; 0: the header
  // The path of the field as the record text names it: "Sound 2 / Filter / Cutoff",
  // "Channel 3 / Volume".
  std::string Path() const;
};

struct FieldChanges {
  std::vector<ChangedField> fields;  // in the order of the layout rows
  // A sound changed kind or the effect its configuration: every other row is read
  // through other rows, and fields holds the kind's row only.
  bool reshaped = false;
  bool empty() const { return fields.empty(); }
};

// before and after hold RecordSize(kind) bytes each.
FieldChanges DiffFields(RecordKind kind, const std::uint8_t* before, const std::uint8_t* after);

// The name of the edit: the field with the value it now shows ("Filter Cutoff 64",
// "Channel 3 Volume 100", "Pitch Envelope Delay Hold") when one changed, the
// section the changed fields share ("Pitch Envelope"), else "Edit Mix". after is the
// record as edited (RecordSize(kind) bytes); nullptr names the field alone.
std::string EditName(RecordKind kind, const FieldChanges& changes, const std::uint8_t* after = nullptr);
// The fields an edit changed, one path a line: edits of the same fields merge.
std::string EditKey(const FieldChanges& changes);

}  // namespace qs
