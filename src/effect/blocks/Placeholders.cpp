// The blocks whose controls are still to come: each shows only its title. Replace a
// line here by the block's own tables in the file of its kind.
#include "effect/blocks/Blocks.h"

using qs::operator""_4cc;

namespace effect {

namespace {

// Members not named in the initializer keep their defaults. With one title given, the second is an
// empty string, not a null pointer.
constexpr BlockSpec Placeholder(qs::FourCC code, const char* className, int height,
                                const char* title1, const char* title2 = "") {
  return {.code = code, .className = className, .height = height, .titles = {title1, title2},
          .titleAt = {45, 12}};
}

}  // namespace

// Two titles, because this view serves two blocks: instance 1 takes the first and instance 2 the
// second.
const BlockSpec kConf00_Pitch12_View =
    Placeholder("c0p1"_4cc, "Conf00_Pitch12_View", 140, "Pitch Send 1", "Pitch Send 2");
const BlockSpec kConf0_Pitch3_View = Placeholder("c0p3"_4cc, "Conf0_Pitch3_View", 140, "Pitch Send 3");
// The height has to fit the grid: 150 pixels from y = 101 end at 251, just above the reverbs at
// 252.
const BlockSpec kConf1_Pitch1_View = Placeholder("c1p1"_4cc, "Conf1_Pitch1_View", 150, "Pitch Send 1");
const BlockSpec kConf1_Pitch3_View = Placeholder("c1p3"_4cc, "Conf1_Pitch3_View", 80, "Pitch Send 3");
const BlockSpec kConf4_Pitch1_View = Placeholder("c4p1"_4cc, "Conf4_Pitch1_View", 190, "Pitch Send 1");
const BlockSpec kConf00_Delay12_View =
    Placeholder("c0d1"_4cc, "Conf00_Delay12_View", 130, "Delay Send 1", "Delay Send 2");
// Titles go by instance, not by send number: configuration 2 places instance 2 at (0, 161) as
// "Delay Send 1" and instance 1 at (302, 161) as "Delay Send 3".
const BlockSpec kConf02_Delay31_View =
    Placeholder("c0d3"_4cc, "Conf02_Delay31_View", 100, "Delay Send 3", "Delay Send 1");
const BlockSpec kConf0_Delay4_View = Placeholder("c0d4"_4cc, "Conf0_Delay4_View", 80, "Delay Send 4");
const BlockSpec kConf1_Delay1_View = Placeholder("c1d1"_4cc, "Conf1_Delay1_View", 80, "Delay Send 1");
const BlockSpec kConf4_Delay1_View = Placeholder("c4d1"_4cc, "Conf4_Delay1_View", 150, "Delay Send 1");
const BlockSpec kConf2_Pitch1_View = Placeholder("c2p1"_4cc, "Conf2_Pitch1_View", 110, "Pitch Send 1");
// From y = 316 this ends at 496, level with the equalizer, which takes 100 pixels from 396.
const BlockSpec kEffectLezlieView = Placeholder("efle"_4cc, "EffectLezlieView", 180, "Lezlie");
const BlockSpec kEffectOverdriveView = Placeholder("efov"_4cc, "EffectOverdriveView", 125, "Overdrive");
const BlockSpec kEffectEqualizerView = Placeholder("efeq"_4cc, "EffectEqualizerView", 100, "Equalizer");

}  // namespace effect
