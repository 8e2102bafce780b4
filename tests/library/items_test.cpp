// Library items and the library model: texts and marks, records and their names,
// editor counters and the close protocol, loading and saving bank files.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSignalSpy>

#include "data/SynthLink.h"
#include "effect/EffectWindow.h"
#include "global/GlobalWindow.h"
#include "library/Library.h"
#include "support/Records.h"
#include "mix/MixWindow.h"
#include "program/ProgramWindow.h"
#include "window/EditorRegistry.h"
#include "window/LibraryUndo.h"

using namespace fixture;

namespace {

Bytes Bytes_(const std::uint8_t* p, std::size_t n) { return Bytes(p, p + n); }

// Every editor counter is back at zero when a test's items are gone.
class ItemsTest : public ::testing::Test {
 protected:
  void TearDown() override {
    lib.reset();
    EXPECT_EQ(Editors().OpenCount(qs::RecordKind::Program), 0);
    EXPECT_EQ(Editors().OpenCount(qs::RecordKind::Effect), 0);
    EXPECT_EQ(Editors().OpenCount(qs::RecordKind::Mix), 0);
    EXPECT_EQ(Editors().OpenCount(qs::RecordKind::Global), 0);
  }
  std::unique_ptr<Library> lib = std::make_unique<Library>();
  LibraryUndo undo{*lib};
  MyProgramItem* ProgramItem(int i) { return lib->Programs().at(i); }
  void Load(const Bytes& b) { lib->LoadSyx(b.data(), b.size()); }
  std::vector<QString> ProgramTexts() {
    std::vector<QString> t;
    for (int i = 0; i < lib->Programs().Count(); ++i) t.push_back(ProgramItem(i)->Text());
    return t;
  }
};

struct RecordingLink : qs::SynthLink {
  std::vector<Bytes> sent;
  int SendSysExToQS(const std::uint8_t* msg) override {
    sent.push_back(Bytes_(msg, qs::MessageLength(msg, 1000)));
    return 0;
  }
  int GetSysExFromQS(std::uint8_t*, std::size_t) override { return -1; }
};

}  // namespace

TEST_F(ItemsTest, NewItemsShowTheirMarksAndNameTheirRecords) {
  MyProgramItem* p = lib->NewProgram();
  MyProgramItem* e = lib->NewEffect();
  EXPECT_EQ(p->Text(), "P/ New Prog");
  EXPECT_EQ(e->Text(), "/E New Effect");
  ASSERT_NE(p->GetProgram(), nullptr);
  EXPECT_EQ(p->GetEffect(), nullptr);
  EXPECT_EQ(e->GetProgram(), nullptr);
  EXPECT_EQ(ProgramName(p->GetProgram()), "New Prog");
  EXPECT_EQ(EffectName(e->GetEffect()), "New Effect");
  // Zero everywhere but the name.
  Bytes expected(qs::kProgramSize, 0);
  qs::EcrireNomProgram(expected.data(), "New Prog");
  EXPECT_EQ(Bytes_(p->GetProgram(), qs::kProgramSize), expected);

  MyProgramItem both(std::nullopt, std::nullopt, MyProgramItem::kProgramAndEffect);
  EXPECT_EQ(both.Text(), "PE New Prog");
  EXPECT_EQ(EffectName(both.GetEffect()), "New Prog");
  // A given record names the item.
  MyProgramItem named(Program(1, "Piano"), std::nullopt, MyProgramItem::kProgram);
  EXPECT_EQ(named.Text(), "P/ Piano");

  EXPECT_EQ(lib->NewMix()->Text(), "New Mix");
  EXPECT_EQ(MixName(lib->Mixes().at(0)->GetMix()), "New Mix");
  MyMixItem mix(Mix(2, "Split"));
  EXPECT_EQ(mix.Text(), "Split");
  EXPECT_EQ(lib->NewGlobal()->Text(), "Global 1");
  EXPECT_EQ(Bytes_(lib->Globals().at(0)->GetGlobal(), qs::kGlobalSize), Bytes(qs::kGlobalSize, 0));
}

TEST_F(ItemsTest, AddAndRemoveRecords) {
  MyProgramItem* p = lib->NewProgram();
  p->SetText("Piano");
  p->AddEffect();
  EXPECT_EQ(p->Text(), "PE Piano");
  EXPECT_EQ(EffectName(p->GetEffect()), "Piano");

  EXPECT_FALSE(p->RemoveProgram());
  EXPECT_EQ(p->Text(), "/E Piano");
  EXPECT_EQ(p->GetProgram(), nullptr);
  EXPECT_TRUE(p->RemoveEffect());
  EXPECT_EQ(p->Text(), "// Piano");

  // A given effect replaces the old one and takes the item's name.
  MyProgramItem q(Program(1, "Organ"), Effect(2, "Other"), MyProgramItem::kProgramAndEffect);
  EXPECT_EQ(EffectName(q.GetEffect()), "Organ");
  Bytes e = Effect(3, "Chorus");
  q.AddEffect(e);
  EXPECT_EQ(EffectName(q.GetEffect()), "Organ");
  qs::EcrireNomEffect(e.data(), "Organ");
  EXPECT_EQ(Bytes_(q.GetEffect(), qs::kEffectSize), e);
}

TEST_F(ItemsTest, RenamingKeepsTenCharactersAndRetitlesEditors) {
  MyProgramItem* p = lib->NewProgram();
  p->AddEffect();
  Editors().EditProgram(p);
  Editors().EditEffect(p);
  QSignalSpy redraw(&lib->Programs(), &QAbstractItemModel::dataChanged);
  p->SetText("Twelve Chars");
  EXPECT_EQ(p->Text(), "PE Twelve Cha");
  EXPECT_EQ(p->Name(), "Twelve Cha");
  EXPECT_EQ(ProgramName(p->GetProgram()), "Twelve Cha");
  EXPECT_EQ(EffectName(p->GetEffect()), "Twelve Cha");
  EXPECT_EQ(redraw.count(), 1);
  // Renamed, the titles keep their states: the new sounds are disabled, and the effect
  // window names its configuration.
  for (int n = 0; n < 4; ++n)
    EXPECT_EQ(Editors().ProgramWindows(p)[n]->windowTitle(), QString("Twelve Cha [%1] (disabled)").arg(n + 1));
  EXPECT_EQ(Editors().EffectEditor(p)->windowTitle(), QString::fromUtf8("Twelve Cha \u2014 Reverb"));

  p->SetText("");
  EXPECT_EQ(p->Text(), "PE ");
  EXPECT_EQ(ProgramName(p->GetProgram()), "");

  MyMixItem* m = lib->NewMix();
  Editors().Edit(m);
  m->SetText("A long mix name");
  EXPECT_EQ(m->Text(), "A long mix name");
  EXPECT_EQ(MixName(m->GetMix()), "A long mix");
  EXPECT_EQ(Editors().EditorOf(m)->windowTitle(), "A long mix name");
}

TEST_F(ItemsTest, ProgramEditorSetsAreLimitedAndCloseTogether) {
  MyProgramItem* items[4];
  for (auto& i : items) i = lib->NewProgram();
  for (int i = 0; i < 3; ++i) Editors().EditProgram(items[i]);
  EXPECT_EQ(Editors().OpenCount(qs::RecordKind::Program), 3);
  Editors().EditProgram(items[3]);
  EXPECT_FALSE(Editors().IsOpen(items[3], qs::RecordKind::Program));

  // The set opens on the four sound blocks, titled by sound.
  ProgramWindow* w2 = Editors().ProgramWindows(items[0])[1];
  EXPECT_EQ(w2->Sound(), items[0]->GetProgram() + 10 + 85);
  EXPECT_EQ(w2->Index(), 1);
  EXPECT_EQ(w2->windowTitle(), "New Prog [2] (disabled)");  // a new sound does not play

  // Opening again brings the same windows forward, minimized ones restored.
  const auto before = Editors().ProgramWindows(items[0]);
  before[2]->setWindowState(Qt::WindowMinimized);
  Editors().EditProgram(items[0]);
  EXPECT_EQ(Editors().ProgramWindows(items[0]), before);
  EXPECT_FALSE(before[2]->isMinimized());
  EXPECT_EQ(Editors().OpenCount(qs::RecordKind::Program), 3);

  // Closing any one window closes the other three, once.
  QPointer<ProgramWindow> others[4] = {before[0], before[1], before[2], before[3]};
  w2->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(Editors().OpenCount(qs::RecordKind::Program), 2);
  EXPECT_FALSE(Editors().IsOpen(items[0], qs::RecordKind::Program));
  for (auto& o : others) EXPECT_TRUE(o.isNull());
  Editors().EditorClosed(w2);  // a late second notice
  EXPECT_EQ(Editors().OpenCount(qs::RecordKind::Program), 2);

  Editors().EditProgram(items[3]);
  EXPECT_TRUE(Editors().IsOpen(items[3], qs::RecordKind::Program));

  // Refresh settings are shared: the pulse on the first window, the mark on all.
  Editors().ChangeRefreshRate(items[3], 5000000, 2);
  EXPECT_EQ(Editors().ProgramWindows(items[3])[0]->RefreshPeriod(), 5000000);
  for (auto& w : Editors().ProgramWindows(items[3])) EXPECT_EQ(w->MarkedRefreshItem(), 2);

  // Removing the program closes its set.
  items[1]->RemoveProgram();
  EXPECT_EQ(Editors().OpenCount(qs::RecordKind::Program), 2);
  // An item without a program opens nothing.
  Editors().EditProgram(items[1]);
  EXPECT_EQ(Editors().OpenCount(qs::RecordKind::Program), 2);
}

TEST_F(ItemsTest, EffectMixAndGlobalEditorsAreLimitedToSix) {
  for (int i = 0; i < 7; ++i) {
    Editors().EditEffect(lib->NewEffect());
    Editors().Edit(lib->NewMix());
    Editors().Edit(lib->NewGlobal());
  }
  EXPECT_EQ(Editors().OpenCount(qs::RecordKind::Effect), 6);
  EXPECT_EQ(Editors().OpenCount(qs::RecordKind::Mix), 6);
  EXPECT_EQ(Editors().OpenCount(qs::RecordKind::Global), 6);
  EXPECT_EQ(Editors().EffectEditor(ProgramItem(6)), nullptr);
  EXPECT_EQ(Editors().EditorOf(lib->Mixes().at(6)), nullptr);
  EXPECT_EQ(Editors().EditorOf(lib->Globals().at(6)), nullptr);
  EXPECT_EQ(Editors().EffectEditor(ProgramItem(0))->pos(), QPoint(100, 100));
  EXPECT_EQ(Editors().EditorOf(lib->Globals().at(2))->windowTitle(), "Global 3");

  // Removing a mix whose editor is open frees its place.
  QPointer<MixWindow> w = Editors().EditorOf(lib->Mixes().at(0));
  lib->Mixes().Remove(0);
  EXPECT_TRUE(w.isNull());
  EXPECT_EQ(Editors().OpenCount(qs::RecordKind::Mix), 5);
  Editors().Edit(lib->Mixes().at(5));
  EXPECT_NE(Editors().EditorOf(lib->Mixes().at(5)), nullptr);

  // The effect editor closing tells the registry; a replaced effect closes its editor.
  Editors().EffectEditor(ProgramItem(0))->close();
  EXPECT_EQ(Editors().OpenCount(qs::RecordKind::Effect), 5);
  QPointer<EffectWindow> ew = Editors().EffectEditor(ProgramItem(1));
  ProgramItem(1)->AddEffect();
  EXPECT_TRUE(ew.isNull());
  EXPECT_EQ(Editors().OpenCount(qs::RecordKind::Effect), 4);

  // Mix and global editors closing tell the registry, which counts each editor once.
  QWidget* mix = Editors().EditorOf(lib->Mixes().at(1));
  mix->close();
  Editors().EditorOf(lib->Globals().at(1))->close();
  Editors().EditorClosed(mix);
  EXPECT_EQ(Editors().OpenCount(qs::RecordKind::Mix), 5);
  EXPECT_EQ(Editors().OpenCount(qs::RecordKind::Global), 5);
  EXPECT_EQ(Editors().EditorOf(lib->Mixes().at(1)), nullptr);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(ItemsTest, SendNowBuildsTheEditBufferDumps) {
  RecordingLink link;
  MyProgramItem item(Program(1, "Piano"), Effect(2, "Hall"), MyProgramItem::kProgramAndEffect);
  MyMixItem mix(Mix(3, "Split"));
  EXPECT_EQ(item.SendProgramNow(&link), 0);
  EXPECT_EQ(item.SendEffectNow(&link), 0);
  EXPECT_EQ(mix.SendMixNow(&link), 0);
  ASSERT_EQ(link.sent.size(), 3u);
  EXPECT_EQ(link.sent[0], qs::BuildProgramEditDump(item.GetProgram()));
  EXPECT_EQ(link.sent[0].size(), 408u);
  EXPECT_EQ(link.sent[1], qs::BuildEffectEditDump(item.GetEffect()));
  EXPECT_EQ(link.sent[1][5], 0x08);
  EXPECT_EQ(link.sent[2], qs::BuildMixDump(100, mix.GetMix()));
  EXPECT_EQ(link.sent[2][6], 100);
  // Without a link nothing is sent.
  EXPECT_EQ(item.SendProgramNow(nullptr), -1);
  EXPECT_EQ(mix.SendMixNow(nullptr), -1);
}

TEST_F(ItemsTest, GlobalsAreNumberedAtCreationOnly) {
  lib->NewGlobal();
  lib->NewGlobal();
  lib->Globals().Remove(0);
  EXPECT_EQ(lib->NewGlobal()->Text(), "Global 2");
  EXPECT_EQ(lib->Globals().at(0)->Text(), "Global 2");
  EXPECT_EQ(lib->Globals().Count(), 2);
}

TEST_F(ItemsTest, LoadJoinsProgramAndEffectDumpsByNumberWithinABank) {
  const Bytes pA = Program(1, "A"), eA = Effect(2, "A"), eB = Effect(3, "B"), pC = Program(4, "C"),
              eC = Effect(5, "C");
  // A (both), B (effect only), C (both) as the standard writer lays them out.
  Load(Concat({ProgramDump(0, pA), ProgramDump(2, pC), EffectDump(0, eA), EffectDump(1, eB),
               EffectDump(2, eC)}));
  ASSERT_EQ(ProgramTexts(), (std::vector<QString>{"PE A", "/E B", "PE C"}));
  EXPECT_EQ(Bytes_(ProgramItem(0)->GetEffect(), qs::kEffectSize), eA);
  EXPECT_EQ(Bytes_(ProgramItem(1)->GetEffect(), qs::kEffectSize), eB);
  EXPECT_EQ(Bytes_(ProgramItem(2)->GetProgram(), qs::kProgramSize), pC);
  EXPECT_EQ(Bytes_(ProgramItem(2)->GetEffect(), qs::kEffectSize), eC);

  // A number that already has a program (or effect) in the bank starts the next bank;
  // loading appends.
  Load(Concat({ProgramDump(0, Program(6, "First")), ProgramDump(0, Program(7, "Second"))}));
  ASSERT_EQ(lib->Programs().Count(), 5);
  EXPECT_EQ(ProgramItem(3)->Text(), "P/ First");
  EXPECT_EQ(ProgramItem(4)->Text(), "P/ Second");
  EXPECT_EQ(Bytes_(ProgramItem(4)->GetProgram(), qs::kProgramSize), Program(7, "Second"));

  // Effect first: one item, named after its program; each record keeps its own name.
  lib->Programs().Clear();
  Load(Concat({EffectDump(0, Effect(8, "Echo")), ProgramDump(0, Program(9, "Bass"))}));
  ASSERT_EQ(ProgramTexts(), (std::vector<QString>{"PE Bass"}));
  EXPECT_EQ(EffectName(ProgramItem(0)->GetEffect()), "Echo");
}

// The faults a reader joining by "position among the items made so far" had: a
// removed program, a damaged program message and two banks in one file each shifted
// every later effect onto the program before it.
TEST_F(ItemsTest, EveryProgramKeepsItsOwnEffect) {
  const Bytes factory = StandardBank(128, 1, "Prog");
  Library original;
  original.LoadSyx(factory.data(), factory.size());
  auto expectSame = [&](const Library& got, int first, const Library& want, int skip) {
    for (int i = 0; i < want.Programs().Count(); ++i) {
      SCOPED_TRACE(i);
      const MyProgramItem* w = want.Programs().at(i);
      const MyProgramItem* g = got.Programs().at(first + i);
      ASSERT_NE(g, nullptr);
      EXPECT_EQ(Bytes_(g->GetEffect(), qs::kEffectSize), Bytes_(w->GetEffect(), qs::kEffectSize));
      if (i == skip || !w->GetProgram()) {
        EXPECT_EQ(g->GetProgram(), nullptr);
      } else {
        ASSERT_NE(g->GetProgram(), nullptr);
        EXPECT_EQ(Bytes_(g->GetProgram(), qs::kProgramSize),
                  Bytes_(w->GetProgram(), qs::kProgramSize));
      }
    }
  };

  // The second item's program removed, saved, loaded again: the same items.
  Load(factory);
  ASSERT_FALSE(ProgramItem(1)->RemoveProgram());
  const Bytes saved = lib->SaveSyx();
  Library again;
  again.LoadSyx(saved.data(), saved.size());
  ASSERT_EQ(again.Programs().Count(), 128);
  expectSame(again, 0, *lib, -1);
  EXPECT_EQ(again.SaveSyx(), saved);

  // One damaged program message: that program is lost, every other record is where
  // it was, and the skip is counted.
  Bytes damaged = factory;
  damaged[5 * qs::kProgramDumpSize + 200] = 0x91;
  Library read;
  const Library::LoadResult r = read.LoadSyx(damaged.data(), damaged.size());
  EXPECT_EQ(r.records, 255);
  EXPECT_EQ(r.skipped.cutShort, 1);
  EXPECT_EQ(r.skipped.strayBytes, 0u);
  ASSERT_EQ(read.Programs().Count(), 128);
  expectSame(read, 0, original, 5);

  // Two banks one after the other: 256 items, each holding its own bank's records.
  const Bytes second = StandardBank(128, 77, "Other");
  Library other;
  other.LoadSyx(second.data(), second.size());
  const Bytes both = Concat({factory, second});
  Library two;
  two.LoadSyx(both.data(), both.size());
  ASSERT_EQ(two.Programs().Count(), 256);
  expectSame(two, 0, original, -1);
  expectSame(two, 128, other, -1);
  EXPECT_EQ(two.Programs().at(128)->Text(), "PE Other0");
}

TEST_F(ItemsTest, LoadAppendsMixesAndNumbersGlobals) {
  lib->NewGlobal();
  Load(Concat({GlobalDump(Global(1)), MixDump(5, Mix(2, "Split")), GlobalDump(Global(3)),
               MixDump(5, Mix(4, "Layer"))}));
  ASSERT_EQ(lib->Mixes().Count(), 2);
  EXPECT_EQ(lib->Mixes().at(0)->Text(), "Split");
  EXPECT_EQ(lib->Mixes().at(1)->Text(), "Layer");
  ASSERT_EQ(lib->Globals().Count(), 3);
  EXPECT_EQ(lib->Globals().at(1)->Text(), "Global 2");
  EXPECT_EQ(lib->Globals().at(2)->Text(), "Global 3");
  EXPECT_EQ(Bytes_(lib->Globals().at(2)->GetGlobal(), qs::kGlobalSize), Global(3));
}

TEST_F(ItemsTest, SaveWritesTheStandardLayoutAndRoundTrips) {
  for (int i = 0; i < 130; ++i) {
    const std::string name = "Prog " + std::to_string(i);
    lib->Programs().Append(std::make_unique<MyProgramItem>(Program(std::uint8_t(i), name.c_str()),
                                                           Effect(std::uint8_t(i), name.c_str()),
                                                           MyProgramItem::kProgramAndEffect));
  }
  for (int i = 0; i < 3; ++i) lib->NewGlobal(Global(std::uint8_t(i)));
  lib->Mixes().Append(std::make_unique<MyMixItem>(Mix(1, "Split")));
  const Bytes saved = lib->SaveSyx();
  EXPECT_EQ(saved.size(), 128 * (408u + 83u) + 166u + 31u);

  Library again;
  again.LoadSyx(saved.data(), saved.size());
  EXPECT_EQ(again.Programs().Count(), 128);
  EXPECT_EQ(again.Globals().Count(), 1);
  EXPECT_EQ(again.Programs().at(127)->Text(), "PE Prog 127");
  EXPECT_EQ(again.SaveSyx(), saved);

  // The whole library, bank after bank, reloads into the same items in the same
  // order, with items that lack a record where the bank before has one and where it
  // has none.
  ASSERT_FALSE(lib->Programs().at(128)->RemoveProgram());
  ASSERT_FALSE(lib->Programs().at(1)->RemoveEffect());
  EXPECT_EQ(lib->BankCount(), 3);
  const Bytes all = lib->SaveAll();
  Library whole;
  whole.LoadSyx(all.data(), all.size());
  ASSERT_EQ(whole.Programs().Count(), 130);
  for (int i = 0; i < 130; ++i) {
    SCOPED_TRACE(i);
    const MyProgramItem* a = lib->Programs().at(i);
    const MyProgramItem* b = whole.Programs().at(i);
    EXPECT_EQ(a->Text(), b->Text());
    EXPECT_EQ(a->GetProgram() == nullptr, b->GetProgram() == nullptr);
    EXPECT_EQ(a->GetEffect() == nullptr, b->GetEffect() == nullptr);
    if (a->GetProgram() && b->GetProgram()) {
      EXPECT_EQ(Bytes_(a->GetProgram(), qs::kProgramSize), Bytes_(b->GetProgram(), qs::kProgramSize));
    }
    if (a->GetEffect() && b->GetEffect()) {
      EXPECT_EQ(Bytes_(a->GetEffect(), qs::kEffectSize), Bytes_(b->GetEffect(), qs::kEffectSize));
    }
  }
  EXPECT_EQ(whole.Globals().Count(), 3);
  EXPECT_EQ(whole.SaveAll(), all);
}

TEST_F(ItemsTest, NameLists) {
  EXPECT_EQ(lib->SaveProgName(), "");
  lib->NewProgram()->SetText("Piano");
  lib->NewEffect()->SetText("Strings");
  lib->NewMix()->SetText("A long mix name");
  EXPECT_EQ(lib->SaveProgName(), "Piano\nStrings\n");
  EXPECT_EQ(lib->SaveMixName(), "A long mix name\n");
}
