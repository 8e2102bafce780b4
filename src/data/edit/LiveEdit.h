#pragma once
// Live editing: the parameter-edit messages that tell the instrument what changed in
// a record, and the field such a message names. The editors send the first, the
// virtual QS applies the second; both read the layout rows' direct-edit addresses.
// Standard library only.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "data/SysExCatalogue.h"
#include "data/edit/FieldDiff.h"
#include "data/layout/Field.h"

namespace qs {

// The value the message carries for a stored value of the row (stored + offset, or
// the signed value of a two's complement row), and the stored value for a received
// one, limited to the row's legal range.
int EditValue(const Field& f, unsigned stored);
unsigned StoredFromEdit(const Field& f, int value);

// One parameter edit as it goes to the instrument; a drum's edit is preceded by the
// selection of its drum.
struct LiveEdit {
  std::optional<ParameterEdit> select;
  ParameterEdit edit;
  std::vector<SysExMessage> Messages() const;
  // Edits of the same parameter (of the same drum) share a key: a newer one replaces
  // an older one that has not gone yet.
  std::uint64_t Key() const;
};

struct LiveChanges {
  std::vector<LiveEdit> edits;  // in the order of the layout rows
  // A changed field has no address (a name, a sound's type, the effect configuration):
  // the whole record must go as its edit-buffer dump.
  bool needsDump = false;
  bool empty() const { return edits.empty() && !needsDump; }
};

// The edits that tell the instrument the changed fields of a record (after: the
// record as it is now).
LiveChanges LiveEditsOf(RecordKind kind, const std::uint8_t* after, const FieldChanges& changes);
// What changed between two versions of a record (RecordSize(kind) bytes each).
LiveChanges DiffRecord(RecordKind kind, const std::uint8_t* before, const std::uint8_t* after);

// The field a received edit names in a record: its row, where its block starts, and
// whether it is the units part of a split time. drumSelect is set instead when the
// message selects a drum (value: the drum 0..9).
struct EditTarget {
  const Field* field = nullptr;
  std::size_t blockOffset = 0;
  bool units = false;
  bool drumSelect = false;
};
// selectedDrum: the drum last selected in the sound the edit names.
std::optional<EditTarget> FindEditTarget(RecordKind kind, const std::uint8_t* record,
                                         const ParameterEdit& edit, int selectedDrum);
// Applies a received edit to the field it names; false when it names none.
bool ApplyEdit(const EditTarget& target, std::uint8_t* record, int value);

}  // namespace qs
