#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>

#include "keyboard/EditorHost.h"
#include "controls/ValueReadout.h"
#include "program/ADSRView.h"

namespace {

using qs::operator""_4cc;
using Values = std::array<std::uint8_t, 11>;

// delay, attack, decay, sustain, sustain decay, release, pedal, time track, trigger,
// level, velocity
constexpr Values kExample = {7, 13, 0, 99, 42, 99, 0, 0, 2, 60, 150};
constexpr const char* kTimes[] = {"ADSR Delay", "ADSR Attack", "ADSR Decay", "ADSR Sustain",
                                  "ADSR SustainDecay", "ADSR Release"};

struct Envelope : EditorHost {
  Envelope(Values v, qs::FourCC type) {
    view = new ADSRView(QPoint(10, 10), v, type, window.get());
    Show(view);
  }
  QPoint At(int i) const { return QPoint(qRound(view->P(i).x), qRound(view->P(i).y)); }
  ADSRView* view;
};

TEST(ADSRViewTest, AChangeOnThePanelSendsBackTheEnvelopeItWasOpenedWith) {
  for (qs::FourCC type : {"pity"_4cc, "fity"_4cc, "amty"_4cc}) {
    Envelope e(kExample, type);
    EXPECT_EQ(e.view->geometry(), QRect(10, 10, 201, 176));
    e.view->SustainPedalBox()->click();
    ASSERT_EQ(e.sent.size(), 1u);
    const TaggedValues& m = e.sent[0];
    EXPECT_EQ(m.what, "mavc"_4cc);
    EXPECT_EQ(e.Sent("ADSR Type"), int(type));
    for (int k = 0; k < 6; ++k) EXPECT_EQ(e.Sent(kTimes[k]), kExample[std::size_t(k)]) << kTimes[k];
    EXPECT_EQ(e.Sent("ADSR Sustain Pedal"), 1);
    EXPECT_EQ(e.Sent("ADSR Time Track"), 0);
    EXPECT_EQ(e.Sent("ADSR Trigger Type"), 2);
    EXPECT_EQ(e.Sent("ADSR Level"), 60);
    // Field order of the message; the amplitude envelope has no velocity modulation.
    std::vector<std::string> names;
    for (const auto& f : m.fields) names.push_back(f.first);
    std::vector<std::string> expected = {"ADSR Type", "ADSR Delay", "ADSR Release", "ADSR Attack",
                                         "ADSR Decay", "ADSR Sustain", "ADSR SustainDecay",
                                         "ADSR Sustain Pedal", "ADSR Time Track",
                                         "ADSR Trigger Type", "ADSR Level"};
    if (type != "amty"_4cc) expected.push_back("ADSR Velocity Modulation");
    EXPECT_EQ(names, expected);
    if (type != "amty"_4cc) {
      EXPECT_EQ(e.Sent("ADSR Velocity Modulation"), 150);
    }
    EXPECT_EQ(e.view->VelocityKnob() != nullptr, type != "amty"_4cc);
    EXPECT_EQ(e.view->findChild<QLabel*>("Velocity:") != nullptr, type != "amty"_4cc);
    // Only the pitch envelope holds.
    EXPECT_EQ(e.view->ReleaseHoldBox() != nullptr, type == "pity"_4cc);
    EXPECT_EQ(e.view->findChild<QLabel*>("Hold:") != nullptr, type == "pity"_4cc);
  }
}

TEST(ADSRViewTest, PointsFollowTheGeometry) {
  Envelope e(kExample, "fity"_4cc);
  // x: 7/2.5, +13/2.5, +0, +42/2.5, +99/2.5; sustain 99 sits at 45 - 39.6.
  const float x[] = {2.8f, 8.0f, 8.0f, 24.8f, 64.4f};
  const float y[] = {85, 5, 5.4f, 45, 85};
  for (int i = 1; i <= 5; ++i) {
    EXPECT_NEAR(e.view->P(i).x, x[i - 1], 1e-4) << "P" << i;
    EXPECT_NEAR(e.view->P(i).y, y[i - 1], 1e-4) << "P" << i;
  }
}

TEST(ADSRViewTest, DraggingADelayWithinItsSegmentMovesTheLaterPoints) {
  Envelope e({0, 20, 20, 50, 20, 20, 0, 0, 0, 0, 0}, "fity"_4cc);
  const float before[] = {e.view->P(2).x, e.view->P(3).x, e.view->P(4).x, e.view->P(5).x};
  Drag(e.view, e.At(1), {QPoint(2, 85), QPoint(3, 85)});
  ASSERT_EQ(e.sent.size(), 1u);
  EXPECT_EQ(e.Sent("ADSR Delay"), 7);  // 7.5 goes to the lower integer
  EXPECT_FLOAT_EQ(e.view->P(1).x, 3.0f);
  for (int i = 2; i <= 5; ++i) EXPECT_FLOAT_EQ(e.view->P(i).x, before[i - 2] + 3.0f) << "P" << i;
  EXPECT_EQ(e.Sent("ADSR Attack"), 20);
  EXPECT_EQ(e.Sent("ADSR Release"), 20);

  // Beyond the 40 pixels of the delay nothing moves.
  Drag(e.view, e.At(1), {QPoint(41, 85)});
  EXPECT_FLOAT_EQ(e.view->P(1).x, 3.0f);
  EXPECT_EQ(e.Sent("ADSR Delay"), 7);

  // A full segment is 99; the attack keeps its length as the delay grows.
  Drag(e.view, e.At(1), {QPoint(40, 85)});
  EXPECT_EQ(e.Sent("ADSR Delay"), 99);
  EXPECT_EQ(e.Sent("ADSR Attack"), 20);
  Drag(e.view, e.At(2), {QPoint(e.At(1).x() + 40, 5)});
  EXPECT_EQ(e.Sent("ADSR Attack"), 99);
  EXPECT_EQ(e.Sent("ADSR Decay"), 20);
}

TEST(ADSRViewTest, TheSustainPointStaysWithinItsLevelsWhileItsTimeFollows) {
  Envelope e({0, 20, 20, 50, 20, 20, 0, 0, 0, 0, 0}, "amty"_4cc);
  const QPoint p3 = e.At(3);  // (16, 25)
  Drag(e.view, p3, {QPoint(p3.x() + 4, 5)});
  EXPECT_EQ(e.Sent("ADSR Sustain"), 99);  // top of the range: 100 is sent as 99
  Drag(e.view, e.At(3), {QPoint(p3.x() + 6, 45)});
  EXPECT_EQ(e.Sent("ADSR Sustain"), 0);
  Drag(e.view, e.At(3), {QPoint(p3.x() + 2, 2)});  // above the top: y stays at 45
  EXPECT_FLOAT_EQ(e.view->P(3).y, 45.0f);
  EXPECT_FLOAT_EQ(e.view->P(3).x, float(p3.x() + 2));
  EXPECT_EQ(e.Sent("ADSR Decay"), 25);
  EXPECT_EQ(e.Sent("ADSR Sustain"), 0);
}

TEST(ADSRViewTest, AClickPicksTheLastPointThereAndAMissSendsNothing) {
  // Decay 0 and sustain 99: P3 lies 0.4 pixel below P2.
  Envelope e(kExample, "fity"_4cc);
  QTest::mousePress(e.view, Qt::LeftButton, {}, e.At(2));
  EXPECT_EQ(e.view->DraggedPoint(), 3);
  QTest::mouseRelease(e.view, Qt::LeftButton, {}, e.At(2));
  EXPECT_EQ(e.view->DraggedPoint(), 0);
  EXPECT_EQ(e.sent.size(), 1u);

  Drag(e.view, QPoint(150, 20), {QPoint(160, 20)});
  EXPECT_EQ(e.sent.size(), 1u);
}

TEST(ADSRViewTest, PitchHoldBoxesSendHoldAndTheReleaseComesBack) {
  Envelope e({10, 20, 20, 50, 20, 60, 0, 0, 0, 0, 0}, "pity"_4cc);
  const float p4 = e.view->P(4).x;
  e.view->ReleaseHoldBox()->click();
  EXPECT_EQ(e.Sent("ADSR Release"), 100);
  EXPECT_FLOAT_EQ(e.view->P(5).x, p4 + 40);
  EXPECT_FLOAT_EQ(e.view->P(5).y, 45);
  // Held, P5 does not move, and another control leaves the earlier length alone.
  Drag(e.view, e.At(5), {QPoint(e.At(5).x() - 10, 85)});
  EXPECT_FLOAT_EQ(e.view->P(5).x, p4 + 40);
  TurnKnob(e.view->LevelKnob(), 10);
  EXPECT_EQ(e.Sent("ADSR Release"), 100);
  e.view->ReleaseHoldBox()->click();
  EXPECT_EQ(e.Sent("ADSR Release"), 60);
  EXPECT_FLOAT_EQ(e.view->P(5).y, 85);

  // A release dragged with the box clear is kept when another control changes.
  Drag(e.view, e.At(5), {QPoint(e.At(4).x() + 32, 85)});
  EXPECT_EQ(e.Sent("ADSR Release"), 80);
  e.view->TimeTrackingBox()->click();
  EXPECT_EQ(e.Sent("ADSR Release"), 80);

  // The delay box freezes P1 and sends 100; cleared, the graph's delay again.
  e.view->DelayHoldBox()->click();
  EXPECT_EQ(e.Sent("ADSR Delay"), 100);
  Drag(e.view, e.At(1), {QPoint(20, 85)});
  EXPECT_FLOAT_EQ(e.view->P(1).x, 4.0f);
  EXPECT_EQ(e.Sent("ADSR Delay"), 100);
  e.view->DelayHoldBox()->click();
  EXPECT_EQ(e.Sent("ADSR Delay"), 10);
}

TEST(ADSRViewTest, OpenedOnHoldTheBoxesAreTickedAndUntickingGivesAFullRelease) {
  Envelope e({100, 20, 20, 50, 20, 100, 0, 0, 7, 0, 0}, "pity"_4cc);
  EXPECT_TRUE(e.view->DelayHoldBox()->isChecked());
  EXPECT_TRUE(e.view->ReleaseHoldBox()->isChecked());
  EXPECT_FLOAT_EQ(e.view->P(5).y, 45);
  EXPECT_EQ(e.view->TriggerMenu()->Marked(), 3);  // clamped
  e.view->ReleaseHoldBox()->click();
  EXPECT_EQ(e.Sent("ADSR Release"), 99);
  EXPECT_EQ(e.Sent("ADSR Delay"), 100);
  EXPECT_EQ(e.Sent("ADSR Trigger Type"), 3);

  // The filter envelope has no hold: a stored 100 is a full segment, sent as 99.
  Envelope f({100, 20, 20, 50, 20, 100, 0, 0, 0, 0, 0}, "fity"_4cc);
  Choose(f.view->TriggerMenu(), 1);
  EXPECT_EQ(f.Sent("ADSR Delay"), 99);
  EXPECT_EQ(f.Sent("ADSR Release"), 99);
  EXPECT_EQ(f.Sent("ADSR Trigger Type"), 1);
}

}  // namespace

namespace {

// A sideways drag of the decay point changes the decay and keeps the sustain level
// (every sustain value, also those whose point lies between two pixel rows); a drag
// up or down by a pixel row changes the sustain and keeps the decay. A readout names
// the field the drag moves.
TEST(ADSRViewTest, ADecayPointMovesOnlyWhatTheDragMoves) {
  for (qs::FourCC type : {"pity"_4cc, "fity"_4cc, "amty"_4cc}) {
    for (std::uint8_t sustain : {std::uint8_t(54), std::uint8_t(97), std::uint8_t(1)}) {
      SCOPED_TRACE(std::to_string(int(type)) + " sustain " + std::to_string(sustain));
      Envelope e({0, 20, 54, sustain, 20, 20, 0, 0, 0, 0, 99}, type);
      const QPoint p3 = e.At(3);
      QTest::mousePress(e.view, Qt::LeftButton, {}, p3);
      QTest::mouseMove(e.view, p3 + QPoint(4, 0));
      QLabel* readout = value_readout::Of(e.window.get());
      ASSERT_NE(readout, nullptr);
      EXPECT_TRUE(readout->isVisible());
      EXPECT_EQ(readout->text(), "Decay 64");
      QTest::mouseRelease(e.view, Qt::LeftButton, {}, p3 + QPoint(4, 0));
      EXPECT_FALSE(readout->isVisible());
      EXPECT_EQ(e.Sent("ADSR Decay"), 64);
      EXPECT_EQ(e.Sent("ADSR Sustain"), sustain);

      const QPoint q3 = e.At(3);
      QTest::mousePress(e.view, Qt::LeftButton, {}, q3);
      QTest::mouseMove(e.view, q3 + QPoint(0, sustain > 50 ? 2 : -2));
      const int changed = sustain > 50 ? sustain - 5 : sustain + 5;
      EXPECT_EQ(readout->text(), QString("Sustain %1").arg(changed));
      QTest::mouseRelease(e.view, Qt::LeftButton, {}, q3 + QPoint(0, sustain > 50 ? 2 : -2));
      EXPECT_EQ(e.Sent("ADSR Sustain"), changed);
      EXPECT_EQ(e.Sent("ADSR Decay"), 64);
    }
  }
}

// Points of one field keep it under a drag along the other axis, and show it.
TEST(ADSRViewTest, AVerticalDragOfATimePointKeepsItsTime) {
  Envelope e({7, 13, 20, 50, 42, 33, 0, 0, 0, 0, 0}, "fity"_4cc);
  const char* names[] = {"Delay 7", "Attack 13", nullptr, "Sustain decay 42", "Release 33"};
  for (int i : {1, 2, 4, 5}) {
    const QPoint p = e.At(i);
    QTest::mousePress(e.view, Qt::LeftButton, {}, p);
    EXPECT_EQ(value_readout::Of(e.window.get())->text(), names[i - 1]);
    QTest::mouseMove(e.view, p + QPoint(0, -3));
    QTest::mouseRelease(e.view, Qt::LeftButton, {}, p + QPoint(0, -3));
  }
  EXPECT_EQ(e.Sent("ADSR Delay"), 7);
  EXPECT_EQ(e.Sent("ADSR Attack"), 13);
  EXPECT_EQ(e.Sent("ADSR SustainDecay"), 42);
  EXPECT_EQ(e.Sent("ADSR Release"), 33);
}

}  // namespace
