// The pitch blocks: chorus, flange, pitch detune and resonator units. The type menus of
// the six- and three-type blocks and of configuration 4 reshape their blocks; the
// configuration-1 blocks have fixed controls.
#include "effect/blocks/BlockControls.h"
#include "data/layout/Field.h"
#include "effect/blocks/Blocks.h"

using qs::operator""_4cc;

namespace effect {

namespace {

using blocks::Knob;
using blocks::Menu;
using blocks::Sine;
using blocks::Square;
using blocks::TypeMenu;

constexpr std::uint16_t kChorusFlange6 = qs::Types({0, 1, 2, 3});
constexpr std::uint16_t kChorusFlange3 = qs::Types({0, 1});

// Pitch Send 1 and 2 of configurations 0 and 3, Pitch Send 2 of configuration 2. Under
// "Pitch detune" the Speed knob shows and stores the 8-bit Detune (0..198), whose top
// bit is the Shape bit.
constexpr BlockControl kPitch6Controls[] = {
    TypeMenu("Pitch Type", 15),
    Knob("Speed", 130, 40, "speed", "detune"),
    Knob("Depth", 130, 60, "depth"),
    Knob("Feedback", 130, 80, "feedback"),
    Sine(100),
    Square(100),
    Knob("mix", 130, 120, "mix"),
};
// The Speed knob is the Detune while the type is "Pitch detune"; its label says so.
constexpr BlockLabel kPitch6Labels[] = {
    {"Speed", 5, 52, qs::Types({0, 1, 2, 3, 5})},
    {"Detune", 5, 52, qs::Types({4})},
    {"Depth", 5, 72, kChorusFlange6},
    {"Feedback", 5, 92, kChorusFlange6},
    {"Shape", 5, 112, kChorusFlange6},
    {"Resonator Decay", 5, 72, qs::Types({5})},
    {"Mix", 5, 132},
};

// Pitch Send 3 of configurations 0 and 2: for the resonator the Speed and Depth knobs
// are its tuning and decay.
constexpr BlockControl kPitch3Controls[] = {
    TypeMenu("Pitch Type", 15),
    Knob("Speed", 130, 40, "speed"),
    Knob("Depth", 130, 60, "depth"),
    Knob("Feedback", 130, 80, "feedback"),
    Sine(100),
    Square(100),
    Knob("mix", 130, 120, "mix"),
};
constexpr BlockLabel kPitch3Labels[] = {
    {"Speed", 5, 52, kChorusFlange3},
    {"Depth", 5, 72, kChorusFlange3},
    {"Feedback", 5, 92, kChorusFlange3},
    {"Shape", 5, 112, kChorusFlange3},
    {"Resonator Tuning", 5, 52, qs::Types({2})},
    {"Resonator Decay", 5, 72, qs::Types({2})},
    {"Mix", 5, 132},
};

// Pitch Send 1 of configuration 4. For the resonator the Speed knob shows the 6-bit
// tuning (0..60); it stores the 7-bit Speed whatever the type.
constexpr BlockControl kPitch1Conf4Controls[] = {
    TypeMenu("Pitch Type", 15),
    Menu("Input 2", "Input 2", 40, 40, "input_2"),
    Knob("Balance", 130, 70, "balance"),
    Knob("Speed", 130, 90, "speed", "tuning", true),
    Knob("Depth", 130, 110, "depth"),
    Knob("Feedback", 130, 130, "feedback"),
    Sine(150),
    Square(150),
    Knob("mix", 130, 170, "mix"),
};
constexpr BlockLabel kPitch1Conf4Labels[] = {
    {"Balance", 5, 82},
    {"Speed", 5, 102, kChorusFlange3},
    {"Depth", 5, 122, kChorusFlange3},
    {"Feedback", 5, 142, kChorusFlange3},
    {"Shape", 5, 162, kChorusFlange3},
    {"Resonator Tuning", 5, 102, qs::Types({2})},
    {"Resonator Decay", 5, 122, qs::Types({2})},
    {"Mix", 5, 182},
};

// Configuration 1: the type menu only stores the type.
constexpr BlockControl kPitch1Conf1Controls[] = {
    Knob("Level", 130, 20, "level"),
    Menu("Pitch Type", "Type", 30, 40, "type"),
    Knob("Speed", 130, 70, "speed"),
    Sine(90),
    Square(90),
    Knob("Depth", 130, 110, "depth"),
    Knob("mix", 130, 130, "mix"),
};
constexpr BlockLabel kPitch1Conf1Labels[] = {
    {"Level", 5, 32}, {"Speed", 5, 82}, {"Shape", 5, 102}, {"Depth", 5, 122}, {"Mix", 5, 142},
};
constexpr BlockControl kPitch3Conf1Controls[] = {
    Knob("Speed", 130, 20, "speed"),
    Sine(40),
    Square(40),
    Knob("Depth", 130, 60, "depth"),
};
constexpr BlockLabel kPitch3Conf1Labels[] = {{"Speed", 5, 32}, {"Shape", 5, 52}, {"Depth", 5, 72}};

}  // namespace

const BlockTable kConf00_Pitch12_View = {
    .code = "c0p1"_4cc, .className = "Conf00_Pitch12_View", .height = 140,
    .titles = {"Pitch Send 1", "Pitch Send 2"}, .titleAt = {50, 12},
    .controls = kPitch6Controls, .labels = kPitch6Labels};
const BlockTable kConf0_Pitch3_View = {
    .code = "c0p3"_4cc, .className = "Conf0_Pitch3_View", .height = 140,
    .titles = {"Pitch Send 3"}, .titleAt = {50, 12},
    .controls = kPitch3Controls, .labels = kPitch3Labels};
const BlockTable kConf1_Pitch1_View = {
    .code = "c1p1"_4cc, .className = "Conf1_Pitch1_View", .height = 150,
    .titles = {"Pitch Send 1"}, .titleAt = {50, 12},
    .controls = kPitch1Conf1Controls, .labels = kPitch1Conf1Labels};
const BlockTable kConf1_Pitch3_View = {
    .code = "c1p3"_4cc, .className = "Conf1_Pitch3_View", .height = 80,
    .titles = {"Pitch Send 3"}, .titleAt = {50, 12},
    .controls = kPitch3Conf1Controls, .labels = kPitch3Conf1Labels};
const BlockTable kConf4_Pitch1_View = {
    .code = "c4p1"_4cc, .className = "Conf4_Pitch1_View", .height = 190,
    .titles = {"Pitch Send 1"}, .titleAt = {50, 12},
    .controls = kPitch1Conf4Controls, .labels = kPitch1Conf4Labels};

}  // namespace effect
