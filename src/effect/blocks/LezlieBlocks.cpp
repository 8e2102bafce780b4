// The Lezlie (rotary speaker) blocks: Pitch Send 1 of configuration 2 and the Lezlie of
// configuration 4. The horn knobs run from -6 to 6 and store the low 7 bits.
#include "effect/blocks/BlockControls.h"
#include "effect/blocks/Blocks.h"

using qs::operator""_4cc;

namespace effect {

namespace {

using blocks::Knob;
using blocks::Menu;

// A stored speed above 1 (the field has 7 bits) shows "Slow" and stays until chosen.
constexpr BlockControl kLezlieConf2Controls[] = {
    Menu("Lezlie speed", "Lezlie speed", 70, 20, "speed"),
    Menu("Lezlie motor", "Lezlie motor", 70, 45, "motor"),
    Knob("Horn", 130, 70, "horn"),
    Knob("Mix", 130, 90, "mix"),
};
constexpr BlockLabel kLezlieConf2Labels[] = {{"Lezlie horn", 5, 82}, {"Lezlie mix", 5, 102}};

constexpr BlockControl kLezlieControls[] = {
    Menu("Lezlie input 1", "Input 1", 40, 20, "input_1"),
    Menu("Lezlie input 2", "Input 2", 40, 45, "input_2"),
    Knob("Balance", 130, 70, "balance"),
    Menu("Lezlie speed", "Speed", 40, 90, "speed"),
    Menu("Lezlie motor", "Motor", 40, 115, "motor"),
    Knob("Horn", 130, 140, "horn"),
    Knob("Mix", 130, 160, "mix"),
};
constexpr BlockLabel kLezlieLabels[] = {{"Balance", 5, 82}, {"Horn", 5, 152}, {"Mix", 5, 172}};

}  // namespace

const BlockTable kConf2_Pitch1_View = {
    .code = "c2p1"_4cc, .className = "Conf2_Pitch1_View", .height = 110,
    .titles = {"Pitch Send 1"}, .titleAt = {50, 12},
    .controls = kLezlieConf2Controls, .labels = kLezlieConf2Labels};
const BlockTable kEffectLezlieView = {
    .code = "efle"_4cc, .className = "EffectLezlieView", .height = 180,
    .titles = {"Lezlie"}, .titleAt = {50, 12},
    .controls = kLezlieControls, .labels = kLezlieLabels};

}  // namespace effect
