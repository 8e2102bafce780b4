#pragma once
// The colours of names that stand for no sound: "OFF", "Disable" (red) and a stored
// value the lists do not hold (green). Dark enough to be read on the panel background.
#include <QColor>

inline const QColor kOffColour{176, 0, 0};
inline const QColor kUnknownColour{0, 112, 0};
