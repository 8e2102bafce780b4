// The edit session of one record: one field diff per edit feeds the undo listener and
// the live edits; Compare, Load and a lost line act on the session.
#include <gtest/gtest.h>

#include <array>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <vector>

#include "data/Codec.h"
#include "data/edit/Clock.h"
#include "data/edit/EditSession.h"
#include "data/edit/TestNote.h"
#include "data/layout/FieldAccess.h"
#include "data/layout/MixLayout.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Keeps what is posted; a failure is told at once when fail is set.
struct FakeSender : qs::LiveSender {
  void Post(std::uint64_t, std::vector<std::vector<std::uint8_t>> messages, Failed onFailure) override {
    for (auto& m : messages) posted.push_back(m);
    if (fail && onFailure) onFailure();
  }
  void PostShort(std::vector<std::uint8_t>, Failed) override {}
  void PostTask(Task task) override { task(nullptr); }
  std::vector<Bytes> posted;
  bool fail = false;
};

const qs::Field& Channel(const char* name) { return *qs::FindByName(qs::kMixChannel, "Channel", name); }

struct EditSessionTest : ::testing::Test {
  EditSessionTest() {
    session = std::make_shared<qs::EditSession>(qs::RecordKind::Mix, mix.data());
    session->SetEditListener([this](const qs::EditSession::Edit& e) {
      names.push_back(qs::EditName(qs::RecordKind::Mix, e.changes, e.after));
      befores.emplace_back(e.before);
    });
    session->Watch([this](qs::EditSession::Event e) { events.push_back(e); });
  }
  std::array<std::uint8_t, qs::kMixSize> mix{};
  std::shared_ptr<qs::EditSession> session;
  std::vector<std::string> names;
  std::vector<Bytes> befores;
  std::vector<qs::EditSession::Event> events;
  FakeSender sender;
};

TEST_F(EditSessionTest, AnEditThroughARowIsOneChangeNamedAfterItsFieldAndValue) {
  const Bytes opened(mix.begin(), mix.end());
  const qs::FieldChanges changes = session->Set(Channel("Volume"), qs::MixChannelOffset(3), 77);
  ASSERT_EQ(changes.fields.size(), 1u);
  EXPECT_EQ(changes.fields[0].Path(), "Channel 3 / Volume");
  EXPECT_EQ(qs::GetDisplay(mix.data() + qs::MixChannelOffset(3), Channel("Volume")), 77);
  EXPECT_EQ(names, std::vector<std::string>{"Channel 3 Volume 77"});
  EXPECT_EQ(befores.at(0), opened);
  // The same value again changes nothing: no step.
  EXPECT_TRUE(session->Set(Channel("Volume"), qs::MixChannelOffset(3), 77).empty());
  EXPECT_EQ(names.size(), 1u);
  // Several rows of one section are named by it; of several, by the record.
  std::uint8_t* channel = mix.data() + qs::MixChannelOffset(5);
  qs::SetDisplay(channel, Channel("Bank"), 2);
  qs::SetDisplay(channel, Channel("Program number"), 9);
  session->Commit();
  EXPECT_EQ(names.back(), "Channel 5");
  qs::SetDisplay(mix.data() + qs::MixChannelOffset(1), Channel("Volume"), 3);
  qs::SetDisplay(mix.data() + qs::MixChannelOffset(2), Channel("Volume"), 4);
  session->Commit();
  EXPECT_EQ(names.back(), "Edit Mix");
}

TEST_F(EditSessionTest, LiveSendsTheDumpOnceThenEachChangedField) {
  session->SetSender(&sender, [](std::function<void()> f) { f(); });
  session->SetLive(true);
  session->SetLive(true);
  ASSERT_EQ(sender.posted.size(), 1u);
  EXPECT_EQ(sender.posted[0], session->Dump());
  session->Set(Channel("Volume"), qs::MixChannelOffset(2), 50);
  ASSERT_EQ(sender.posted.size(), 2u);
  qs::ParameterEdit edit;
  ASSERT_TRUE(qs::ParseParameterEdit(sender.posted[1].data(), sender.posted[1].size(), &edit));
  EXPECT_EQ(edit.mode, qs::EditMode::Mix);
  EXPECT_EQ(edit.channel, 1);
  EXPECT_EQ(edit.value, 50);
  // A name has no address: the dump carries it.
  qs::EcrireNomMix(mix.data(), "Renamed");
  session->Commit();
  ASSERT_EQ(sender.posted.size(), 3u);
  EXPECT_EQ(sender.posted[2], session->Dump());
  // The line fails: Live stops, told once.
  sender.fail = true;
  session->Set(Channel("Volume"), qs::MixChannelOffset(2), 51);
  EXPECT_FALSE(session->IsLive());
  EXPECT_TRUE(session->TakeFailure());
  EXPECT_FALSE(session->TakeFailure());
}

TEST_F(EditSessionTest, CompareShowsTheOpenedRecordAndRefusesEdits) {
  const Bytes opened(mix.begin(), mix.end());
  session->Set(Channel("Volume"), qs::MixChannelOffset(1), 60);
  const Bytes edited(mix.begin(), mix.end());
  session->SetComparing(true);
  EXPECT_EQ(Bytes(mix.begin(), mix.end()), opened);
  events.clear();
  session->Set(Channel("Volume"), qs::MixChannelOffset(1), 10);
  EXPECT_EQ(Bytes(mix.begin(), mix.end()), opened);
  EXPECT_EQ(events, std::vector<qs::EditSession::Event>{qs::EditSession::Event::Refused});
  EXPECT_EQ(names.size(), 1u);
  session->SetComparing(false);
  EXPECT_EQ(Bytes(mix.begin(), mix.end()), edited);
  // Undo wrote the opened record back while comparing: that is the edit now.
  session->SetComparing(true);
  session->Replaced();
  EXPECT_FALSE(session->IsComparing());
  EXPECT_EQ(names.size(), 1u);
}

TEST_F(EditSessionTest, ALoadedRecordIsOneEditOnlyWhenItDiffers) {
  const Bytes same(mix.begin(), mix.end());
  EXPECT_FALSE(session->Load(same.data()));
  EXPECT_TRUE(names.empty());
  Bytes other = same;
  qs::SetDisplay(other.data() + qs::MixChannelOffset(9), Channel("Volume"), 12);
  EXPECT_TRUE(session->Load(other.data()));
  EXPECT_EQ(names, std::vector<std::string>{"Channel 9 Volume 12"});
  EXPECT_EQ(Bytes(mix.begin(), mix.end()), other);
}

TEST(ManualClock, FiresTimersAtTheirTimesInOrder) {
  qs::ManualClock clock;
  std::vector<int> fired;
  auto every = clock.MakeTimer([&] { fired.push_back(int(clock.Elapsed().count())); }, true);
  auto once = clock.MakeTimer([&] { fired.push_back(-int(clock.Elapsed().count())); }, false);
  every->Start(std::chrono::milliseconds(400));
  once->Start(std::chrono::milliseconds(500));
  clock.Advance(std::chrono::milliseconds(1000));
  EXPECT_EQ(fired, (std::vector<int>{400, -500, 800}));
  every->Stop();
  clock.Advance(std::chrono::milliseconds(1000));
  EXPECT_EQ(fired.size(), 3u);
  EXPECT_FALSE(once->IsActive());
}

// A wait on another thread ends at its deadline on the clock, stepped once the waiter
// is there, or as soon as what it waits for is done.
TEST(ManualClock, EndsAWaitAtItsDeadlineOrWhenItIsDone) {
  using namespace std::chrono_literals;
  qs::ManualClock clock;
  std::mutex mutex;
  std::condition_variable cv;
  bool done = false;
  auto wait = [&] {
    std::unique_lock<std::mutex> lock(mutex);
    return clock.WaitUntil(cv, lock, clock.Now() + 100ms, [&] { return done; });
  };
  auto timedOut = std::async(std::launch::async, wait);
  const auto deadline = clock.AwaitWaiter();
  ASSERT_TRUE(deadline);
  EXPECT_EQ(*deadline - clock.Now(), 100ms);
  clock.Advance(99ms);
  EXPECT_EQ(timedOut.wait_for(20ms), std::future_status::timeout);
  clock.Advance(1ms);
  ASSERT_EQ(timedOut.wait_for(20s), std::future_status::ready);
  EXPECT_FALSE(timedOut.get());

  auto notified = std::async(std::launch::async, wait);
  ASSERT_TRUE(clock.AwaitWaiter());
  {
    std::lock_guard<std::mutex> lock(mutex);
    done = true;
  }
  cv.notify_all();
  ASSERT_EQ(notified.wait_for(20s), std::future_status::ready);
  EXPECT_TRUE(notified.get());
}

// The test note: its note-off after the hold on the clock; a note played while one is
// held ends that one first; a note held when the line goes ends too.
TEST(TestNote, EveryNoteOnGetsItsNoteOffAfterTheHold) {
  struct Shorts : FakeSender {
    void PostShort(std::vector<std::uint8_t> m, Failed) override { shorts.push_back(m); }
    std::vector<Bytes> shorts;
  } sender;
  qs::ManualClock clock;
  const auto on = [](int c) { return qs::TestNote::Message(c, true); };
  const auto off = [](int c) { return qs::TestNote::Message(c, false); };
  EXPECT_EQ(on(5), (Bytes{0x94, 60, 100}));
  EXPECT_EQ(off(5), (Bytes{0x84, 60, 0}));
  EXPECT_EQ(on(0), on(1));
  EXPECT_EQ(on(17), on(16));
  {
    qs::TestNote note(sender, clock);
    note.Play(5);
    clock.Advance(qs::TestNote::kHold - std::chrono::milliseconds(1));
    EXPECT_EQ(sender.shorts, (std::vector<Bytes>{on(5)}));
    clock.Advance(std::chrono::milliseconds(1));
    EXPECT_EQ(sender.shorts, (std::vector<Bytes>{on(5), off(5)}));
    note.Play(3);
    clock.Advance(std::chrono::milliseconds(100));
    note.Play(7);
    EXPECT_EQ(sender.shorts.size(), 5u);
    EXPECT_EQ(sender.shorts[3], off(3));
    // The second note holds its whole time from its own start.
    clock.Advance(qs::TestNote::kHold - std::chrono::milliseconds(1));
    EXPECT_EQ(sender.shorts.size(), 5u);
    clock.Advance(std::chrono::milliseconds(1));
    EXPECT_EQ(sender.shorts.back(), off(7));
    note.Play(9);
  }
  EXPECT_EQ(sender.shorts.back(), off(9));
  clock.Advance(std::chrono::seconds(1));
  EXPECT_EQ(sender.shorts.size(), 8u);
}

}  // namespace
