// One edit session per record: the windows open on a program share its Live state, and
// what Get from QS loads is one undo step when it changes the record.
#include <gtest/gtest.h>

#include <QTest>
#include <array>
#include <memory>

#include "data/SysExCatalogue.h"
#include "library/Library.h"
#include "library/MyMixItem.h"
#include "library/MyProgramItem.h"
#include "live/LiveFixture.h"
#include "mix/MixWindow.h"
#include "program/ProgramWindow.h"
#include "window/EditorRegistry.h"
#include "window/LibraryUndo.h"

namespace live_test {
namespace {

using LiveSession = LiveFixture;

TEST_F(LiveSession, LiveInAProgramEditorSendsTheProgramOnce) {
  UseVirtualQS();
  qs::VirtualQS bank;
  auto item = std::make_unique<MyProgramItem>(Bytes(bank.programs[5].begin(), bank.programs[5].end()),
                                              std::nullopt, MyProgramItem::kProgram);
  Editors().EditProgram(item.get());
  const auto windows = Editors().ProgramWindows(item.get());
  for (ProgramWindow* w : windows) ASSERT_TRUE(w);
  const int dumps = Dumps();
  windows[1]->Direct()->LiveItem()->trigger();
  for (ProgramWindow* w : windows) EXPECT_TRUE(w->Direct()->IsLive());
  ASSERT_TRUE(Heard(qs::RecordKind::Program, item->GetProgram()));
  ASSERT_TRUE(line.Queue().WaitIdle(3000ms));
  EXPECT_EQ(Dumps(), dumps + 1);
  // Off in one window is off in all four.
  windows[3]->Direct()->RefreshItem(0)->trigger();
  for (ProgramWindow* w : windows) EXPECT_FALSE(w->Direct()->IsLive());
  item.reset();
}

TEST_F(LiveSession, GetFromQSIsOneUndoStepWhenItChangesTheMixAndNothingOtherwise) {
  UseVirtualQS();
  qs::VirtualQS bank;
  Library library;
  LibraryUndo undo(library);
  const qs::SysExMessage dump = qs::BuildMixDump(0, bank.mixes[7].data());
  library.LoadSyx(dump.data(), dump.size());
  ASSERT_EQ(library.Mixes().Count(), 1);
  UndoStackOf(library)->clear();
  library.SetModified(false);
  MyMixItem* item = library.Mixes().at(0);
  Editors().Edit(item);
  MixWindow* window = Editors().EditorOf(item);
  ASSERT_TRUE(window);
  QAction* get = window->Direct()->GetItem();
  ASSERT_TRUE(get);
  auto getFromQS = [&] {
    get->trigger();
    return QTest::qWaitFor([&] { return get->isEnabled(); }, 3000);
  };

  // The QS holds the mix as it is: nothing changes, no step.
  With([&](qs::VirtualQS& s) { std::copy(bank.mixes[7].begin(), bank.mixes[7].end(), s.mixEdit.begin()); });
  ASSERT_TRUE(getFromQS());
  EXPECT_EQ(UndoStackOf(library)->count(), 0);
  EXPECT_FALSE(library.Modified());

  // Another mix: one step, which undo takes back.
  const Bytes opened(item->GetMix(), item->GetMix() + qs::kMixSize);
  With([&](qs::VirtualQS& s) { std::copy(bank.mixes[2].begin(), bank.mixes[2].end(), s.mixEdit.begin()); });
  ASSERT_TRUE(getFromQS());
  EXPECT_TRUE(std::equal(bank.mixes[2].begin(), bank.mixes[2].end(), item->GetMix()));
  EXPECT_EQ(UndoStackOf(library)->count(), 1);
  EXPECT_TRUE(library.Modified());
  UndoStackOf(library)->undo();
  EXPECT_EQ(Bytes(item->GetMix(), item->GetMix() + qs::kMixSize), opened);
  EXPECT_TRUE(alerts.empty());
  window->close();
}

}  // namespace
}  // namespace live_test
