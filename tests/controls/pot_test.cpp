/*
 * Drives knobs and note menus and checks the value, angle, pixels, text or signals that result.
 * Arithmetic on ranges and angles is tested on a bare BPot, while tests that need events or
 * painting go through KnobFixture, which waits until its window is exposed. The drags rely on
 * BPot's Angle style being current: one pixel sideways turns the knob two degrees, and vertical
 * movement turns it not at all. User input is reported through Invoked and the setters stay
 * silent, so many tests count signals as well as reading the value.
 */
#include <gtest/gtest.h>

#include <QActionGroup>
#include <QApplication>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <QWheelEvent>
#include <memory>

#include "controls/MenuField.h"
#include "controls/NoteMenu.h"
#include "controls/Pot.h"
#include "controls/PotText.h"
#include "controls/PotTyping.h"
#include "controls/ValueReadout.h"
#include "data/layout/FieldAccess.h"
#include "data/layout/GlobalLayout.h"
#include "data/layout/MixLayout.h"

namespace {

using qs::operator""_4cc;

// A shown knob inside a window, so that QTest's events travel as real ones do.
struct KnobFixture {
  explicit KnobFixture(int minimum, int maximum) {
    window = std::make_unique<QWidget>();
    window->resize(200, 60);
    // The window is the knob's parent and deletes it, so pot is valid only as long as window
    // lives.
    pot = new BPot(QPoint(90, 20), "pot", "mivo"_4cc, minimum, maximum, window.get());
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }
  // Presses at the knob's centre, moves by each dx in turn, releases at the last point.
  void Drag(std::initializer_list<QPoint> steps) {
    QPoint p(8, 8);
    QTest::mousePress(pot, Qt::LeftButton, {}, p);
    for (QPoint d : steps) {
      p += d;
      QTest::mouseMove(pot, p);
    }
    QTest::mouseRelease(pot, Qt::LeftButton, {}, p);
  }
  std::unique_ptr<QWidget> window;
  BPot* pot;
};

TEST(PotTest, StartsInTheMiddleOfItsRange) {
  struct Case { int min, max, start; };
  for (Case c : {Case{0, 99, 49}, Case{0, 6, 3}, Case{-12, 12, 0}, Case{-7, 0, -3}, Case{10, 20, 15}}) {
    BPot pot(QPoint(0, 0), "p", "test"_4cc, c.min, c.max);
    EXPECT_EQ(pot.Value(), c.start) << c.min << ".." << c.max;
    EXPECT_EQ(pot.geometry(), QRect(0, 0, 16, 16));
  }
}

// The knob turns through 300 degrees, from -150 to 150, so the six steps of the range 0..6 are 50
// degrees each. Going back, an angle takes the nearest value: -125 lies midway between 0 and 1 and
// becomes 1.
TEST(PotTest, AnglesOfValuesAndValuesOfAngles) {
  BPot pot(QPoint(0, 0), "p", "test"_4cc, 0, 6);
  const float angles[] = {-150, -100, -50, 0, 50, 100, 150};
  for (int v = 0; v <= 6; ++v) {
    EXPECT_FLOAT_EQ(pot.AngleForValue(v), angles[v]);
    EXPECT_EQ(pot.ValueForAngle(angles[v]), v);
  }
  EXPECT_EQ(pot.ValueForAngle(-125.0f), 1);  // the half goes up
  EXPECT_EQ(pot.ValueForAngle(-126.0f), 0);
  // SetAngle snaps to the nearest value and returns how far it had to move: -120 snaps to value 1
  // at -100 degrees, so the result is 20.
  EXPECT_FLOAT_EQ(pot.SetAngle(-120.0f), -100.0f - -120.0f);
  EXPECT_EQ(pot.Value(), 1);
  EXPECT_FLOAT_EQ(pot.KnobRadius(), 7.5f);
  EXPECT_EQ(pot.KnobOrigin(), QPointF(7.5, 7.5));
  EXPECT_FLOAT_EQ(rads(180.0f), 3.14159265f);
}

TEST(PotTest, SetValueClampsAndRangeChangeKeepsTheValue) {
  BPot pot(QPoint(0, 0), "p", "test"_4cc, 0, 99);
  pot.SetValue(150);
  EXPECT_EQ(pot.Value(), 99);
  pot.SetValue(-5);
  EXPECT_EQ(pot.Value(), 0);
  pot.SetValue(40);
  pot.SetValueRange(0, 10);
  EXPECT_EQ(pot.Value(), 40);  // the caller sets the value after a range change
  int lo = -1, hi = -1;
  pot.GetValueRange(&lo, &hi);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 10);
  // Storing the value again is what brings it into the new range: 40 is clamped to 10.
  // SetValueRange alone leaves it outside.
  pot.SetValue(pot.Value());
  EXPECT_EQ(pot.Value(), 10);
  // A degenerate range keeps the knob drawable.
  pot.SetValueRange(5, 5);
  // With both ends equal the span is 0, so an angle worked out as a share of the span would divide
  // by zero. The knob rests at the low end, -150 degrees, instead.
  pot.SetValue(9);
  EXPECT_EQ(pot.Value(), 5);
  EXPECT_FLOAT_EQ(pot.Angle(), -150.0f);
}

// The drag starts at -150 degrees. Forty pixels left would take off 80 more, but that excess is
// dropped, not saved up, so the ten pixels back to the right count at once and end at -130.
TEST(PotTest, DragStopsAtTheEndAndSendsOnceAtRelease) {
  KnobFixture f(0, 99);
  f.pot->SetValue(0);
  QSignalSpy spy(f.pot, &BPot::Invoked);
  QTest::mousePress(f.pot, Qt::LeftButton, {}, QPoint(8, 8));
  for (int i = 1; i <= 40; ++i) QTest::mouseMove(f.pot, QPoint(8 - i, 8));
  for (int i = 1; i <= 10; ++i) QTest::mouseMove(f.pot, QPoint(-32 + i, 8));
  EXPECT_EQ(spy.count(), 0);  // nothing during the drag
  EXPECT_TRUE(f.pot->IsTracking());
  QTest::mouseRelease(f.pot, Qt::LeftButton, {}, QPoint(-22, 8));
  // DragAngle keeps the exact angle of the drag, while the value is rounded: 20 of 300 degrees
  // over 99 steps is 6.6, hence 7.
  EXPECT_FLOAT_EQ(f.pot->DragAngle(), -130.0f);
  EXPECT_EQ(f.pot->Value(), 7);
  ASSERT_EQ(spy.count(), 1);
  EXPECT_EQ(spy.at(0).at(0).value<BPot*>(), f.pot);
  EXPECT_FALSE(f.pot->IsTracking());
}

// No move event comes between press and release here, so the release itself must apply the
// remaining distance: 25 pixels are 50 degrees, one step up from 3.
TEST(PotTest, ReleaseAwayFromTheLastPointTakesTheLastStep) {
  KnobFixture f(0, 6);  // starts at 3, 0 degrees
  QSignalSpy spy(f.pot, &BPot::Invoked);
  QTest::mousePress(f.pot, Qt::LeftButton, {}, QPoint(8, 8));
  QTest::mouseRelease(f.pot, Qt::LeftButton, {}, QPoint(33, 8));  // +50 degrees
  EXPECT_EQ(f.pot->Value(), 4);
  EXPECT_EQ(spy.count(), 1);
}

// A press and release reports once even when the value stays the same, unlike a wheel or key step
// that is stopped at an end.
TEST(PotTest, VerticalDragChangesNothingButStillSends) {
  KnobFixture f(0, 99);
  QSignalSpy spy(f.pot, &BPot::Invoked);
  f.Drag({QPoint(0, -30), QPoint(0, 50)});
  EXPECT_EQ(f.pot->Value(), 49);
  EXPECT_EQ(spy.count(), 1);
}

TEST(PotTest, ProgrammaticChangesNeverSend) {
  KnobFixture f(0, 99);
  QSignalSpy spy(f.pot, &BPot::Invoked);
  f.pot->SetValue(10);
  f.pot->SetAngle(100.0f);
  f.pot->SetValueRange(0, 5);
  EXPECT_EQ(spy.count(), 0);
}

// The enabled picture is taken first as the reference: the same pixel must be dark there and white
// once the knob is disabled.
TEST(PotTest, DisabledKnobIgnoresClicksAndShowsNoDot) {
  KnobFixture f(0, 99);
  f.pot->SetValue(0);  // dot at lower left, away from the ring
  const QImage enabled = f.pot->grab().toImage();
  f.pot->setEnabled(false);
  QSignalSpy spy(f.pot, &BPot::Invoked);
  f.Drag({QPoint(30, 0)});
  EXPECT_EQ(f.pot->Value(), 0);
  EXPECT_EQ(spy.count(), 0);
  const QImage disabled = f.pot->grab().toImage();
  // The dot of value 0 sits at -150 degrees, 3.75 px from the centre.
  const QPoint dot(qRound(8 - 0.5 * 3.75), qRound(8 + 0.866 * 3.75));
  // Angles run clockwise from straight up, so -150 degrees points left by 0.5 and down by 0.866 of
  // the distance. That puts the dot at pixel (6, 11).
  EXPECT_LT(qGray(enabled.pixel(dot)), 128);
  EXPECT_EQ(qGray(disabled.pixel(dot)), 255);
  EXPECT_EQ(qGray(disabled.pixel(8, 8)), 255);  // white disc
  EXPECT_LT(qGray(disabled.pixel(8, 1)), 128);  // black ring
}

TEST(PotTest, OnlyAChangedValueRepaints) {
  KnobFixture f(0, 99);
  struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint) ++paints;
      return false;
    }
  } counter;
  // Paints still pending from showing the window are handled before the filter is installed, or
  // they would be counted as repaints caused by SetValue.
  QCoreApplication::processEvents();
  f.pot->installEventFilter(&counter);
  // 49 is already the starting value of 0..99, so nothing changes here and no paint may follow.
  f.pot->SetValue(49);
  QCoreApplication::processEvents();
  EXPECT_EQ(counter.paints, 0);
  f.pot->SetValue(50);
  QCoreApplication::processEvents();
  // One change may lead to more than one paint event, so only a lower bound is checked.
  EXPECT_GE(counter.paints, 1);
}

}  // namespace

namespace {

// Delta is in Qt's eighths of a degree, where 120 is one notch of a usual wheel. The event is sent
// straight to the knob and handled before the call returns, so the caller can check the value at
// once.
void Wheel(BPot* pot, int delta) {
  QWheelEvent e(QPointF(8, 8), pot->mapToGlobal(QPointF(8, 8)), QPoint(), QPoint(0, delta),
                Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(pot, &e);
}

}  // namespace

TEST(PotTest, WheelAndKeysTurnAFocusedKnobOneValuePerStepAndReportEachStep) {
  KnobFixture f(0, 99);
  QSignalSpy spy(f.pot, &BPot::Invoked);
  Wheel(f.pot, 120);
  EXPECT_EQ(f.pot->Value(), 50);
  EXPECT_EQ(spy.count(), 1);
  // A fast turn must not be merged into one report: 50 falls to 47 and the count rises from 1 to
  // 4.
  Wheel(f.pot, -360);  // three notches in one event: three steps
  EXPECT_EQ(f.pot->Value(), 47);
  EXPECT_EQ(spy.count(), 4);
  Wheel(f.pot, 60);  // half a notch waits for the other half
  EXPECT_EQ(f.pot->Value(), 47);
  Wheel(f.pot, 60);
  EXPECT_EQ(f.pot->Value(), 48);
  EXPECT_EQ(spy.count(), 5);

  // A widget has the keyboard focus only while its window is active, so the window is activated
  // before hasFocus is checked.
  f.window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(f.window.get()));
  EXPECT_TRUE(f.pot->hasFocus());
  struct Key { Qt::Key key; int value; };
  // The keys build on each other from 48, so their order matters: the arrows move by 1, the page
  // keys by 9, and End and Home go to the limits.
  for (Key k : {Key{Qt::Key_Up, 49}, Key{Qt::Key_Right, 50}, Key{Qt::Key_Down, 49}, Key{Qt::Key_Left, 48},
                Key{Qt::Key_PageUp, 57}, Key{Qt::Key_PageDown, 48}, Key{Qt::Key_End, 99},
                Key{Qt::Key_Home, 0}}) {
    QTest::keyClick(f.pot, k.key);
    EXPECT_EQ(f.pot->Value(), k.value) << k.key;
  }
  // Five reports from the wheel and one for each of the eight keys.
  EXPECT_EQ(spy.count(), 13);
  // At an end a further step changes nothing and reports nothing.
  QTest::keyClick(f.pot, Qt::Key_Down);
  Wheel(f.pot, -120);
  EXPECT_EQ(f.pot->Value(), 0);
  EXPECT_EQ(spy.count(), 13);
  // A disabled knob does not turn.
  f.pot->setEnabled(false);
  Wheel(f.pot, 120);
  EXPECT_EQ(f.pot->Value(), 0);
  // The wheel gave the knob the focus; Tab reaches knobs too.
  EXPECT_EQ(f.pot->focusPolicy(), Qt::StrongFocus);
}

TEST(PotTest, TheValueShowsWhileDraggingAndOnHoverAsTheFieldShowsIt) {
  KnobFixture f(-12, 12);
  f.pot->SetValue(-12);
  EXPECT_EQ(f.pot->ValueText(), "-12");
  f.pot->SetValueText([](int v) { return v == 12 ? QString("Prog") : QString("v%1").arg(v); });
  EXPECT_EQ(f.pot->ValueText(), "v-12");
  // The help event is made by hand, so the test need not wait for Qt's hover delay.
  QHelpEvent hover(QEvent::ToolTip, QPoint(8, 8), f.pot->mapToGlobal(QPoint(8, 8)));
  QApplication::sendEvent(f.pot, &hover);
  EXPECT_EQ(QToolTip::text(), "v-12");
  QToolTip::hideText();
  // During a drag the readout follows the value; the message still waits for the release.
  QSignalSpy spy(f.pot, &BPot::Invoked);
  QTest::mousePress(f.pot, Qt::LeftButton, {}, QPoint(8, 8));
  // 150 pixels right are 300 degrees, the whole turn, which takes the knob from -12 to 12 in one
  // move.
  QTest::mouseMove(f.pot, QPoint(158, 8));
  EXPECT_EQ(f.pot->Value(), 12);
  QLabel* readout = value_readout::Of(f.window.get());
  ASSERT_NE(readout, nullptr);
  EXPECT_TRUE(readout->isVisible());
  EXPECT_EQ(readout->text(), "Prog");
  EXPECT_EQ(spy.count(), 0);
  QTest::mouseRelease(f.pot, Qt::LeftButton, {}, QPoint(158, 8));
  EXPECT_EQ(spy.count(), 1);
  EXPECT_FALSE(readout->isVisible());
}

TEST(PotText, KnobValuesReadAsTheirFieldsShowThem) {
  const qs::Field& transpose = *qs::FindByName(qs::kGlobal, "Pitch", "Transpose");
  EXPECT_EQ(FieldValueText(transpose)(-12), "-12");
  const qs::Field& low = *qs::FindByName(qs::kMixChannel, "Channel", "Low note");
  // A note's octave is the note divided by 12, less 2: 60 / 12 - 2 = 3.
  EXPECT_EQ(FieldValueText(low)(60), "C (3)");
  const qs::Field& volume = *qs::FindByName(qs::kMixChannel, "Channel", "Volume");
  EXPECT_EQ(FieldValueText(volume)(87), "87");
}

// The submenus only group the items; the returned list stays flat, so a position in it is the note
// number. Ten octaves of 12 and a last one of 8 make the 128 notes.
TEST(NoteMenu, OneSubmenuPerOctaveAndTheIndexIsStillTheNote) {
  QMenu menu;
  QActionGroup group(&menu);
  const QList<QAction*> notes = BuildGroupedMenu(&menu, NoteMenuItems(), NoteMenuGroups(), &group);
  ASSERT_EQ(notes.size(), 128);
  ASSERT_EQ(menu.actions().size(), 11);
  EXPECT_EQ(menu.actions().first()->text(), "Octave -2");
  EXPECT_EQ(menu.actions().last()->text(), "Octave 8");
  EXPECT_EQ(menu.actions()[5]->menu()->actions().size(), 12);
  EXPECT_EQ(menu.actions().last()->menu()->actions().size(), 8);
  EXPECT_EQ(notes[60]->text(), "C (3)");
  // Note 60 is 5 * 12 + 0, so it is the first item of the sixth submenu.
  EXPECT_EQ(notes[60], menu.actions()[5]->menu()->actions()[0]);
  EXPECT_EQ(notes[127]->text(), "G (8)");
  EXPECT_TRUE(notes[0]->isCheckable());
}

namespace {

// A note menu marks the current note and the octave that holds it, whether the menu
// was built before or after the note was marked.
TEST(MenuFieldMark, TheCurrentItemAndItsGroupAreMarked) {
  // Marking must work in both orders: a mark set before the menu exists has to be kept and applied
  // when Menu builds it.
  for (bool builtFirst : {false, true}) {
    MenuField field("Note", NoteMenuItems(), NoteMenuGroups());
    if (builtFirst) field.Menu();
    field.Mark(61);
    // All submenus are searched, so a second checked item or bold octave would show up too. Note
    // 61 is 5 * 12 + 1, the C# of octave 3.
    QStringList checked, bold;
    for (QAction* group : field.Menu()->actions()) {
      if (group->font().bold()) bold << group->text();
      for (QAction* a : group->menu()->actions())
        if (a->isChecked()) checked << a->text();
    }
    EXPECT_EQ(checked, QStringList{"C#(3)"});
    EXPECT_EQ(bold, QStringList{"Octave 3"});
    // Moving the mark must also clear the old one: octave 3 loses its bold type as the first
    // octave gains it.
    field.Mark(0);
    EXPECT_TRUE(field.Menu()->actions().first()->font().bold());
    EXPECT_FALSE(field.Menu()->actions()[5]->font().bold());
  }
}

}  // namespace
