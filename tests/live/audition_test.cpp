// Auditioning from the main window's lists against a virtual QS, in process and over
// a pseudo-terminal: the item's records reach the edit buffers and one test note
// sounds, the user memory stays as it was, and browsing faster than the line sends
// only the latest item. The browsing pause and the note's hold run on the fixture's
// clock, which the test steps.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <memory>

#include "window/Audition.h"
#include "window/BaseWindow.h"
#include "library/Library.h"
#include "window/LibraryFilter.h"
#include "window/LibraryListView.h"
#include "ui/Settings.h"
#include "live/LiveFixture.h"

namespace live_test {
namespace {

constexpr int kItems = 12;

struct Memory {
  decltype(qs::VirtualQS::programs) programs;
  decltype(qs::VirtualQS::effects) effects;
  decltype(qs::VirtualQS::mixes) mixes;
  bool operator==(const Memory&) const = default;
};

struct AuditionTest : LiveFixture {
  void SetUp() override {
    LiveFixture::SetUp();
    QSettings().remove("Library");
    settings::SetTestNoteChannel(5);
  }
  void TearDown() override {
    window.reset();
    LiveFixture::TearDown();
  }
  void Connect(bool serial) {
    if (serial)
      UsePty();
    else
      UseVirtualQS();
  }
  // The items are programs, effects and mixes of a bank other than the instrument's,
  // so that each differs from what its edit buffers and memory hold.
  BaseWindow& Open() {
    window.reset();
    BaseWindowOptions o;
    o.serialPorts = std::vector<std::string>{};
    o.midiPorts = std::vector<std::string>{};
    o.line = &line;
    window = std::make_unique<BaseWindow>(o);
    for (int i = 0; i < kItems; ++i) {
      const std::size_t slot = std::size_t(40 + 3 * i);
      bank.programs[slot][20] ^= 0x55;  // the default bank's programs share much
      window->library().Programs().Append(std::make_unique<MyProgramItem>(
          RecordBytes(bank.programs[slot].begin(), bank.programs[slot].end()),
          RecordBytes(bank.effects[slot].begin(), bank.effects[slot].end()),
          MyProgramItem::kProgramAndEffect));
      window->library().Mixes().Append(std::make_unique<MyMixItem>(
          RecordBytes(bank.mixes[std::size_t(50 + i)].begin(), bank.mixes[std::size_t(50 + i)].end())));
    }
    window->show();
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    return *window;
  }
  LibraryListView* List(BaseWindow::ListKind k) { return window->List(k); }
  void Select(BaseWindow::ListKind k, int row) {
    List(k)->setCurrentIndex(List(k)->model()->index(row, 0));
    List(k)->setFocus();
  }
  MyProgramItem* ProgramItem(int row) { return window->library().Programs().at(row); }
  Memory UserMemory() {
    Memory m;
    With([&](qs::VirtualQS& s) { m = {s.programs, s.effects, s.mixes}; });
    return m;
  }
  std::vector<qs::VirtualQS::Note> Notes() {
    std::vector<qs::VirtualQS::Note> n;
    With([&](qs::VirtualQS& s) { n = s.notes; });
    return n;
  }
  // Waits for the note-on that makes count - 1 notes; none more comes until the hold
  // ends, then its note-off makes count; then a moment for any that should not come.
  std::vector<qs::VirtualQS::Note> NotesOnceThere(std::size_t count) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return Notes().size() >= count - 1; }, 3000)) << count;
    line.Queue().WaitIdle(5s);
    QTest::qWait(pty ? 100 : 20);
    EXPECT_EQ(Notes().size(), count - 1) << "the note ended before its hold";
    EXPECT_TRUE(HoldEnded());
    EXPECT_TRUE(QTest::qWaitFor([&] { return Notes().size() >= count; }, 3000)) << count;
    QTest::qWait(pty ? 100 : 20);
    return Notes();
  }
  // A move key, then the pause after which browsing auditions.
  void Move(BaseWindow::ListKind k) {
    QTest::keyClick(List(k), Qt::Key_Down);
    clock.Advance(Audition::kBrowsePause);
  }
  QAction* EditItem(const QString& text) { return FindAction(window->EditMenu(), text); }

  qs::VirtualQS bank;
  std::unique_ptr<BaseWindow> window;
};

// One pair on the test note channel: note-on, then its note-off.
void ExpectPair(const std::vector<qs::VirtualQS::Note>& notes, std::size_t from) {
  ASSERT_EQ(notes.size(), from + 2);
  EXPECT_TRUE(notes[from].on);
  EXPECT_FALSE(notes[from + 1].on);
  for (std::size_t i = from; i < notes.size(); ++i) {
    EXPECT_EQ(notes[i].channel, 5);
    EXPECT_EQ(notes[i].key, qs::TestNote::kKey);
  }
}

void AuditionsReachTheEditBuffersOnly(AuditionTest& t) {
  t.Open();
  const Memory memory = t.UserMemory();
  const int dumps = t.Dumps();

  // Space in the program list: the item's program and effect, then the note.
  t.Select(BaseWindow::kPrograms, 3);
  QTest::keyClick(t.List(BaseWindow::kPrograms), Qt::Key_Space);
  EXPECT_TRUE(t.Heard(qs::RecordKind::Program, t.ProgramItem(3)->GetProgram()));
  EXPECT_TRUE(t.Heard(qs::RecordKind::Effect, t.ProgramItem(3)->GetEffect()));
  ExpectPair(t.NotesOnceThere(2), 0);
  EXPECT_EQ(t.Dumps(), dumps + 2);

  // An effect-only item from the Edit menu: its effect, the program buffer kept.
  MyProgramItem* effectOnly = t.window->library().NewEffect();
  effectOnly->GetEffect()[10] = 0x21;
  t.Select(BaseWindow::kPrograms, kItems);
  t.EditItem("Audition")->trigger();
  EXPECT_TRUE(t.Heard(qs::RecordKind::Effect, effectOnly->GetEffect()));
  EXPECT_EQ(t.EditBuffer(qs::RecordKind::Program),
            Bytes(t.ProgramItem(3)->GetProgram(), t.ProgramItem(3)->GetProgram() + qs::kProgramSize));
  ExpectPair(t.NotesOnceThere(4), 2);
  EXPECT_EQ(t.Dumps(), dumps + 3);

  // The mix list's context menu, opened on one of two selected mixes: that mix, to the
  // mix edit buffer.
  t.Select(BaseWindow::kMixes, 4);
  LibraryListView* mixes = t.List(BaseWindow::kMixes);
  mixes->selectionModel()->setCurrentIndex(mixes->model()->index(7, 0), QItemSelectionModel::Select);
  QTimer::singleShot(0, [] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QAction* audition = FindAction(menu, "Audition");
    menu->close();
    ASSERT_NE(audition, nullptr);
    audition->trigger();
  });
  QTest::mouseClick(mixes->viewport(), Qt::RightButton, {},
                    mixes->visualRect(mixes->model()->index(4, 0)).center());
  EXPECT_EQ(mixes->SelectedRows(), (std::vector<int>{4, 7}));
  EXPECT_TRUE(t.Heard(qs::RecordKind::Mix, t.window->library().Mixes().at(4)->GetMix()));
  ExpectPair(t.NotesOnceThere(6), 4);
  EXPECT_EQ(t.Dumps(), dumps + 4);

  // Space typed into the Find field stays a space.
  QLineEdit* field = t.window->FindField();
  field->setFocus();
  QTest::keyClick(field, Qt::Key_Space);
  EXPECT_EQ(field->text(), " ");
  field->clear();
  t.line.Queue().WaitIdle(5s);
  QTest::qWait(50);
  EXPECT_EQ(t.Dumps(), dumps + 4);
  EXPECT_EQ(t.Notes().size(), 6u);

  EXPECT_TRUE(t.UserMemory() == memory);
  EXPECT_TRUE(t.alerts.empty());
}

TEST_F(AuditionTest, ReachesTheEditBuffersOnlyInProcess) {
  Connect(false);
  AuditionsReachTheEditBuffersOnly(*this);
}

TEST_F(AuditionTest, ReachesTheEditBuffersOnlyOverAPseudoTerminal) {
  Connect(true);
  AuditionsReachTheEditBuffersOnly(*this);
}

// The move keys come faster than the line takes an audition (in process the wire is
// paced; on the serial line each message is slowed): the programs that go are in the
// order browsed, fewer than the moves, the last one is the item browsed to, and every
// note-on has its note-off.
void BrowsingSendsTheLatest(AuditionTest& t, RecordingLink& wire) {
  t.Open();
  const Memory memory = t.UserMemory();
  QAction* browse = t.EditItem("Audition While Browsing");
  ASSERT_TRUE(browse && browse->isCheckable());
  EXPECT_FALSE(browse->isChecked());
  browse->trigger();
  // Remembered across runs.
  t.Open();
  ASSERT_TRUE(t.EditItem("Audition While Browsing")->isChecked());
  t.line.SetLink(&wire);

  t.Select(BaseWindow::kPrograms, 0);  // choosing a row without the keys plays nothing
  const int moves = kItems - 1;
  for (int i = 0; i < moves; ++i) t.Move(BaseWindow::kPrograms);
  const int last = kItems - 1;
  ASSERT_EQ(t.List(BaseWindow::kPrograms)->currentIndex().row(), last);
  EXPECT_TRUE(t.Heard(qs::RecordKind::Program, t.ProgramItem(last)->GetProgram()));
  EXPECT_TRUE(t.Heard(qs::RecordKind::Effect, t.ProgramItem(last)->GetEffect()));

  std::vector<int> rows;
  for (const Bytes& m : wire.Sent()) {
    if (m.size() != qs::kProgramDumpSize) continue;
    const qs::SysExMessage want = m;
    int row = -1;
    for (int r = 0; r < kItems; ++r)
      if (qs::BuildProgramEditDump(t.ProgramItem(r)->GetProgram()) == want) row = r;
    rows.push_back(row);
  }
  ASSERT_FALSE(rows.empty());
  EXPECT_LT(int(rows.size()), moves) << "the line could take every move";
  EXPECT_EQ(rows.back(), last);
  EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end()));
  EXPECT_EQ(std::adjacent_find(rows.begin(), rows.end()), rows.end());
  EXPECT_EQ(rows.front() > 0, true);  // row 0 was chosen, not browsed to

  // The last note ends with its hold.
  EXPECT_TRUE(t.HoldEnded());
  QTest::qWait(t.pty ? 100 : 20);
  const auto notes = t.Notes();
  EXPECT_GE(notes.size(), 2u);
  int sounding = 0;
  for (const auto& n : notes) {
    sounding += n.on ? 1 : -1;
    EXPECT_GE(sounding, 0);
    EXPECT_LE(sounding, 1);
  }
  EXPECT_EQ(sounding, 0);
  EXPECT_TRUE(t.UserMemory() == memory);
  EXPECT_TRUE(t.alerts.empty());
  t.line.SetLink(&t.link);
}

TEST_F(AuditionTest, BrowsingSendsTheLatestInProcess) {
  Connect(false);
  link.WithVirtualQS([](qs::VirtualQS& s) { s.options.pace = 0.5; });  // half the MIDI wire rate
  RecordingLink wire(&link);
  BrowsingSendsTheLatest(*this, wire);
}

TEST_F(AuditionTest, BrowsingSendsTheLatestOverAPseudoTerminal) {
  Connect(true);
  RecordingLink wire(&link);
  wire.delay = 120ms;
  BrowsingSendsTheLatest(*this, wire);
}

// Without a connection the alert comes once for a run of moves; an audition asked for
// tells again.
TEST_F(AuditionTest, AFailedSendAlertsOncePerRunOfMoves) {
  line.SetLink(nullptr);
  settings::SetAuditionWhileBrowsing(true);
  Open();
  Select(BaseWindow::kPrograms, 0);
  for (int i = 0; i < 5; ++i) Move(BaseWindow::kPrograms);
  line.Queue().WaitIdle(5s);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !alerts.empty(); }, 2000));
  QTest::qWait(50);
  EXPECT_EQ(alerts.size(), 1u);
  QTest::keyClick(List(BaseWindow::kPrograms), Qt::Key_Space);
  EXPECT_TRUE(QTest::qWaitFor([&] { return alerts.size() == 2; }, 2000));
  EXPECT_EQ(alerts.back(), kTransmissionErrorText);
}

}  // namespace
}  // namespace live_test
