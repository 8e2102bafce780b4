#pragma once
// The text a knob shows for its value while it is turned or hovered: what the field's
// editor shows for that value ("-12", "Prog", a note, "Gated 5"), else the number.
#include <QPoint>
#include <QString>
#include <functional>

#include "data/Constante.h"

class BPot;
class QWidget;

namespace qs {
struct Field;
}

std::function<QString(int)> FieldValueText(const qs::Field& field);

// A knob for a layout row: its name, its range and its value text come from the row.
// The caller sets its value.
BPot* NewFieldPot(const qs::Field& field, qs::FourCC what, QPoint at, QWidget* parent);
