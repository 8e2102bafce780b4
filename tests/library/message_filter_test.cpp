// The secondary-click filter: a secondary press anywhere in its window becomes one
// handler call with the widget aimed at and the point, and the widget never sees it;
// everything else passes.
#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QTest>
#include <QWidget>

#include "ui/MyMessageFilter.h"

namespace {
struct Pad : QWidget {
  using QWidget::QWidget;
  int presses = 0;
  void mousePressEvent(QMouseEvent*) override { ++presses; }
};
}  // namespace

TEST(MyMessageFilter, SecondaryClicksBecomeOneCallInPlaceOfTheClick) {
  QWidget window, other;
  window.resize(200, 200);
  auto* pad = new Pad(&window);
  pad->setGeometry(10, 10, 80, 30);
  auto* otherPad = new Pad(&other);
  otherPad->resize(50, 50);
  window.show();
  other.show();
  std::vector<std::pair<QWidget*, QPoint>> calls;
  new MyMessageFilter(&window, [&](QWidget* t, QPoint p) { calls.emplace_back(t, p); });

  QTest::mouseClick(pad, Qt::RightButton, {}, QPoint(5, 6));
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].first, pad);
  EXPECT_EQ(calls[0].second, QPoint(5, 6));
  EXPECT_EQ(pad->presses, 0);
  QTest::mouseClick(&window, Qt::RightButton, {}, QPoint(150, 100));
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1].first, &window);

  // A widget made later is watched too; primary clicks and other windows pass.
  auto* late = new Pad(&window);
  late->setGeometry(10, 50, 80, 30);
  late->show();
  QTest::mouseClick(late, Qt::RightButton);
  EXPECT_EQ(calls.size(), 3u);
  EXPECT_EQ(late->presses, 0);
  QTest::mouseClick(pad, Qt::LeftButton);
  EXPECT_EQ(pad->presses, 1);
  QTest::mouseClick(otherPad, Qt::RightButton);
  EXPECT_EQ(calls.size(), 3u);
  EXPECT_EQ(otherPad->presses, 1);
}
