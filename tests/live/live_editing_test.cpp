// Live editing driven through the editors' own controls: with Live on, every control
// turned is heard by the virtual QS at once, bit for bit; Get from QS loads the edit
// buffer; the test note reaches the instrument on its channel.
#include <gtest/gtest.h>

#include <QMenuBar>
#include <QTest>
#include <array>
#include <memory>
#include <set>

#include "support/Knobs.h"
#include "support/Menus.h"
#include "data/edit/LiveEdit.h"
#include "data/layout/EffectLayout.h"
#include "data/layout/FieldAccess.h"
#include "data/layout/MixLayout.h"
#include "data/layout/ProgramLayout.h"
#include "effect/EffectBlockView.h"
#include "effect/EffectWindow.h"
#include "global/GlobalWindow.h"
#include "library/MyProgramItem.h"
#include "program/ProgramWindow.h"
#include "program/SampleDrumView.h"
#include "live/LiveFixture.h"
#include "ui/Settings.h"
#include "mix/MixView.h"
#include "mix/MixWindow.h"
#include "window/EditorRegistry.h"

namespace live_test {
namespace {

using qs::operator""_4cc;
using MixRecord = std::array<std::uint8_t, qs::kMixSize>;
using EffectRecord = std::array<std::uint8_t, qs::kEffectSize>;

struct LiveEditing : LiveFixture {
  void TearDown() override {
    mix.reset();
    effect.reset();
    LiveFixture::TearDown();
  }
  void OpenMix(const MixRecord& initial) {
    mixRecord = initial;
    mix = std::make_unique<MixWindow>(nullptr, mixRecord.data(), &line);
    mix->setAttribute(Qt::WA_DeleteOnClose, false);
    mix->show();
  }
  void OpenEffect(const EffectRecord& initial) {
    effectRecord = initial;
    effect = std::make_unique<EffectWindow>(nullptr, effectRecord.data(), QPoint(100, 100), "Live", &line);
    effect->setAttribute(Qt::WA_DeleteOnClose, false);
    effect->show();
  }
  // Turns each control of the window in turn; after each, the instrument's edit buffer
  // must equal the record. Returns how many controls changed the record; the names of
  // those whose change went as a whole dump are added to dumped.
  int TurnEveryControl(QWidget* window, qs::RecordKind kind, std::uint8_t* record,
                       std::set<std::string>* dumped) {
    const std::size_t size = qs::RecordSize(kind);
    int turned = 0;
    for (std::size_t i = 0;; ++i) {
      const std::vector<QWidget*> controls = ControlsOf(window);
      if (i >= controls.size()) break;
      const Bytes before(record, record + size);
      const std::string name = Describe(controls[i]);
      const int dumps = Dumps();
      if (!Turn(controls[i]) || Bytes(record, record + size) == before) continue;
      ++turned;
      EXPECT_TRUE(Heard(kind, record)) << name;
      if (Dumps() != dumps) dumped->insert(name);
    }
    return turned;
  }

  MixRecord mixRecord{};
  EffectRecord effectRecord{};
  std::unique_ptr<MixWindow> mix;
  std::unique_ptr<EffectWindow> effect;
};

MixRecord FactoryMix(int slot) {
  qs::VirtualQS bank;
  return bank.mixes[std::size_t(slot)];
}

void EveryMixControlIsHeard(LiveEditing& t) {
  t.OpenMix(FactoryMix(4));
  DirectEdit* direct = t.mix->Direct();
  direct->LiveItem()->trigger();
  EXPECT_TRUE(direct->IsLive());
  ASSERT_TRUE(t.Heard(qs::RecordKind::Mix, t.mixRecord.data()));  // turning Live on sends the mix
  std::set<std::string> dumped;
  const int turned = t.TurnEveryControl(t.mix.get(), qs::RecordKind::Mix, t.mixRecord.data(), &dumped);
  EXPECT_GE(turned, 16 * 16);  // every row's knobs, menus and boxes
  // The Edit menu's header fields.
  QMenu* edit = t.mix->MenuBar()->actions().first()->menu();
  FindAction(edit, "Channel 9")->trigger();
  FindAction(edit, "Effect MIDI Change")->trigger();
  EXPECT_TRUE(t.Heard(qs::RecordKind::Mix, t.mixRecord.data()));
  // Every mix control has a direct-edit address: nothing went as a dump.
  EXPECT_EQ(dumped, std::set<std::string>{});
  EXPECT_TRUE(t.alerts.empty());
}

TEST_F(LiveEditing, EveryMixControlIsHeardAtOnceInProcess) {
  UseVirtualQS();
  EveryMixControlIsHeard(*this);
}

TEST_F(LiveEditing, EveryMixControlIsHeardAtOnceOverAPseudoTerminal) {
  UsePty();
  EveryMixControlIsHeard(*this);
}

TEST_F(LiveEditing, EveryEffectControlOfEachConfigurationIsHeard) {
  UseVirtualQS();
  for (int c = 0; c < qs::kEffectConfigurationCount; ++c) {
    SCOPED_TRACE(c);
    qs::VirtualQS bank;
    EffectRecord r = bank.effects[std::size_t(c)];
    qs::SetEffectConfiguration(r.data(), c);
    OpenEffect(r);
    DirectEdit* direct = effect->findChild<DirectEdit*>();
    ASSERT_TRUE(direct);
    if (!direct->IsLive()) direct->LiveItem()->trigger();  // remembered from the previous round
    ASSERT_TRUE(Heard(qs::RecordKind::Effect, effectRecord.data()));
    std::set<std::string> dumped;
    EXPECT_GT(TurnEveryControl(effect.get(), qs::RecordKind::Effect, effectRecord.data(), &dumped), 10);
    // Parameters the instrument cannot take one at a time go in the dump: under
    // configuration 2 the first delay's input beyond its listed limit of 99, under
    // configuration 4 the equalizer, overdrive and Lezlie fields the list gives one
    // address for two fields. Everything else goes as parameter edits.
    const std::size_t allowed[] = {0, 0, 1, 0, 5};
    EXPECT_LE(dumped.size(), allowed[c]) << ::testing::PrintToString(dumped);
    effect.reset();
  }
  EXPECT_TRUE(alerts.empty());
}

// The four windows of a program share Live; each control of a keyboard sound's
// window and of a drum sound's window is heard at once, a drum's edit after the
// selection of its drum.
TEST_F(LiveEditing, EveryProgramControlIsHeardAndADrumIsSelectedFirst) {
  UseVirtualQS();
  RecordingLink recording(&link);
  line.SetLink(&recording);
  qs::VirtualQS bank;
  std::array<std::uint8_t, qs::kProgramSize> r = bank.programs[9];
  qs::SetSoundType(r.data() + qs::ProgramSoundOffset(0), false);
  qs::SetSoundType(r.data() + qs::ProgramSoundOffset(2), true);
  auto item = std::make_unique<MyProgramItem>(Bytes(r.begin(), r.end()), std::nullopt, MyProgramItem::kProgram);
  Editors().EditProgram(item.get());
  const auto windows = Editors().ProgramWindows(item.get());
  for (ProgramWindow* w : windows) ASSERT_TRUE(w);
  std::uint8_t* program = item->GetProgram();
  windows[3]->Direct()->LiveItem()->trigger();
  for (ProgramWindow* w : windows) EXPECT_TRUE(w->Direct()->IsLive());
  ASSERT_TRUE(Heard(qs::RecordKind::Program, program));
  for (int n : {0, 2}) {
    SCOPED_TRACE(n);
    std::set<std::string> dumped;
    EXPECT_GT(TurnEveryControl(windows[std::size_t(n)], qs::RecordKind::Program, program, &dumped), 10);
    // The pitch envelope's "Hold" (100) is beyond what its delay and release take one
    // at a time: only the dump carries it.
    const std::set<std::string> hold = {"QCheckBox Delay ADSRPanel SampleKeyboardView",
                                         "QCheckBox Release ADSRPanel SampleKeyboardView"};
    EXPECT_EQ(dumped, n == 0 ? hold : std::set<std::string>{});
  }
  // Drum 4's volume: its drum is selected, then the volume edited.
  const std::size_t before = recording.Sent().size();
  BPot* volume = nullptr;
  for (BPot* pot : windows[2]->Drum(3)->findChildren<BPot*>())
    if (pot->Code() == "prvo"_4cc) volume = pot;
  ASSERT_TRUE(volume);
  ASSERT_TRUE(Turn(volume));
  ASSERT_TRUE(Heard(qs::RecordKind::Program, program));
  const std::vector<Bytes> sent = recording.Sent();
  ASSERT_EQ(sent.size(), before + 2);
  qs::ParameterEdit select, edit;
  ASSERT_TRUE(qs::ParseParameterEdit(sent[before].data(), sent[before].size(), &select));
  ASSERT_TRUE(qs::ParseParameterEdit(sent[before + 1].data(), sent[before + 1].size(), &edit));
  EXPECT_EQ(select, (qs::ParameterEdit{qs::EditMode::Program, 1, 2, 0, 0, 3, 3}));
  EXPECT_EQ(edit.function, 1);
  EXPECT_EQ(edit.sound, 2);
  EXPECT_EQ(edit.pot, 0);
  // Switching a sound's type reshapes it: the program goes whole.
  const int dumps = Dumps();
  windows[1]->TypeItem(1)->trigger();
  ASSERT_TRUE(Heard(qs::RecordKind::Program, program));
  EXPECT_EQ(Dumps(), dumps + 1);
  item.reset();
  line.SetLink(&link);
}

TEST_F(LiveEditing, GetFromQSLoadsTheProgramIntoItsFourWindows) {
  UseVirtualQS();
  qs::VirtualQS bank;
  auto item = std::make_unique<MyProgramItem>(Bytes(bank.programs[3].begin(), bank.programs[3].end()),
                                              std::nullopt, MyProgramItem::kProgram);
  Editors().EditProgram(item.get());
  const auto windows = Editors().ProgramWindows(item.get());
  std::array<std::uint8_t, qs::kProgramSize> onTheQS = bank.programs[40];
  qs::SetSoundType(onTheQS.data() + qs::ProgramSoundOffset(1), !qs::IsDrumSound(item->GetProgram() + qs::ProgramSoundOffset(1)));
  windows[0]->Direct()->LiveItem()->trigger();
  ASSERT_TRUE(Heard(qs::RecordKind::Program, item->GetProgram()));
  With([&](qs::VirtualQS& s) { s.programEdit = onTheQS; });
  windows[2]->Direct()->GetItem()->trigger();
  EXPECT_TRUE(QTest::qWaitFor([&] { return std::equal(onTheQS.begin(), onTheQS.end(), item->GetProgram()); }, 3000));
  // Sound 2 changed kind: its window shows the other layout.
  EXPECT_EQ(windows[1]->Layout(), qs::IsDrumSound(onTheQS.data() + qs::ProgramSoundOffset(1)) ? "drty"_4cc : "kety"_4cc);
  // Every window knows the QS holds the program now: with Live on, an edit in another
  // window goes as parameter edits, not as the dump its old copy would ask for.
  const int dumps = Dumps();
  std::vector<QWidget*> controls = ControlsOf(windows[1]);
  ASSERT_FALSE(controls.empty());
  ASSERT_TRUE(Turn(controls.back()));
  ASSERT_TRUE(Heard(qs::RecordKind::Program, item->GetProgram()));
  EXPECT_EQ(Dumps(), dumps);
  EXPECT_TRUE(alerts.empty());
  item.reset();
}

TEST_F(LiveEditing, EveryGlobalControlIsHeardAtOnce) {
  UseVirtualQS();
  qs::VirtualQS bank;
  std::array<std::uint8_t, qs::kGlobalSize> global = bank.global;
  GlobalWindow window(nullptr, global.data(), &line);
  window.show();
  EXPECT_FALSE(window.Direct()->GetItem());  // the global set has no edit buffer to get
  window.Direct()->LiveItem()->trigger();
  ASSERT_TRUE(Heard(qs::RecordKind::Global, global.data()));
  std::set<std::string> dumped;
  EXPECT_GT(TurnEveryControl(&window, qs::RecordKind::Global, global.data(), &dumped), 10);
  // The clock has no direct-edit page: it goes in the dump.
  for (const std::string& d : dumped) EXPECT_NE(d.find("Clock"), std::string::npos) << d;
  EXPECT_TRUE(alerts.empty());
}

// Live is a choice of its own editor kind, kept across windows (and runs).
TEST_F(LiveEditing, TheChoiceIsRememberedPerEditorKind) {
  UseVirtualQS();
  OpenMix(FactoryMix(1));
  mix->Direct()->LiveItem()->trigger();
  mix.reset();
  OpenMix(FactoryMix(1));
  EXPECT_TRUE(mix->Direct()->IsLive());
  EXPECT_TRUE(mix->Direct()->LiveItem()->isChecked());
  OpenEffect(EffectRecord{});
  DirectEdit* direct = effect->findChild<DirectEdit*>();
  direct->RefreshItem(0)->trigger();
  effect.reset();
  OpenEffect(EffectRecord{});
  EXPECT_FALSE(effect->findChild<DirectEdit*>()->IsLive());
  EXPECT_TRUE(mix->Direct()->IsLive());
  mix->Direct()->RefreshItem(0)->trigger();
  EXPECT_FALSE(mix->Direct()->IsLive());
  // A program's four windows open live together once Live was chosen in one of them.
  qs::VirtualQS bank;
  const Bytes program(bank.programs[2].begin(), bank.programs[2].end());
  auto item = std::make_unique<MyProgramItem>(program, std::nullopt, MyProgramItem::kProgram);
  Editors().EditProgram(item.get());
  Editors().ProgramWindows(item.get())[1]->Direct()->LiveItem()->trigger();
  item.reset();
  item = std::make_unique<MyProgramItem>(program, std::nullopt, MyProgramItem::kProgram);
  Editors().EditProgram(item.get());
  for (ProgramWindow* w : Editors().ProgramWindows(item.get())) EXPECT_TRUE(w && w->Direct()->IsLive());
  item.reset();
}

// A knob released faster than the line takes its messages: the waiting edit of the
// parameter is replaced, no value goes twice, and the last one arrives.
TEST_F(LiveEditing, AFastKnobSendsEachValueAtMostOnceAndEndsOnTheLast) {
  UseVirtualQS();
  RecordingLink slow(&link);
  line.SetLink(&slow);
  OpenMix(FactoryMix(2));
  mix->Direct()->LiveItem()->trigger();
  ASSERT_TRUE(line.Queue().WaitIdle(5s));
  slow.delay = 15ms;
  const std::size_t before = slow.Sent().size();
  BPot* volume = mix->Row(3)->findChild<BPot*>("Volume");
  const qs::Field& row = *qs::FindByCode(qs::kMixChannel, "mivo"_4cc);
  std::vector<int> turned;
  for (int step = 0; step < 30; ++step) {
    const int target = step % 2 ? 20 + step : 80 - step;
    fixture::Drag(volume, int((volume->AngleForValue(target) - volume->Angle()) / 2.0f));
    turned.push_back(volume->Value());
  }
  ASSERT_TRUE(Heard(qs::RecordKind::Mix, mixRecord.data()));
  std::vector<int> values;
  const std::vector<Bytes> sent = slow.Sent();
  for (std::size_t i = before; i < sent.size(); ++i) {
    qs::ParameterEdit e;
    ASSERT_TRUE(qs::ParseParameterEdit(sent[i].data(), sent[i].size(), &e));
    EXPECT_EQ(e.channel, 2);
    EXPECT_EQ(e.function, row.edit.function);
    values.push_back(e.value);
  }
  ASSERT_FALSE(values.empty());
  EXPECT_LT(values.size(), turned.size());  // the line could not take them all
  EXPECT_EQ(values.back(), turned.back());
  // In the order turned, none twice in a row.
  std::size_t at = 0;
  for (int v : values) {
    while (at < turned.size() && turned[at] != v) ++at;
    EXPECT_LT(at, turned.size()) << v;
    ++at;
  }
  EXPECT_EQ(int(qs::Read(mixRecord.data() + qs::MixChannelOffset(3), row)), turned.back());
  line.SetLink(&link);
}

// A change the instrument cannot take one parameter at a time (the name) goes as
// the whole edit-buffer dump.
TEST_F(LiveEditing, ANameChangeSendsTheDump) {
  UseVirtualQS();
  RecordingLink recording(&link);
  line.SetLink(&recording);
  OpenMix(FactoryMix(5));
  mix->Direct()->LiveItem()->trigger();
  ASSERT_TRUE(Heard(qs::RecordKind::Mix, mixRecord.data()));
  const std::size_t before = recording.Sent().size();
  mixRecord[2] ^= 0x08;  // a character of the name, as the rename dialog writes it
  mix->Direct()->RecordChanged();
  ASSERT_TRUE(Heard(qs::RecordKind::Mix, mixRecord.data()));
  const std::vector<Bytes> sent = recording.Sent();
  ASSERT_EQ(sent.size(), before + 1);
  EXPECT_EQ(sent.back().size(), qs::kMixDumpSize);
  EXPECT_EQ(sent.back()[qs::kNumberIndex], qs::kMixEditBuffer);
  line.SetLink(&link);
}

TEST_F(LiveEditing, GetFromQSLoadsTheEditBufferIntoTheOpenMix) {
  UseVirtualQS();
  OpenMix(FactoryMix(0));
  const MixRecord opened = mixRecord;
  MixRecord onTheQS = FactoryMix(7);
  const qs::Field& volume = *qs::FindByCode(qs::kMixChannel, "mivo"_4cc);
  qs::Write(onTheQS.data() + qs::MixChannelOffset(4), volume, 77);
  With([&](qs::VirtualQS& s) { s.mixEdit = onTheQS; });
  QAction* get = mix->Direct()->GetItem();
  ASSERT_TRUE(get);
  EXPECT_EQ(fixture::Shown(get), "Get from QS");
  get->trigger();
  EXPECT_TRUE(QTest::qWaitFor([&] { return mixRecord == onTheQS; }, 3000));
  EXPECT_NE(mixRecord, opened);
  // The views show what came.
  EXPECT_TRUE(QTest::qWaitFor([&] { return mix->Row(4) && mix->Row(4)->findChild<BPot*>("Volume")->Value() == 77; }, 1000));
  EXPECT_TRUE(alerts.empty());
  // With Live on afterwards, an edit goes as a parameter edit: the QS holds the record.
  mix->Direct()->LiveItem()->trigger();
  ASSERT_TRUE(Heard(qs::RecordKind::Mix, mixRecord.data()));
}

// An effect of another configuration comes from the QS: the window shows that
// configuration's blocks and marks it in its menu, and its knobs edit the new record.
TEST_F(LiveEditing, GetFromQSLoadsAnEffectOfAnotherConfiguration) {
  UseVirtualQS();
  qs::VirtualQS bank;
  EffectRecord opened = bank.effects[20];
  qs::SetEffectConfiguration(opened.data(), 0);
  OpenEffect(opened);
  EffectRecord onTheQS = bank.effects[33];
  qs::SetEffectConfiguration(onTheQS.data(), 3);
  With([&](qs::VirtualQS& s) { s.effectEdit = onTheQS; });
  DirectEdit* direct = effect->findChild<DirectEdit*>();
  direct->GetItem()->trigger();
  EXPECT_TRUE(QTest::qWaitFor([&] { return effectRecord == onTheQS; }, 3000));
  QMenu* configurations = nullptr;
  for (QAction* a : effect->MenuBar()->actions())
    if (fixture::Shown(a->text()) == "Configuration") configurations = a->menu();
  ASSERT_NE(configurations, nullptr);
  EXPECT_TRUE(configurations->actions().at(3)->isChecked());
  bool equalizer = false;
  for (EffectBlockView* b : effect->Blocks()) equalizer = equalizer || b->objectName().contains("Equalizer");
  EXPECT_TRUE(equalizer);
  direct->LiveItem()->trigger();
  ASSERT_TRUE(Heard(qs::RecordKind::Effect, effectRecord.data()));
  std::set<std::string> dumped;
  EXPECT_GT(TurnEveryControl(effect.get(), qs::RecordKind::Effect, effectRecord.data(), &dumped), 10);
  EXPECT_TRUE(alerts.empty());
}

TEST_F(LiveEditing, GetFromQSWithoutAnAnswerAlertsAndLeavesTheRecord) {
  UseVirtualQS();
  link.SetReplyDeadline(300ms);
  link.WithVirtualQS([](qs::VirtualQS& s) {
    s.options.fault = qs::Fault::kNoReply;
    s.mixEdit.fill(0x11);
  });
  OpenEffect(EffectRecord{});
  EffectRecord before = effectRecord;
  OpenMix(FactoryMix(3));
  const MixRecord opened = mixRecord;
  mix->Direct()->GetItem()->trigger();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !alerts.empty(); }, 3000));
  QTest::qWait(50);
  EXPECT_EQ(mixRecord, opened);
  // A reply that is not the edit buffer: an alert too.
  link.WithVirtualQS([](qs::VirtualQS& s) { s.options.fault = qs::Fault::kHighBitInPayload; });
  alerts.clear();
  effect->findChild<DirectEdit*>()->GetItem()->trigger();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !alerts.empty(); }, 3000));
  EXPECT_EQ(effectRecord, before);
  link.WithVirtualQS([](qs::VirtualQS& s) { s.options.fault = qs::Fault::kNone; });
}

// The test note: the chosen channel, note-on then note-off after the hold.
void TestNoteArrives(LiveEditing& t) {
  t.OpenMix(FactoryMix(0));
  DirectEdit* direct = t.mix->Direct();
  FindAction(direct->TestNoteChannelMenu(), "7")->trigger();
  EXPECT_EQ(settings::TestNoteChannel(), 7);
  direct->TestNoteItem()->trigger();
  std::vector<qs::VirtualQS::Note> notes;
  // The note-off waits for the hold.
  EXPECT_TRUE(QTest::qWaitFor([&] {
    t.With([&](qs::VirtualQS& s) { notes = s.notes; });
    return notes.size() >= 1;
  }, 3000));
  ASSERT_TRUE(t.line.Queue().WaitIdle(5s));
  QTest::qWait(t.pty ? 100 : 10);
  t.With([&](qs::VirtualQS& s) { notes = s.notes; });
  ASSERT_EQ(notes.size(), 1u);
  ASSERT_TRUE(t.HoldEnded());
  EXPECT_TRUE(QTest::qWaitFor([&] {
    t.With([&](qs::VirtualQS& s) { notes = s.notes; });
    return notes.size() >= 2;
  }, 3000));
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_TRUE(notes[0].on);
  EXPECT_EQ(notes[0].channel, 7);
  EXPECT_EQ(notes[0].key, qs::TestNote::kKey);
  EXPECT_FALSE(notes[1].on);
  EXPECT_EQ(notes[1].channel, 7);
  // The shortcut plays it too.
  QTest::keyClick(t.mix.get(), Qt::Key_T, Qt::ControlModifier);
  ASSERT_TRUE(t.HoldEnded());
  EXPECT_TRUE(QTest::qWaitFor([&] {
    t.With([&](qs::VirtualQS& s) { notes = s.notes; });
    return notes.size() >= 4;
  }, 3000));
  EXPECT_TRUE(t.alerts.empty());
}

TEST_F(LiveEditing, TestNoteInProcess) {
  UseVirtualQS();
  TestNoteArrives(*this);
}

TEST_F(LiveEditing, TestNoteGoesOverTheSerialLine) {
  UsePty();
  TestNoteArrives(*this);
}

// No connection: Live stops at the first failed send, with one alert.
TEST_F(LiveEditing, ALostConnectionStopsLiveWithOneAlert) {
  line.SetLink(nullptr);
  OpenMix(FactoryMix(0));
  mix->Direct()->LiveItem()->trigger();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !alerts.empty(); }, 2000));
  BPot* volume = mix->Row(1)->findChild<BPot*>("Volume");
  QTest::mousePress(volume, Qt::LeftButton, {}, QPoint(8, 8));
  QTest::mouseRelease(volume, Qt::LeftButton, {}, QPoint(30, 8));
  line.Queue().WaitIdle(2s);
  QTest::qWait(50);
  EXPECT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0], kTransmissionErrorText);
  EXPECT_FALSE(mix->Direct()->IsLive());
  EXPECT_TRUE(mix->Direct()->RefreshItem(0)->isChecked());
}

}  // namespace
}  // namespace live_test
