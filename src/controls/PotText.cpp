#include "controls/PotText.h"

#include <array>
#include <cstdint>

#include "controls/Pot.h"
#include "data/layout/FieldAccess.h"

std::function<QString(int)> FieldValueText(const qs::Field& field) {
  return [&field](int value) {
    // The value goes through the row into a scratch block, so the text is the one
    // the row itself gives for the stored value.
    std::array<std::uint8_t, 512> scratch{};
    qs::SetDisplay(scratch.data(), field, value);
    const std::string text = qs::DisplayText(scratch.data(), field);
    return text.empty() ? QString::number(value) : QString::fromStdString(text);
  };
}

BPot* NewFieldPot(const qs::Field& field, qs::FourCC what, QPoint at, QWidget* parent) {
  const qs::Range r = qs::RangeOf(field);
  auto* pot = new BPot(at, field.name, what, r.min, r.max, parent);
  pot->SetValueText(FieldValueText(field));
  return pot;
}
