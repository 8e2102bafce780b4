/*
 * Builds a knob from a layout field, so its range and value text follow the same row.
 */
#include "controls/PotText.h"

#include "controls/FieldTag.h"
#include "controls/Pot.h"
#include "data/layout/FieldAccess.h"

std::function<QString(int)> FieldValueText(const qs::Field& field) {
  // Captures the field by reference: it must outlive the function.
  return [&field](int value) { return QString::fromStdString(qs::DisplayText(field, value)); };
}

BPot* NewFieldPot(const qs::Field& field, qs::FourCC what, QPoint at, QWidget* parent) {
  const qs::Range r = qs::RangeOf(field);
  auto* pot = new BPot(at, field.name, what, r.min, r.max, parent);
  pot->SetValueText(FieldValueText(field));
  TagField(pot, field);
  return pot;
}
