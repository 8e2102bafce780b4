#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <array>
#include <memory>
#include <vector>

#include "support/Menus.h"
#include "ui/Alert.h"
#include "controls/DirectEdit.h"
#include "data/edit/Clock.h"

namespace {

// Three windows sharing one refresh setting the way a program's sound windows do: the
// first pulses, all are marked.
struct SharedSet {
  SharedSet() {
    for (std::size_t i = 0; i < windows.size(); ++i) {
      windows[i] = std::make_unique<QWidget>();
      auto* bar = new QMenuBar(windows[i].get());
      edits[i] = new DirectEdit(windows[i].get(), bar, [this] { return ++sends, result; },
                                DirectEdit::Wording::Seconds, nullptr, TransmissionError);
      edits[i]->SetClock(clock);
      edits[i]->SetRefreshChooser([this](long micros, int index) {
        edits[0]->SetPulsePeriod(micros);
        for (DirectEdit* e : edits) e->MarkRefresh(index);
      });
    }
  }
  qs::ManualClock clock;
  std::array<std::unique_ptr<QWidget>, 3> windows;
  std::array<DirectEdit*, 3> edits{};
  int sends = 0;
  int result = 0;
};

TEST(DirectEdit, ASharedRefreshPulsesOneWindowAndAFailedTickStopsItEverywhere) {
  std::vector<QString> alerts;
  AlertHandler old = SetAlertHandler([&](const QString& text) { alerts.push_back(text); });
  SharedSet set;
  for (DirectEdit* e : set.edits) EXPECT_EQ(e->MarkedRefresh(), 0);
  ASSERT_EQ(fixture::Shown(set.edits[2]->RefreshItem(2)), "Every 5 seconds");

  set.edits[2]->RefreshItem(1)->trigger();
  EXPECT_TRUE(set.edits[0]->Pulse()->IsActive());
  EXPECT_EQ(set.edits[0]->Pulse()->Interval().count(), 1000);
  EXPECT_FALSE(set.edits[1]->Pulse()->IsActive());
  EXPECT_FALSE(set.edits[2]->Pulse()->IsActive());
  for (DirectEdit* e : set.edits) EXPECT_EQ(e->MarkedRefresh(), 1);
  set.clock.Advance(std::chrono::milliseconds(999));
  EXPECT_EQ(set.sends, 0);
  set.clock.Advance(std::chrono::milliseconds(2001));
  EXPECT_EQ(set.sends, 3);  // one a second, from the one window that pulses
  EXPECT_TRUE(alerts.empty());

  // The line goes away: one alert, then no pulse and "Never" in every window.
  set.result = -1;
  set.clock.Advance(std::chrono::milliseconds(1000));
  ASSERT_EQ(alerts.size(), 1u);
  const int sends = set.sends;
  EXPECT_FALSE(set.edits[0]->Pulse()->IsActive());
  for (DirectEdit* e : set.edits) EXPECT_EQ(e->MarkedRefresh(), 0);
  set.clock.Advance(std::chrono::milliseconds(10000));
  EXPECT_EQ(set.sends, sends);
  EXPECT_EQ(alerts.size(), 1u);

  // "Now" keeps telling each failure; it never starts a refresh.
  set.edits[1]->NowItem()->trigger();
  EXPECT_EQ(alerts.size(), 2u);
  EXPECT_EQ(alerts[1], kTransmissionErrorText);
  EXPECT_FALSE(set.edits[0]->Pulse()->IsActive());
  SetAlertHandler(old);
}

}  // namespace
