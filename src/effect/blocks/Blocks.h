#pragma once
// Every block view of the effect window, one BlockTable per view class, each defined in
// the file of its kind (PitchBlocks.cpp, DelayBlocks.cpp, ReverbBlocks.cpp,
// LezlieBlocks.cpp, OverdriveBlocks.cpp).
#include <span>

#include "effect/blocks/BlockTable.h"

namespace effect {

// Pitch
extern const BlockTable kConf00_Pitch12_View;
extern const BlockTable kConf0_Pitch3_View;
extern const BlockTable kConf1_Pitch1_View;
extern const BlockTable kConf1_Pitch3_View;
extern const BlockTable kConf4_Pitch1_View;
// Delay
extern const BlockTable kConf00_Delay12_View;
extern const BlockTable kConf02_Delay31_View;
extern const BlockTable kConf0_Delay4_View;
extern const BlockTable kConf1_Delay1_View;
extern const BlockTable kConf4_Delay1_View;
// Reverb
extern const BlockTable kConf0_Reverb1_View;
extern const BlockTable kConf4_Reverb1_View;
extern const BlockTable kConf003_Reverb232_View;
extern const BlockTable kConf0_Reverb4_View;
extern const BlockTable kConf11_Reverb13_View;
extern const BlockTable kConf11_Reverb24_View;
// Lezlie, overdrive, equalizer
extern const BlockTable kConf2_Pitch1_View;
extern const BlockTable kEffectLezlieView;
extern const BlockTable kEffectOverdriveView;
extern const BlockTable kEffectEqualizerView;

// One place of the grid: the block view at an origin of the window, with its instance
// number (1 or 2 for a view class that serves two blocks, 0 otherwise).
struct GridPlace {
  QPoint origin;
  const BlockTable* table;
  int instance;
};

// The blocks of a configuration (0..4) in the order the window adds them.
std::span<const GridPlace> BlockGrid(int configuration);

}  // namespace effect
