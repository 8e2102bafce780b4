// The effect window driven as a user does: menus triggered, knobs dragged, items
// chosen; every check reads the bits of the effect record.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "support/Menus.h"
#include "app/link/Connection.h"
#include "controls/DirectEdit.h"
#include "controls/MenuField.h"
#include "controls/Pot.h"
#include "data/Codec.h"
#include "data/layout/EffectLayout.h"
#include "effect/blocks/BlockTable.h"
#include "effect/EffectBlockView.h"
#include "effect/EffectModulationView.h"
#include "effect/EffectTestSupport.h"
#include "effect/EffectWindow.h"
#include "data/SynthLink.h"
#include "support/EditorLine.h"
#include "library/Library.h"
#include "library/MyProgramItem.h"
#include "synth/VirtualQS.h"
#include "window/EditorRegistry.h"
#include "window/LibraryUndo.h"

namespace {

using qs::operator""_4cc;
using namespace effect_test;

// Bits takes a first bit and a width. A route packs source (4 bits), destination (6) and level (8)
// back to back, so route 2 starts 18 bits after route 1: 470 + 18 = 488. The fields can hold more
// than the controls offer, for example 0..255 for a level whose knob stops at 198.
constexpr Bits kSource1{470, 4}, kDestination1{474, 6}, kLevel1{480, 8};
constexpr Bits kSource2{488, 4}, kDestination2{492, 6}, kLevel2{498, 8};

class EffectWindowTest : public EffectWindowFixture {
 public:
  QAction* MenuAction(const QString& path) const { return fixture::MenuPath(window->MenuBar(), path); }
  // Returns the item texts in menu order, so a position in the list is also the number that
  // choosing the item stores.
  static QStringList Items(MenuField* field) {
    QStringList items;
    for (QAction* a : field->Menu()->actions()) items << a->text();
    return items;
  }
};

TEST_F(EffectWindowTest, OpensWithTheGridOfItsConfiguration) {
  Open(Zero(3));
  EXPECT_EQ(window->size(), QSize(603, 588));
  EXPECT_EQ(window->Blocks().size(), 7u);
  EffectBlockView* eq = Block("Equalizer");
  ASSERT_NE(eq, nullptr);
  // QRect takes x, y, width and height, so the block covers x 302 to 452 and y 396 to 496.
  EXPECT_EQ(eq->geometry(), QRect(302, 396, 151, 101));
  QAction* marked = MenuAction("Configuration/Reverb and EQ");
  // The null check has to be an ASSERT: it leaves the test here, before the pointer is used below.
  ASSERT_NE(marked, nullptr);
  EXPECT_TRUE(marked->isChecked());
  EXPECT_EQ(marked->actionGroup()->checkedAction(), marked);
  QAction* never = MenuAction("Direct Edit/Set Refresh Time/Never");
  ASSERT_NE(never, nullptr);
  EXPECT_TRUE(never->isChecked());
  EXPECT_EQ(Get(record, kConfiguration), 3u);
}

TEST_F(EffectWindowTest, StoredConfigurationAboveFourOpensAsZeroAndIsWrittenBack) {
  Record r = Pattern(9);
  Open(r);
  EXPECT_EQ(window->Configuration(), 0);
  EXPECT_EQ(window->Blocks().size(), 11u);
  EXPECT_TRUE(MenuAction("Configuration/Reverb")->isChecked());
  EXPECT_EQ(Get(record, kConfiguration), 0u);
  // Within sets an upper limit: no bit outside the listed fields may differ. It would also pass if
  // nothing had changed, which is why the new value is read separately first.
  EXPECT_TRUE(Within(Changed(r, record), {kConfiguration}));
}

TEST_F(EffectWindowTest, ChoosingAConfigurationRewritesOnlyItsFieldAndRebuilds) {
  Open(Pattern(0));
  // The copy is taken after Open, because opening can itself write to the record, as a stored
  // configuration above four shows. What differs later then comes from the menu choice alone.
  const Record before = record;
  MenuAction("Configuration/Reverbs")->trigger();
  EXPECT_EQ(Get(record, kConfiguration), 1u);
  EXPECT_TRUE(Within(Changed(before, record), {kConfiguration}));
  EXPECT_EQ(window->Blocks().size(), 7u);
  EXPECT_EQ(Block("Delay Send 1")->geometry().topLeft(), QPoint(0, 20));
  // The destination lists are read after the choice, since their items depend on the
  // configuration. With 21 items, a 6-bit destination field can hold values, 21 to 63, that name
  // no item.
  for (int route : {1, 2}) {
    const QStringList items = Items(window->Modulation(route)->Destination());
    EXPECT_EQ(items.size(), 21);
    EXPECT_EQ(items.front(), "D1 time");
    EXPECT_EQ(items.back(), "R3 level");
  }
}

// A table that names a row its block does not have would leave a control that edits
// nothing: every control of every block of every configuration finds its row.
TEST_F(EffectWindowTest, EveryBlockControlNamesARowOfItsBlock) {
  for (int c = 0; c < 5; ++c) {
    Open(Zero(c));
    for (EffectBlockView* block : window->Blocks())
      for (const effect::BlockControl& control : block->Table().controls)
        EXPECT_NE(block->Row(control), nullptr)
            << "configuration " << c << ", " << block->Title().toStdString() << ", " << control.name;
    // Closes this configuration's window before the next pass opens one on a different record.
    window.reset();
  }
}

TEST_F(EffectWindowTest, DestinationsFollowTheConfigurationWithoutChangingTheRecord) {
  Record r = Zero(1);
  // Configuration 1 lists 21 destinations, numbered 0 to 20, so 30 lies outside the list. The menu
  // falls back to its first item, while the stored 30 must survive being displayed.
  Put(r, kDestination1, 30);
  Open(r);
  EXPECT_EQ(window->Modulation(1)->Destination()->text(), "D1 time");
  EXPECT_EQ(Get(record, kDestination1), 30u);

  // The same stored number means different things in different configurations: 1 reads "P1 depth"
  // here and "P1 motor" after the switch. The text has to be refreshed and the number left alone.
  Record s = Zero(0);
  Put(s, kDestination1, 1);
  window.reset();
  Open(s);
  EXPECT_EQ(window->Modulation(1)->Destination()->text(), "P1 depth");
  MenuAction("Configuration/Lezlie and Reverb")->trigger();
  EXPECT_EQ(window->Modulation(1)->Destination()->text(), "P1 motor");
  EXPECT_EQ(Get(record, kDestination1), 1u);
}

TEST_F(EffectWindowTest, OutOfRangeSourceAndLevelShowAtTheirLimits) {
  Record r = Zero(0);
  Put(r, kSource1, 12);
  // 250 fits the 8-bit field but is above the knob's top of 198. Unlike an unknown configuration,
  // a route value out of range is limited for display and not written back.
  Put(r, kLevel2, 250);
  Open(r);
  EXPECT_EQ(window->Modulation(1)->Source()->text(), "Aftertouch");
  EXPECT_EQ(window->Modulation(2)->Level()->Value(), 198);
  EXPECT_EQ(Get(record, kSource1), 12u);
  EXPECT_EQ(Get(record, kLevel2), 250u);
}

TEST_F(EffectWindowTest, RouteControlsStoreTheirFieldsOnly) {
  Open(Pattern(4));
  Record before = record;
  MenuField* destination = window->Modulation(2)->Destination();
  // Ties position 22 to its name before it is chosen. If the list were reordered, the test would
  // stop here instead of storing a number that means something else.
  ASSERT_EQ(destination->Menu()->actions().at(22)->text(), "Lezlie motor");
  Choose(destination, 22);
  EXPECT_EQ(Get(record, kDestination2), 22u);
  EXPECT_TRUE(Within(Changed(before, record), {kDestination2}));

  // The reference copy is renewed before each edit, so that each Within check judges one control
  // and does not have to allow for the earlier edits.
  before = record;
  Choose(window->Modulation(1)->Source(), 10);
  EXPECT_EQ(Get(record, kSource1), 10u);
  EXPECT_TRUE(Within(Changed(before, record), {kSource1}));

  before = record;
  // The distance maps linearly onto the range: 75 gives 99, half of 198, and a drag of 100 on a
  // knob with the same range gives 132, two thirds of it.
  DragFromMinimum(window->Modulation(1)->Level(), 75);  // 0 degrees: straight up
  EXPECT_EQ(Get(record, kLevel1), 99u);
  EXPECT_TRUE(Within(Changed(before, record), {kLevel1}));
}

// Every reverb control of every reverb block, with the bits it must write.
struct ReverbCase {
  int configuration;
  const char* block;
  const char* control;  // a knob's or a menu's name
  Bits field;
  // A width of 0 marks a value held in one field. The test branches on it, and the empty range
  // adds no permitted bits when it is passed to Within.
  Bits units{0, 0};  // the units of a split time (field holds its tens)
};

// Positions belong to a configuration, not to a block title: "Reverb Type" of Reverb Send 1 is at
// bit 158 in configurations 0 and 4 but at 129 in configuration 1. Even a width can differ:
// "Reverb Input 2" there has 2 bits at 163 in configuration 0 and 3 bits at 246 in configuration
// 4. A row therefore can't be copied to another configuration without checking its bits.
const ReverbCase kReverbCases[] = {
    {0, "Reverb Send 1", "Reverb Type", {158, 4}},
    {0, "Reverb Send 1", "Reverb Input 1", {162, 1}},
    {0, "Reverb Send 1", "Reverb Input 2", {163, 2}},
    {0, "Reverb Send 1", "balance", {165, 8}},
    {0, "Reverb Send 1", "input_level", {173, 7}},
    {0, "Reverb Send 1", "predelay", {180, 5}, {185, 4}},
    {0, "Reverb Send 1", "input_premix", {189, 8}},
    {0, "Reverb Send 1", "input_filter", {197, 7}},
    {0, "Reverb Send 1", "decay", {204, 7}},
    {0, "Reverb Send 1", "diffusion", {211, 7}},
    {0, "Reverb Send 1", "density", {218, 7}},
    {0, "Reverb Send 1", "low_decay", {225, 7}},
    {0, "Reverb Send 1", "high_decay", {232, 7}},
    {0, "Reverb Send 1", "mix", {239, 7}},
    {0, "Reverb Send 2", "Reverb Input 1", {330, 1}},
    {0, "Reverb Send 2", "Reverb Input 2", {331, 2}},
    {0, "Reverb Send 2", "balance", {333, 8}},
    {0, "Reverb Send 2", "input_level", {341, 7}},
    {2, "Reverb Send 3", "Reverb Input 1", {412, 1}},
    {2, "Reverb Send 3", "Reverb Input 2", {413, 2}},
    {2, "Reverb Send 3", "balance", {415, 8}},
    {2, "Reverb Send 3", "input_level", {423, 7}},
    {0, "Reverb Send 4", "balance", {455, 8}},
    {0, "Reverb Send 4", "input_level", {463, 7}},
    {3, "Reverb Send 1", "predelay", {180, 5}, {185, 4}},
    {3, "Reverb Send 2", "input_level", {341, 7}},
    {1, "Reverb Send 1", "Reverb Type", {129, 4}},
    {1, "Reverb Send 1", "input_level", {133, 7}},
    {1, "Reverb Send 1", "predelay", {140, 5}, {145, 4}},
    {1, "Reverb Send 1", "input_premix", {149, 8}},
    {1, "Reverb Send 1", "input_filter", {157, 7}},
    {1, "Reverb Send 1", "decay", {164, 7}},
    {1, "Reverb Send 1", "diffusion", {171, 7}},
    {1, "Reverb Send 1", "density", {178, 7}},
    {1, "Reverb Send 1", "low_decay", {185, 7}},
    {1, "Reverb Send 1", "high_decay", {192, 7}},
    {1, "Reverb Send 1", "mix", {199, 7}},
    {1, "Reverb Send 2", "input_level", {206, 7}},
    {1, "Reverb Send 3", "Reverb Type", {228, 4}},
    {1, "Reverb Send 3", "input_level", {232, 7}},
    {1, "Reverb Send 3", "predelay", {239, 5}, {244, 4}},
    {1, "Reverb Send 3", "input_premix", {248, 8}},
    {1, "Reverb Send 3", "input_filter", {256, 7}},
    {1, "Reverb Send 3", "decay", {263, 7}},
    {1, "Reverb Send 3", "diffusion", {270, 7}},
    {1, "Reverb Send 3", "density", {277, 7}},
    {1, "Reverb Send 3", "low_decay", {284, 7}},
    {1, "Reverb Send 3", "high_decay", {291, 7}},
    {1, "Reverb Send 3", "mix", {298, 7}},
    {1, "Reverb Send 4", "input_level", {305, 7}},
    {4, "Reverb Send 1", "Reverb Type", {158, 4}},
    {4, "Reverb Send 1", "Reverb Input 1", {162, 1}},
    {4, "Reverb Send 1", "Reverb Input 2", {246, 3}},
    {4, "Reverb Send 1", "balance", {165, 8}},
    {4, "Reverb Send 1", "input_level", {173, 7}},
    {4, "Reverb Send 1", "predelay", {180, 5}, {185, 4}},
    {4, "Reverb Send 1", "input_premix", {189, 8}},
    {4, "Reverb Send 1", "input_filter", {197, 7}},
    {4, "Reverb Send 1", "decay", {204, 7}},
    {4, "Reverb Send 1", "diffusion", {211, 7}},
    {4, "Reverb Send 1", "density", {218, 7}},
    {4, "Reverb Send 1", "low_decay", {225, 7}},
    {4, "Reverb Send 1", "high_decay", {232, 7}},
    {4, "Reverb Send 1", "mix", {239, 7}},
};

TEST_F(EffectWindowTest, EveryReverbControlStoresItsFieldAndNoOtherBit) {
  for (const ReverbCase& c : kReverbCases) {
    // Adds the row to any failure message, since the same assertions run for the whole table.
    SCOPED_TRACE(testing::Message() << "configuration " << c.configuration << ", " << c.block
                                    << ", " << c.control);
    Open(Pattern(c.configuration));
    EffectBlockView* block = Block(c.block);
    // A failed ASSERT leaves the whole test, not just this pass, so the rows after a missing block
    // or knob are not tried.
    ASSERT_NE(block, nullptr);
    const Record before = record;
    // The lookup goes by object name and type, so the table needs no column for the kind of
    // control. A name that is not a menu is taken for a knob, and one that is neither fails at the
    // knob's null check.
    if (auto* menu = block->findChild<MenuField*>(c.control)) {
      const int last = int(menu->Menu()->actions().size()) - 1;
      // The last item has the highest number the menu can store. "Reverb Input 1" of configuration
      // 4 has two items, so last is 1, which just fits its single bit.
      Choose(menu, last);
      EXPECT_EQ(Get(record, c.field), unsigned(last));
      EXPECT_EQ(menu->text(), menu->Menu()->actions().at(last)->text());
    } else {
      auto* pot = block->findChild<BPot*>(c.control);
      ASSERT_NE(pot, nullptr);
      DragFromMinimum(pot, 100);
      const int t = pot->Value();
      // Rules out a drag that had no effect: a knob still at 0 could agree with a field holding 0
      // and pass unnoticed.
      EXPECT_GT(t, 0);
      if (c.units.width) {
        // A split time keeps its decimal tens and units in separate fields: 199 is stored as 19
        // and 9.
        EXPECT_EQ(Get(record, c.field), unsigned(t / 10));
        EXPECT_EQ(Get(record, c.units), unsigned(t % 10));
      } else {
        EXPECT_EQ(Get(record, c.field), unsigned(t));
      }
    }
    // Both halves of a split time may change, and nothing else. This catches a control that spills
    // into the neighbouring field, which often starts at the very next bit.
    EXPECT_TRUE(Within(Changed(before, record), {c.field, c.units}));
    window.reset();
  }
}

TEST_F(EffectWindowTest, ReverbControlsShowTheirFields) {
  Record r = Zero(1);
  Put(r, {140, 5}, 31);  // a predelay of 319 shows at the knob's top
  Put(r, {145, 4}, 9);
  Put(r, {129, 4}, 9);   // a type beyond the list shows as "Plate 1"
  Put(r, {256, 7}, 42);  // Reverb Send 3's input filter, right after its premix
  Open(r);
  EffectBlockView* send1 = Block("Reverb Send 1");
  EXPECT_EQ(send1->findChild<BPot*>("predelay")->Value(), 299);
  EXPECT_EQ(send1->findChild<MenuField*>("Reverb Type")->text(), "Plate 1");
  EXPECT_EQ(Block("Reverb Send 3")->findChild<BPot*>("input_filter")->Value(), 42);
  // The limited knob and the fallback menu text are display only; the raw 31 and 9 must still be
  // in the record.
  EXPECT_EQ(Get(record, {140, 5}), 31u);
  EXPECT_EQ(Get(record, {129, 4}), 9u);

  Record s = Zero(4);
  // 5 is 101 in binary and needs the third bit, so reading this field with the 2-bit width it has
  // in configuration 0 would give another item.
  Put(s, {246, 3}, 5);
  window.reset();
  Open(s);
  MenuField* input2 = Block("Reverb Send 1")->findChild<MenuField*>("Reverb Input 2");
  EXPECT_EQ(input2->text(), "Delay input");
  EXPECT_EQ(Items(Block("Reverb Send 1")->findChild<MenuField*>("Reverb Input 1")),
            QStringList({"Pitch output", "Delay output"}));
}

// The table mechanism the block kinds are declared with: a block with a type menu,
// knobs whose rows depend on the type and a label drawn for one type only. Delay Send
// 1 of configuration 0: type at bits 106-107, Delay L tens 116-122 and units 123-126
// (0..799 mono, 0..399 otherwise), Delay R 127-132 and 133-136 (stereo only).
using effect::BlockControl;
using effect::Kind;
constexpr BlockControl kTypedControls[] = {
    {.kind = Kind::Knob, .name = "Delay L", .frame = {5, 70, 20, 85}, .field = "delay_l"},
    {.kind = Kind::Knob, .name = "Delay R", .frame = {130, 70, 145, 85}, .field = "delay_r"},
    {.kind = Kind::TypeMenu, .name = "Delay Type", .frame = {1, 42, 149, 62}, .field = "type",
     .label = "Type", .divider = 30},
};
// Type 1 is the stereo delay, the same type under which the "Delay R" knob appears.
constexpr effect::BlockLabel kTypedLabels[] = {{"Right", 100, 82, qs::Types({1})}};
constexpr effect::BlockTable kTypedBlock = {
    .code = qs::FourCC("c0d1"_4cc), .className = "TypedBlock", .height = 130,
    .titles = {"Delay Send 1", "Delay Send 2"}, .titleAt = {45, 12},
    .controls = kTypedControls, .labels = kTypedLabels};

TEST_F(EffectWindowTest, ATypeMenuReshapesItsBlockAndWritesAnUnknownTypeBackAsTheFirst) {
  Record r = Pattern(0);
  Put(r, {106, 2}, 3);  // beyond the three delay types
  Put(r, {116, 7}, 45);
  Put(r, {123, 4}, 6);  // Delay L 456
  Open(r);
  // Taken after Open, so that whatever the window wrote while opening is not counted against the
  // view built next.
  const Record opened = record;
  // The view is given the window's own session, so its edits land in the record that the checks
  // read.
  auto* view = new EffectBlockView(kTypedBlock, 1, window->Direct()->Session(), qs::kEffectConfigurations[0],
                                   QPoint(0, 161), window.get());
  // The view is created directly by the test, which therefore makes this call and show itself
  // before it looks at the controls.
  view->AttachedToWindow();
  view->show();
  EXPECT_EQ(Get(record, {106, 2}), 0u);
  EXPECT_TRUE(Within(Changed(opened, record), {{106, 2}}));
  auto* left = view->findChild<BPot*>("Delay L");
  auto* right = view->findChild<BPot*>("Delay R");
  auto* type = view->findChild<MenuField*>("Delay Type");
  EXPECT_EQ(type->text(), "Mono delay");
  // isVisibleTo asks whether the knob would show if the view did, so the answer does not depend on
  // the window being on screen.
  EXPECT_FALSE(right->isVisibleTo(view));
  int min = 0, max = 0;
  left->GetValueRange(&min, &max);
  EXPECT_EQ(max, 799);
  EXPECT_EQ(left->Value(), 456);

  const Record mono = record;
  Choose(type, 1);  // stereo: Delay L 0..399, Delay R shown
  EXPECT_EQ(Get(record, {106, 2}), 1u);
  EXPECT_TRUE(Within(Changed(mono, record), {{106, 2}}));
  EXPECT_TRUE(right->isVisibleTo(view));
  left->GetValueRange(&min, &max);
  EXPECT_EQ(max, 399);
  // The stored value is still 456: the Within check above rules out a change to the tens or the
  // units. Writing the clamped 399 back would lose the longer time merely by switching types.
  EXPECT_EQ(left->Value(), 399);  // shown clamped, stored unchanged
  EXPECT_EQ(Get(record, {116, 7}), 45u);

  const Record stereo = record;
  DragFromMinimum(right, 100);
  const int t = right->Value();
  // The 6-bit tens and 4-bit units are checked apart: 266, for example, is stored as 26 and 6.
  EXPECT_EQ(Get(record, {127, 6}), unsigned(t / 10));
  EXPECT_EQ(Get(record, {133, 4}), unsigned(t % 10));
  EXPECT_TRUE(Within(Changed(stereo, record), {{127, 6}, {133, 4}}));

  Choose(type, 2);  // ping-pong: Delay R hidden again
  EXPECT_FALSE(right->isVisibleTo(view));
}

// Pitch Send 1 of configuration 0: type at bits 74-76; Speed 77-83, or under "Pitch
// detune" (type 4) the 8-bit Detune 77-84 whose top bit is Shape (84).
constexpr BlockControl kPitchControls[] = {
    {.kind = Kind::Knob, .name = "Speed", .frame = {130, 40, 145, 55}, .field = "speed",
     .alternate = "detune"},
    {.kind = Kind::Radio, .name = "RB_Sine", .frame = {50, 100, 94, 120}, .field = "Shape",
     .label = "Sine", .value = 0},
    {.kind = Kind::Radio, .name = "RB_Square", .frame = {95, 100, 149, 120}, .field = "Shape",
     .label = "Square", .value = 1},
    {.kind = Kind::TypeMenu, .name = "Pitch Type", .frame = {1, 15, 149, 35}, .field = "type",
     .label = "Type", .divider = 30},
};
// The two radio buttons name the same field, "Shape", and differ in value, 0 or 1, so one bit
// decides which of them is checked.
constexpr effect::BlockTable kPitchBlock = {
    .code = qs::FourCC("c0p1"_4cc), .className = "PitchBlock", .height = 140,
    .titles = {"Pitch Send 1", "Pitch Send 2"}, .titleAt = {50, 12}, .controls = kPitchControls};

TEST_F(EffectWindowTest, AnAlternateRowTakesOverWhileTheFirstIsNotInUse) {
  Record r = Pattern(0);
  // Type 4 makes "Speed" edit the alternate row "detune". It must be in the record before the view
  // is built, as the first checks expect the knob's range to be 0..198 already.
  Put(r, {74, 3}, 4);
  Open(r);
  auto* view = new EffectBlockView(kPitchBlock, 1, window->Direct()->Session(), qs::kEffectConfigurations[0],
                                   QPoint(0, 20), window.get());
  view->AttachedToWindow();
  view->show();
  auto* speed = view->findChild<BPot*>("Speed");
  auto* sine = view->findChild<QAbstractButton*>("RB_Sine");
  auto* square = view->findChild<QAbstractButton*>("RB_Square");
  int min = 0, max = 0;
  speed->GetValueRange(&min, &max);
  EXPECT_EQ(max, 198);
  // Under this type bit 84 is the top bit of Detune, so a visible Shape button would alter the
  // detune value.
  EXPECT_FALSE(sine->isVisibleTo(view));

  Record before = record;
  DragFromMinimum(speed, 100);  // 132 of 0..198: bit 84 set
  EXPECT_EQ(Get(record, {77, 8}), unsigned(speed->Value()));
  // At 128 or more the eighth bit is in use, which proves that the knob wrote the full Detune
  // field and not just the 7 bits of Speed.
  EXPECT_GE(speed->Value(), 128);
  EXPECT_TRUE(Within(Changed(before, record), {{77, 8}}));

  Choose(view->findChild<MenuField*>("Pitch Type"), 0);
  speed->GetValueRange(&min, &max);
  EXPECT_EQ(max, 99);
  // The two rows overlap, so the type change reinterprets the bits already stored. Detune 132 is
  // 128 + 4: the low 7 bits now read as Speed 4, and the top bit reads as Shape 1, which is why
  // Square is checked.
  EXPECT_EQ(speed->Value(), int(Get(record, {77, 7})));
  EXPECT_TRUE(square->isVisibleTo(view) && square->isChecked());
  EXPECT_FALSE(sine->isChecked());

  before = record;
  QTest::mouseClick(sine, Qt::LeftButton);
  EXPECT_TRUE(sine->isChecked());
  EXPECT_FALSE(square->isChecked());
  // Sine clears bit 84 and leaves bits 77 to 83 alone, so the speed beside it is kept.
  EXPECT_EQ(Get(record, {84, 1}), 0u);
  EXPECT_TRUE(Within(Changed(before, record), {{84, 1}}));
}

// These tests go through library items and the shared editor registry instead of opening a window
// on a bare record, so they also cover how windows are found, counted and released.
class EffectItemTest : public ::testing::Test {
 protected:
  // Destroying the library must close the effect windows of its items. The window title test
  // relies on this, as it leaves its window open. A count above zero here would carry over into
  // the next test.
  void TearDown() override {
    lib.reset();
    EXPECT_EQ(Editors().OpenCount(qs::RecordKind::Effect), 0);
  }
  std::unique_ptr<Library> lib = std::make_unique<Library>();
  // Declared after lib because its initialiser dereferences lib, and members are initialised in
  // order of declaration.
  LibraryUndo undo{*lib};
};

TEST_F(EffectItemTest, ClosingTheWindowCountsOnce) {
  MyProgramItem* item = lib->NewEffect();
  Editors().EditEffect(item);
  ASSERT_NE(Editors().EffectEditor(item), nullptr);
  EXPECT_EQ(Editors().EffectEditor(item)->pos(), QPoint(100, 100));
  EXPECT_EQ(Editors().OpenCount(qs::RecordKind::Effect), 1);
  Editors().EffectEditor(item)->close();
  // Lets work that closing has put on the event queue run before the registry is asked again.
  QApplication::processEvents();
  EXPECT_EQ(Editors().OpenCount(qs::RecordKind::Effect), 0);
  EXPECT_EQ(Editors().EffectEditor(item), nullptr);
}

TEST_F(EffectItemTest, AFactoryProgramsEffectWindowIsTitledWithTheProgramsName) {
  RecordBytes program(qs::kProgramSize, 0);
  // The name goes into the bytes before the item is made from them, so the item has it from the
  // start.
  qs::EcrireNomProgram(program.data(), "Grand Pno");
  // Append takes over the unique_ptr and returns a plain pointer; the test uses the item but must
  // not delete it.
  MyProgramItem* item = lib->Programs().Append(
      std::make_unique<MyProgramItem>(program, std::nullopt, MyProgramItem::kProgram));
  item->JoinEffect(RecordBytes(qs::kEffectSize, 0));  // a factory effect: no name of its own
  Editors().EditEffect(item);
  ASSERT_NE(Editors().EffectEditor(item), nullptr);
  // The first part comes from the program because the effect has no name. The zeroed effect is
  // configuration 0, which the configuration menu calls "Reverb".
  EXPECT_EQ(Editors().EffectEditor(item)->windowTitle(), QString::fromUtf8("Grand Pno \u2014 Reverb"));
}

// Records every message and hands it on to the connection.
struct RecordingLink : qs::SynthLink {
  explicit RecordingLink(qs::SynthLink* next) : next(next) {}
  // The message comes without a length, so the copy runs up to and including 0xF7, the MIDI byte
  // that ends a system exclusive message. A message without it would be read past its end. The
  // result of the forwarded call is returned unchanged, so the sender sees what the connection
  // reports.
  int SendSysExToQS(const std::uint8_t* msg) override {
    std::vector<std::uint8_t> m;
    for (const std::uint8_t* p = msg;; ++p) {
      m.push_back(*p);
      if (*p == 0xF7) break;
    }
    sent.push_back(m);
    return next->SendSysExToQS(msg);
  }
  // This link records outgoing traffic only; a request for input gets -1.
  int GetSysExFromQS(std::uint8_t*, std::size_t) override { return -1; }
  // Not owned: the link it points to has to outlive this object.
  qs::SynthLink* next;
  std::vector<std::vector<std::uint8_t>> sent;
};

TEST_F(EffectItemTest, NowAndRefreshSendTheEffectToTheEditBuffer) {
  // The order of these three locals matters: the link points to the connection and the line to the
  // link. They are destroyed in reverse, so none is left pointing at one that has gone.
  qs::Connection connection;
  ASSERT_EQ(connection.ChangeConnectionType(qs::Connection::kVirtualQSName), 0);
  RecordingLink link(&connection);
  fixture::EditorLine line(&link);

  MyProgramItem* item = lib->NewEffect();
  Editors().EditEffect(item);
  EffectWindow* w = Editors().EffectEditor(item);
  ASSERT_NE(w, nullptr);
  EffectBlockView* reverb = nullptr;
  for (EffectBlockView* b : w->Blocks())
    if (b->Title() == "Reverb Send 1") reverb = b;
  ASSERT_NE(reverb, nullptr);
  // The press and the release 32 pixels to its right are a real knob edit. Together with the menu
  // choice below, it gives the window something it could wrongly send at once.
  QTest::mousePress(reverb->findChild<BPot*>("decay"), Qt::LeftButton, {}, QPoint(8, 8));
  QTest::mouseRelease(reverb->findChild<BPot*>("decay"), Qt::LeftButton, {}, QPoint(40, 8));
  reverb->findChild<MenuField*>("Reverb Type")->Menu()->actions().at(3)->trigger();
  EXPECT_TRUE(link.sent.empty());  // edits send nothing

  w->Direct()->NowItem()->trigger();
  ASSERT_EQ(link.sent.size(), 1u);
  // The count includes the closing 0xF7, which the recorder keeps.
  EXPECT_EQ(link.sent[0].size(), 83u);
  const qs::VirtualQS* synth = connection.GetVirtualQS();
  ASSERT_NE(synth, nullptr);
  // Compares as many bytes as the synth's edit buffer holds, so the item's effect must be at least
  // that long. It shows that the edits made above arrived, not merely that something was sent.
  EXPECT_TRUE(std::equal(synth->effectEdit.begin(), synth->effectEdit.end(), item->GetEffect()));

  w->Direct()->RefreshItem(1)->trigger();  // every second, on the line's clock
  // The line's clock moves only when the test advances it, so both sides of the limit can be
  // checked without waiting: nothing more at 999 ms, one more message at 1000 ms.
  line.clock.Advance(std::chrono::milliseconds(999));
  EXPECT_EQ(link.sent.size(), 1u);
  line.clock.Advance(std::chrono::milliseconds(1));
  EXPECT_EQ(link.sent.size(), 2u);
  // With no edit in between, the refresh must repeat the same message byte for byte.
  EXPECT_EQ(link.sent.back(), link.sent.front());
  w->Direct()->RefreshItem(2)->trigger();  // every 5 seconds
  EXPECT_TRUE(w->Direct()->Pulse()->IsActive());
  EXPECT_EQ(w->Direct()->Pulse()->Interval().count(), 5000);
  // Item 0 turns the refresh off, so the pulse must stop instead of keeping its 5-second interval.
  w->Direct()->RefreshItem(0)->trigger();
  EXPECT_FALSE(w->Direct()->Pulse()->IsActive());
  // Closes the window while the line, link and connection still exist. These locals are gone by
  // the time TearDown destroys the library.
  w->close();
}

}  // namespace
