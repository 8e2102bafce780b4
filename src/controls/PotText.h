#pragma once
// The text a knob shows for its value while it is turned or hovered: what the field's
// editor shows for that value ("-12", "Prog", a note, "Gated 5"), else the number.
#include <QString>
#include <functional>

namespace qs {
struct Field;
}

std::function<QString(int)> FieldValueText(const qs::Field& field);
