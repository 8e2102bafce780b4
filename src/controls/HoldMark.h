#pragma once
// A control whose field is held (Mutate leaves it as it is) shows it: its background
// is tinted and its tooltip says so. The windows find the field under a secondary
// click and offer "Hold" in the menu they show there.
#include <QString>

class QWidget;
namespace qs {
struct Field;
}

void ShowHeld(QWidget* control, bool held);
bool ShownHeld(const QWidget* control);
// The control of a tagged row at or above w, up to (not including) root: the widget a
// secondary click means.
QWidget* TaggedControlAt(QWidget* w, const QWidget* root);
// "Hold Filter Frequency".
QString HoldLabel(const qs::Field& field);
