#pragma once
// Knobs turned as a person turns them: pressed at the centre, dragged sideways (the
// classic style the GUI tests set: 2 degrees a pixel), released.
#include <QPoint>
#include <QTest>

#include "controls/Pot.h"

namespace fixture {

// One drag of dx pixels, in a single move.
inline void Drag(BPot* pot, int dx) {
  QTest::mousePress(pot, Qt::LeftButton, {}, QPoint(8, 8));
  QTest::mouseMove(pot, QPoint(8 + dx, 8));
  QTest::mouseRelease(pot, Qt::LeftButton, {}, QPoint(8 + dx, 8));
}

// One drag, a pixel at a time, until the knob shows value (400 pixels at the most).
inline void DragTo(BPot* pot, int value) {
  QPoint p(8, 8);
  QTest::mousePress(pot, Qt::LeftButton, {}, p);
  const int step = value > pot->Value() ? 1 : -1;
  for (int i = 0; i < 400 && pot->Value() != value; ++i) {
    p.rx() += step;
    QTest::mouseMove(pot, p);
  }
  QTest::mouseRelease(pot, Qt::LeftButton, {}, p);
}

}  // namespace fixture
