#pragma once
// Frames are written as the inclusive corners (left, top)-(right, bottom), so a
// control from (5,15) to (75,30) is 71 by 16 pixels.
#include <QRect>

struct Frame {
  int left, top, right, bottom;
  constexpr QRect Rect() const { return QRect(left, top, right - left + 1, bottom - top + 1); }
};
