// The delay blocks. The three-type blocks' type menus reshape them: Delay R and
// Feedback R only for "Stereo delay", Delay L 0..799 for "Mono delay" and 0..399
// otherwise. Every delay time is a split time (tens and units fields).
#include "effect/blocks/BlockControls.h"
#include "effect/blocks/Blocks.h"

using qs::operator""_4cc;

namespace effect {

namespace {

using blocks::Knob;
using blocks::Menu;
using blocks::TypeMenu;

// Delay Send 1 and 2 of configurations 0 and 3, Delay Send 2 of configuration 2.
constexpr BlockControl kDelay12Controls[] = {
    Knob("Input", 130, 25, "input"),
    TypeMenu("Delay Type", 42),
    Knob("Delay L", 5, 70, "delay_l"),
    Knob("Delay R", 130, 70, "delay_r"),
    Knob("Feedback L", 5, 90, "feedback_l"),
    Knob("Feedback R", 130, 90, "feedback_r"),
    Knob("mix", 130, 110, "mix"),
};
constexpr BlockLabel kDelay12Labels[] = {
    {"Input", 5, 37}, {"Delay", 65, 82}, {"Feedback", 55, 102}, {"Mix", 5, 122}};

// Delay Send 1 of configuration 4: the same delay, lower down, and its second input.
constexpr BlockControl kDelay1Conf4Controls[] = {
    TypeMenu("Delay Type", 20),
    Knob("Input", 130, 45, "input"),
    Menu("Input 2", "Input 2", 40, 65, "input_2"),
    Knob("Delay L", 5, 90, "delay_l"),
    Knob("Delay R", 130, 90, "delay_r"),
    Knob("Feedback L", 5, 110, "feedback_l"),
    Knob("Feedback R", 130, 110, "feedback_r"),
    Knob("Mix", 130, 130, "mix"),
};
constexpr BlockLabel kDelay1Conf4Labels[] = {
    {"Balance", 5, 57}, {"Delay", 65, 102}, {"Feedback", 55, 122}, {"Mix", 5, 142}};

// Delay Send 3 of configurations 0 and 2, and the mono Delay Send 1 of configuration 2.
constexpr BlockControl kDelay31Controls[] = {
    Knob("Input", 130, 20, "input"),
    Knob("Delay", 130, 40, "delay"),
    Knob("Feedback", 130, 60, "feedback"),
    Knob("mix", 130, 80, "mix"),
};
constexpr BlockLabel kDelay31Labels[] = {
    {"Input", 5, 32}, {"Delay", 5, 52}, {"Feedback", 5, 72}, {"Mix", 5, 92}};

// Delay Send 4 of configurations 0 and 2 (0..799) and Delay Send 1 of configuration 1
// (0..1199): the ranges are their rows'.
constexpr BlockControl kDelayOnlyControls[] = {
    Knob("Delay", 130, 20, "delay"),
    Knob("Feedback", 130, 40, "feedback"),
    Knob("mix", 130, 60, "mix"),
};
constexpr BlockLabel kDelayOnlyLabels[] = {{"Delay", 5, 32}, {"Feedback", 5, 52}, {"Mix", 5, 72}};

}  // namespace

const BlockTable kConf00_Delay12_View = {
    .code = "c0d1"_4cc, .className = "Conf00_Delay12_View", .height = 130,
    .titles = {"Delay Send 1", "Delay Send 2"}, .titleAt = {45, 12},
    .controls = kDelay12Controls, .labels = kDelay12Labels};
const BlockTable kConf4_Delay1_View = {
    .code = "c4d1"_4cc, .className = "Conf4_Delay1_View", .height = 150,
    .titles = {"Delay Send 1"}, .titleAt = {50, 12},
    .controls = kDelay1Conf4Controls, .labels = kDelay1Conf4Labels};
const BlockTable kConf02_Delay31_View = {
    .code = "c0d3"_4cc, .className = "Conf02_Delay31_View", .height = 100,
    .titles = {"Delay Send 3", "Delay Send 1"}, .titleAt = {50, 12},
    .controls = kDelay31Controls, .labels = kDelay31Labels};
const BlockTable kConf0_Delay4_View = {
    .code = "c0d4"_4cc, .className = "Conf0_Delay4_View", .height = 80,
    .titles = {"Delay Send 4"}, .titleAt = {50, 12},
    .controls = kDelayOnlyControls, .labels = kDelayOnlyLabels};
const BlockTable kConf1_Delay1_View = {
    .code = "c1d1"_4cc, .className = "Conf1_Delay1_View", .height = 80,
    .titles = {"Delay Send 1"}, .titleAt = {50, 12},
    .controls = kDelayOnlyControls, .labels = kDelayOnlyLabels};

}  // namespace effect
