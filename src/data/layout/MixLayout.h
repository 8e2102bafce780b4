#pragma once
// The mix record (138 bytes): a 10-byte header and sixteen 8-byte channel blocks.
#include <cstddef>

#include "data/layout/Field.h"

namespace qs {

extern const Layout kMixHeader;   // offsets from the start of the record
extern const Layout kMixChannel;  // offsets from the start of a channel block

inline constexpr int kMixChannels = 16;
inline constexpr std::size_t kMixChannelSize = 8;
// Channel n (1..16) starts at byte 2 + 8n: byte 10 for channel 1, 130 for channel 16.
constexpr std::size_t MixChannelOffset(int n) { return 2 + kMixChannelSize * std::size_t(n); }

// Lists of the mix window.
extern const Labels kMixEffectChannels;  // "Channel 1".."Channel 16"
extern const Labels kMixOutputs;         // "Main", "Aux", "Off", "Prog"
extern const Labels kMixEffectBuses;     // "1".."4", "Prog"
extern const Labels kMixSwitchTitles;    // "Midi In" .. "Pedals", in the order of byte 7's bits

// The pan and effect level sentinels: the channel uses the program's own value.
inline constexpr int kMixPanProg = 7;
inline constexpr int kMixEffectLevelProg = 100;

}  // namespace qs
