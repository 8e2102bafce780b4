// The pitch, delay, Lezlie, overdrive and equalizer blocks of the effect window, driven
// as a user does (knobs dragged, items chosen, buttons clicked); every check reads the
// bits of the effect record, whose positions are written out here independently of the
// editor's tables.
#include <gtest/gtest.h>

#include <QMenu>
#include <QRadioButton>
#include <QTest>
#include <array>
#include <cmath>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "controls/MenuField.h"
#include "controls/Pot.h"
#include "effect/blocks/BlockTable.h"
#include "effect/EffectBlockView.h"
#include "effect/EffectTestSupport.h"
#include "effect/EffectWindow.h"

namespace {

using namespace effect_test;

// Finds controls by block title and table name and drives them with mouse events. The block has to
// be among those of the open configuration, because Block returns null for an unknown title and
// the lookups use its result directly.
class EffectBlocksTest : public EffectWindowFixture {
 public:
  // Null when the named control is not a knob, as the cast checks the widget's real type.
  BPot* Knob(const QString& block, const char* name) const {
    return qobject_cast<BPot*>(Block(block)->Control(name));
  }
  // A menu control is a widget that holds the MenuField somewhere beneath it, so the field is
  // searched for among its children.
  MenuField* Menu(const QString& block, const char* name) const {
    return Block(block)->Control(name)->findChild<MenuField*>();
  }
  QRadioButton* Radio(const QString& block, const char* name) const {
    return qobject_cast<QRadioButton*>(Block(block)->Control(name));
  }
  // Asks whether the widget would show whenever its window does, so the answer reflects what the
  // block hides and not the state of the window on the desktop.
  static bool Shown(QWidget* w) { return w->isVisibleTo(w->window()); }
  // A radio button reacts only to clicks on its indicator or label, not on its whole width; near
  // the left edge at half height the click meets the indicator.
  static void Click(QRadioButton* radio) {
    QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(7, radio->height() / 2));
  }
  // Drags the knob to the value (exact on ranges of up to 150 steps, and at both ends).
  static void DragTo(BPot* pot, int value) {
    // The angle above the knob's minimum is halved because one pixel turns it by 2 degrees: a
    // value 60 degrees up takes 30 pixels.
    DragFromMinimum(pot, int(std::lround((pot->AngleForValue(value) - BPot::kMinAngle) / 2)));
  }
  // Asked afresh each time, since choosing another type can give the same knob another range.
  static int Maximum(BPot* pot) {
    int min = 0, max = 0;
    pot->GetValueRange(&min, &max);
    return max;
  }
};

// ---- Every control of every block of every configuration, with the bits it writes.

struct Control {
  // One name may appear in several rows: once for each type it is tried under, and twice over the
  // same bit for the two shape buttons.
  const char* name;  // the control's name in its block's table
  Bits field;
  // With no width the value lies whole in field. A split 456 has 45 in field and 6 in units.
  Bits units{};  // the units of a split time (field holds its tens)
  int type = 0;  // the block's type while the control is used
};
// What is expected of one block in one configuration. The same title can stand for different bits
// in another configuration, so a case is looked up by both.
struct BlockCase {
  const char* title;
  Bits type;  // the block's Type field; no width for a block without types
  std::span<const Control> controls;
};

// Six-type pitch blocks: Speed is the 8-bit Detune under type 4.
constexpr Control kPitch1[] = {
    {"Pitch Type", {74, 3}}, {"Speed", {77, 7}},    {"Speed", {77, 8}, {}, 4},
    {"Depth", {85, 7}},      {"Depth", {85, 7}, {}, 5}, {"Feedback", {92, 7}},
    {"RB_Sine", {84, 1}},    {"RB_Square", {84, 1}}, {"mix", {99, 7}}};
// The layout of kPitch1 moved up by 172 bits: the type goes from 74 to 246 and mix from 99 to 271.
constexpr Control kPitch2[] = {
    {"Pitch Type", {246, 3}}, {"Speed", {249, 7}},     {"Speed", {249, 8}, {}, 4},
    {"Depth", {257, 7}},      {"Depth", {257, 7}, {}, 5}, {"Feedback", {264, 7}},
    {"RB_Sine", {256, 1}},    {"RB_Square", {256, 1}}, {"mix", {271, 7}}};
// Type 2 has a row for Speed only; its Feedback knob is hidden, so the Feedback row stays under
// type 0, where it can be dragged.
constexpr Control kPitch3[] = {
    {"Pitch Type", {348, 2}}, {"Speed", {350, 7}},    {"Speed", {350, 7}, {}, 2},
    {"Depth", {358, 7}},      {"Feedback", {365, 7}}, {"RB_Sine", {357, 1}},
    {"RB_Square", {357, 1}},  {"mix", {372, 7}}};
// Three-type delays: Delay L is 0..799 mono, 0..399 otherwise; Delay R and Feedback R stereo only.
constexpr Control kDelay1[] = {
    {"Delay Type", {106, 2}}, {"Input", {108, 8}},
    {"Delay L", {116, 7}, {123, 4}}, {"Delay L", {116, 7}, {123, 4}, 1},
    {"Delay L", {116, 7}, {123, 4}, 2}, {"Delay R", {127, 6}, {133, 4}, 1},
    {"Feedback L", {137, 7}}, {"Feedback R", {144, 7}, {}, 1}, {"mix", {151, 7}}};
// kDelay1 moved up by 172 bits. The type 2 row for Delay L is left to the test of the split delay
// times.
constexpr Control kDelay2[] = {
    {"Delay Type", {278, 2}}, {"Input", {280, 8}},
    {"Delay L", {288, 7}, {295, 4}}, {"Delay L", {288, 7}, {295, 4}, 1},
    {"Delay R", {299, 6}, {305, 4}, 1}, {"Feedback L", {309, 7}},
    {"Feedback R", {316, 7}, {}, 1}, {"mix", {323, 7}}};
constexpr Control kDelay3[] = {
    {"Input", {379, 8}}, {"Delay", {387, 7}, {394, 4}}, {"Feedback", {398, 7}}, {"mix", {405, 7}}};
// No Input row: each block's rows must match its own table, and the main test reports a table
// control that has none here.
constexpr Control kDelay4[] = {{"Delay", {430, 7}, {437, 4}}, {"Feedback", {441, 7}}, {"mix", {448, 7}}};
constexpr Control kReverb1[] = {
    {"Reverb Type", {158, 4}},  {"Reverb Input 1", {162, 1}}, {"Reverb Input 2", {163, 2}},
    {"balance", {165, 8}},      {"input_level", {173, 7}},    {"predelay", {180, 5}, {185, 4}},
    {"input_premix", {189, 8}}, {"input_filter", {197, 7}},   {"decay", {204, 7}},
    {"diffusion", {211, 7}},    {"density", {218, 7}},        {"low_decay", {225, 7}},
    {"high_decay", {232, 7}},   {"mix", {239, 7}}};
constexpr Control kReverb2[] = {
    {"Reverb Input 1", {330, 1}}, {"Reverb Input 2", {331, 2}}, {"balance", {333, 8}}, {"input_level", {341, 7}}};
constexpr Control kReverb3[] = {
    {"Reverb Input 1", {412, 1}}, {"Reverb Input 2", {413, 2}}, {"balance", {415, 8}}, {"input_level", {423, 7}}};
constexpr Control kReverb4[] = {{"balance", {455, 8}}, {"input_level", {463, 7}}};
// These fields lie in the bits that kPitch3 uses for Speed, Depth, Feedback and mix. The two
// tables are not used together in one configuration.
constexpr Control kEqualizer[] = {
    {"LowEQFreq", {350, 3}}, {"LowEQGain", {358, 4}}, {"HighEQFreq", {365, 3}}, {"HighEQGain", {372, 4}}};

// Configuration 1.
constexpr Control kDelay1Conf1[] = {{"Delay", {74, 7}, {81, 4}}, {"Feedback", {85, 7}}, {"mix", {92, 7}}};
// Pitch Type is one bit here and is tried like any other control: kConf1 gives this block no type
// field, so no row is opened under a preset type.
constexpr Control kPitch1Conf1[] = {
    {"Level", {99, 7}},     {"Pitch Type", {106, 1}},  {"Speed", {107, 7}}, {"RB_Sine", {114, 1}},
    {"RB_Square", {114, 1}}, {"Depth", {115, 7}},      {"mix", {122, 7}}};
constexpr Control kPitch3Conf1[] = {
    {"Speed", {213, 7}}, {"RB_Sine", {220, 1}}, {"RB_Square", {220, 1}}, {"Depth", {221, 7}}};
constexpr Control kReverb1Conf1[] = {
    {"Reverb Type", {129, 4}},  {"input_level", {133, 7}}, {"predelay", {140, 5}, {145, 4}},
    {"input_premix", {149, 8}}, {"input_filter", {157, 7}}, {"decay", {164, 7}},
    {"diffusion", {171, 7}},    {"density", {178, 7}},      {"low_decay", {185, 7}},
    {"high_decay", {192, 7}},   {"mix", {199, 7}}};
// kReverb1Conf1 moved up by 99 bits, from 129 to 228 for the type and from 199 to 298 for mix.
constexpr Control kReverb3Conf1[] = {
    {"Reverb Type", {228, 4}},  {"input_level", {232, 7}}, {"predelay", {239, 5}, {244, 4}},
    {"input_premix", {248, 8}}, {"input_filter", {256, 7}}, {"decay", {263, 7}},
    {"diffusion", {270, 7}},    {"density", {277, 7}},      {"low_decay", {284, 7}},
    {"high_decay", {291, 7}},   {"mix", {298, 7}}};
constexpr Control kReverb2Conf1[] = {{"input_level", {206, 7}}};
constexpr Control kReverb4Conf1[] = {{"input_level", {305, 7}}};

// Configuration 2: a Lezlie and a mono delay in the first pitch and delay bits.
constexpr Control kLezlieConf2[] = {
    {"Lezlie speed", {77, 7}}, {"Lezlie motor", {84, 1}}, {"Horn", {85, 7}}, {"Mix", {99, 7}}};
// The mono rows of kDelay1 without its type. A write to the right channel's bits, 127 to 136 and
// 144 to 150, would be reported as a stray change.
constexpr Control kMonoDelayConf2[] = {
    {"Input", {108, 8}}, {"Delay", {116, 7}, {123, 4}}, {"Feedback", {137, 7}}, {"mix", {151, 7}}};

// Configuration 4. The resonator's Speed knob stores the whole 7-bit Speed field.
constexpr Control kPitch1Conf4[] = {
    {"Pitch Type", {74, 2}}, {"Input 2", {163, 2}},   {"Balance", {280, 8}},
    {"Speed", {77, 7}},      {"Speed", {77, 7}, {}, 2}, {"Depth", {85, 7}},
    {"Depth", {85, 7}, {}, 2}, {"Feedback", {92, 7}}, {"RB_Sine", {84, 1}},
    {"RB_Square", {84, 1}},  {"mix", {99, 7}}};
constexpr Control kDelay1Conf4[] = {
    {"Delay Type", {106, 2}}, {"Input", {108, 8}}, {"Input 2", {288, 3}},
    {"Delay L", {116, 7}, {123, 4}}, {"Delay L", {116, 7}, {123, 4}, 1},
    {"Delay R", {127, 6}, {133, 4}, 1}, {"Feedback L", {137, 7}},
    {"Feedback R", {144, 7}, {}, 1}, {"Mix", {151, 7}}};
// As kReverb1 except for Reverb Input 2, which is three bits at 246 here; bits 163 and 164 hold
// the pitch block's Input 2 in this configuration.
constexpr Control kReverb1Conf4[] = {
    {"Reverb Type", {158, 4}},  {"Reverb Input 1", {162, 1}}, {"Reverb Input 2", {246, 3}},
    {"balance", {165, 8}},      {"input_level", {173, 7}},    {"predelay", {180, 5}, {185, 4}},
    {"input_premix", {189, 8}}, {"input_filter", {197, 7}},   {"decay", {204, 7}},
    {"diffusion", {211, 7}},    {"density", {218, 7}},        {"low_decay", {225, 7}},
    {"high_decay", {232, 7}},   {"mix", {239, 7}}};
// The fields are scattered: Mix fills bits 249 to 255 and the Mix of kLezlie 257 to 263, so bit
// 256 between them belongs to neither.
constexpr Control kOverdrive[] = {
    {"Overdrive Type", {357, 1}}, {"Balance", {379, 8}}, {"Threshold", {398, 7}},
    {"Brightness", {387, 7}},     {"Mix", {249, 7}}};
constexpr Control kLezlie[] = {
    {"Lezlie input 1", {331, 1}}, {"Lezlie input 2", {323, 4}}, {"Balance", {333, 8}},
    {"Lezlie speed", {309, 1}},   {"Lezlie motor", {330, 1}},   {"Horn", {316, 7}},
    {"Mix", {257, 7}}};

const BlockCase kConf0[] = {
    {"Pitch Send 1", {74, 3}, kPitch1},   {"Pitch Send 2", {246, 3}, kPitch2},
    {"Pitch Send 3", {348, 2}, kPitch3},  {"Delay Send 1", {106, 2}, kDelay1},
    {"Delay Send 2", {278, 2}, kDelay2},  {"Delay Send 3", {}, kDelay3},
    {"Delay Send 4", {}, kDelay4},        {"Reverb Send 1", {}, kReverb1},
    {"Reverb Send 2", {}, kReverb2},      {"Reverb Send 3", {}, kReverb3},
    {"Reverb Send 4", {}, kReverb4}};
const BlockCase kConf1[] = {
    {"Delay Send 1", {}, kDelay1Conf1},   {"Pitch Send 1", {}, kPitch1Conf1},
    {"Pitch Send 3", {}, kPitch3Conf1},   {"Reverb Send 1", {}, kReverb1Conf1},
    {"Reverb Send 2", {}, kReverb2Conf1}, {"Reverb Send 3", {}, kReverb3Conf1},
    {"Reverb Send 4", {}, kReverb4Conf1}};
const BlockCase kConf2[] = {
    {"Pitch Send 1", {}, kLezlieConf2},   {"Pitch Send 2", {246, 3}, kPitch2},
    {"Pitch Send 3", {348, 2}, kPitch3},  {"Delay Send 1", {}, kMonoDelayConf2},
    {"Delay Send 2", {278, 2}, kDelay2},  {"Delay Send 3", {}, kDelay3},
    {"Delay Send 4", {}, kDelay4},        {"Reverb Send 1", {}, kReverb1},
    {"Reverb Send 2", {}, kReverb2},      {"Reverb Send 3", {}, kReverb3},
    {"Reverb Send 4", {}, kReverb4}};
const BlockCase kConf3[] = {
    {"Pitch Send 1", {74, 3}, kPitch1},  {"Pitch Send 2", {246, 3}, kPitch2},
    {"Delay Send 1", {106, 2}, kDelay1}, {"Delay Send 2", {278, 2}, kDelay2},
    {"Reverb Send 1", {}, kReverb1},     {"Reverb Send 2", {}, kReverb2},
    {"Equalizer", {}, kEqualizer}};
const BlockCase kConf4[] = {
    {"Overdrive", {}, kOverdrive},       {"Pitch Send 1", {74, 2}, kPitch1Conf4},
    {"Delay Send 1", {106, 2}, kDelay1Conf4}, {"Reverb Send 1", {}, kReverb1Conf4},
    {"Lezlie", {}, kLezlie},             {"Equalizer", {}, kEqualizer}};
// Indexed by the configuration number that Pattern and Zero put into the record, so the order of
// the entries matters.
const std::span<const BlockCase> kConfigurations[] = {kConf0, kConf1, kConf2, kConf3, kConf4};

// Null for a title without a case, which the caller turns into a test failure.
const BlockCase* FindCase(int configuration, const QString& title) {
  for (const BlockCase& b : kConfigurations[configuration])
    if (title == b.title) return &b;
  return nullptr;
}

// First checks that the tables here and the window's own agree in blocks and control names. Then
// each row gets a newly opened window, one change as a user makes it, and two checks: the field
// holds the expected value, and all bits outside it are as before.
TEST_F(EffectBlocksTest, EveryControlOfEveryBlockStoresItsFieldAndNoOtherBit) {
  for (int c = 0; c < 5; ++c) {
    // Every block the window shows, and every control of its table, has its case.
    Open(Pattern(c));
    // The equal count and the lookup of each title below together catch a missing block as well as
    // an additional one.
    EXPECT_EQ(window->Blocks().size(), kConfigurations[c].size()) << "configuration " << c;
    for (EffectBlockView* view : window->Blocks()) {
      const BlockCase* b = FindCase(c, view->Title());
      ASSERT_NE(b, nullptr) << "configuration " << c << ": " << view->Title().toStdString();
      for (const effect::BlockControl& control : view->Table().controls) {
        bool found = false;
        // Only names are compared, so a control that lacks a row for one of its types goes
        // unnoticed here.
        for (const Control& k : b->controls) found = found || std::string_view(k.name) == control.name;
        EXPECT_TRUE(found) << "configuration " << c << ", " << b->title << ": no case for " << control.name;
      }
    }

    for (const BlockCase& b : kConfigurations[c])
      for (const Control& k : b.controls) {
        SCOPED_TRACE(testing::Message() << "configuration " << c << ", " << b.title << ", "
                                        << k.name << ", type " << k.type);
        Record r = Pattern(c);
        // The type goes into the record before the window opens, so that the control is already
        // shown with the range it has under that type.
        if (b.type.width) Put(r, b.type, unsigned(k.type));
        Open(r);
        EffectBlockView* view = Block(b.title);
        ASSERT_NE(view, nullptr);
        QWidget* w = view->Control(k.name);
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(Shown(w));
        // Taken after opening, because opening alone can rewrite a type that is beyond its list.
        Record before = record;
        unsigned expected = 0;
        if (auto* pot = qobject_cast<BPot*>(w)) {
          const int old = pot->Value();
          DragFromMinimum(pot, 100);
          // The pattern may already hold the value that 100 pixels lead to, and then nothing would
          // visibly change; half the way gives another value.
          if (pot->Value() == old) DragFromMinimum(pot, 50);
          const int v = pot->Value();
          EXPECT_NE(v, old);
          if (k.units.width) {
            EXPECT_EQ(Get(record, k.units), unsigned(v % 10));
            expected = unsigned(v / 10);
          } else {
            // Masking turns a negative value into its two's complement in the field's width: -6 &
            // 127 is 122. Values that fit pass unchanged.
            expected = unsigned(v) & ((1u << k.field.width) - 1);  // the horn's low 7 bits
          }
        } else if (auto* radio = qobject_cast<QRadioButton*>(w)) {
          // Clicking a button that is already checked changes nothing, so the pair is first
          // switched over and the record is copied again after that.
          if (radio->isChecked()) {  // start from the other button
            for (QRadioButton* other : view->findChildren<QRadioButton*>())
              if (other != radio) Click(other);
            before = record;
          }
          Click(radio);
          EXPECT_TRUE(radio->isChecked());
          // Both buttons write the same bit: 1 for square, 0 for sine.
          expected = std::string_view(k.name) == "RB_Square" ? 1u : 0u;
        } else {
          MenuField* menu = w->findChild<MenuField*>();
          ASSERT_NE(menu, nullptr);
          const int last = int(menu->Menu()->actions().size()) - 1;
          // The last entry is the largest value the list can store; if it is already marked, the
          // first is chosen so that the choice is a real change.
          const int index = menu->Marked() == last ? 0 : last;
          Choose(menu, index);
          EXPECT_EQ(menu->Marked(), index);
          expected = unsigned(index);
        }
        EXPECT_EQ(Get(record, k.field), expected);
        // A row without units passes a field of width 0, which covers no bit. Comparing with an
        // empty list makes a failure print the positions of the stray bits.
        EXPECT_EQ(ChangedOutside(before, record, {k.field, k.units}), std::vector<int>{});
      }
  }
}

// ---- Pitch blocks

constexpr Bits kPitch2Type{246, 3}, kPitch2Detune{249, 8}, kPitch2Shape{256, 1};

// Under type 4 one knob covers Speed and the Shape bit above it as a single number. The test
// follows that number into the detune view and back out into speed and shape.
TEST_F(EffectBlocksTest, PitchDetuneTurnsTheSpeedKnobIntoTheEightBitDetune) {
  Record r = Pattern(0);
  Put(r, kPitch2Type, 4);
  Put(r, kPitch2Detune, 180);
  Open(r);
  const QString p2 = "Pitch Send 2";
  BPot* speed = Knob(p2, "Speed");
  EXPECT_EQ(Maximum(speed), 198);
  EXPECT_EQ(speed->Value(), 180);
  for (const char* hidden : {"Depth", "Feedback", "RB_Sine", "RB_Square"})
    EXPECT_FALSE(Shown(Block(p2)->Control(hidden))) << hidden;
  // While the type is Pitch detune the knob is the detune, and its label says so.
  EXPECT_EQ(Block(p2)->DrawnLabels(), QStringList({"Pitch Send 2", "Detune", "Mix"}));
  // The text counts from the middle of 0..198: 180 - 99 = 81.
  EXPECT_EQ(speed->ValueText(), "+81");

  Record before = record;
  DragTo(speed, 150);  // 150 = 1 0010110: the top bit is the Shape bit
  EXPECT_EQ(Get(record, kPitch2Detune), 150u);
  EXPECT_EQ(ChangedOutside(before, record, {kPitch2Detune}), std::vector<int>{});

  Choose(Menu(p2, "Pitch Type"), 0);  // "Mono Chorus": the 7-bit Speed and the shape
  EXPECT_EQ(Get(record, kPitch2Type), 0u);
  EXPECT_EQ(Maximum(speed), 99);
  // 150 is 128 + 22: the low seven bits read as speed 22, and the 128 is bit 256, which now means
  // square.
  EXPECT_EQ(speed->Value(), 22);
  EXPECT_TRUE(Radio(p2, "RB_Square")->isChecked());
  EXPECT_FALSE(Radio(p2, "RB_Sine")->isChecked());
  for (const char* shown : {"Depth", "Feedback", "RB_Sine", "RB_Square"})
    EXPECT_TRUE(Shown(Block(p2)->Control(shown))) << shown;
  EXPECT_EQ(Block(p2)->DrawnLabels(),
            QStringList({"Pitch Send 2", "Speed", "Depth", "Feedback", "Shape", "Mix"}));

  // Sine, square and sine again: the bit has to follow in both directions without disturbing the
  // speed beside it.
  Click(Radio(p2, "RB_Sine"));
  EXPECT_EQ(Get(record, kPitch2Shape), 0u);
  Click(Radio(p2, "RB_Square"));
  EXPECT_EQ(Get(record, kPitch2Shape), 1u);
  Click(Radio(p2, "RB_Sine"));
  EXPECT_EQ(Get(record, kPitch2Shape), 0u);
  EXPECT_EQ(Get(record, {249, 7}), 22u);  // the speed is left alone
}

// The resonator reuses the Speed and Depth controls under their old names; only the drawn labels
// and the hidden controls tell it from a chorus.
TEST_F(EffectBlocksTest, TheResonatorShowsSpeedAndDecayOnly) {
  Open(Zero(0));
  const QString p1 = "Pitch Send 1";
  Choose(Menu(p1, "Pitch Type"), 5);
  EXPECT_EQ(Get(record, {74, 3}), 5u);
  EXPECT_TRUE(Shown(Knob(p1, "Speed")));
  EXPECT_TRUE(Shown(Knob(p1, "Depth")));
  for (const char* hidden : {"Feedback", "RB_Sine", "RB_Square"})
    EXPECT_FALSE(Shown(Block(p1)->Control(hidden))) << hidden;
  EXPECT_EQ(Block(p1)->DrawnLabels(), QStringList({"Pitch Send 1", "Speed", "Resonator Decay", "Mix"}));

  // Pitch Send 3's resonator: the same knobs, read as its tuning and decay.
  Choose(Menu("Pitch Send 3", "Pitch Type"), 2);
  EXPECT_EQ(Get(record, {348, 2}), 2u);
  EXPECT_FALSE(Shown(Knob("Pitch Send 3", "Feedback")));
  EXPECT_EQ(Block("Pitch Send 3")->DrawnLabels(),
            QStringList({"Pitch Send 3", "Resonator Tuning", "Resonator Decay", "Mix"}));
}

// The resonator shows only part of what the Speed field can hold, but turning the knob stores the
// field whole. The test starts from a value whose seventh bit is set so that the difference shows.
TEST_F(EffectBlocksTest, ConfigurationFourResonatorTunesWithTheLowSixBitsOfSpeed) {
  Record r = Zero(4);
  Put(r, {77, 7}, 70);   // Speed 70 = 1 000110
  Put(r, {348, 2}, 2);   // configuration 0's Pitch Send 3 type: not this block's
  Open(r);
  const QString p1 = "Pitch Send 1";
  EXPECT_EQ(Menu(p1, "Pitch Type")->text(), "Chorus");
  for (const char* shown : {"Speed", "Depth", "Feedback", "RB_Sine", "RB_Square"})
    EXPECT_TRUE(Shown(Block(p1)->Control(shown))) << shown;
  BPot* speed = Knob(p1, "Speed");
  EXPECT_EQ(speed->Value(), 70);

  Choose(Menu(p1, "Pitch Type"), 2);  // "Resonator"
  EXPECT_EQ(Get(record, {74, 2}), 2u);
  EXPECT_EQ(Maximum(speed), 60);
  // 70 is 64 + 6, and the resonator reads only the 6.
  EXPECT_EQ(speed->Value(), 6);
  EXPECT_TRUE(Shown(Knob(p1, "Depth")));  // the resonator decay
  EXPECT_FALSE(Shown(Knob(p1, "Feedback")));
  EXPECT_EQ(Block(p1)->DrawnLabels(),
            QStringList({"Pitch Send 1", "Balance", "Resonator Tuning", "Resonator Decay", "Mix"}));

  const Record before = record;
  DragTo(speed, 60);
  // Writing just the low six bits would have left the 64 in place and given 124.
  EXPECT_EQ(Get(record, {77, 7}), 60u);  // the whole Speed field, its top bit cleared
  EXPECT_EQ(ChangedOutside(before, record, {{77, 7}}), std::vector<int>{});
  // Chorus reads all seven bits again, so 60 confirms that no upper bit came back.
  Choose(Menu(p1, "Pitch Type"), 0);
  EXPECT_EQ(speed->Value(), 60);
}

// Two rules for a stored number with no entry in its list: a type that shapes the block is
// replaced by 0 as the window opens, while other lists show their first entry and leave the record
// alone until the user chooses.
TEST_F(EffectBlocksTest, TypesBeyondTheirListsOpenAsTheFirstAndAreWrittenBack) {
  // Three type bits can hold 6 and 7 beyond the six pitch types, and two bits can hold 3 beyond
  // three types.
  struct Case {
    int configuration;
    const char* block;
    const char* menu;
    Bits type;
    unsigned stored;
    const char* shown;
  } cases[] = {
      {0, "Pitch Send 1", "Pitch Type", {74, 3}, 6, "Mono Chorus"},
      {2, "Pitch Send 2", "Pitch Type", {246, 3}, 7, "Mono Chorus"},
      {0, "Pitch Send 3", "Pitch Type", {348, 2}, 3, "Chorus"},
      {4, "Pitch Send 1", "Pitch Type", {74, 2}, 3, "Chorus"},
      {3, "Delay Send 2", "Delay Type", {278, 2}, 3, "Mono delay"},
      {4, "Delay Send 1", "Delay Type", {106, 2}, 3, "Mono delay"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "configuration " << c.configuration << ", " << c.block);
    Record r = Zero(c.configuration);
    Put(r, c.type, c.stored);
    Open(r);
    EXPECT_EQ(Menu(c.block, c.menu)->text(), c.shown);
    EXPECT_EQ(Get(record, c.type), 0u);
    // Compared with r, the record before opening, so the rewritten type is the only difference
    // allowed.
    EXPECT_EQ(ChangedOutside(r, record, {c.type}), std::vector<int>{});
  }

  // Lists without a type only show their first entry; the record keeps its value.
  Record r = Zero(2);
  Put(r, {77, 7}, 5);  // the configuration-2 Lezlie speed
  Open(r);
  EXPECT_EQ(Menu("Pitch Send 1", "Lezlie speed")->text(), "Slow");
  EXPECT_EQ(Get(record, {77, 7}), 5u);
  Choose(Menu("Pitch Send 1", "Lezlie speed"), 1);  // "Fast"
  // The choice replaces the whole seven-bit field: 5 becomes 1, with no bit of the old value left.
  EXPECT_EQ(Get(record, {77, 7}), 1u);

  Record s = Zero(4);
  Put(s, {323, 4}, 12);  // the Lezlie's second input
  Put(s, {288, 3}, 7);   // the delay's
  Open(s);
  EXPECT_EQ(Menu("Lezlie", "Lezlie input 2")->text(), "Send 1");
  EXPECT_EQ(Menu("Delay Send 1", "Input 2")->text(), "Send 1");
  EXPECT_EQ(Get(record, {323, 4}), 12u);
  EXPECT_EQ(Get(record, {288, 3}), 7u);
  // Entry 8 needs the top bit of the four-bit field, so a write one bit too narrow would store 0.
  Choose(Menu("Lezlie", "Lezlie input 2"), 8);
  EXPECT_EQ(Menu("Lezlie", "Lezlie input 2")->text(), "Reverb input");
  EXPECT_EQ(Get(record, {323, 4}), 8u);
}

// ---- Delay blocks

TEST_F(EffectBlocksTest, SplitDelayTimesReachBothEndsOfTheirRanges) {
  // Each row names a knob whose time is stored as tens and units, with the highest value it may
  // reach under that type.
  struct Case {
    int configuration;
    const char* block;
    const char* knob;
    int type;  // of Delay Send 1/2 (bits 106 / 278), -1 for none
    Bits tens, units;
    int max;
  } cases[] = {
      {0, "Delay Send 1", "Delay L", 0, {116, 7}, {123, 4}, 799},
      {0, "Delay Send 1", "Delay L", 1, {116, 7}, {123, 4}, 399},
      {0, "Delay Send 1", "Delay R", 1, {127, 6}, {133, 4}, 399},
      {3, "Delay Send 2", "Delay L", 2, {288, 7}, {295, 4}, 399},
      {4, "Delay Send 1", "Delay R", 1, {127, 6}, {133, 4}, 399},
      {0, "Delay Send 3", "Delay", -1, {387, 7}, {394, 4}, 799},
      {2, "Delay Send 4", "Delay", -1, {430, 7}, {437, 4}, 799},
      {2, "Delay Send 1", "Delay", -1, {116, 7}, {123, 4}, 799},
      {1, "Delay Send 1", "Delay", -1, {74, 7}, {81, 4}, 1199},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "configuration " << c.configuration << ", " << c.block
                                    << ", " << c.knob << ", type " << c.type);
    Record r = Pattern(c.configuration);
    // The two typed delays keep their type at different bits. Rows with -1 have no type to set,
    // and their record stays the plain pattern.
    if (c.type >= 0) Put(r, std::string_view(c.block) == "Delay Send 2" ? Bits{278, 2} : Bits{106, 2}, unsigned(c.type));
    Open(r);
    BPot* knob = Knob(c.block, c.knob);
    ASSERT_TRUE(Shown(knob));
    EXPECT_EQ(Maximum(knob), c.max);
    const Record before = record;
    // 300 pixels are 600 degrees, more than the knob can turn, so it stops at its top end.
    DragFromMinimum(knob, 300);
    // 799 is stored as 79 and 9, and 1199 as 119 and 9. Every maximum in the list ends in 9, which
    // is why the units are compared with a constant.
    EXPECT_EQ(Get(record, c.tens), unsigned(c.max / 10));
    EXPECT_EQ(Get(record, c.units), 9u);
    // Released where the first move went past the left end, so the knob stays at 0.
    DragFromMinimum(knob, 0);
    EXPECT_EQ(Get(record, c.tens), 0u);
    EXPECT_EQ(Get(record, c.units), 0u);
    EXPECT_EQ(ChangedOutside(before, record, {c.tens, c.units}), std::vector<int>{});
  }
}

// Choosing a type may limit what a knob shows, but a stored time that is out of the new range
// stays in the record until its knob is turned.
TEST_F(EffectBlocksTest, ADelayTypeReshapesTheBlockAndClampsOnlyWhatItShows) {
  Record r = Zero(0);
  Put(r, {116, 7}, 45);
  Put(r, {123, 4}, 6);  // Delay L 456
  Open(r);
  const QString d1 = "Delay Send 1";
  EXPECT_FALSE(Shown(Knob(d1, "Delay R")));
  EXPECT_FALSE(Shown(Knob(d1, "Feedback R")));
  EXPECT_EQ(Knob(d1, "Delay L")->Value(), 456);

  const Record mono = record;
  Choose(Menu(d1, "Delay Type"), 1);  // "Stereo delay"
  EXPECT_TRUE(Shown(Knob(d1, "Delay R")));
  EXPECT_TRUE(Shown(Knob(d1, "Feedback R")));
  // The record still holds 456; the knob shows its new maximum. The next check fails if that 399
  // had been written.
  EXPECT_EQ(Knob(d1, "Delay L")->Value(), 399);
  EXPECT_EQ(ChangedOutside(mono, record, {{106, 2}}), std::vector<int>{});

  DragTo(Knob(d1, "Delay R"), 255);  // a 0..399 knob turns in steps of about 0.75 degrees
  const int t = Knob(d1, "Delay R")->Value();
  // One pixel is 2 degrees, or nearly three steps of this knob, so 255 may not be hit exactly. The
  // stored digits are therefore compared with the value reached.
  EXPECT_NEAR(t, 255, 1);
  EXPECT_EQ(Get(record, {127, 6}), unsigned(t / 10));
  EXPECT_EQ(Get(record, {133, 4}), unsigned(t % 10));

  Choose(Menu(d1, "Delay Type"), 2);  // "Ping-Pong delay": one time and one feedback
  EXPECT_FALSE(Shown(Knob(d1, "Delay R")));
  EXPECT_FALSE(Shown(Knob(d1, "Feedback R")));
  EXPECT_EQ(Get(record, {116, 7}), 45u);  // Delay L as stored
}

// ---- Lezlie, overdrive, equalizer

TEST_F(EffectBlocksTest, TheHornStoresItsSevenBitTwosComplement) {
  struct Case {
    int configuration;
    const char* block;
    Bits horn;
  } blocks[] = {{2, "Pitch Send 1", {85, 7}}, {4, "Lezlie", {316, 7}}};
  // A negative value is stored as 128 plus itself: -6 becomes 122 and -1 becomes 127.
  struct Value {
    int shown;
    unsigned stored;
  } values[] = {{-6, 122}, {-1, 127}, {0, 0}, {6, 6}};
  for (const Case& b : blocks)
    for (const Value& v : values) {
      SCOPED_TRACE(testing::Message() << b.block << " " << v.shown);
      // The pattern fills the neighbouring bits, so a sign carried beyond the seven bits would
      // show up as a stray change.
      Open(Pattern(b.configuration));
      const Record before = record;
      DragTo(Knob(b.block, "Horn"), v.shown);
      EXPECT_EQ(Knob(b.block, "Horn")->Value(), v.shown);
      EXPECT_EQ(Get(record, b.horn), v.stored);
      EXPECT_EQ(ChangedOutside(before, record, {b.horn}), std::vector<int>{});
      // Opening the stored record again tests the way back, from 122 to -6.
      const Record stored = record;
      Open(stored);  // reopened, the knob shows the value again
      EXPECT_EQ(Knob(b.block, "Horn")->Value(), v.shown);
    }
  Record r = Zero(2);
  Put(r, {85, 7}, 121);  // below 122 reads unchanged: beyond the knob's top
  Open(r);
  // Only 122 to 127 read as negative. 121 is taken as it stands, so the knob stops at its top, 6,
  // and opening the window does not rewrite the record.
  EXPECT_EQ(Knob("Pitch Send 1", "Horn")->Value(), 6);
  EXPECT_EQ(Get(record, {85, 7}), 121u);
}

// Neighbouring fields must not spill into each other, and a gain above the knob's range stays
// stored until the user turns the knob.
TEST_F(EffectBlocksTest, OverdriveLezlieAndEqualizerKeepToTheirOwnBits) {
  Open(Pattern(4));
  const Record before = record;
  DragTo(Knob("Overdrive", "Mix"), 99);
  DragTo(Knob("Lezlie", "Mix"), 99);
  EXPECT_EQ(Get(record, {249, 7}), 99u);
  EXPECT_EQ(Get(record, {257, 7}), 99u);
  EXPECT_EQ(ChangedOutside(before, record, {{249, 7}, {257, 7}}), std::vector<int>{});  // bit 256 kept

  // The equalizer appears in both configurations with the same bits, so one set of expectations
  // serves for both.
  for (int c : {3, 4}) {
    SCOPED_TRACE(c);
    Record r = Zero(c);
    Put(r, {358, 4}, 15);  // Low gain beyond the knob's 12
    Open(r);
    BPot* gain = Knob("Equalizer", "LowEQGain");
    EXPECT_EQ(Maximum(gain), 12);
    EXPECT_EQ(gain->Value(), 12);
    EXPECT_EQ(Get(record, {358, 4}), 15u);
    // The knob already shows 12, but the drag passes its minimum first and then returns to the
    // top, so the value changes and 12 replaces the stored 15.
    DragFromMinimum(gain, 300);
    EXPECT_EQ(Get(record, {358, 4}), 12u);
  }
}

}  // namespace
