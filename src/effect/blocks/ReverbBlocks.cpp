// The reverb blocks. No reverb control hides or reshapes another: the type menu only
// stores the type, and stored values beyond a list are shown as its first entry
// without being written back. The "Low   Decay   High" row starts 4 pixels left of 28,
// so that its last word clears the High decay knob in the fonts of Linux desktops.
#include "effect/blocks/Blocks.h"

using qs::operator""_4cc;

namespace effect {

namespace {

constexpr BlockControl Knob(const char* name, int x, int y) {
  return {.kind = Kind::Knob, .name = name, .frame = {x, y, x + 15, y + 15}, .field = name};
}
constexpr BlockControl MenuField(const char* menu, const char* label, int divider, int top,
                                 const char* field) {
  return {.kind = Kind::Menu, .name = menu, .frame = {1, top, 149, top + 20}, .field = field,
          .label = label, .divider = divider};
}

// Reverb Send 1 of configurations 0, 2, 3 and 4 (the configuration-4 rows carry their
// own input lists).
constexpr BlockControl kReverb1Controls[] = {
    MenuField("Reverb Type", "Type", 30, 20, "type"),
    MenuField("Reverb Input 1", "Input 1", 40, 45, "input_1"),
    MenuField("Reverb Input 2", "Input 2", 40, 70, "input_2"),
    Knob("balance", 130, 95),
    Knob("input_level", 130, 115),
    Knob("predelay", 130, 135),
    Knob("input_premix", 130, 155),
    Knob("input_filter", 130, 175),
    Knob("decay", 130, 195),
    Knob("low_decay", 5, 215),
    Knob("high_decay", 130, 215),
    Knob("density", 130, 235),
    Knob("diffusion", 130, 255),
    Knob("mix", 130, 275),
};
constexpr BlockLabel kReverb1Labels[] = {
    {"Balance", 5, 107},      {"Input level", 5, 127}, {"Predelay", 5, 147},
    {"Input Premix", 5, 167}, {"Input Filter", 5, 187}, {"Decay", 5, 207},
    {"Low   Decay   High", 24, 227}, {"Density", 5, 247}, {"Diffusion", 5, 267},
    {"Mix", 5, 287},
};

// Reverb Send 2 and 3 of configurations 0 and 2, Reverb Send 2 of configuration 3.
constexpr BlockControl kReverb23Controls[] = {
    MenuField("Reverb Input 1", "Input 1", 40, 20, "input_1"),
    MenuField("Reverb Input 2", "Input 2", 40, 45, "input_2"),
    Knob("balance", 130, 70),
    Knob("input_level", 130, 90),
};
constexpr BlockLabel kReverb23Labels[] = {{"Balance", 5, 82}, {"Input level", 5, 102}};

constexpr BlockControl kReverb4Controls[] = {Knob("balance", 130, 20), Knob("input_level", 130, 40)};
constexpr BlockLabel kReverb4Labels[] = {{"Balance", 5, 32}, {"Input level", 5, 52}};

// Configuration 1: Reverb Send 1 and 3 are full reverbs, 2 and 4 only an input level.
constexpr BlockControl kReverb13Conf1Controls[] = {
    MenuField("Reverb Type", "Type", 30, 20, "type"),
    Knob("input_level", 130, 50),
    Knob("predelay", 130, 70),
    Knob("input_premix", 130, 90),
    Knob("input_filter", 130, 110),
    Knob("decay", 130, 130),
    Knob("low_decay", 5, 150),
    Knob("high_decay", 130, 150),
    Knob("density", 130, 170),
    Knob("diffusion", 130, 190),
    Knob("mix", 130, 210),
};
constexpr BlockLabel kReverb13Conf1Labels[] = {
    {"Input level", 5, 62},  {"Predelay", 5, 82}, {"Input Premix", 5, 102},
    {"Input Filter", 5, 122}, {"Decay", 5, 142},  {"Low   Decay   High", 24, 162},
    {"Density", 5, 182},     {"Diffusion", 5, 202}, {"Mix", 5, 222},
};
constexpr BlockControl kReverb24Conf1Controls[] = {Knob("input_level", 130, 20)};
constexpr BlockLabel kReverb24Conf1Labels[] = {{"Input level", 5, 32}};

}  // namespace

const BlockTable kConf0_Reverb1_View = {
    .code = "c0r1"_4cc, .className = "Conf0_Reverb1_View", .height = 295,
    .titles = {"Reverb Send 1"}, .titleAt = {45, 12},
    .controls = kReverb1Controls, .labels = kReverb1Labels};
const BlockTable kConf4_Reverb1_View = {
    .code = "c4r1"_4cc, .className = "Conf4_Reverb1_View", .height = 295,
    .titles = {"Reverb Send 1"}, .titleAt = {45, 12},
    .controls = kReverb1Controls, .labels = kReverb1Labels};
const BlockTable kConf003_Reverb232_View = {
    .code = "c0r2"_4cc, .className = "Conf003_Reverb232_View", .height = 110,
    .titles = {"Reverb Send 2", "Reverb Send 3"}, .titleAt = {45, 12},
    .controls = kReverb23Controls, .labels = kReverb23Labels};
const BlockTable kConf0_Reverb4_View = {
    .code = "c0r4"_4cc, .className = "Conf0_Reverb4_View", .height = 60,
    .titles = {"Reverb Send 4"}, .titleAt = {50, 12},
    .controls = kReverb4Controls, .labels = kReverb4Labels};
const BlockTable kConf11_Reverb13_View = {
    .code = "c1r1"_4cc, .className = "Conf11_Reverb13_View", .height = 230,
    .titles = {"Reverb Send 1", "Reverb Send 3"}, .titleAt = {45, 12},
    .controls = kReverb13Conf1Controls, .labels = kReverb13Conf1Labels};
const BlockTable kConf11_Reverb24_View = {
    .code = "c1r2"_4cc, .className = "Conf11_Reverb24_View", .height = 40,
    .titles = {"Reverb Send 2", "Reverb Send 4"}, .titleAt = {45, 12},
    .controls = kReverb24Conf1Controls, .labels = kReverb24Conf1Labels};

}  // namespace effect
