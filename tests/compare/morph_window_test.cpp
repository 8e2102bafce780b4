// Morph… from the program list: the slider dragged from A to B, Live heard by the
// virtual QS after every step, and Keep as one undo step.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QUndoStack>

#include "compare/DesignFixture.h"
#include "data/edit/Morph.h"
#include "window/LibraryUndo.h"
#include "window/MorphWindow.h"

namespace compare_test {
namespace {

using MorphWindowTest = DesignTest;

// Presses the slider's handle and drags it to value (beyond the ends: past them).
void Drag(QSlider* slider, int value) {
  // The handle's centre can't reach the slider's edges: its travel is the width less one handle
  // length, shifted by half a handle. With a width of 200 and a handle of 20, the middle value
  // lies at 180 / 2 + 10 = 100.
  const int length = slider->style()->pixelMetric(QStyle::PM_SliderLength, nullptr, slider);
  const auto x = [&](int v) {
    // Points outside the widget drag the handle against its end, so the end value is reached
    // whatever the rounding.
    if (v < slider->minimum()) return -20;
    if (v > slider->maximum()) return slider->width() + 20;
    return QStyle::sliderPositionFromValue(slider->minimum(), slider->maximum(), v, slider->width() - length) +
           length / 2;
  };
  const int y = slider->height() / 2;
  // The press has to land on the handle at its present place, or the slider would treat it as a
  // click in the groove and not start a drag.
  const int from = x(slider->value()), to = x(value);
  QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(from, y));
  // Moves in quarters of the way, so that values in between are passed as in a real drag. The
  // fourth move lands on the target.
  for (int i = 1; i <= 4; ++i) QTest::mouseMove(slider, QPoint(from + (to - from) * i / 4, y));
  QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(to, y));
  QCoreApplication::processEvents();
}

TEST_F(MorphWindowTest, TheSliderMovesThePointFromAToB) {
  Select({0, 1});
  Trigger("Morph…");
  MorphWindow* morph = Opened<MorphWindow>();
  ASSERT_TRUE(morph);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(morph));
  EXPECT_EQ(morph->Program(), pair.a);
  EXPECT_EQ(morph->Effect(), pair.ea);

  Drag(morph->Slider(), 200);
  EXPECT_EQ(morph->Slider()->value(), 100);
  EXPECT_EQ(morph->Program(), pair.b);
  EXPECT_EQ(morph->Effect(), pair.eb);

  Drag(morph->Slider(), 50);
  const int at = morph->Slider()->value();
  // One pixel may be worth more than one step, so the drag can end slightly off 50. The checks
  // below use the value reached.
  EXPECT_NEAR(at, 50, 2);
  EXPECT_EQ(morph->Program(), qs::Morph(qs::RecordKind::Program, pair.a.data(), pair.b.data(), at));
  EXPECT_EQ(morph->Effect(), qs::Morph(qs::RecordKind::Effect, pair.ea.data(), pair.eb.data(), at));
  EXPECT_EQ(morph->PointLabel()->text(), QString("%1 %").arg(at));
  // The library's items are left as they were.
  EXPECT_EQ(Bytes(Item(0)->GetProgram(), Item(0)->GetProgram() + qs::kProgramSize), pair.a);

  Drag(morph->Slider(), -100);
  EXPECT_EQ(morph->Program(), pair.a);
  EXPECT_EQ(morph->Effect(), pair.ea);
}

TEST_F(MorphWindowTest, WithLiveTheQSEditBuffersFollowEveryStep) {
  UseVirtualQS();
  Select({0, 1});
  Trigger("Morph…");
  MorphWindow* morph = Opened<MorphWindow>();
  ASSERT_TRUE(morph);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(morph));
  // Clicks near the left edge, where the box itself is drawn, since a check box doesn't respond
  // over its whole width if the label is shorter.
  QTest::mouseClick(morph->LiveBox(), Qt::LeftButton, {}, QPoint(4, morph->LiveBox()->height() / 2));
  ASSERT_TRUE(morph->LiveBox()->isChecked());
  ASSERT_TRUE(Heard(qs::RecordKind::Program, morph->Program().data()));
  ASSERT_TRUE(Heard(qs::RecordKind::Effect, morph->Effect().data()));
  // Counted only after both buffers hold the starting point, so that whatever switching Live on
  // sent is left out of the difference.
  const int dumps = Dumps();
  // The handle goes up through the middle to the far end (200 stops at 100) and then back across
  // it to 40 in one drag.
  for (int step : {15, 35, 60, 85, 200, 40}) {
    Drag(morph->Slider(), step);
    SCOPED_TRACE(morph->Slider()->value());
    EXPECT_TRUE(Heard(qs::RecordKind::Program, morph->Program().data()));
    EXPECT_TRUE(Heard(qs::RecordKind::Effect, morph->Effect().data()));
  }
  // Parameter edits only, but for the program's name: it has no parameter and switches
  // at the middle, crossed twice (35 to 60, 100 to 40), each time with a whole dump.
  EXPECT_EQ(Dumps() - dumps, 2);
  EXPECT_TRUE(alerts.empty());
}

TEST_F(MorphWindowTest, LiveWithoutAConnectionTurnsItselfOffWithOneAlert) {
  Select({0, 1});
  Trigger("Morph…");
  MorphWindow* morph = Opened<MorphWindow>();
  ASSERT_TRUE(morph);
  // No virtual QS is set up, so the first sending fails and the box has to clear itself.
  morph->LiveBox()->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !morph->LiveBox()->isChecked(); }, 5000));
  // Leaves time for a second alert to turn up, which the count would then catch.
  QTest::qWait(50);
  EXPECT_EQ(alerts.size(), 1u);
  Drag(morph->Slider(), 80);  // moves still make the point, and send nothing
  EXPECT_EQ(morph->Program(), qs::Morph(qs::RecordKind::Program, pair.a.data(), pair.b.data(), morph->Slider()->value()));
  EXPECT_EQ(alerts.size(), 1u);
}

TEST_F(MorphWindowTest, KeepPutsThePointAfterBAsOneUndoStep) {
  Select({0, 1});
  Trigger("Morph…");
  MorphWindow* morph = Opened<MorphWindow>();
  ASSERT_TRUE(morph);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(morph));
  Drag(morph->Slider(), 30);
  const int at = morph->Slider()->value();
  QTest::mouseClick(morph->KeepButton(), Qt::LeftButton);
  // The bank had two programs, so the kept one is the third, at index 2, right after B.
  ASSERT_EQ(window->library().Programs().Count(), 3);
  MyProgramItem* kept = Item(2);
  EXPECT_EQ(kept->Name().trimmed(), QString("Alpha %1").arg(at));
  Bytes program(kept->GetProgram(), kept->GetProgram() + qs::kProgramSize);
  // The kept program is the shown point byte for byte except for its name, which is A's name and
  // the percentage: "Alpha 30" if the drag ends at 30. The expected record gets that name before
  // the two are compared.
  Bytes point = morph->Program();
  qs::EcrireNomProgram(point.data(), qPrintable(QString("Alpha %1").arg(at)));
  EXPECT_EQ(program, point);
  ASSERT_TRUE(kept->GetEffect());
  QUndoStack* undo = UndoStackOf(window->library());
  ASSERT_TRUE(undo);
  EXPECT_EQ(undo->undoText(), "Keep Morph");
  // A single undo has to take the whole item away again, and redo has to bring it back.
  undo->undo();
  EXPECT_EQ(window->library().Programs().Count(), 2);
  undo->redo();
  EXPECT_EQ(window->library().Programs().Count(), 3);
}

}  // namespace
}  // namespace compare_test
