// The keyboard sound view inside its program window: controls driven as the user
// drives them, every check reading the program record's bytes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "controls/StateColours.h"
#include "controls/MenuField.h"
#include "controls/Pot.h"
#include "keyboard/EditorHost.h"
#include "library/MyProgramItem.h"
#include "program/ADSRView.h"
#include "program/LFOView.h"
#include "program/ModulationView.h"
#include "program/ProgramWindow.h"
#include "program/SampleKeyboardView.h"
#include "program/SamplePopUp.h"
#include "program/TrackingView.h"
#include "window/EditorRegistry.h"
#include "support/Knobs.h"
#include "support/RecordBits.h"

namespace {

using qs::operator""_4cc;
using Record = std::vector<std::uint8_t>;

// Fields as a keyboard sound places them, written out here independently of the
// editor's tables: (byte, bit, width) from the start of sound 1 at byte 10.
using fixture::Bits;
using fixture::DragTo;
constexpr int kSound = 10;
// Both helpers add the sound's start, so the tables below count bytes from the sound and not from
// the record.
unsigned Get(const Record& r, Bits b) { return fixture::Get(r, kSound, b); }
void Put(Record& r, Bits b, unsigned v) { fixture::Put(r, kSound, b, v); }

// Fields are packed without regard to byte borders. The sample number starts at bit 7 of byte 0
// and its seven bits end at bit 5 of byte 1, right before the field at {1, 6, 7}. A wrong width
// therefore damages a neighbour.
constexpr Bits kSampleGroup{0, 1, 6}, kSampleNumber{0, 7, 7}, kSemitone{4, 3, 6},
    kPitchEnvelope{8, 6, 8}, kPortamento{9, 6, 2}, kOutput{3, 0, 2}, kLowNote{19, 5, 7},
    kHighNote{20, 4, 7}, kTrackingInput{74, 1, 5}, kPoint11{83, 4, 7}, kEnable{84, 3, 1};
// Filter envelope: delay, attack, decay, sustain, sustain decay, release, pedal, time
// track, trigger, level, velocity.
constexpr Bits kFilterEnvelope[11] = {{63, 3, 7}, {59, 7, 7}, {60, 6, 7}, {61, 5, 7},
                                      {64, 2, 7}, {62, 4, 7}, {65, 4, 1}, {65, 3, 1},
                                      {65, 1, 2}, {65, 5, 7}, {66, 4, 8}};
// Same order as the filter table, without the velocity at the end. That is the order of the
// envelope's values, not of the bytes: the delay comes first here but lies behind the release in
// the record.
constexpr Bits kAmpEnvelope[10] = {{71, 0, 7}, {67, 4, 7}, {68, 3, 7}, {69, 2, 7}, {71, 7, 7},
                                   {70, 1, 7}, {73, 1, 1}, {73, 0, 1}, {72, 6, 2}, {73, 2, 7}};
constexpr Bits kPitchEnvelopeTimes[6] = {{55, 6, 7}, {52, 2, 7}, {53, 1, 7},
                                         {54, 0, 7}, {56, 5, 7}, {54, 7, 7}};
constexpr Bits kPitchRelease = kPitchEnvelopeTimes[5];
// Filter LFO: wave, speed, delay, wheel, aftertouch, level, trigger.
constexpr Bits kFilterLfo[7] = {{41, 6, 3}, {42, 1, 7}, {43, 0, 7}, {45, 0, 8},
                                {46, 0, 8}, {44, 1, 7}, {43, 7, 2}};
// Route 3 (index 2): source, amplitude, gate, destination.
constexpr Bits kRoute3[4] = {{27, 0, 5}, {28, 2, 8}, {29, 2, 1}, {27, 5, 5}};

// Unpacks a four-character code, first character in the top byte, so that a failure message can
// name the control.
std::string Code(qs::FourCC c) {
  return {char(c >> 24), char(c >> 16), char(c >> 8), char(c)};
}

// Bits set everywhere, so that a write that spills shows; sound 1 a keyboard sound.
Record Pattern() {
  Record r(350);
  // The multiplier is odd, so the values repeat only after 256 bytes, and a write landing at a
  // wrong offset rarely matches what was there. The first two bytes are 0x5A and 0x7F.
  for (std::size_t i = 0; i < r.size(); ++i) r[i] = std::uint8_t(0x5A ^ (i * 37));
  Put(r, {0, 0, 1}, 0);
  return r;
}

// Gives each test a small sample list on disk and opens a program record in its real window. Tests
// call Open once, act on the controls through view, and compare Bytes() with an expected copy
// changed by Put.
class KeyboardWindowTest : public ::testing::Test {
 public:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    QFile f(dir_.filePath(kKeyboardSampleFile));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Groups count from 0 and samples within a group from 1, with sample 0 meaning off. Group 0,
    // number 2 is therefore "Upright", and group 1, number 1 is "Violins".
    f.write("[Piano]\nGrand\nUpright\n[Strings]\nViolins\n");
    // Closing flushes the text to disk before the folder is announced.
    f.close();
    SetSampleBankFolder(dir_.path());
  }
  void TearDown() override {
    // The item goes first, while its sample folder is still set. The folder setting outlives the
    // fixture, so it is cleared before the temporary directory disappears.
    item.reset();
    SetSampleBankFolder({});
  }
  void Open(const Record& r) {
    item = std::make_unique<MyProgramItem>(r, std::nullopt, MyProgramItem::kProgram);
    Editors().EditProgram(item.get());
    ASSERT_TRUE(Editors().ProgramWindows(item.get())[0]);
    // The cast gives null if the window shows another kind of view, which is why a test's record
    // must mark sound 1 as a keyboard sound, as Pattern does.
    view = qobject_cast<SampleKeyboardView*>(Editors().ProgramWindows(item.get())[0]->Content());
    ASSERT_TRUE(view);
  }
  // A snapshot of the item's current bytes, as long as the records the tests build, so the two can
  // be compared whole.
  Record Bytes() const { return Record(item->GetProgram(), item->GetProgram() + 350); }
  BPot* Knob(qs::FourCC code) const { return qobject_cast<BPot*>(view->Control(code)); }
  MenuField* Menu(qs::FourCC code) const { return qobject_cast<MenuField*>(view->Control(code)); }

  std::unique_ptr<MyProgramItem> item;
  // Borrowed from the program window; the fixture does not delete it.
  SampleKeyboardView* view = nullptr;
  QTemporaryDir dir_;
};

TEST_F(KeyboardWindowTest, EveryKnobMenuAndBoxEditsItsOwnField) {
  const Record start = Pattern();
  Open(start);
  EXPECT_EQ(view->geometry(), QRect(0, 20, 621, 651));
  EXPECT_EQ(Bytes(), start);  // opening writes nothing
  // Collects the changes of all three parts of the test, so each comparison also proves that the
  // earlier edits are still in place.
  Record expected = start;
  struct KnobCase {
    qs::FourCC code;
    Bits bits;
    int max;
    QPoint at;
  };
  const KnobCase knobs[] = {
      {"kpse"_4cc, {4, 3, 6}, 48, {180, 210}},   {"kpdl"_4cc, {5, 1, 8}, 198, {180, 230}},
      {"kpwm"_4cc, {6, 2, 4}, 12, {180, 270}},   {"kpam"_4cc, {6, 6, 8}, 198, {180, 290}},
      {"kplm"_4cc, {7, 6, 8}, 198, {180, 310}},  {"kpem"_4cc, {8, 6, 8}, 198, {180, 330}},
      {"kppr"_4cc, {10, 0, 7}, 99, {180, 370}},  {"kffr"_4cc, {11, 1, 7}, 99, {385, 210}},
      {"kfvm"_4cc, {12, 1, 8}, 198, {385, 250}}, {"kfpw"_4cc, {13, 1, 8}, 198, {385, 270}},
      {"kfam"_4cc, {14, 1, 8}, 198, {385, 290}}, {"kflm"_4cc, {15, 1, 8}, 198, {385, 310}},
      {"kfem"_4cc, {16, 1, 8}, 198, {385, 330}}, {"kaam"_4cc, {17, 5, 8}, 198, {590, 280}},
      {"kalm"_4cc, {18, 5, 8}, 198, {590, 300}}, {"kaov"_4cc, {21, 3, 7}, 99, {590, 365}},
      {"prpa"_4cc, {2, 5, 3}, 6, {100, 460}},    {"prvo"_4cc, {1, 6, 7}, 99, {100, 480}},
      {"pefl"_4cc, {3, 2, 7}, 99, {225, 430}},
  };
  for (const KnobCase& k : knobs) {
    BPot* pot = Knob(k.code);
    ASSERT_TRUE(pot) << Code(k.code);
    EXPECT_EQ(pot->pos(), k.at);
    int min = 0, max = 0;
    pot->GetValueRange(&min, &max);
    EXPECT_EQ(max, k.max);
    // A field can hold more than its knob allows: six bits reach 63 where "kpse" stops at 48. Such
    // a value is shown as the maximum while the bytes stay as they are.
    EXPECT_EQ(pot->Value(), std::min<int>(Get(start, k.bits), k.max));
    // Goes to the maximum, or to 0 if the knob is already there, so the drag always has something
    // to change.
    const int target = pot->Value() == k.max ? 0 : k.max;
    DragTo(pot, target);
    Put(expected, k.bits, unsigned(target));
    // Stops at the first mismatch, since the records would keep differing in every later round.
    ASSERT_EQ(Bytes(), expected) << Code(k.code);
  }
  struct MenuCase {
    qs::FourCC code;
    Bits bits;
    int items;
    QRect frame;
  };
  const MenuCase menus[] = {
      {"kpdt"_4cc, {6, 1, 1}, 2, {80, 247, 121, 21}},   {"kppm"_4cc, {9, 6, 2}, 3, {80, 347, 121, 21}},
      {"kpkm"_4cc, {10, 7, 2}, 4, {80, 387, 121, 21}},  {"kaln"_4cc, {19, 5, 7}, 128, {490, 317, 121, 21}},
      {"kahn"_4cc, {20, 4, 7}, 128, {490, 340, 121, 21}}, {"pefb"_4cc, {4, 1, 2}, 4, {150, 450, 101, 21}},
      {"prou"_4cc, {3, 0, 2}, 3, {150, 480, 101, 21}},
  };
  for (const MenuCase& m : menus) {
    MenuField* field = Menu(m.code);
    ASSERT_TRUE(field) << Code(m.code);
    EXPECT_EQ(field->parentWidget()->geometry(), m.frame) << Code(m.code);
    EXPECT_EQ(field->Marked(), std::min<int>(Get(start, m.bits), m.items - 1)) << Code(m.code);
    // The next item, wrapping at the end, so it differs from the marked one. With three items and
    // a stored 3, the last item is marked and the choice is 0.
    const int choice = (field->Marked() + 1) % m.items;
    Choose(field, choice);
    Put(expected, m.bits, unsigned(choice));
    ASSERT_EQ(Bytes(), expected) << Code(m.code);
  }
  auto* track = qobject_cast<QCheckBox*>(view->Control("kfkt"_4cc));
  ASSERT_TRUE(track);
  EXPECT_EQ(track->isChecked(), Get(start, {12, 0, 1}) != 0);
  track->click();
  Put(expected, {12, 0, 1}, track->isChecked() ? 1 : 0);
  EXPECT_EQ(Bytes(), expected);
}

TEST_F(KeyboardWindowTest, TurningPitchSemitoneTo24StoresItAndNothingElse) {
  Record start = Pattern();
  // Semitone's six bits run from bit 3 of byte 4 into the first bit of byte 5, directly before the
  // next knob's field. The whole-record comparison covers that border.
  Put(start, kSemitone, 3);
  Open(start);
  DragTo(Knob("kpse"_4cc), 24);
  Record expected = start;
  Put(expected, kSemitone, 24);
  EXPECT_EQ(Bytes(), expected);
}

// The range 0 to 198 is centred on 99, so a stored 150 lies 51 above the middle and must turn the
// knob to the positive side.
TEST_F(KeyboardWindowTest, APitchEnvelopeAmountIsSignedAroundItsMiddle) {
  Record start = Pattern();
  Put(start, kPitchEnvelope, 150);
  Open(start);
  BPot* pot = Knob("kpem"_4cc);
  EXPECT_EQ(pot->Value(), 150);
  EXPECT_GT(pot->Angle(), 0.0f);  // past the middle, where 99 rests
  TurnKnob(Knob("kpse"_4cc), 3);  // another control's change keeps it
  EXPECT_EQ(Get(Bytes(), kPitchEnvelope), 150u);
  DragTo(pot, 198);
  EXPECT_EQ(Get(Bytes(), kPitchEnvelope), 198u);
}

TEST_F(KeyboardWindowTest, AZeroFilledSoundShowsTheInitialState) {
  Open(Record(350, 0));
  for (BPot* pot : view->findChildren<BPot*>()) EXPECT_EQ(pot->Value(), 0) << qPrintable(pot->objectName());
  EXPECT_EQ(Menu("kpdt"_4cc)->text(), "Normal");
  EXPECT_EQ(Menu("kppm"_4cc)->text(), "Expo");
  EXPECT_EQ(Menu("kpkm"_4cc)->text(), "Mono");
  EXPECT_EQ(Menu("kaln"_4cc)->text(), "C (-2)");
  EXPECT_EQ(Menu("kahn"_4cc)->text(), "C (-2)");
  EXPECT_EQ(Menu("pefb"_4cc)->text(), "1");
  EXPECT_EQ(Menu("prou"_4cc)->text(), "Main");
  EXPECT_EQ(view->SampleDisplay()->text(), "OFF");
  // The off state has its own text colour, while a chosen sample is drawn in black.
  EXPECT_EQ(view->SampleDisplay()->palette().color(QPalette::WindowText), kOffColour);
  for (int e = 0; e < 3; ++e) {
    // Every time 0 and sustain 0: the points pile up at the start, the sustain at y 45.
    const float y[] = {85, 5, 45, 45, 85};
    for (int i = 1; i <= 5; ++i) {
      EXPECT_FLOAT_EQ(view->Envelope(e)->P(i).x, 0.0f);
      EXPECT_FLOAT_EQ(view->Envelope(e)->P(i).y, y[i - 1]);
    }
    EXPECT_EQ(view->Envelope(e)->TriggerMenu()->text(), "Normal");
    EXPECT_EQ(view->Lfo(e)->Wave(), 0);
    EXPECT_EQ(view->Lfo(e)->TriggerMenu()->text(), "Mono");
  }
  for (int r = 0; r < 6; ++r) {
    EXPECT_EQ(view->Modulation(r)->SourceMenu()->text(), "Note Number");
    EXPECT_EQ(view->Modulation(r)->DestinationMenu()->text(), "Pitch");
    EXPECT_FALSE(view->Modulation(r)->GateBox()->isChecked());
  }
  EXPECT_EQ(view->Tracking()->InputMenu()->text(), "Note Number");
  // Tracking points are numbered from 1, unlike the envelopes, LFOs and routes above.
  for (int p = 1; p <= 11; ++p) EXPECT_EQ(view->Tracking()->Slider(p)->value(), 0);
  EXPECT_EQ(Bytes(), Record(350, 0));
}

TEST_F(KeyboardWindowTest, MenusShowStoredValuesBeyondTheirListsAsTheLastItem) {
  Record start = Pattern();
  // Two bits can hold 3, but both lists have three items, 0 to 2, so the last one is shown and the
  // stored 3 remains.
  Put(start, kPortamento, 3);
  Put(start, kOutput, 3);
  // Note 0 is C (-2) and an octave is 12 notes, so 60 is five octaves up at C (3), and 127 = 10 *
  // 12 + 7 is G (8).
  Put(start, kLowNote, 60);
  Put(start, kHighNote, 127);
  Open(start);
  EXPECT_EQ(Menu("kppm"_4cc)->text(), "1 Speed");
  EXPECT_EQ(Menu("prou"_4cc)->text(), "Off");
  EXPECT_EQ(Menu("kaln"_4cc)->text(), "C (3)");
  EXPECT_EQ(Menu("kahn"_4cc)->text(), "G (8)");
  EXPECT_EQ(Bytes(), start);
}

TEST_F(KeyboardWindowTest, AnEnvelopeIsStoredWholeThroughItsRows) {
  Record start = Pattern();
  // In the order of kFilterEnvelope and within range, because one change sends the whole envelope
  // and a clamped value would come back altered.
  const unsigned example[11] = {7, 13, 0, 99, 42, 99, 0, 1, 2, 60, 150};
  for (int k = 0; k < 11; ++k) Put(start, kFilterEnvelope[k], example[k]);
  const unsigned amp[10] = {10, 20, 30, 40, 50, 60, 1, 0, 3, 70};
  for (int k = 0; k < 10; ++k) Put(start, kAmpEnvelope[k], amp[k]);
  for (const Bits& b : kPitchEnvelopeTimes) Put(start, b, 20);
  // Differs from the other pitch values, so that restoring the release from the wrong field would
  // show.
  Put(start, kPitchRelease, 60);
  Open(start);

  Record expected = start;
  view->Envelope(1)->SustainPedalBox()->click();
  Put(expected, kFilterEnvelope[6], 1);
  EXPECT_EQ(Bytes(), expected);

  // The amplitude envelope has no velocity: its change leaves byte 0 and the filter's
  // velocity alone.
  view->Envelope(2)->TimeTrackingBox()->click();
  Put(expected, kAmpEnvelope[7], 1);
  EXPECT_EQ(Bytes(), expected);

  // The pitch envelope's release hold stores 100; unticked, the earlier release.
  view->Envelope(0)->ReleaseHoldBox()->click();
  // 100 lies just above the longest time, 99, and stands for hold. The view has to remember the
  // 60, since the record no longer contains it.
  EXPECT_EQ(Get(Bytes(), kPitchRelease), 100u);
  view->Envelope(0)->ReleaseHoldBox()->click();
  EXPECT_EQ(Bytes(), expected);
}

TEST_F(KeyboardWindowTest, EightClicksOnAnLfoPictureCycleTheWavesAndStoreTheWholeLfo) {
  Record start = Pattern();
  const unsigned lfo[7] = {6, 10, 20, 30, 40, 50, 3};
  for (int k = 0; k < 7; ++k) Put(start, kFilterLfo[k], lfo[k]);
  Open(start);
  Record expected = start;
  for (int i = 1; i <= 8; ++i) {
    QTest::mouseClick(view->Lfo(1), Qt::LeftButton, {}, QPoint(30, 30));
    // The wave has three bits and starts at 6, so the clicks give 7, 0, 1 and so on, and the
    // eighth is back at 6. The other six LFO values must survive each click.
    Put(expected, kFilterLfo[0], (6 + i) % 8);
    ASSERT_EQ(Bytes(), expected) << "click " << i;
  }
  EXPECT_EQ(Bytes(), start);
  DragTo(view->Lfo(1)->Knob(3), 198);
  Put(expected, kFilterLfo[3], 198);
  EXPECT_EQ(Bytes(), expected);
}

TEST_F(KeyboardWindowTest, ARouteWithASourceBeyondTheListStoresTheLastSource) {
  Record start = Pattern();
  // Source 30 is beyond the last list entry, 24, while destination 31 is a valid entry. Only the
  // source may change when the route is stored.
  const unsigned route[4] = {30, 120, 0, 31};
  for (int k = 0; k < 4; ++k) Put(start, kRoute3[k], route[k]);
  Open(start);
  ModulationView* r = view->Modulation(2);
  EXPECT_EQ(r->SourceMenu()->text(), "Stepped Tracking Generator");
  EXPECT_EQ(Bytes(), start);
  // A route is stored whole, so ticking the gate also replaces the source 30 with the 24 its menu
  // shows.
  r->GateBox()->click();
  Record expected = start;
  Put(expected, kRoute3[0], 24);
  Put(expected, kRoute3[2], 1);
  EXPECT_EQ(Bytes(), expected);
  EXPECT_EQ(view->Modulation(3)->GateBox()->text(), "Quantize");
}

TEST_F(KeyboardWindowTest, TheLastTrackingPointEndsBesideTheEnableBit) {
  Record start = Pattern();
  Put(start, kPoint11, 5);
  Put(start, kEnable, 1);
  Open(start);
  QSlider* slider = view->Tracking()->Slider(11);
  slider->setFocus();
  // End moves the slider to its maximum, 100. The point's seven bits stop at bit 2 of byte 84 and
  // the enable bit is bit 3, so one bit too many would clear or set it.
  QTest::keyClick(slider, Qt::Key_End);
  Record expected = start;
  Put(expected, kPoint11, 100);
  EXPECT_EQ(Bytes(), expected);
  EXPECT_EQ(Get(Bytes(), kEnable), 1u);
  Choose(view->Tracking()->InputMenu(), 22);
  Put(expected, kTrackingInput, 22);
  EXPECT_EQ(Bytes(), expected);
}

TEST_F(KeyboardWindowTest, ASecondaryClickOnAControlChoosesTheSample) {
  Record start = Pattern();
  Put(start, kSampleGroup, 1);
  Put(start, kSampleNumber, 1);
  Open(start);
  EXPECT_EQ(view->SampleDisplay()->text(), "Violins");
  BPot* knob = Knob("kffr"_4cc);
  bool opened = false;
  // Armed before the click, so it works whether the click waits inside the menu's own event loop
  // or returns and leaves the timer to processEvents.
  QTimer::singleShot(0, [&] {
    auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!popup) return;
    opened = true;
    QAction* group = popup->actions().at(0);
    popup->setActiveAction(group);
    // The right arrow opens the group's submenu as a user would, and entry 2 there is sample
    // number 2.
    QTest::keyClick(popup, Qt::Key_Right);
    QMenu* sub = group->menu();
    sub->setActiveAction(sub->actions().at(2));
    QTest::keyClick(sub, Qt::Key_Return);
  });
  QTest::mouseClick(knob, Qt::RightButton, {}, QPoint(8, 8));
  QCoreApplication::processEvents();
  // Closes a menu left open before the assertion can end the test, so it cannot catch input meant
  // for later tests.
  if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) menu->close();
  ASSERT_TRUE(opened);
  Record expected = start;
  Put(expected, kSampleGroup, 0);
  Put(expected, kSampleNumber, 2);
  EXPECT_EQ(Bytes(), expected);
  EXPECT_EQ(view->SampleDisplay()->text(), "Upright");
  EXPECT_EQ(view->SampleDisplay()->palette().color(QPalette::WindowText), QColor(0, 0, 0));
}

}  // namespace
