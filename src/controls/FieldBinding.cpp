/*
 * Connects a control's user signal to a write into the edit session. Lambdas copy the slot but not
 * what it points to, so session and row must outlive the control's use.
 */
#include "controls/FieldBinding.h"

#include <QAbstractButton>

#include "controls/FieldTag.h"
#include "controls/MenuField.h"
#include "controls/Pot.h"
#include "data/edit/EditSession.h"

void Bind(BPot* pot, FieldSlot slot, bool sentinels) {
  QObject::connect(pot, &BPot::Invoked, pot, [slot, sentinels](BPot* source) {
    if (sentinels)
      slot.session->Put(*slot.field, slot.offset, source->Value());
    else
      slot.session->Set(*slot.field, slot.offset, source->Value());
  });
}

void Bind(MenuField* menu, FieldSlot slot) {
  TagField(menu, *slot.field);
  QObject::connect(menu, &MenuField::Chosen, menu, [slot](MenuField*, int index) {
    if (index < 0) return;
    const qs::Field& f = *slot.field;
    // An offset row counts from its minimum: with min -12, item 3 is set as -9.
    slot.session->Set(f, slot.offset, f.encoding == qs::Encoding::Offset ? index + f.min : index);
  });
}

void Bind(QAbstractButton* box, FieldSlot slot) {
  TagField(box, *slot.field);
  QObject::connect(box, &QAbstractButton::clicked, box, [box, slot] {
    slot.session->SetStored(*slot.field, slot.offset, box->isChecked() ? 1u : 0u);
  });
}

void BindSentinel(QAbstractButton* box, BPot* pot, FieldSlot slot) {
  // Reads the box as it stands now, so its state should be set before binding. Later, clicked does
  // not fire on setChecked, so code that ticks the box must also enable or disable the knob.
  pot->setEnabled(!box->isChecked());
  QObject::connect(box, &QAbstractButton::clicked, box, [box, pot, slot] {
    pot->setEnabled(!box->isChecked());
    if (box->isChecked())
      slot.session->SetSentinel(*slot.field, slot.offset);
    else
      slot.session->Set(*slot.field, slot.offset, pot->Value());
  });
}
