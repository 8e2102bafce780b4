// Live editing over JACK MIDI, against the virtual QS on ports of its own: the test
// note arrives on the chosen channel, and a knob turned with Live on is heard.
#include <gtest/gtest.h>

#include <QTest>
#include <array>

#include "ui/Alert.h"
#include "app/link/Connection.h"
#include "app/link/LiveQueue.h"
#include "controls/DirectEdit.h"
#include "controls/Pot.h"
#include "data/edit/Clock.h"
#include "data/edit/TestNote.h"
#include "library/SynthLine.h"
#include "link/MidiServerFixture.h"
#include "live/LiveFixture.h"
#include "mix/MixView.h"
#include "mix/MixWindow.h"

namespace {

using namespace std::chrono_literals;

struct LiveMidi : qs::MidiServerFixture {
  void SetUp() override {
    qs::MidiServerFixture::SetUp();
    if (IsSkipped() || HasFailure()) return;
    QSettings().remove("DirectEdit");
    ASSERT_EQ(link.ChangeConnectionType(name), 0);
    line.SetLink(&link);
    old = SetAlertHandler([this](const QString& text) { alerts.push_back(text); });
  }
  void TearDown() override {
    if (!IsSkipped()) {
      line.Queue().WaitIdle(5s);
      line.SetLink(nullptr);
      SetAlertHandler(old);
    }
    qs::MidiServerFixture::TearDown();
  }
  qs::Connection link;
  qs::ManualClock clock;
  SynthLine line{clock};
  AlertHandler old;
  std::vector<QString> alerts;
};

TEST_F(LiveMidi, TheTestNoteAndALiveKnobArriveOverJack) {
  std::array<std::uint8_t, qs::kMixSize> record{};
  MixWindow window(nullptr, record.data(), &line);
  window.show();
  live_test::FindAction(window.Direct()->TestNoteChannelMenu(), "12")->trigger();
  window.Direct()->TestNoteItem()->trigger();
  // The hold, stepped: the note-off follows.
  ASSERT_TRUE(line.Queue().WaitIdle(5s));
  clock.Advance(qs::TestNote::kHold);
  std::vector<qs::VirtualQS::Note> notes;
  EXPECT_TRUE(QTest::qWaitFor([&] {
    synth.With([&](qs::VirtualQS& s) { notes = s.notes; });
    return notes.size() >= 2;
  }, 3000));
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_TRUE(notes[0].on);
  EXPECT_EQ(notes[0].channel, 12);
  EXPECT_EQ(notes[0].key, qs::TestNote::kKey);
  EXPECT_FALSE(notes[1].on);
  EXPECT_EQ(notes[1].channel, 12);

  window.Direct()->LiveItem()->trigger();
  ASSERT_TRUE(live_test::Turn(window.Row(7)->findChild<BPot*>("Volume")));
  ASSERT_TRUE(line.Queue().WaitIdle(5s));
  EXPECT_TRUE(QTest::qWaitFor([&] {
    bool same = false;
    synth.With([&](qs::VirtualQS& s) { same = s.mixEdit == record; });
    return same;
  }, 3000));
  EXPECT_TRUE(alerts.empty());
}

// The instrument's ports vanish (it died, or was unplugged) while Live is on: the next
// edit fails, and Live goes off with one alert.
TEST_F(LiveMidi, APeerThatVanishesTurnsLiveOffWithOneAlert) {
  std::array<std::uint8_t, qs::kMixSize> record{};
  MixWindow window(nullptr, record.data(), &line);
  window.show();
  window.Direct()->LiveItem()->trigger();
  ASSERT_TRUE(line.Queue().WaitIdle(5s));
  ASSERT_TRUE(window.Direct()->IsLive());
  stop = true;
  thread.join();
  server.Close();
  BPot* volume = window.Row(3)->findChild<BPot*>("Volume");
  EXPECT_TRUE(QTest::qWaitFor([&] {
    live_test::Turn(volume);
    line.Queue().WaitIdle(2s);
    return !alerts.empty();
  }, 5000));
  QTest::qWait(50);
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0], kTransmissionErrorText);
  EXPECT_FALSE(window.Direct()->IsLive());
}

}  // namespace
