/*
 * Builds at compile time one table of fields for each of the five effect configurations, and finds
 * rows in them for a given record. Row groups hold names, bit positions, ranges and type masks,
 * and a Block list for each configuration places the groups under sections. Compose copies those
 * rows, moves and marks them, then adds the common rows and the direct-edit addresses. At run time
 * EffectConfiguration reads the record, EffectLayout picks the table, and FindInUse or FindByTag
 * picks a row, preferring one that is in use for the record's current types.
 */
#include "data/layout/EffectLayout.h"

#include <array>
#include <cstring>
#include <string_view>

#include "data/Constante.h"
#include "data/layout/EditAddresses.h"
#include "data/layout/FieldAccess.h"

namespace qs {

namespace {

constexpr const char* kConfigurationLabels[] = {"Reverb", "Reverbs", "Lezlie and Reverb",
                                                "Reverb and EQ", "Overdrive and Lezlie"};
// A label's position is the value the record stores, and the type masks count the same way: "Pitch
// detune" is 4, so its row carries Types({4}). Inserting or reordering labels would change the
// meaning of stored records and of the masks.
constexpr const char* kPitch6Labels[] = {"Mono Chorus",   "Stereo Chorus", "Mono Flange",
                                         "Stereo Flange", "Pitch detune",  "Resonator"};
constexpr const char* kPitch3Labels[] = {"Chorus", "Flange", "Resonator"};
constexpr const char* kPitch2Labels[] = {"Mono chorus", "Stereo chorus"};
constexpr const char* kDelayTypeLabels[] = {"Mono delay", "Stereo delay", "Ping-Pong delay"};
constexpr const char* kReverbTypeLabels[] = {"Plate 1", "Plate 2", "Room",   "Hall",
                                             "Large",   "Gate",    "Reverse"};
constexpr const char* kReverbInput1Labels[] = {"Pitch Output", "Delay Output"};
// The same choices as kReverbInput1Labels with a lower-case second word; configuration 4 puts this
// list in through Block::relabel and still shares the other rows of kReverb1.
constexpr const char* kReverbInput1Conf4Labels[] = {"Pitch output", "Delay output"};
constexpr const char* kReverbInput2Labels[] = {"Pitch Output", "Delay Output", "Dry Effect"};
constexpr const char* kPitchInput2Labels[] = {"Send 1", "Send 2", "Send 3", "Send 4"};
constexpr const char* kDelayInput2Labels[] = {"Send 1", "Send 2",    "Send 3",
                                              "Send 4", "Overdrive", "Pitch input"};
constexpr const char* kReverbInput2Conf4Labels[] = {"Send 1", "Send 2",    "Send 3",
                                                    "Send 4", "Overdrive", "Delay input"};
constexpr const char* kLezlieInput1Labels[] = {"Reverb", "Delay"};
constexpr const char* kLezlieInput2Labels[] = {"Send 1",       "Send 2",      "Send 3",
                                               "Send 4",       "Overdrive",   "Pitch input",
                                               "Pitch output", "Delay input", "Reverb input"};
constexpr const char* kLezlieSpeedLabels[] = {"Slow", "Fast"};
// The stored bit is 0 for on and 1 for off.
constexpr const char* kLezlieMotorLabels[] = {"On", "Off"};
constexpr const char* kOverdriveLabels[] = {"Hard", "Soft"};
constexpr const char* kShapeLabels[] = {"Sine", "Square"};
constexpr const char* kSourceLabels[] = {"Aftertouch",   "Mod wheel",    "Pitch wheel",
                                         "Midi volume",  "Sustain Pedal", "Pedal 1",
                                         "Pedal 2",      "Controller A", "Controller B",
                                         "Controller C", "Controller D"};

// A destination is stored as a position in the list of its own configuration, so one number names
// different targets: 3 is "D1 in bal" here, "P1 delay in" in configuration 1 and "Overdrive level"
// in configuration 4.
constexpr const char* kDestinations03[] = {
    "P1 speed",         "P1 depth",         "P1 level",         "D1 in bal",
    "D1 time",          "D1 feedback",      "D1 level",         "R1 balance",
    "R1 input",         "P2 speed",         "P2 depth",         "P2 level",
    "D2 in bal",        "D2 time",          "D2 feedback",      "D2 level",
    "R2 balance",       "R2 input",         "P3 speed",         "P3 depth",
    "P3 level",         "D3 in bal",        "D3 time",          "D3 feedback",
    "D3 level",         "R3 balance",       "R3 input",         "D4 time",
    "D4 feedback",      "D4 level",         "R4 balance",       "R4 input",
    "Reverb decay",     "Reverb low decay", "Reverb high decay", "Reverb diffusion",
    "Reverb level"};
// Numbered like kDestinations03, with two entries changed: 1 is the motor instead of a depth, and
// 3 is "D1 input". They go with the Lezlie and the mono delay that this configuration has in send
// 1.
constexpr const char* kDestinations2[] = {
    "P1 speed",         "P1 motor",         "P1 level",         "D1 input",
    "D1 time",          "D1 feedback",      "D1 level",         "R1 balance",
    "R1 input",         "P2 speed",         "P2 depth",         "P2 level",
    "D2 in bal",        "D2 time",          "D2 feedback",      "D2 level",
    "R2 balance",       "R2 input",         "P3 speed",         "P3 depth",
    "P3 level",         "D3 in bal",        "D3 time",          "D3 feedback",
    "D3 level",         "R3 balance",       "R3 input",         "D4 time",
    "D4 feedback",      "D4 level",         "R4 balance",       "R4 input",
    "Reverb decay",     "Reverb low decay", "Reverb high decay", "Reverb diffusion",
    "Reverb level"};
constexpr const char* kDestinations1[] = {
    "D1 time",      "D1 feedback",   "D1 level",     "P1 delay in",  "P1 speed",
    "P1 depth",     "P1 level",      "R1 chrs in",   "R1 decay",     "R1 low decay",
    "R1 high decay", "R1 diffusion", "R1 level",     "P3 speed",     "P3 depth",
    "R3 chrs in",   "R3 decay",      "R3 low decay", "R3 high decay", "R3 diffusion",
    "R3 level"};
constexpr const char* kDestinations4[] = {
    "Overdrive threshold", "Overdrive bright",  "Overdrive balance", "Overdrive level",
    "P1 in bal",          "P1 speed",          "P1 depth",          "P1 level",
    "D1 in bal",          "D1 time",           "D1 feedback",       "D1 level",
    "Reverb in bal",      "Reverb input",      "Reverb decay",      "Reverb low decay",
    "Reverb high decay",  "Reverb diffusion",  "Reverb level",      "Lezlie input bal",
    "Lezlie level",       "Lezlie speed",      "Lezlie motor"};

// Indexed by configuration number, with 0 and 3 sharing a list. kEffectModulationDestinations
// repeats this order, so the two have to change together.
constexpr Labels kDestinationLists[kEffectConfigurationCount] = {
    kDestinations03, kDestinations1, kDestinations2, kDestinations03, kDestinations4};

// A mask of zero places no limit on the type; TypesMeet lets it meet every other mask.
constexpr std::uint16_t kAny = 0;

// A split time: tens at (byte, bit, width), units at (ubyte, ubit, 4).
constexpr Field Time(const char* name, const char* tag, Bits tens, Bits units,
                     std::int16_t max, std::uint16_t mask = kAny) {
  // A time of 799 ms is 79 tens and 9 units. The width of the tens limits the maximum: 5 bits are
  // enough for 299 (29 tens), 6 for 399 and 7 for 1199 (119 tens). Section, code and index stay
  // unset in these helpers because Compose fills them in for each block. Designated initializers
  // must follow the order in which Field declares its members.
  return {.name = name, .at = tens, .encoding = Encoding::SplitTime, .max = max, .units = units,
          .typeMask = mask, .tag = tag, .unit = "ms"};
}
constexpr Field Knob(const char* name, const char* tag, Bits at, std::int16_t max,
                     std::uint16_t mask = kAny) {
  // The width must hold the maximum: 99 fits in 7 bits (up to 127), while 198 needs 8 (up to 255).
  return {.name = name, .at = at, .max = max, .typeMask = mask, .tag = tag};
}
constexpr Field Menu(const char* name, const char* tag, Bits at, Labels labels,
                     std::uint16_t mask = kAny) {
  // A menu's bits can often hold more values than it has labels: a reverb type has 4 bits for 7
  // labels, which leaves 7 to 15 without one. Overflow::First is set for those values.
  return {.name = name, .at = at, .encoding = Encoding::List, .labels = labels,
          .overflow = Overflow::First, .typeMask = mask, .tag = tag};
}
constexpr Field ShapeField(Bits at, std::uint16_t mask = kAny) {
  // There is no tag here, so FindByTag never returns a Shape row; FindInUse can still reach it by
  // section and name.
  return {.name = "Shape", .at = at, .encoding = Encoding::List, .labels = kShapeLabels,
          .overflow = Overflow::First, .typeMask = mask};
}
constexpr Field HornField(Bits at) {
  return {.name = "Horn", .at = at, .encoding = Encoding::Horn, .min = -6, .max = 6,
          .tag = "horn"};
}

// Field groups of configurations 0, 2 and 3 (absolute positions of the first copy).
constexpr std::uint16_t kChorusFlange = Types({0, 1, 2, 3});
// The masks decide which of the overlapping rows count. Type 4 (detune) uses Type, Detune and Mix;
// type 5 (resonator) uses Type, Resonator tuning, Depth and Mix. Detune covers bits 77 to 84 and
// Shape is bit 84, so the two must never be in use for the same type.
constexpr Field kPitch6[] = {
    Menu("Type", "type", {9, 2, 3}, kPitch6Labels),
    Knob("Speed", "speed", {9, 5, 7}, 99, Types({0, 1, 2, 3})),
    // The resonator's tuning knob is the speed knob, edited directly as another parameter.
    Knob("Resonator tuning", "speed", {9, 5, 7}, 99, Types({5})),
    // Detune starts where Speed starts and is one bit wider: its top bit is Shape.
    Knob("Detune", "detune", {9, 5, 8}, 198, Types({4})),
    ShapeField({10, 4, 1}, kChorusFlange),
    Knob("Depth", "depth", {10, 5, 7}, 99, Types({0, 1, 2, 3, 5})),
    Knob("Feedback", "feedback", {11, 4, 7}, 99, kChorusFlange),
    Knob("Mix", "mix", {12, 3, 7}, 99),
};
// "Delay L time" appears twice at the same bits, because a mono delay reaches 799 ms and the other
// two types stop at 399. Only the stereo delay (type 1) also has a right time and a right
// feedback.
constexpr Field kDelay3Types[] = {
    Menu("Type", "type", {13, 2, 2}, kDelayTypeLabels),
    Knob("Input", "input", {13, 4, 8}, 198),
    Time("Delay L time", "delay_l", {14, 4, 7}, {15, 3, 4}, 799, Types({0})),
    Time("Delay L time", "delay_l", {14, 4, 7}, {15, 3, 4}, 399, Types({1, 2})),
    Time("Delay R time", "delay_r", {15, 7, 6}, {16, 5, 4}, 399, Types({1})),
    Knob("Feedback L", "feedback_l", {17, 1, 7}, 99),
    Knob("Feedback R", "feedback_r", {18, 0, 7}, 99, Types({1})),
    Knob("Mix", "mix", {18, 7, 7}, 99),
};
// Configuration 4 names "Input 1" and "Input 2" of this group in its relabel and drop, so renaming
// either row here means changing kConf4 too.
constexpr Field kReverb1[] = {
    Menu("Type", "type", {19, 6, 4}, kReverbTypeLabels),
    Menu("Input 1", "input_1", {20, 2, 1}, kReverbInput1Labels),
    Menu("Input 2", "input_2", {20, 3, 2}, kReverbInput2Labels),
    Knob("Balance", "balance", {20, 5, 8}, 198),
    Knob("Input level", "input_level", {21, 5, 7}, 99),
    Time("Predelay", "predelay", {22, 4, 5}, {23, 1, 4}, 299),
    Knob("Input premix", "input_premix", {23, 5, 8}, 198),
    Knob("Input filter", "input_filter", {24, 5, 7}, 99),
    Knob("Decay", "decay", {25, 4, 7}, 99),
    Knob("Diffusion", "diffusion", {26, 3, 7}, 99),
    Knob("Density", "density", {27, 2, 7}, 99),
    Knob("Low decay", "low_decay", {28, 1, 7}, 99),
    Knob("High decay", "high_decay", {29, 0, 7}, 99),
    Knob("Mix", "mix", {29, 7, 7}, 99),
};
// These rows start at bit 330, exactly where the moved second delay group ends: its Mix covers
// bits 151 to 157 in the first copy and 323 to 329 after the shift of 172.
constexpr Field kReverb2[] = {
    Menu("Input 1", "input_1", {41, 2, 1}, kReverbInput1Labels),
    Menu("Input 2", "input_2", {41, 3, 2}, kReverbInput2Labels),
    Knob("Balance", "balance", {41, 5, 8}, 198),
    Knob("Input level", "input_level", {42, 5, 7}, 99),
};
// Chorus and flange (types 0 and 1) use every row. The resonator (type 2) leaves out Shape and
// Feedback, and its Speed and Depth rows take on the other meanings noted beside them.
constexpr Field kPitch3[] = {
    Menu("Type", "type", {43, 4, 2}, kPitch3Labels),
    Knob("Speed", "speed", {43, 6, 7}, 99),  // the resonator tuning for type 2
    ShapeField({44, 5, 1}, Types({0, 1})),
    Knob("Depth", "depth", {44, 6, 7}, 99),  // the resonator decay for type 2
    Knob("Feedback", "feedback", {45, 5, 7}, 99, Types({0, 1})),
    Knob("Mix", "mix", {46, 4, 7}, 99),
};
constexpr Field kDelay3[] = {
    Knob("Input", "input", {47, 3, 8}, 198),
    Time("Delay time", "delay", {48, 3, 7}, {49, 2, 4}, 799),
    Knob("Feedback", "feedback", {49, 6, 7}, 99),
    Knob("Mix", "mix", {50, 5, 7}, 99),
};
constexpr Field kReverb3[] = {
    Menu("Input 1", "input_1", {51, 4, 1}, kReverbInput1Labels),
    Menu("Input 2", "input_2", {51, 5, 2}, kReverbInput2Labels),
    Knob("Balance", "balance", {51, 7, 8}, 198),
    Knob("Input level", "input_level", {52, 7, 7}, 99),
};
constexpr Field kDelay4[] = {
    Time("Delay time", "delay", {53, 6, 7}, {54, 5, 4}, 799),
    Knob("Feedback", "feedback", {55, 1, 7}, 99),
    Knob("Mix", "mix", {56, 0, 7}, 99),
};
constexpr Field kReverb4[] = {
    Knob("Balance", "balance", {56, 7, 8}, 198),
    Knob("Input level", "input_level", {57, 7, 7}, 99),
};
// The four rows start at the same bits as Speed, Depth, Feedback and Mix of kPitch3, but are
// narrower. A configuration can therefore have the equalizer or that pitch block, not both;
// configurations 3 and 4 have no Pitch Send 3.
constexpr Field kEqualizer[] = {
    Knob("Low frequency", "loweqfreq", {43, 6, 3}, 5),
    Knob("Low gain", "loweqgain", {44, 6, 4}, 12),
    Knob("High frequency", "higheqfreq", {45, 5, 3}, 7),
    Knob("High gain", "higheqgain", {46, 4, 4}, 9),
};

// Configuration 2: a Lezlie and a mono delay in part of the first pitch and delay bits.
constexpr Field kLezlieConf2[] = {
    Menu("Lezlie speed", "speed", {9, 5, 7}, kLezlieSpeedLabels),
    Menu("Lezlie motor", "motor", {10, 4, 1}, kLezlieMotorLabels),
    HornField({10, 5, 7}),
    Knob("Mix", "mix", {12, 3, 7}, 99),
};
// Reuses the bits of Input, Delay L time, Feedback L and Mix from kDelay3Types. With no type row
// there is no mask either, so the time always has the full 799 range.
constexpr Field kMonoDelayConf2[] = {
    Knob("Input", "input", {13, 4, 8}, 198),
    Time("Delay time", "delay", {14, 4, 7}, {15, 3, 4}, 799),
    Knob("Feedback", "feedback", {17, 1, 7}, 99),
    Knob("Mix", "mix", {18, 7, 7}, 99),
};

// Configuration 1.
constexpr Field kDelay1Conf1[] = {
    Time("Delay time", "delay", {9, 2, 7}, {10, 1, 4}, 1199),
    Knob("Feedback", "feedback", {10, 5, 7}, 99),
    Knob("Mix", "mix", {11, 4, 7}, 99),
};
constexpr Field kPitch1Conf1[] = {
    Knob("Level", "level", {12, 3, 7}, 99),
    Menu("Type", "type", {13, 2, 1}, kPitch2Labels),
    Knob("Speed", "speed", {13, 3, 7}, 99),
    ShapeField({14, 2, 1}),
    Knob("Depth", "depth", {14, 3, 7}, 99),
    Knob("Mix", "mix", {15, 2, 7}, 99),
};
constexpr Field kReverb1Conf1[] = {
    Menu("Type", "type", {16, 1, 4}, kReverbTypeLabels),
    Knob("Input level", "input_level", {16, 5, 7}, 99),
    Time("Predelay", "predelay", {17, 4, 5}, {18, 1, 4}, 299),
    Knob("Input premix", "input_premix", {18, 5, 8}, 198),
    Knob("Input filter", "input_filter", {19, 5, 7}, 99),
    Knob("Decay", "decay", {20, 4, 7}, 99),
    Knob("Diffusion", "diffusion", {21, 3, 7}, 99),
    Knob("Density", "density", {22, 2, 7}, 99),
    Knob("Low decay", "low_decay", {23, 1, 7}, 99),
    Knob("High decay", "high_decay", {24, 0, 7}, 99),
    Knob("Mix", "mix", {24, 7, 7}, 99),
};
constexpr Field kReverb2Conf1[] = {Knob("Input level", "input_level", {25, 6, 7}, 99)};
constexpr Field kPitch3Conf1[] = {
    Knob("Speed", "speed", {26, 5, 7}, 99),
    ShapeField({27, 4, 1}),
    Knob("Depth", "depth", {27, 5, 7}, 99),
};
// Row for row the same as kReverb1Conf1, 99 bits further on: Type moves from bit 129 to 228 and
// Mix from 199 to 298. A change to one group normally belongs in the other as well.
constexpr Field kReverb3Conf1[] = {
    Menu("Type", "type", {28, 4, 4}, kReverbTypeLabels),
    Knob("Input level", "input_level", {29, 0, 7}, 99),
    Time("Predelay", "predelay", {29, 7, 5}, {30, 4, 4}, 299),
    Knob("Input premix", "input_premix", {31, 0, 8}, 198),
    Knob("Input filter", "input_filter", {32, 0, 7}, 99),
    Knob("Decay", "decay", {32, 7, 7}, 99),
    Knob("Diffusion", "diffusion", {33, 6, 7}, 99),
    Knob("Density", "density", {34, 5, 7}, 99),
    Knob("Low decay", "low_decay", {35, 4, 7}, 99),
    Knob("High decay", "high_decay", {36, 3, 7}, 99),
    Knob("Mix", "mix", {37, 2, 7}, 99),
};
constexpr Field kReverb4Conf1[] = {Knob("Input level", "input_level", {38, 1, 7}, 99)};

// Configuration 4.
constexpr Field kPitch1Conf4[] = {
    Menu("Type", "type", {9, 2, 2}, kPitch3Labels),
    Knob("Speed", "speed", {9, 5, 7}, 99, Types({0, 1})),
    // The Speed knob shows the tuning for type 2 and stores the 7-bit Speed whatever the type.
    Knob("Resonator tuning", "tuning", {9, 5, 6}, 60, Types({2})),
    ShapeField({10, 4, 1}, Types({0, 1})),
    Knob("Depth", "depth", {10, 5, 7}, 99),  // the resonator decay for type 2
    Knob("Feedback", "feedback", {11, 4, 7}, 99, Types({0, 1})),
    Knob("Mix", "mix", {12, 3, 7}, 99),
    Menu("Input 2", "input_2", {20, 3, 2}, kPitchInput2Labels),
    Knob("Balance", "balance", {35, 0, 8}, 198),
};
// The one delay row that configuration 4 adds to the shared kDelay3Types. kConf4 lists it as a
// block of its own with the same section and code, directly after the shared rows, so that both
// read as one delay block.
constexpr Field kDelay1Conf4Extra[] = {
    Menu("Input 2", "input_2", {36, 0, 3}, kDelayInput2Labels)};
constexpr Field kReverb1Conf4Extra[] = {
    Menu("Input 2", "input_2", {30, 6, 3}, kReverbInput2Conf4Labels)};
// Type, Balance, Brightness and Threshold lie in bits that configuration 0 gives to the third
// pitch and delay blocks. Balance, for example, is at the position of the Input row of kDelay3.
constexpr Field kOverdrive[] = {
    Knob("Mix", "mix", {31, 1, 7}, 99),
    Menu("Type", "type", {44, 5, 1}, kOverdriveLabels),
    Knob("Balance", "balance", {47, 3, 8}, 198),
    Knob("Brightness", "brightness", {48, 3, 7}, 99),
    Knob("Threshold", "treshold", {49, 6, 7}, 99),
};
constexpr Field kLezlieConf4[] = {
    Knob("Mix", "mix", {32, 1, 7}, 99),
    Menu("Speed", "speed", {38, 5, 1}, kLezlieSpeedLabels),
    HornField({39, 4, 7}),
    Menu("Input 2", "input_2", {40, 3, 4}, kLezlieInput2Labels),
    Menu("Motor", "motor", {41, 2, 1}, kLezlieMotorLabels),
    Menu("Input 1", "input_1", {41, 3, 1}, kLezlieInput1Labels),
    Knob("Balance", "balance", {41, 5, 8}, 198),
};

// One block of a configuration: rows placed under a section and a block view's code,
// optionally moved by a number of bits (the second pitch and delay groups), and
// optionally without one row or with other labels for one row.
struct Block {
  // A view of one of the constant groups above. Several blocks can share a group, so what differs
  // between them belongs in the Block and not in the rows.
  std::span<const Field> rows;
  const char* section;
  FourCC code;
  // Tells apart blocks that share a code: Pitch Send 1 and 2 are both c0p1, with index 1 and 2.
  std::uint8_t index;
  unsigned shift = 0;
  // Both drop and relabel are compared with the row's name, not its tag; null matches no row.
  const char* drop = nullptr;
  const char* relabel = nullptr;
  Labels labels{};
};

// Works on the absolute bit number so that a carry reaches the byte: {9, 2, 3} is bit 74, and
// moved by 172 it becomes bit 246, or {30, 6, 3}. Bits of zero width stand for no position and
// come back unchanged, which leaves an empty units entry empty.
constexpr Bits Moved(Bits b, unsigned shift) {
  if (b.width == 0) return b;
  const unsigned first = b.first() + shift;
  return {std::uint8_t(first / 8), std::uint8_t(first % 8), b.width};
}

// Null equals nothing, not even null. This lets a block without drop or relabel pass through
// Compose unchanged, and keeps a null pointer from reaching string_view.
constexpr bool Same(const char* a, const char* b) {
  return a && b && std::string_view(a) == std::string_view(b);
}

// Sizes the array that Compose fills, so it has to skip the same rows. For configuration 4 it
// counts 48, the 14 rows of kReverb1 giving 13 because "Input 2" is dropped; with the 9 common
// rows the table has 57.
constexpr std::size_t CountRows(std::span<const Block> blocks) {
  std::size_t n = 0;
  for (const Block& b : blocks)
    for (const Field& f : b.rows)
      if (!Same(f.name, b.drop)) ++n;
  return n;
}

constexpr FourCC kRouteCode = "efmo"_4cc;

// The rows whose bits stay the same under every configuration; only the destination labels change
// with it. Name and Configuration fill bits 0 to 73, just before the blocks, and the modulation
// rows run from bit 470 to the reserved bits at 506. Compose relies on the order: the first two
// rows go before the blocks, the others after them.
constexpr std::array<Field, 10> CommonRows(int configuration) {
  const Labels dest = kDestinationLists[configuration];
  return {{
      {.section = "Effect", .name = "Name", .at = {0, 0, 70}, .encoding = Encoding::Name},
      {.section = "Effect", .name = "Configuration", .at = {8, 6, 4}, .encoding = Encoding::List,
       .labels = kConfigurationLabels, .code = "efcc"_4cc, .overflow = Overflow::First},
      {.section = "Modulation 1", .name = "Source", .at = {58, 6, 4}, .encoding = Encoding::List,
       .labels = kSourceLabels, .code = kRouteCode, .index = 1, .overflow = Overflow::First},
      {.section = "Modulation 1", .name = "Destination", .at = {59, 2, 6},
       .encoding = Encoding::List, .labels = dest, .code = kRouteCode, .index = 1,
       .overflow = Overflow::First},
      {.section = "Modulation 1", .name = "Level", .at = {60, 0, 8}, .max = 198,
       .code = kRouteCode, .index = 1},
      {.section = "Modulation 2", .name = "Source", .at = {61, 0, 4}, .encoding = Encoding::List,
       .labels = kSourceLabels, .code = kRouteCode, .index = 2, .overflow = Overflow::First},
      {.section = "Modulation 2", .name = "Destination", .at = {61, 4, 6},
       .encoding = Encoding::List, .labels = dest, .code = kRouteCode, .index = 2,
       .overflow = Overflow::First},
      {.section = "Modulation 2", .name = "Level", .at = {62, 2, 8}, .max = 198,
       .code = kRouteCode, .index = 2},
      {.section = "Effect", .name = "Reserved", .at = {63, 2, 14}, .encoding = Encoding::Untouched},
      {},
  }};
}
// One less than the array's size, which keeps the empty last entry of CommonRows out of the
// tables.
constexpr std::size_t kCommonRows = 9;

// The direct-edit address of the bits under a configuration, for a row in use while
// its block's type is one of types (0: always). Configurations 2 and 3 are listed as
// changes to configuration 0: what they do not list, they share with it.
constexpr bool TypesMeet(std::uint16_t a, std::uint16_t b) { return a == 0 || b == 0 || (a & b) != 0; }
// The first match wins, so the search goes from the specific to the general: the configuration's
// own entries, then those of configuration 0 for 2 and 3, then the entries listed under -1. For
// configuration 3 an entry under 3 thus hides one under 0 for the same bits. The types separate
// rows that share bits, such as Speed and Resonator tuning at {9, 5, 7}. An empty address comes
// back when nothing matches.
constexpr EditAddress AddressIn(int configuration, Bits at, std::uint16_t types) {
  const int base = configuration == 2 || configuration == 3 ? 0 : configuration;
  for (int c : {configuration, base, -1})
    for (const EffectAddressAt& e : edit_addresses::kEffectAddresses)
      if (e.configuration == c && SameBits(e.at, at) && TypesMeet(e.types, types)) return e.edit;
  return {};
}

template <std::size_t N>
constexpr std::array<Field, N> Compose(int configuration, std::span<const Block> blocks) {
  std::array<Field, N> rows{};
  std::size_t i = 0;
  const auto common = CommonRows(configuration);
  for (std::size_t k = 0; k < 2; ++k) rows[i++] = common[k];  // name, configuration
  // Each row is taken by value, because the groups are shared: kPitch6 serves two sends with
  // different indexes and positions, and its own rows keep the positions of the first copy.
  for (const Block& b : blocks)
    for (Field f : b.rows) {
      if (Same(f.name, b.drop)) continue;
      if (Same(f.name, b.relabel)) f.labels = b.labels;
      f.section = b.section;
      f.code = b.code;
      f.index = b.index;
      // Tens and units have to move by the same amount, or a split time in the second group would
      // take its units from the first.
      f.at = Moved(f.at, b.shift);
      f.units = Moved(f.units, b.shift);
      rows[i++] = f;
    }
  for (std::size_t k = 2; k < kCommonRows; ++k) rows[i++] = common[k];
  // Addresses are looked up only after the rows have moved, since AddressIn compares final bit
  // positions. The common rows pass through here too, so the configuration and modulation rows are
  // looked up as well. A split time needs two lookups because its tens and units are separate
  // groups of bits.
  for (Field& f : rows) {
    if (f.encoding == Encoding::Name || f.encoding == Encoding::Untouched) continue;
    f.edit = AddressIn(configuration, f.at, f.typeMask);
    if (f.encoding == Encoding::SplitTime) f.unitsEdit = AddressIn(configuration, f.units, f.typeMask);
    f = WithShownOffset(f);
  }
  return rows;
}

// A code used by more than one configuration stands for a block with the same rows, so
// configurations 0, 2 and 3 share these. Blocks particular to one configuration have their code
// written in its list.
constexpr FourCC c0p1 = "c0p1"_4cc, c0p3 = "c0p3"_4cc, c0d1 = "c0d1"_4cc, c0d3 = "c0d3"_4cc,
                 c0d4 = "c0d4"_4cc, c0r1 = "c0r1"_4cc, c0r2 = "c0r2"_4cc, c0r4 = "c0r4"_4cc;
// The distance in bits from Pitch Send 1 at bit 74 to Pitch Send 2 at bit 246. The delay group
// behind it moves by the same distance.
constexpr unsigned kSecond = 172;  // the second pitch and delay groups

constexpr Block kConf0[] = {
    {kPitch6, "Pitch Send 1", c0p1, 1},       {kDelay3Types, "Delay Send 1", c0d1, 1},
    {kReverb1, "Reverb Send 1", c0r1, 0},     {kPitch6, "Pitch Send 2", c0p1, 2, kSecond},
    {kDelay3Types, "Delay Send 2", c0d1, 2, kSecond}, {kReverb2, "Reverb Send 2", c0r2, 1},
    {kPitch3, "Pitch Send 3", c0p3, 0},       {kDelay3, "Delay Send 3", c0d3, 1},
    {kReverb3, "Reverb Send 3", c0r2, 2},     {kDelay4, "Delay Send 4", c0d4, 0},
    {kReverb4, "Reverb Send 4", c0r4, 0},
};
constexpr Block kConf1[] = {
    {kDelay1Conf1, "Delay Send 1", "c1d1"_4cc, 0},  {kPitch1Conf1, "Pitch Send 1", "c1p1"_4cc, 0},
    {kReverb1Conf1, "Reverb Send 1", "c1r1"_4cc, 1}, {kReverb2Conf1, "Reverb Send 2", "c1r2"_4cc, 1},
    {kPitch3Conf1, "Pitch Send 3", "c1p3"_4cc, 0},  {kReverb3Conf1, "Reverb Send 3", "c1r1"_4cc, 2},
    {kReverb4Conf1, "Reverb Send 4", "c1r2"_4cc, 2},
};
// From Reverb Send 1 on, the blocks are those of kConf0; only the pitch and delay of send 1
// differ. The mono delay borrows code c0d3 with index 2, as Delay Send 3 already has index 1.
constexpr Block kConf2[] = {
    {kLezlieConf2, "Pitch Send 1", "c2p1"_4cc, 0}, {kMonoDelayConf2, "Delay Send 1", c0d3, 2},
    {kReverb1, "Reverb Send 1", c0r1, 0},          {kPitch6, "Pitch Send 2", c0p1, 2, kSecond},
    {kDelay3Types, "Delay Send 2", c0d1, 2, kSecond}, {kReverb2, "Reverb Send 2", c0r2, 1},
    {kPitch3, "Pitch Send 3", c0p3, 0},            {kDelay3, "Delay Send 3", c0d3, 1},
    {kReverb3, "Reverb Send 3", c0r2, 2},          {kDelay4, "Delay Send 4", c0d4, 0},
    {kReverb4, "Reverb Send 4", c0r4, 0},
};
constexpr Block kConf3[] = {
    {kPitch6, "Pitch Send 1", c0p1, 1},       {kDelay3Types, "Delay Send 1", c0d1, 1},
    {kReverb1, "Reverb Send 1", c0r1, 0},     {kPitch6, "Pitch Send 2", c0p1, 2, kSecond},
    {kDelay3Types, "Delay Send 2", c0d1, 2, kSecond}, {kReverb2, "Reverb Send 2", c0r2, 1},
    {kEqualizer, "Equalizer", "efeq"_4cc, 0},
};
// kReverb1 loses "Input 2" here because kPitch1Conf4 uses the bits {20, 3, 2} for its own "Input
// 2". The reverb gets that row back at {30, 6, 3} from kReverb1Conf4Extra.
constexpr Block kConf4[] = {
    {kPitch1Conf4, "Pitch Send 1", "c4p1"_4cc, 0},
    {kDelay3Types, "Delay Send 1", "c4d1"_4cc, 0},
    {kDelay1Conf4Extra, "Delay Send 1", "c4d1"_4cc, 0},
    {kReverb1, "Reverb Send 1", "c4r1"_4cc, 0, 0, "Input 2", "Input 1", kReverbInput1Conf4Labels},
    {kReverb1Conf4Extra, "Reverb Send 1", "c4r1"_4cc, 0},
    {kOverdrive, "Overdrive", "efov"_4cc, 0},
    {kLezlieConf4, "Lezlie", "efle"_4cc, 0},
    {kEqualizer, "Equalizer", "efeq"_4cc, 0},
};

// Each table's size is a template argument worked out from its own block list, so a row added to a
// group resizes every table that uses it. The configuration number passed to Compose must match
// the list, since it chooses the destination labels and the addresses.
constexpr auto kConf0Rows = Compose<CountRows(kConf0) + kCommonRows>(0, kConf0);
constexpr auto kConf1Rows = Compose<CountRows(kConf1) + kCommonRows>(1, kConf1);
constexpr auto kConf2Rows = Compose<CountRows(kConf2) + kCommonRows>(2, kConf2);
constexpr auto kConf3Rows = Compose<CountRows(kConf3) + kCommonRows>(3, kConf3);
constexpr auto kConf4Rows = Compose<CountRows(kConf4) + kCommonRows>(4, kConf4);

}  // namespace

// The position in this array is the configuration number, which EffectLayout uses directly as an
// index.
const Layout kEffectConfigurations[kEffectConfigurationCount] = {
    {"Effect configuration 0", kConf0Rows, kEffectSize},
    {"Effect configuration 1", kConf1Rows, kEffectSize},
    {"Effect configuration 2", kConf2Rows, kEffectSize},
    {"Effect configuration 3", kConf3Rows, kEffectSize},
    {"Effect configuration 4", kConf4Rows, kEffectSize},
};

// Row 1 of any table would do, because CommonRows puts the configuration at the same bits in each;
// this is how it can be read before the right table is known. Compose must therefore keep it as
// the second row.
int EffectConfiguration(const std::uint8_t* effect) {
  return ToDisplay(kConf0Rows[1], Read(effect, kConf0Rows[1]));
}

// The reference is to a constant table that lives as long as the program, but the choice holds
// only until the record's configuration changes. After SetEffectConfiguration the layout has to be
// fetched again.
const Layout& EffectLayout(const std::uint8_t* effect) {
  return kEffectConfigurations[EffectConfiguration(effect)];
}

// Only the configuration row is set and no block is reset. The same bits are then read through
// other rows: those at {9, 5, 7} are Speed in configuration 0 and "Lezlie speed" in configuration
// 2.
void SetEffectConfiguration(std::uint8_t* effect, int configuration) {
  SetDisplay(effect, kConf0Rows[1], configuration);
}

// A section can hold several rows of one name, and the record decides between them: for a stereo
// delay, "Delay L time" gives the row that ends at 399 and not the one that ends at 799. If no
// match is in use, the first one is returned, so a result does not prove that the row is in use.
// Null means that the layout has no such row.
const Field* FindInUse(const std::uint8_t* effect, const Layout& layout, const char* section,
                       const char* name) {
  const Field* first = nullptr;
  for (const Field& f : layout.fields) {
    if (!Same(f.section, section) || !Same(f.name, name)) continue;
    if (!first) first = &f;
    if (InUse(effect, layout, f)) return &f;
  }
  return first;
}

const Field* FindByTag(const std::uint8_t* effect, const Layout& layout, FourCC code, int index,
                       std::string_view tag) {
  const Field* first = nullptr;
  for (const Field& f : layout.fields) {
    // Code and index together pick the block, as Pitch Send 1 and 2 have the same code. The test
    // for a missing tag must come before the comparison, which would otherwise read through a null
    // pointer. Tags can repeat within a block: "speed" is both Speed and Resonator tuning in
    // kPitch6, and InUse settles which one is returned.
    if (f.code != code || f.index != index || !f.tag || tag != f.tag) continue;
    if (!first) first = &f;
    if (InUse(effect, layout, f)) return &f;
  }
  return first;
}

// These names give other files access to the lists the rows use, so that a menu built from them
// has the same order as the stored values.
const Labels kEffectConfigurationNames = kConfigurationLabels;
const Labels kPitchTypes6 = kPitch6Labels;
const Labels kPitchTypes3 = kPitch3Labels;
const Labels kPitchTypes2 = kPitch2Labels;
const Labels kDelayTypes = kDelayTypeLabels;
const Labels kReverbTypes = kReverbTypeLabels;
const Labels kReverbInputs1 = kReverbInput1Labels;
const Labels kReverbInputs1Conf4 = kReverbInput1Conf4Labels;
const Labels kReverbInputs2 = kReverbInput2Labels;
const Labels kPitchInputs2Conf4 = kPitchInput2Labels;
const Labels kDelayInputs2Conf4 = kDelayInput2Labels;
const Labels kReverbInputs2Conf4 = kReverbInput2Conf4Labels;
const Labels kLezlieInputs1 = kLezlieInput1Labels;
const Labels kLezlieInputs2 = kLezlieInput2Labels;
const Labels kLezlieSpeeds = kLezlieSpeedLabels;
const Labels kLezlieMotors = kLezlieMotorLabels;
const Labels kOverdriveTypes = kOverdriveLabels;
const Labels kShapes = kShapeLabels;
const Labels kEffectModulationSources = kSourceLabels;
const Labels kEffectModulationDestinations[kEffectConfigurationCount] = {
    kDestinations03, kDestinations1, kDestinations2, kDestinations03, kDestinations4};

}  // namespace qs
