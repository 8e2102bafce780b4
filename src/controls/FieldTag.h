#pragma once
// Which layout row a control edits, kept on the control, so that a window can be
// opened at the control of a field (a double-click on a row of the compare window).
#include <cstddef>
#include <vector>

class QWidget;
namespace qs {
struct Field;
}

void TagField(QWidget* control, const qs::Field& field);
// The rows w is tagged with (none for an untagged widget).
std::vector<const qs::Field*> TaggedFields(const QWidget* w);
// The control of that row under root; among several (the drum columns share their rows,
// the effect blocks of a view too) the one of that instance (0..), else the first.
// nullptr when no control is tagged with it.
QWidget* FieldControl(QWidget* root, const qs::Field& field, int instance = 0);
// Opens root at the field's control: the window comes forward and the control takes
// the focus. False when there is no such control (the window still comes forward).
bool ShowFieldControl(QWidget* root, const qs::Field& field, int instance = 0);
