// Knobs as today's audio software turns them: dragged up or right, with a fine Shift
// drag, a readout beside them that covers no neighbour, a field to type the value in,
// and a pointer and focus ring that can be seen at scale 1 and 2.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <memory>

#include "controls/Pot.h"
#include "controls/PotText.h"
#include "controls/PotTyping.h"
#include "controls/ValueReadout.h"
#include "data/layout/FieldAccess.h"
#include "data/layout/ProgramLayout.h"

namespace {

using qs::operator""_4cc;

// Every test here drags in the style it names; the others' style comes back after.
struct StyleGuard {
  explicit StyleGuard(BPot::DragStyle s) : before(BPot::CurrentDragStyle()) { BPot::SetDragStyle(s); }
  ~StyleGuard() { BPot::SetDragStyle(before); }
  BPot::DragStyle before;
};

// A knob with a neighbour knob 6 px to its right, in a shown window.
struct Knobs {
  explicit Knobs(int minimum, int maximum) {
    window = std::make_unique<QWidget>();
    window->resize(240, 100);
    pot = new BPot(QPoint(100, 40), "pot", "test"_4cc, minimum, maximum, window.get());
    next = new BPot(QPoint(122, 40), "next", "test"_4cc, 0, 99, window.get());
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }
  // Presses at the centre, moves by each step in turn (with the modifiers), releases.
  void Drag(std::initializer_list<QPoint> steps, Qt::KeyboardModifiers mods = {}) {
    QPoint p(8, 8);
    QTest::mousePress(pot, Qt::LeftButton, mods, p);
    for (QPoint d : steps) {
      p += d;
      QMouseEvent move(QEvent::MouseMove, QPointF(p), pot->mapToGlobal(QPointF(p)), Qt::NoButton,
                       Qt::LeftButton, mods);
      QApplication::sendEvent(pot, &move);
    }
    QTest::mouseRelease(pot, Qt::LeftButton, mods, p);
  }
  std::unique_ptr<QWidget> window;
  BPot* pot;
  BPot* next;
};

TEST(KnobDrag, UpAndRightRaiseDownAndLeftLowerTheRangeInAbout200Pixels) {
  StyleGuard style(BPot::DragStyle::Linear);
  struct Case {
    int start;
    std::vector<QPoint> steps;
    Qt::KeyboardModifiers mods;
    int end;
  } cases[] = {
      {0, {QPoint(0, -100), QPoint(0, -100)}, {}, 99},  // up 200 px: the whole range
      {0, {QPoint(0, -60)}, {}, 30},                     // 60 px up from 0 no longer leaves 0
      {0, {QPoint(100, 0)}, {}, 50},                     // right
      {99, {QPoint(0, 100)}, {}, 50},                    // down
      {99, {QPoint(-50, 0)}, {}, 74},                    // left
      {0, {QPoint(0, -40)}, Qt::ShiftModifier, 5},       // fine: a quarter as fast
      {0, {QPoint(0, 80), QPoint(0, -20)}, {}, 10},      // stops at 0, turns back at once
  };
  for (const Case& c : cases) {
    Knobs k(0, 99);
    k.pot->SetValue(c.start);
    QSignalSpy spy(k.pot, &BPot::Invoked);
    QPoint p(8, 8);
    QTest::mousePress(k.pot, Qt::LeftButton, c.mods, p);
    for (QPoint d : c.steps) {
      p += d;
      QMouseEvent move(QEvent::MouseMove, QPointF(p), k.pot->mapToGlobal(QPointF(p)), Qt::NoButton,
                       Qt::LeftButton, c.mods);
      QApplication::sendEvent(k.pot, &move);
    }
    EXPECT_EQ(spy.count(), 0);
    QTest::mouseRelease(k.pot, Qt::LeftButton, c.mods, p);
    EXPECT_EQ(k.pot->Value(), c.end) << c.start << " by " << p.x() - 8 << "," << p.y() - 8;
    EXPECT_EQ(spy.count(), 1);
  }
}

TEST(KnobDrag, TheClassicStyleIsAChoiceKeptInTheSettings) {
  StyleGuard style(BPot::DragStyle::Angle);
  EXPECT_EQ(QSettings().value("Knobs/DragStyle").toString(), "angle");
  Knobs k(0, 99);
  k.pot->SetValue(0);
  k.Drag({QPoint(0, -60)});  // the classic knob ignores vertical movement
  EXPECT_EQ(k.pot->Value(), 0);
  k.Drag({QPoint(30, 0)});  // 60 degrees of 300
  EXPECT_EQ(k.pot->Value(), 20);
  BPot::SetDragStyle(BPot::DragStyle::Linear);
  EXPECT_EQ(QSettings().value("Knobs/DragStyle").toString(), "linear");
}

TEST(KnobReadout, ShowsTheValueBesideTheKnobWithoutCoveringItsNeighbour) {
  StyleGuard style(BPot::DragStyle::Linear);
  Knobs k(0, 198);
  k.pot->SetValueText(FieldValueText(*qs::FindByName(qs::kKeyboardSound, "Filter", "Velocity")));
  k.pot->SetValue(99);
  QTest::mousePress(k.pot, Qt::LeftButton, {}, QPoint(8, 8));
  QTest::mouseMove(k.pot, QPoint(8, -22));
  QLabel* readout = value_readout::Of(k.window.get());
  ASSERT_NE(readout, nullptr);
  EXPECT_TRUE(readout->isVisible());
  EXPECT_EQ(readout->text(), "+30");
  EXPECT_FALSE(readout->geometry().intersects(k.next->geometry()));
  EXPECT_FALSE(readout->geometry().intersects(k.pot->geometry()));
  EXPECT_TRUE(k.window->rect().contains(readout->geometry()));
  QTest::mouseRelease(k.pot, Qt::LeftButton, {}, QPoint(8, -22));
  EXPECT_FALSE(readout->isVisible());

  // The wheel and the keys show it too, for a moment.
  QWheelEvent wheel(QPointF(8, 8), k.pot->mapToGlobal(QPointF(8, 8)), QPoint(), QPoint(0, 120),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(k.pot, &wheel);
  EXPECT_TRUE(readout->isVisible());
  EXPECT_EQ(readout->text(), "+31");
  QTest::keyClick(k.pot, Qt::Key_Up);
  EXPECT_EQ(readout->text(), "+32");
  EXPECT_TRUE(QTest::qWaitFor([&] { return !readout->isVisible(); }, 3000));
}

TEST(KnobTyping, ATypedValueInRangeIsStoredOneOutOfRangeIsRefusedWithTheRange) {
  Knobs k(0, 198);
  k.pot->SetValueText(FieldValueText(*qs::FindByName(qs::kKeyboardSound, "Filter", "Velocity")));
  k.pot->SetValue(99);
  QSignalSpy spy(k.pot, &BPot::Invoked);
  QTest::mouseDClick(k.pot, Qt::LeftButton, {}, QPoint(8, 8));
  PotTyping* field = PotTyping::Of(k.pot);
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->text(), "0");
  EXPECT_TRUE(field->hasFocus());
  EXPECT_FALSE(field->geometry().intersects(k.next->geometry()));

  // Out of range: refused, the range said, nothing stored, the field still open.
  field->selectAll();
  QTest::keyClicks(field, "150");
  QTest::keyClick(field, Qt::Key_Return);
  EXPECT_EQ(k.pot->Value(), 99);
  EXPECT_EQ(spy.count(), 0);
  ASSERT_EQ(PotTyping::Of(k.pot), field);
  EXPECT_EQ(field->toolTip(), "Between -99 and +99");
  EXPECT_EQ(value_readout::Of(k.window.get())->text(), "Between -99 and +99");
  field->selectAll();
  QTest::keyClicks(field, "abc");
  QTest::keyClick(field, Qt::Key_Return);
  EXPECT_EQ(k.pot->Value(), 99);

  // In range, as shown (the sign optional): stored and reported once.
  field->selectAll();
  QTest::keyClicks(field, "+30");
  QTest::keyClick(field, Qt::Key_Return);
  EXPECT_EQ(k.pot->Value(), 129);
  EXPECT_EQ(spy.count(), 1);
  EXPECT_EQ(PotTyping::Of(k.pot), nullptr);
  QApplication::processEvents();

  // Enter on the focused knob opens the field; Escape closes it and changes nothing.
  k.pot->setFocus(Qt::TabFocusReason);
  QTest::keyClick(k.pot, Qt::Key_Return);
  field = PotTyping::Of(k.pot);
  ASSERT_NE(field, nullptr);
  QTest::keyClicks(field, "-5");
  QTest::keyClick(field, Qt::Key_Escape);
  EXPECT_EQ(PotTyping::Of(k.pot), nullptr);
  EXPECT_EQ(k.pot->Value(), 129);
  EXPECT_EQ(spy.count(), 1);
}

TEST(KnobTyping, ParsesTheShownFormsOfAValue) {
  const qs::Field& semitone = *qs::FindByName(qs::kKeyboardSound, "Pitch", "Semitone");
  const auto shown = FieldValueText(semitone);
  EXPECT_EQ(ParseShownValue("-24", 0, 48, shown), 0);
  EXPECT_EQ(ParseShownValue(" +3 ", 0, 48, shown), 27);
  EXPECT_EQ(ParseShownValue("3", 0, 48, shown), 27);
  EXPECT_EQ(ParseShownValue("25", 0, 48, shown), std::nullopt);
  EXPECT_EQ(ParseShownValue("", 0, 48, shown), std::nullopt);
  const auto ms = [](int v) { return QString("%1 ms").arg(v); };
  EXPECT_EQ(ParseShownValue("450", 0, 799, ms), 450);
  EXPECT_EQ(ParseShownValue("450 MS", 0, 799, ms), 450);
  const auto prog = [](int v) { return v == 7 ? QString("Prog") : QString::number(v); };
  EXPECT_EQ(ParseShownValue("prog", 0, 7, prog), 7);
}

// The pointer (dark, along the value's angle) and the focus ring (the highlight
// colour) are there at scale 1 and at scale 2.
TEST(KnobLook, PointerAndFocusRingShowAtScaleOneAndTwo) {
  Knobs k(0, 6);
  k.window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(k.window.get()));
  const QColor highlight = k.pot->palette().color(QPalette::Highlight);
  for (qreal scale : {1.0, 2.0}) {
    SCOPED_TRACE(scale);
    auto render = [&](int value, bool focus) {
      k.pot->SetValue(value);
      if (focus) k.pot->setFocus(Qt::TabFocusReason);
      else k.next->setFocus(Qt::TabFocusReason);
      EXPECT_EQ(k.pot->hasFocus(), focus);
      QImage image(QSize(16, 16) * scale, QImage::Format_ARGB32);
      image.setDevicePixelRatio(scale);
      image.fill(Qt::white);
      k.pot->render(&image);
      return image;
    };
    auto at = [&](const QImage& image, QPointF p) {
      return image.pixelColor(int(p.x() * scale), int(p.y() * scale));
    };
    // Value 3 points straight up, value 0 down-left: halfway along each pointer.
    const QImage up = render(3, false), low = render(0, false);
    EXPECT_LT(qGray(at(up, {8, 4}).rgb()), 100);
    EXPECT_GT(qGray(at(low, {8, 4}).rgb()), 200);
    EXPECT_LT(qGray(at(low, {6.5, 10.6}).rgb()), 100);
    const QImage focused = render(3, true);
    auto near = [](QColor a, QColor b) {
      return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < 90;
    };
    EXPECT_TRUE(near(at(focused, {8, 1.5}), highlight));  // the ring, top
    EXPECT_FALSE(near(at(up, {8, 1.5}), highlight));
  }
}

}  // namespace
