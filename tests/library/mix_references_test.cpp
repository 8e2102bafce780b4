// Mixes keep playing their programs: every change of the program list re-points the
// mixes' user-bank channels, in the same undo step; read from the channel bytes.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QUndoStack>
#include <functional>

#include "library/Library.h"
#include "library/MixReferences.h"
#include "support/MixChannels.h"
#include "window/LibraryUndo.h"

using namespace fixture;

namespace {

// Each entry is a channel number and what it plays: U and a user slot, or P for a preset. With
// SongBank's Alpha, Bravo, Charlie and Delta at slots 0 to 3, this mix plays Bravo, Delta, a
// preset and Charlie.
const std::string kOne = "1:U1 2:U3 3:P1.1 4:U2";
// Slot 9 lies past the four loaded programs, so 6:U9 must come through every change below
// unaltered.
const std::string kTwo = "1:U0 5:U3 6:U9";

// The undo object holds on to the library, so it is declared after it: members are built in order
// and destroyed in reverse. The bank is loaded in the constructor body, with undo already
// attached, so tests compare step counts relative to the stack they find.
struct Loaded {
  Library library;
  LibraryUndo undo{library};
  Loaded() {
    const Bytes bank = SongBank();
    library.LoadSyx(bank.data(), bank.size());
  }
  // Reads the record afresh on each call, so a result shows the bytes as they are now. A disabled
  // channel is missing from the text.
  std::string Mix(int m) { return Channels(library.Mixes().at(m)->GetMix()); }
  QStringList Names() {
    QStringList n;
    for (int i = 0; i < library.Programs().Count(); ++i) n << library.Programs().at(i)->Name();
    return n;
  }
};

// One change of the program list with the expected names, channels and report. The orphans setting
// decides what happens to a channel whose own program is removed: it is disabled, or it keeps its
// slot number and plays whatever moved there.
struct Change {
  const char* what;
  qs::Orphans orphans;
  std::function<void(Library&)> run;
  const char* programs;  // the names after, joined by spaces
  std::string one, two;
  const char* status;
};

TEST(MixReferences, EveryChangeOfTheProgramListReferencesFollowInOneUndoStep) {
  // Removing item 1 takes Bravo away and moves Charlie from 2 to 1 and Delta from 3 to 2. So 2:U3
  // becomes 2:U2, 4:U2 becomes 4:U1 and 5:U3 becomes 5:U2: three channels re-pointed, and channel
  // 1 of the first mix orphaned. In the duplicate case the second list names the heir, so Delta's
  // users go to slot 1 and nothing is orphaned. The drag target counts rows before the move: 4
  // means below the last of four.
  const Change changes[] = {
      {"remove one, disabling", qs::Orphans::Disable, [](Library& l) { l.Programs().Remove(1); },
       "Alpha Charlie Delta", "2:U2 3:P1.1 4:U1", "1:U0 5:U2 6:U9",
       "3 channels of 2 mixes re-pointed; 1 channel disabled"},
      {"remove one, leaving on the slot", qs::Orphans::Keep, [](Library& l) { l.Programs().Remove(1); },
       "Alpha Charlie Delta", "1:U1 2:U2 3:P1.1 4:U1", "1:U0 5:U2 6:U9",
       "3 channels of 2 mixes re-pointed; 1 channel left on a slot whose program went"},
      {"remove several", qs::Orphans::Disable, [](Library& l) { l.Programs().Remove({2, 0}); },
       "Bravo Delta", "1:U0 2:U1 3:P1.1", "5:U1 6:U9",
       "3 channels of 2 mixes re-pointed; 2 channels disabled"},
      {"remove a duplicate in favour of its first copy", qs::Orphans::Disable,
       [](Library& l) { l.Programs().Remove({3}, {1}); }, "Alpha Bravo Charlie",
       "1:U1 2:U1 3:P1.1 4:U2", "1:U0 5:U1 6:U9", "2 channels of 2 mixes re-pointed"},
      {"insert a new program after the first", qs::Orphans::Disable, [](Library& l) { l.NewProgram(1); },
       "Alpha New Prog Bravo Charlie Delta", "1:U2 2:U4 3:P1.1 4:U3", "1:U0 5:U4 6:U9",
       "4 channels of 2 mixes re-pointed"},
      {"move up", qs::Orphans::Disable, [](Library& l) { l.Programs().ShiftRows({3}, -1); },
       "Alpha Bravo Delta Charlie", "1:U1 2:U2 3:P1.1 4:U3", "1:U0 5:U2 6:U9",
       "3 channels of 2 mixes re-pointed"},
      {"move down, two runs", qs::Orphans::Disable, [](Library& l) { l.Programs().ShiftRows({0, 2}, 1); },
       "Bravo Alpha Delta Charlie", "1:U0 2:U2 3:P1.1 4:U3", "1:U1 5:U2 6:U9",
       "5 channels of 2 mixes re-pointed"},
      {"reorder by drag: the last to the top", qs::Orphans::Disable,
       [](Library& l) { l.Programs().MoveRows({3}, 0); }, "Delta Alpha Bravo Charlie",
       "1:U2 2:U0 3:P1.1 4:U3", "1:U1 5:U0 6:U9", "5 channels of 2 mixes re-pointed"},
      {"reorder by drag: two rows below the last", qs::Orphans::Disable,
       [](Library& l) { l.Programs().MoveRows({0, 1}, 4); }, "Charlie Delta Alpha Bravo",
       "1:U3 2:U1 3:P1.1 4:U0", "1:U2 5:U1 6:U9", "5 channels of 2 mixes re-pointed"},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    // A fresh library for each case, since the expected slots count from the loaded order.
    Loaded l;
    ASSERT_EQ(l.Mix(0), kOne);
    ASSERT_EQ(l.Mix(1), kTwo);
    QStringList told;
    // Connected after the load, so the list holds just the reports of the change under test.
    QObject::connect(&l.library.References(), &MixReferences::repointed,
                     [&](const MixReferences::Report& r) { told << MixReferences::Text(r); });
    // Has to come before the change, because the channels are re-pointed while the change runs.
    l.library.References().SetOrphans(c.orphans);
    QUndoStack& stack = l.undo.Stack();
    const int steps = stack.count();
    c.run(l.library);
    EXPECT_EQ(l.Names().join(' '), c.programs);
    EXPECT_EQ(l.Mix(0), c.one);
    EXPECT_EQ(l.Mix(1), c.two);
    EXPECT_EQ(told, QStringList{c.status});
    // One step more, not two: a single undo must bring back the programs and the channels
    // together, or the mixes would play wrong programs in between.
    EXPECT_EQ(stack.count(), steps + 1);
    stack.undo();
    EXPECT_EQ(l.Names().join(' '), "Alpha Bravo Charlie Delta");
    EXPECT_EQ(l.Mix(0), kOne);
    EXPECT_EQ(l.Mix(1), kTwo);
    stack.redo();
    EXPECT_EQ(l.Names().join(' '), c.programs);
    EXPECT_EQ(l.Mix(0), c.one);
    EXPECT_EQ(l.Mix(1), c.two);
    EXPECT_EQ(told.size(), 1) << "undo and redo put the bytes back without re-pointing again";
  }
}

TEST(MixReferences, ChangesThatMoveNoUsedSlotLeaveTheStepsAsTheyWere) {
  Loaded l;
  QUndoStack& stack = l.undo.Stack();
  l.library.NewProgram();  // appended: no slot moves
  EXPECT_EQ(stack.undoText(), "Add Program");
  // Item 4 is the program just appended. The mixes use slots 0 to 3 and 9, so its removal leaves
  // no channel to re-point and the step keeps its plain name.
  l.library.Programs().Remove(4);
  EXPECT_EQ(stack.undoText(), "Remove Program");
  EXPECT_EQ(l.Mix(0), kOne);
  EXPECT_EQ(l.Mix(1), kTwo);
}

TEST(MixReferences, ReferencesStayWithinTheirBank) {
  // Two banks: 130 program items and 101 mixes. Mix 0 (bank 0) plays slot 127; mix 100
  // (bank 1) plays slots 0 and 1, that is items 128 and 129.
  Library library;
  LibraryUndo undo(library);
  // Each item is named after its starting index, so a name still identifies it after the slots
  // shift.
  for (int i = 0; i < 130; ++i) library.NewProgram()->SetText(QString("P%1").arg(i));
  for (int i = 0; i < 101; ++i) library.NewMix();
  SetChannel(library.Mixes().at(0)->GetMix(), 1, 0, 127);
  SetChannel(library.Mixes().at(100)->GetMix(), 1, 0, 0);
  SetChannel(library.Mixes().at(100)->GetMix(), 2, 0, 1);
  const MixReferences& refs = library.References();
  // Arguments are the mix item and the channel number. Mix 100 belongs to bank 1, so slot 1 there
  // is item 128 + 1 = 129.
  EXPECT_EQ(refs.ProgramOf(100, 2)->Name(), "P129");
  EXPECT_EQ(refs.MixesUsing({128}), std::vector<int>{100});
  EXPECT_EQ(refs.ProgramsOf({0, 100}), (std::vector<int>{127, 128, 129}));

  // Every item after 5 moves down by one, which carries item 128 across the bank boundary.
  library.Programs().Remove(5);
  // Item 127 is slot 126 now; item 128 went over to bank 0, where mix 100 cannot
  // follow it (its channel is disabled); item 129 is slot 0 of bank 1.
  EXPECT_EQ(Channels(library.Mixes().at(0)->GetMix()), "1:U126");
  EXPECT_EQ(Channels(library.Mixes().at(100)->GetMix()), "2:U0");
  EXPECT_EQ(refs.ProgramOf(100, 2)->Name(), "P129");
  // The channel that was disabled has to come back too, along with the two that were re-pointed.
  undo.Stack().undo();
  EXPECT_EQ(Channels(library.Mixes().at(0)->GetMix()), "1:U127");
  EXPECT_EQ(Channels(library.Mixes().at(100)->GetMix()), "1:U0 2:U1");
}

TEST(MixReferences, AFileAppendedAfterOtherItemsKeepsItsMixesOnItsPrograms) {
  // The song bank appended after a few programs, and after almost a whole bank of them:
  // its mixes follow its programs as far as their bank reaches, and the load says so.
  struct Case {
    // With 3 items before it, Bravo lands on slot 4, so 1:U1 becomes 1:U4. With 126, Alpha and
    // Bravo land on 126 and 127, but Charlie and Delta become items 128 and 129, out of reach for
    // mixes of bank 0; those three channels keep their old numbers 2 and 3.
    int before;  // program items the library holds already
    std::string one, two, told;
  } cases[] = {
      {0, kOne, kTwo, ""},
      {3, "1:U4 2:U6 3:P1.1 4:U5", "1:U3 5:U6 6:U9",
       "5 channels of 2 mixes follow their programs to the slots they landed on"},
      {126, "1:U127 2:U3 3:P1.1 4:U2", "1:U126 5:U3 6:U9",
       "2 channels of 2 mixes follow their programs to the slots they landed on; 3 channels of 2 mixes now "
       "play other programs (theirs landed outside the mix's bank)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    Library library;
    for (int i = 0; i < c.before; ++i) library.NewProgram();
    const Bytes bank = SongBank();
    const Library::LoadResult r = library.LoadSyx(bank.data(), bank.size());
    EXPECT_EQ(Channels(library.Mixes().at(0)->GetMix()), c.one);
    EXPECT_EQ(Channels(library.Mixes().at(1)->GetMix()), c.two);
    EXPECT_EQ(qs::LoadedMixesText(r.mixes, r.mixesTouched), c.told);
    // Resolves one channel to its program by name, so the check does not rest on slot numbers
    // alone.
    if (c.before == 3) {
      EXPECT_EQ(library.References().ProgramOf(0, 1)->Name(), "Bravo");
    }
  }
}

TEST(MixReferences, NamesSlotsAndFindsWhoUsesWhat) {
  Loaded l;
  const MixReferences& refs = l.library.References();
  // The second argument is a slot here but a channel in ProgramOf: slot 3 is Delta, while channel
  // 3 of the same mix plays a preset.
  EXPECT_EQ(refs.SlotName(0, 3), "Delta");
  EXPECT_EQ(refs.SlotName(1, 9), "empty slot 9");
  EXPECT_EQ(refs.ProgramOf(0, 3), nullptr);  // a preset
  EXPECT_EQ(refs.ProgramOf(1, 6), nullptr);  // slot 9: no item there
  EXPECT_EQ(refs.MixesUsing({3}), (std::vector<int>{0, 1}));
  EXPECT_EQ(refs.MixesUsing({2}), std::vector<int>{0});
  // Channel 6 points at slot 9, where there is no item, so it adds nothing to the result.
  EXPECT_EQ(refs.ProgramsOf({1}), (std::vector<int>{0, 3}));
  // An item whose program went is an empty slot; its users can be disabled.
  l.library.Programs().at(3)->RemoveProgram();
  // The item itself stays in the list, so no slot shifts and both channels still point at 3 until
  // they are disabled explicitly.
  EXPECT_EQ(refs.SlotName(0, 3), "empty slot 3");
  const MixReferences::Report r = l.library.References().DisableUsersOf({3});
  // Channel 2 of the first mix and channel 5 of the second; the remaining channels keep their
  // slots.
  EXPECT_EQ(r.disabled, 2);
  EXPECT_EQ(r.mixes, 2);
  EXPECT_EQ(l.Mix(0), "1:U1 3:P1.1 4:U2");
  EXPECT_EQ(l.Mix(1), "1:U0 6:U9");
}

}  // namespace
