/*
 * Describes the mix record in two constant tables, one for the header and one for a channel block
 * that is repeated for each channel. Channel rows count their bytes from the start of their own
 * block, so a caller first finds the block with MixChannelOffset and then applies kMixChannel to
 * it. Fields are packed without regard to byte borders, and in both tables the rows cover their
 * block completely, with reserved bits listed as untouched rows.
 */
#include "data/layout/MixLayout.h"

#include "data/Constante.h"
#include "data/layout/EditAddresses.h"

namespace qs {

namespace {

constexpr const char* kEffectChannelLabels[] = {
    "Channel 1",  "Channel 2",  "Channel 3",  "Channel 4",  "Channel 5",  "Channel 6",
    "Channel 7",  "Channel 8",  "Channel 9",  "Channel 10", "Channel 11", "Channel 12",
    "Channel 13", "Channel 14", "Channel 15", "Channel 16"};
constexpr const char* kOutputLabels[] = {"Main", "Aux", "Off", "Prog"};
// The effect bus field has 3 bits, so values 5 to 7 can be stored but have no label here. Its row
// sets Overflow::Last for that case.
constexpr const char* kBusLabels[] = {"1", "2", "3", "4", "Prog"};
// The order matches .index 0 to 6 in the switch rows of the channel table, so the titles and those
// rows must be reordered together.
constexpr const char* kSwitchTitles[] = {"Midi In",    "Midi Out", "Keyboard", "Wheels",
                                         "Aftertouch", "Sustain",  "Pedals"};

// The name begins in the middle of byte 0 and ends in the middle of byte 9. The widths 1 + 4 + 70
// + 5 add up to 80 bits, exactly the 10 bytes of the header.
constexpr Field kPlainHeaderRows[] = {
    {.section = "Header", .name = "Effect program change", .at = {0, 0, 1},
     .encoding = Encoding::Switch, .code = "memp"_4cc},
    {.section = "Header", .name = "Effect channel", .at = {0, 1, 4}, .encoding = Encoding::List,
     .labels = kEffectChannelLabels, .code = "mefc"_4cc},
    {.section = "Header", .name = "Name", .at = {0, 5, 70}, .encoding = Encoding::Name},
    {.section = "Header", .name = "Reserved", .at = {9, 3, 5}, .encoding = Encoding::Untouched},
};

// Each row starts on the bit where the previous one ends, so changing a width moves all later
// rows. Bank, for example, takes bits 7 to 10 across two bytes, and Program enabled follows at bit
// 11, written as byte 1, bit 3. The sentinels lie just above the normal range and must still fit
// the width: pan uses 0 to 6 and 7 in 3 bits. With an offset of 12, semitones -12 to 12 correspond
// to stored 0 to 24, which needs 5 bits.
constexpr Field kPlainChannelRows[] = {
    {.section = "Channel", .name = "Program number", .at = {0, 0, 7}, .max = 127,
     .code = "mipr"_4cc},
    {.section = "Channel", .name = "Bank", .at = {0, 7, 4}, .max = 15, .code = "mipr"_4cc},
    {.section = "Channel", .name = "Program enabled", .at = {1, 3, 1},
     .encoding = Encoding::Switch, .code = "mipr"_4cc},
    {.section = "Channel", .name = "Volume", .at = {1, 4, 7}, .max = 99, .code = "mivo"_4cc},
    {.section = "Channel", .name = "Pan", .at = {2, 3, 3}, .max = 6, .code = "mipa"_4cc,
     .altCode = "mpac"_4cc, .sentinel = kMixPanProg, .sentinelLabel = "Prog"},
    {.section = "Channel", .name = "Output", .at = {2, 6, 2}, .encoding = Encoding::List,
     .labels = kOutputLabels, .code = "miou"_4cc},
    {.section = "Channel", .name = "Effect level", .at = {3, 0, 7}, .max = 99,
     .code = "mefl"_4cc, .altCode = "melc"_4cc, .sentinel = kMixEffectLevelProg,
     .sentinelLabel = "Prog"},
    {.section = "Channel", .name = "Effect bus", .at = {3, 7, 3}, .encoding = Encoding::List,
     .labels = kBusLabels, .code = "mefb"_4cc, .overflow = Overflow::Last},
    {.section = "Channel", .name = "Pitch octave", .at = {4, 2, 3}, .encoding = Encoding::Offset,
     .min = -2, .max = 2, .code = "mpio"_4cc, .overflow = Overflow::Last, .offset = 2},
    {.section = "Channel", .name = "Pitch semitone", .at = {4, 5, 5},
     .encoding = Encoding::Offset, .min = -12, .max = 12, .code = "mpis"_4cc,
     .overflow = Overflow::Last, .offset = 12},
    {.section = "Channel", .name = "Low note", .at = {5, 2, 7}, .encoding = Encoding::Note,
     .max = 127, .code = "mlon"_4cc},
    {.section = "Channel", .name = "High note", .at = {6, 1, 7}, .encoding = Encoding::Note,
     .max = 127, .code = "mhin"_4cc},
    {.section = "Channel", .name = "Midi In", .at = {7, 0, 1}, .encoding = Encoding::Switch,
     .code = "mmii"_4cc, .index = 0},
    {.section = "Channel", .name = "Midi Out", .at = {7, 1, 1}, .encoding = Encoding::Switch,
     .code = "mmio"_4cc, .index = 1},
    {.section = "Channel", .name = "Keyboard", .at = {7, 2, 1}, .encoding = Encoding::Switch,
     .code = "mike"_4cc, .index = 2},
    {.section = "Channel", .name = "Wheels", .at = {7, 3, 1}, .encoding = Encoding::Switch,
     .code = "miwh"_4cc, .index = 3},
    {.section = "Channel", .name = "Aftertouch", .at = {7, 4, 1}, .encoding = Encoding::Switch,
     .code = "miaf"_4cc, .index = 4},
    {.section = "Channel", .name = "Sustain", .at = {7, 5, 1}, .encoding = Encoding::Switch,
     .code = "misu"_4cc, .index = 5},
    {.section = "Channel", .name = "Pedals", .at = {7, 6, 1}, .encoding = Encoding::Switch,
     .code = "mico"_4cc, .index = 6},
    {.section = "Channel", .name = "Reserved", .at = {7, 7, 1}, .encoding = Encoding::Untouched},
};

constexpr auto kHeaderRows =
    WithEditAddresses(kPlainHeaderRows, edit_addresses::kMixHeaderAddresses);
constexpr auto kChannelRows =
    WithEditAddresses(kPlainChannelRows, edit_addresses::kMixChannelAddresses);

}  // namespace

const Layout kMixHeader = {"Mix header", kHeaderRows, 10};
// One layout serves all sixteen channels, since its offsets are relative to the block.
const Layout kMixChannel = {"Mix channel", kChannelRows, kMixChannelSize};

const Labels kMixEffectChannels = kEffectChannelLabels;
const Labels kMixOutputs = kOutputLabels;
const Labels kMixEffectBuses = kBusLabels;
const Labels kMixSwitchTitles = kSwitchTitles;

}  // namespace qs
