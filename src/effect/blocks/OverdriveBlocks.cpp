// The overdrive and the two-band equalizer of configurations 3 and 4. The equalizer's
// knobs stop at the QS's limits (Low gain 0..12 in a 4-bit field).
#include "effect/blocks/BlockControls.h"
#include "effect/blocks/Blocks.h"

using qs::operator""_4cc;

namespace effect {

namespace {

using blocks::Knob;
using blocks::Menu;

// The last argument is matched with the layout row's tag, so "treshold" must keep the layout's
// spelling. The type is a plain Menu: choosing one does not reshape the block.
constexpr BlockControl kOverdriveControls[] = {
    Menu("Overdrive Type", "Type", 30, 20, "type"),
    Knob("Balance", 130, 45, "balance"),
    Knob("Threshold", 130, 65, "treshold"),
    Knob("Brightness", 130, 85, "brightness"),
    Knob("Mix", 130, 105, "mix"),
};
// Each baseline lies 12 pixels below its knob's top, as 45 + 12 = 57 for Balance; the menu brings
// its own label.
constexpr BlockLabel kOverdriveLabels[] = {
    {"Balance", 5, 57}, {"Threshold", 5, 77}, {"Brightness", 5, 97}, {"Mix", 5, 117}};

constexpr BlockControl kEqualizerControls[] = {
    Knob("LowEQFreq", 130, 20, "loweqfreq"),
    Knob("LowEQGain", 130, 40, "loweqgain"),
    Knob("HighEQFreq", 130, 60, "higheqfreq"),
    Knob("HighEQGain", 130, 80, "higheqgain"),
};
constexpr BlockLabel kEqualizerLabels[] = {
    {"Low Frequency", 5, 32}, {"Low gain", 5, 52}, {"High Frequency", 5, 72}, {"High gain", 5, 92}};

}  // namespace

// Giving one title leaves the second a null pointer, so this table suits a single instance only.
const BlockTable kEffectOverdriveView = {
    .code = "efov"_4cc, .className = "EffectOverdriveView", .height = 125,
    .titles = {"Overdrive"}, .titleAt = {50, 12},
    .controls = kOverdriveControls, .labels = kOverdriveLabels};
// Configurations 3 and 4 share this table, both placing it at (302, 396).
const BlockTable kEffectEqualizerView = {
    .code = "efeq"_4cc, .className = "EffectEqualizerView", .height = 100,
    .titles = {"Equalizer"}, .titleAt = {50, 12},
    .controls = kEqualizerControls, .labels = kEqualizerLabels};

}  // namespace effect
