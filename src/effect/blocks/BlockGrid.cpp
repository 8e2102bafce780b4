/*
 * Lays out the blocks of the five configurations on a 151-pixel column step and hands one layout
 * out per request. Each place only points to a block table defined elsewhere, so one table can
 * appear in several grids, or twice in one with instance 1 and 2. Rows are spaced by block height:
 * a block of 140 from y = 20 ends at 160 and the next row starts at 161.
 */
#include "effect/blocks/Blocks.h"

#include <iterator>

namespace effect {

namespace {

constexpr GridPlace kGrid0[] = {
    {{0, 20}, &kConf00_Pitch12_View, 1},     {{151, 20}, &kConf00_Pitch12_View, 2},
    {{302, 20}, &kConf0_Pitch3_View, 0},     {{0, 161}, &kConf00_Delay12_View, 1},
    {{151, 161}, &kConf00_Delay12_View, 2},  {{302, 161}, &kConf02_Delay31_View, 1},
    {{453, 161}, &kConf0_Delay4_View, 0},    {{0, 292}, &kConf0_Reverb1_View, 0},
    {{151, 292}, &kConf003_Reverb232_View, 1}, {{302, 292}, &kConf003_Reverb232_View, 2},
    {{453, 292}, &kConf0_Reverb4_View, 0},
};
// The reverbs are listed by view class, not from left to right: the third one listed stands in the
// second column.
constexpr GridPlace kGrid1[] = {
    {{0, 20}, &kConf1_Delay1_View, 0},        {{0, 101}, &kConf1_Pitch1_View, 0},
    {{302, 101}, &kConf1_Pitch3_View, 0},     {{0, 252}, &kConf11_Reverb13_View, 1},
    {{302, 252}, &kConf11_Reverb13_View, 2},  {{151, 252}, &kConf11_Reverb24_View, 1},
    {{453, 252}, &kConf11_Reverb24_View, 2},
};
// Instance 2 of the Delay31 view comes first here, under its second title, "Delay Send 1".
constexpr GridPlace kGrid2[] = {
    {{0, 20}, &kConf2_Pitch1_View, 0},       {{151, 20}, &kConf00_Pitch12_View, 2},
    {{302, 20}, &kConf0_Pitch3_View, 0},     {{0, 161}, &kConf02_Delay31_View, 2},
    {{151, 161}, &kConf00_Delay12_View, 2},  {{302, 161}, &kConf02_Delay31_View, 1},
    {{453, 161}, &kConf0_Delay4_View, 0},    {{0, 292}, &kConf0_Reverb1_View, 0},
    {{151, 292}, &kConf003_Reverb232_View, 1}, {{302, 292}, &kConf003_Reverb232_View, 2},
    {{453, 292}, &kConf0_Reverb4_View, 0},
};
constexpr GridPlace kGrid3[] = {
    {{0, 20}, &kConf00_Pitch12_View, 1},     {{151, 20}, &kConf00_Pitch12_View, 2},
    {{0, 161}, &kConf00_Delay12_View, 1},    {{151, 161}, &kConf00_Delay12_View, 2},
    {{0, 292}, &kConf0_Reverb1_View, 0},     {{151, 292}, &kConf003_Reverb232_View, 1},
    {{302, 396}, &kEffectEqualizerView, 0},
};
constexpr GridPlace kGrid4[] = {
    {{0, 20}, &kEffectOverdriveView, 0},   {{151, 20}, &kConf4_Pitch1_View, 0},
    {{302, 20}, &kConf4_Delay1_View, 0},   {{453, 20}, &kConf4_Reverb1_View, 0},
    {{453, 316}, &kEffectLezlieView, 0},   {{302, 396}, &kEffectEqualizerView, 0},
};

// Indexed by configuration number, so the order matters; spans let grids of 11, 7 and 6 places
// share one array.
constexpr std::span<const GridPlace> kGrids[] = {kGrid0, kGrid1, kGrid2, kGrid3, kGrid4};

}  // namespace

// A number outside 0..4, such as -1 or 5, gets the grid of configuration 0. The span refers to
// static data and stays valid.
std::span<const GridPlace> BlockGrid(int configuration) {
  if (configuration < 0 || configuration >= int(std::size(kGrids))) configuration = 0;
  return kGrids[configuration];
}

}  // namespace effect
