#pragma once
// How an effect block view is declared: a constexpr table of its controls and of the
// labels it draws. One generic view (EffectBlockView) builds the controls from the
// table, sets them from the record, and writes a control's value through the layout
// row the control names when it is used. Nothing else is written per block.
//
// A control names its row by the row's message tag ("balance") or, for a row without a
// tag, by the row's name ("Shape"). The row is looked up among the rows of the block's
// code and instance in the effect layout of the configuration shown; when several rows
// share the tag, the one in use for the block's current type is taken. A control with
// an `alternate` row shows and stores that row while the first one is not in use (the
// six-type pitch Speed knob becomes the 8-bit Detune under "Pitch detune"); with
// `storesField` it only shows the alternate and still stores through the first row
// (configuration 4's Speed knob shows the 6-bit resonator tuning and stores the 7-bit
// Speed, so the speed a chorus reads back is the tuning last set). A control
// whose row is not in use for the block's type is hidden; when a TypeMenu is chosen
// the window stores the type and the block reshapes: every control is shown or
// hidden, given its row's range and set from the record again.
//
// A knob's range is its row's range (min = max = 0 in the table) unless the table
// gives one. A menu's items are its row's labels.
//
// Example: a block of code 'c0r4' with two knobs and three labels, instance 0.
//
//   constexpr BlockControl kReverb4Controls[] = {
//       {.kind = Kind::Knob, .name = "balance", .frame = {130, 20}, .field = "balance"},
//       {.kind = Kind::Knob, .name = "input_level", .frame = {130, 40}, .field = "input_level"},
//   };
//   constexpr BlockLabel kReverb4Labels[] = {{"Balance", 5, 32}, {"Input level", 5, 52}};
//   extern const BlockTable kConf0_Reverb4_View = {
//       .code = "c0r4"_4cc, .className = "Conf0_Reverb4_View", .height = 60,
//       .titles = {"Reverb Send 4"}, .titleAt = {50, 12},
//       .controls = kReverb4Controls, .labels = kReverb4Labels};
//
// A menu field: {.kind = Kind::Menu, .name = "Reverb Type", .frame = {1, 20, 149, 40},
// .field = "type", .label = "Type", .divider = 30}. A type menu, which reshapes the
// block and writes a type beyond its list back as entry 0 when the block opens, is
// Kind::TypeMenu. A radio button stores its `value`: {.kind = Kind::Radio, .name =
// "RB_Sine", .frame = {50, 100, 94, 120}, .field = "Shape", .label = "Sine", .value = 0}.
// A label drawn only for some types: {"Resonator Decay", 5, 72, qs::Types({5})}.
//
// Each block kind keeps its tables in its own file of src/effect/blocks/ and defines
// the BlockTable that blocks/Blocks.h declares; blocks/BlockGrid.cpp places them.
#include <cstdint>
#include <span>

#include "controls/Frame.h"
#include "data/Constante.h"

namespace effect {

enum class Kind : std::uint8_t {
  Knob,      // BPot at (frame.left, frame.top)
  Menu,      // label and pop-up menu field over frame, the pop-up from `divider` on
  TypeMenu,  // a Menu that chooses the block's type
  Radio,     // stores `value` into its row; the radios of one row exclude each other
  Check,     // stores 1 when ticked, 0 when cleared
};

struct BlockControl {
  Kind kind = Kind::Knob;
  const char* name = "";  // the control's object name; a menu's pop-up name
  Frame frame{};          // a knob uses the top left corner only
  const char* field = ""; // the row: its tag, or its name when it has no tag
  const char* label = nullptr;  // a menu field's or button's label
  int divider = 0;              // menu field: width given to the label
  int value = 0;                // radio: the value it stores
  const char* alternate = nullptr;
  bool storesField = false;  // with an alternate: store through `field`'s row always
  int min = 0, max = 0;  // knob range; both 0: the row's range
};

struct BlockLabel {
  const char* text;
  int x, y;                   // start of the baseline
  std::uint16_t typeMask = 0; // drawn while the block's type is one of these; 0: always
};

struct BlockTable {
  qs::FourCC code = 0;
  const char* className = "";
  int height = 0;
  // The title of instance 1 (or of the only instance) and of instance 2.
  const char* titles[2] = {"", ""};
  QPoint titleAt{};
  std::span<const BlockControl> controls{};
  std::span<const BlockLabel> labels{};
};

}  // namespace effect
