#pragma once
// Controls bound to the layout row they edit: a knob, a menu field or a check box
// writes its value through the row into the record of an edit session, which commits
// it as one edit. The row is the control's only tie to the record.
#include <cstddef>

class BPot;
class MenuField;
class QAbstractButton;
namespace qs {
class EditSession;
struct Field;
}  // namespace qs

// The row of a block of the session's record (offset: where the block starts).
struct FieldSlot {
  qs::EditSession* session = nullptr;
  const qs::Field* field = nullptr;
  std::size_t offset = 0;
};

// The knob's value at each report, as shown; sentinels: a value that is the row's
// sentinel ("Hold", "OFF" at the end of the knob) is stored as it is.
void Bind(BPot* pot, FieldSlot slot, bool sentinels = false);
// The chosen item, in the row's menu order (an offset row's first item is its minimum).
void Bind(MenuField* menu, FieldSlot slot);
// A switch: ticked stores 1, cleared 0.
void Bind(QAbstractButton* box, FieldSlot slot);
// A "Prog" box: ticked stores the row's sentinel and switches its knob off; cleared,
// it stores the knob's value again.
void BindSentinel(QAbstractButton* box, BPot* pot, FieldSlot slot);
