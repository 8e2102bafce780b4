#pragma once
// The small label that shows a control's value while it is dragged, or turned by the
// wheel or the keys: "Decay 54", "+30". It sits in the control's window beside the
// control (or beside a part of it, an envelope point), on the first side where it
// covers no other control, and stays inside the window. One readout per window.
#include <QRect>
#include <QString>

class QLabel;
class QWidget;

namespace value_readout {

// Shows text beside `anchor` (in the control's coordinates; empty: the whole control).
// A readout shown with `linger` hides itself after a moment (wheel and key steps);
// otherwise it stays until Hide (a drag).
void Show(QWidget* control, const QString& text, QRect anchor = {}, bool linger = false);
void Hide(QWidget* control);

// The window's readout, or null when none was ever shown there.
QLabel* Of(const QWidget* window);

// Where a box of `size` beside `anchor` covers none of the window's other controls
// (leaf widgets other than `control`): right, left, above or below, else the place
// that covers least; in window coordinates.
QRect Place(QWidget* control, QRect anchor, QSize size);

}  // namespace value_readout
