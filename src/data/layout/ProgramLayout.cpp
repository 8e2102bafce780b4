/*
 * Describes the program's 10-byte header, its keyboard and drum sounds, and the single drum as
 * constant field tables. The keyboard table is assembled at compile time from handwritten rows and
 * from rows generated out of bit address tables for routes, LFOs, envelopes and tracking. Keyboard
 * and drum sounds share one type bit, which SoundLayout reads to choose the table for a sound
 * block. The row functions at the end find generated rows by the same section and parameter names
 * used to build them, so those names act as lookup keys as well as display text.
 */
#include "data/layout/ProgramLayout.h"

#include <array>

#include "data/Constante.h"
#include "data/layout/EditAddresses.h"
#include "data/layout/FieldAccess.h"

namespace qs {

namespace {

// These strings become the tag of the generated rows, apart from the display name: the row shown
// as "Sustain decay" carries "ADSR SustainDecay". Entry k belongs to entry k of kADSRParams, so
// the two lists must keep the same order. The LFO and modulation lists below pair with kLFOParams
// and kRouteParams in the same way.
constexpr const char* kADSRFields[] = {
    "ADSR Delay",         "ADSR Attack",     "ADSR Decay",        "ADSR Sustain",
    "ADSR SustainDecay",  "ADSR Release",    "ADSR Sustain Pedal", "ADSR Time Track",
    "ADSR Trigger Type",  "ADSR Level",      "ADSR Velocity Modulation"};
constexpr const char* kLFOFields[] = {"LFO Curve",      "LFO Speed", "LFO Delay", "LFO Wheel",
                                      "LFO Aftertouch", "LFO Level", "LFO Triger"};
constexpr const char* kModFields[] = {"Mod Source", "Mod Amplitude", "Mod Gate",
                                      "Mod Destination"};

constexpr const char* kTriggerTypeLabels[] = {"Normal", "Freerun", "Reset", "Reset-Freerun"};
constexpr const char* kLFOTriggerLabels[] = {"Mono", "Poly", "KeyMono", "KeyPoly"};
constexpr const char* kLFOWaveLabels[] = {
    "sine",
    "triangle",
    "square",
    "rising sawtooth",
    "falling sawtooth",
    "stepped random",
    "noise",
    "positive random"};
// Keyboard and drum sounds both use this list with a 4-bit field. Its 13 entries label values 0 to
// 12, and both rows set Overflow::Last for the unlabelled 13 to 15.
constexpr const char* kVelocityCurveLabels[] = {
    "straight rising line",
    "broad hump in the middle",
    "S-curve reaching the top",
    "small hump at the left",
    "low hump right of the middle",
    "curve bending up at the right",
    "hump at the left",
    "low hump left of the middle",
    "hump right of the middle",
    "steep S-curve reaching the top",
    "straight falling line",
    "constant at the top",
    "constant at the bottom"};
// The position of an entry is its stored value, so entries can't be reordered without changing the
// meaning of existing data. The two tracking generator entries must stay last, because
// kTrackingSources is cut off just before them.
constexpr const char* kSourceLabels[] = {
    "Note Number",        "Velocity",      "Release Velocity", "Aftertouch",
    "Polyphonic Pressure", "Modulation Wheel", "Pitch Wheel",   "MIDI Volume",
    "Sustain Pedal",      "Pedal 1",       "Pedal 2",          "Pitch LFO",
    "Filter LFO",         "Amplitude LFO", "Pitch Envelope",   "Filter Envelope",
    "Amplitude Envelope", "Random",        "Trigrate",         "Controller A",
    "Controller B",        "Controller C",   "Controller D",      "Tracking Generator",
    "Stepped Tracking Generator"};
// The 32 entries stand for stored values 0 to 31. Unlike the source list, its row sets
// Overflow::Number rather than Overflow::Last.
constexpr const char* kDestinationLabels[] = {
    "Pitch",
    "Filter CutOff",
    "Amplitude",
    "Effect Send",
    "Pitch LFO Speed",
    "Pitch LFO Amp",
    "Pitch LFO Delay",
    "Pitch Envelope Delay",
    "Pitch Envelope Attack",
    "Pitch Envelope Decay",
    "Pitch Envelope Sustain Decay",
    "Pitch Envelope Release",
    "Pitch Envelope Amp",
    "Filter LFO Speed",
    "Filter LFO Amp",
    "Filter LFO Delay",
    "Filter Envelope Delay",
    "Filter Envelope Attack",
    "Filter Envelope Decay",
    "Filter Envelope Sustain Decay",
    "Filter Envelope Release",
    "Filter Envelope Amp",
    "Amp LFO Speed",
    "Amp LFO Amp",
    "Amp LFO Delay",
    "Amp Envelope Delay",
    "Amp Envelope Attack",
    "Amp Envelope Decay",
    "Amp Envelope Sustain Decay",
    "Amp Envelope Release",
    "Amp Envelope Amp",
    "Portamento Rate"};
// The output fields have 2 bits, so a stored 3 has no label, and the rows using this list set
// Overflow::Last.
constexpr const char* kOutputLabels[] = {"Main", "Aux", "Off"};
constexpr const char* kBusLabels[] = {"1", "2", "3", "4"};
constexpr const char* kDetuneLabels[] = {"Normal", "Equal"};
constexpr const char* kPortamentoLabels[] = {"Expo", "Linear", "1 Speed"};
constexpr const char* kKeyboardModeLabels[] = {"Mono", "Poly", "1-Pitch", "1-PMono"};
constexpr const char* kMuteLabels[] = {"Off", "1", "2", "3"};
constexpr const char* kRangeLabels[] = {"0", "1", "2", "3"};

constexpr Labels kSources = kSourceLabels;
// Drops entries 23 and 24, the tracking generator and its stepped form, so the generator is not
// offered its own output as input. The remaining indices mean the same source in both lists. A
// source added before those two entries would require a larger count.
constexpr Labels kTrackingSources = Labels(kSourceLabels).first(23);

// The rows fill the header exactly: 8 + 70 + 2 is 80 bits. They go into kProgramHeader as they
// are, without a step that adds edit addresses.
constexpr Field kHeaderRows[] = {
    {.section = "Header", .name = "Reserved", .at = {0, 0, 8}, .encoding = Encoding::Untouched},
    {.section = "Header", .name = "Name", .at = {1, 0, 70}, .encoding = Encoding::Name},
    {.section = "Header", .name = "Reserved", .at = {9, 6, 2}, .encoding = Encoding::Untouched},
};

constexpr const char* kTypeLabels[] = {"Keyboard", "Drum"};
// Both sound tables begin with this row, and it has to stay at the same bit in both, because the
// type is read before it is known which table applies.
constexpr Field kTypeRow = {.section = "Sound", .name = "Type", .at = {0, 0, 1},
                            .encoding = Encoding::List, .labels = kTypeLabels,
                            .code = "ptyp"_4cc};

// A knob of 0..198 rests at 99, its middle: an amount with an offset of 99.
constexpr Field kKeyboardCommon[] = {
    kTypeRow,
    {.section = "Sound", .name = "Sample group", .at = {0, 1, 6}, .max = 63, .code = "psna"_4cc},
    {.section = "Sound", .name = "Sample number", .at = {0, 7, 7}, .max = 127,
     .code = "psna"_4cc, .sentinel = 0, .sentinelLabel = "OFF"},
    {.section = "Sound", .name = "Volume", .at = {1, 6, 7}, .max = 99, .code = "prvo"_4cc},
    {.section = "Sound", .name = "Pan", .at = {2, 5, 3}, .max = 6, .code = "prpa"_4cc},
    {.section = "Sound", .name = "Output", .at = {3, 0, 2}, .encoding = Encoding::List,
     .labels = kOutputLabels, .code = "prou"_4cc, .overflow = Overflow::Last},
    {.section = "Sound", .name = "Effect Level", .at = {3, 2, 7}, .max = 99, .code = "pefl"_4cc},
    {.section = "Sound", .name = "Effect Bus", .at = {4, 1, 2}, .encoding = Encoding::List,
     .labels = kBusLabels, .code = "pefb"_4cc},
    {.section = "Pitch", .name = "Semitone", .at = {4, 3, 6}, .max = 48, .code = "kpse"_4cc},
    {.section = "Pitch", .name = "Detune", .at = {5, 1, 8}, .max = 198, .code = "kpdl"_4cc},
    {.section = "Pitch", .name = "Detune type", .at = {6, 1, 1}, .encoding = Encoding::List,
     .labels = kDetuneLabels, .code = "kpdt"_4cc},
    {.section = "Pitch", .name = "Wheel", .at = {6, 2, 4}, .max = 12, .code = "kpwm"_4cc},
    {.section = "Pitch", .name = "Aftertouch", .at = {6, 6, 8}, .max = 198, .code = "kpam"_4cc},
    {.section = "Pitch", .name = "LFO", .at = {7, 6, 8}, .max = 198, .code = "kplm"_4cc},
    // Stored like the other 8-bit amounts: 99 none, 0 full down, 198 full up.
    {.section = "Pitch", .name = "Envelope", .at = {8, 6, 8}, .max = 198, .code = "kpem"_4cc},
    {.section = "Pitch", .name = "Portamento mode", .at = {9, 6, 2}, .encoding = Encoding::List,
     .labels = kPortamentoLabels, .code = "kppm"_4cc, .overflow = Overflow::Last},
    {.section = "Pitch", .name = "Portamento Rate", .at = {10, 0, 7}, .max = 99,
     .code = "kppr"_4cc},
    {.section = "Pitch", .name = "Keyboard mode", .at = {10, 7, 2}, .encoding = Encoding::List,
     .labels = kKeyboardModeLabels, .code = "kpkm"_4cc},
    {.section = "Filter", .name = "Frequency", .at = {11, 1, 7}, .max = 99, .code = "kffr"_4cc},
    {.section = "Filter", .name = "Keyboard Track", .at = {12, 0, 1}, .encoding = Encoding::Switch,
     .code = "kfkt"_4cc},
    {.section = "Filter", .name = "Velocity", .at = {12, 1, 8}, .max = 198, .code = "kfvm"_4cc},
    {.section = "Filter", .name = "Pitch Wheel", .at = {13, 1, 8}, .max = 198, .code = "kfpw"_4cc},
    {.section = "Filter", .name = "Aftertouch", .at = {14, 1, 8}, .max = 198, .code = "kfam"_4cc},
    {.section = "Filter", .name = "LFO", .at = {15, 1, 8}, .max = 198, .code = "kflm"_4cc},
    {.section = "Filter", .name = "Envelope", .at = {16, 1, 8}, .max = 198, .code = "kfem"_4cc},
    {.section = "Amp", .name = "Velocity curve", .at = {17, 1, 4}, .encoding = Encoding::List,
     .labels = kVelocityCurveLabels, .code = "kvec"_4cc, .overflow = Overflow::Last},
    {.section = "Amp", .name = "Aftertouch", .at = {17, 5, 8}, .max = 198, .code = "kaam"_4cc},
    {.section = "Amp", .name = "LFO", .at = {18, 5, 8}, .max = 198, .code = "kalm"_4cc},
    {.section = "Amp", .name = "Low Note", .at = {19, 5, 7}, .encoding = Encoding::Note,
     .max = 127, .code = "kaln"_4cc},
    {.section = "Amp", .name = "High Note", .at = {20, 4, 7}, .encoding = Encoding::Note,
     .max = 127, .code = "kahn"_4cc},
    {.section = "Amp", .name = "Overlap", .at = {21, 3, 7}, .max = 99, .code = "kaov"_4cc},
};

// Added after all generated rows. Enable is at bit 675 and the reserved bits end at 680, the end
// of byte 84. The drum sound table ends at the same bit, though its Enable bit is in byte 81.
constexpr Field kKeyboardTail[] = {
    {.section = "Sound", .name = "Enable", .at = {84, 3, 1}, .encoding = Encoding::Switch,
     .code = "pena"_4cc},
    {.section = "Sound", .name = "Reserved", .at = {84, 4, 4}, .encoding = Encoding::Untouched},
};

// MakeKeyboardRows writes these section names into the rows and RouteRow searches for them, so
// both must take them from this array. The LFO and envelope names below are shared in the same
// way.
constexpr const char* kRouteSections[6] = {"Route 1", "Route 2", "Route 3",
                                           "Route 4", "Route 5", "Route 6"};
constexpr const char* kLFOSections[3] = {"Pitch LFO", "Filter LFO", "Amp LFO"};
constexpr const char* kEnvelopeSections[3] = {"Pitch Envelope", "Filter Envelope",
                                              "Amp Envelope"};
// Entry 0 is the generator's input and entries 1 to 11 are its points, so a point number indexes
// the array directly.
constexpr const char* kPointNames[12] = {"Input",   "Point 1", "Point 2",  "Point 3",
                                         "Point 4", "Point 5", "Point 6",  "Point 7",
                                         "Point 8", "Point 9", "Point 10", "Point 11"};

// One parameter k of a BitAddress table: its name and values.
struct Param {
  // The display name, which is also the name to pass to EnvelopeRow, LFORow or RouteRow.
  const char* name;
  Encoding encoding;
  // Left at 0 for lists, where the number of labels sets the range instead.
  std::int16_t max;
  Labels labels;
  // How a stored value beyond the range is handled. Source and Trigger type choose Last, and the
  // other entries choose Number.
  Overflow overflow;
};

// Entry k goes with kModulationWidth[k] and kModFields[k]. The name "Gate" holds for routes 1 to 3
// only, since MakeKeyboardRows renames it in the others.
constexpr Param kRouteParams[4] = {
    {"Source", Encoding::List, 0, kSources, Overflow::Last},
    {"Amplitude", Encoding::Number, 198, {}, Overflow::Number},
    {"Gate", Encoding::Switch, 1, {}, Overflow::Number},
    {"Destination", Encoding::List, 0, kDestinationLabels, Overflow::Number},
};
constexpr Param kLFOParams[7] = {
    {"Wave", Encoding::List, 0, kLFOWaveLabels, Overflow::Number},
    {"Speed", Encoding::Number, 99, {}, Overflow::Number},
    {"Delay", Encoding::Number, 99, {}, Overflow::Number},
    {"Wheel", Encoding::Number, 198, {}, Overflow::Number},
    {"Aftertouch", Encoding::Number, 198, {}, Overflow::Number},
    {"Level", Encoding::Number, 99, {}, Overflow::Number},
    {"Trigger", Encoding::List, 0, kLFOTriggerLabels, Overflow::Number},
};
// Velocity modulation has to stay at index 10 and Delay and Release at 0 and 5, because
// MakeKeyboardRows treats these positions specially.
constexpr Param kADSRParams[11] = {
    {"Delay", Encoding::Number, 99, {}, Overflow::Number},
    {"Attack", Encoding::Number, 99, {}, Overflow::Number},
    {"Decay", Encoding::Number, 99, {}, Overflow::Number},
    {"Sustain", Encoding::Number, 99, {}, Overflow::Number},
    {"Sustain decay", Encoding::Number, 99, {}, Overflow::Number},
    {"Release", Encoding::Number, 99, {}, Overflow::Number},
    {"Sustain pedal", Encoding::Switch, 1, {}, Overflow::Number},
    {"Time tracking", Encoding::Switch, 1, {}, Overflow::Number},
    {"Trigger type", Encoding::List, 0, kTriggerTypeLabels, Overflow::Last},
    {"Level", Encoding::Number, 99, {}, Overflow::Number},
    {"Velocity modulation", Encoding::Number, 198, {}, Overflow::Number},
};

// Joins what is the same for every copy of a parameter (name, encoding, range, width, tag) with
// what differs between copies (section, position, index). The name and tag pointers are stored as
// given, so they must outlive the row; the callers here pass string literals.
constexpr Field FromTable(const char* section, const Param& p, BitPair at, std::uint8_t width,
                          FourCC code, std::uint8_t index, const char* messageField) {
  return {.section = section, .name = p.name, .at = {at.byte, at.bit, width},
          .encoding = p.encoding, .max = p.max, .labels = p.labels, .code = code,
          .index = index, .overflow = p.overflow, .tag = messageField};
}

// The numbers are 6 routes of 4 parameters, 3 LFOs of 7, 3 envelopes of 11 less the one that is
// skipped, and the tracking input with 11 points. Too small a total makes the compile-time build
// fail on a write past the array, while too large a total leaves empty rows at the end.
constexpr std::size_t kKeyboardRowCount = std::size(kKeyboardCommon) + 24 + 21 + 32 + 12 +
                                          std::size(kKeyboardTail);

// Appends the groups in a fixed order with i as the running position, which must end at
// kKeyboardRowCount. The common rows cover bits 0 to 177; the position of each generated row comes
// from its bit address table, so the order of rows here need not be their order in the block.
constexpr std::array<Field, kKeyboardRowCount> MakeKeyboardRows() {
  std::array<Field, kKeyboardRowCount> rows{};
  std::size_t i = 0;
  for (const Field& f : kKeyboardCommon) rows[i++] = f;
  for (int r = 0; r < 6; ++r)
    for (int k = 0; k < 4; ++k) {
      // The address table holds four entries per route: the destination of route 2 (r = 1, k = 3)
      // is entry 7. Widths depend on k alone, so they are the same for all six routes.
      Field f = FromTable(kRouteSections[r], kRouteParams[k], BitAddressModulation[4 * r + k],
                          kModulationWidth[k], "mmch"_4cc, std::uint8_t(r), kModFields[k]);
      // Routes 4 to 6 show this switch under another name. Its code and its tag "Mod Gate" stay
      // the same, so only display and lookup by name are affected.
      if (k == 2 && r >= 3) f.name = "Quantize";
      rows[i++] = f;
    }
  // With seven entries per LFO, the level of the amp LFO (l = 2, k = 5) is at entry 19. The index
  // stored in the row tells the three LFOs apart, as they share one code.
  for (int l = 0; l < 3; ++l)
    for (int k = 0; k < 7; ++k)
      rows[i++] = FromTable(kLFOSections[l], kLFOParams[k], BitAddressLFO[7 * l + k],
                            kLFOWidth[k], "lfoc"_4cc, std::uint8_t(l), kLFOFields[k]);
  for (int e = 0; e < 3; ++e)
    for (int k = 0; k < 11; ++k) {
      // The address table is still indexed in steps of 11, so its entry 32 is simply not read. As
      // that is the last entry, no other position shifts.
      if (e == 2 && k == 10) continue;  // the amplitude envelope has no velocity modulation
      Field f = FromTable(kEnvelopeSections[e], kADSRParams[k], BitAddressADSR[11 * e + k],
                          kADSRWidth[k], "mavc"_4cc, std::uint8_t(e), kADSRFields[k]);
      // Applies to Delay and Release of the pitch envelope only. The same parameters in the filter
      // and amp envelopes get no "Hold" value.
      if (e == 0 && (k == 0 || k == 5)) {
        f.sentinel = kEnvelopeHold;
        f.sentinelLabel = "Hold";
      }
      rows[i++] = f;
    }
  // Written out by hand because the input is a list with its own width and code, while the points
  // below are plain numbers from 0 to 100.
  rows[i++] = {.section = "Tracking", .name = kPointNames[0],
               .at = {BitAddressTracking[0].byte, BitAddressTracking[0].bit, kTrackingInputWidth},
               .encoding = Encoding::List, .labels = kTrackingSources, .code = "trin"_4cc,
               .overflow = Overflow::Last};
  // Starts at 1 because entry 0 of the names and addresses is the input. The row index is the
  // point number itself, 1 to 11, not counted from 0 as for routes, LFOs and envelopes.
  for (int p = 1; p < 12; ++p)
    rows[i++] = {.section = "Tracking", .name = kPointNames[p],
                 .at = {BitAddressTracking[p].byte, BitAddressTracking[p].bit,
                        kTrackingPointWidth},
                 .max = 100, .code = "trsl"_4cc, .index = std::uint8_t(p)};
  for (const Field& f : kKeyboardTail) rows[i++] = f;
  return rows;
}

// The whole table is a compile-time constant with static storage, so the layout and the row
// pointers handed out below stay valid for the life of the program.
constexpr auto kKeyboardRows =
    WithEditAddresses(MakeKeyboardRows(), edit_addresses::kKeyboardSoundAddresses);

// Holds only what belongs to the sound as a whole. Bytes 1 to 80 have no rows here, so a gap check
// over the entire block would report bits 8 to 647. Those 80 bytes are as long as ten of the
// 8-byte runs described by kPlainDrumRows.
constexpr Field kPlainDrumSoundRows[] = {
    kTypeRow,
    {.section = "Sound", .name = "Reserved", .at = {0, 1, 7}, .encoding = Encoding::Untouched},
    {.section = "Sound", .name = "Enable", .at = {81, 0, 1}, .encoding = Encoding::Switch,
     .code = "pena"_4cc},
    {.section = "Sound", .name = "Reserved", .at = {81, 1, 31}, .encoding = Encoding::Untouched},
};

// Positions begin at byte 1 and cover bits 8 to 71 without a gap, leaving byte 0 without a row.
// Several codes are shared with the keyboard sound but have other ranges: volume goes to 31
// instead of 99, effect level to 63 instead of 99 and sample group to 15 instead of 63. A value
// therefore can't be carried from one kind of sound to the other unchanged.
constexpr Field kPlainDrumRows[] = {
    {.section = "Drum", .name = "Sample group", .at = {1, 0, 4}, .max = 15, .code = "psna"_4cc},
    {.section = "Drum", .name = "Sample number", .at = {1, 4, 7}, .max = 127, .code = "psna"_4cc,
     .sentinel = 0, .sentinelLabel = "OFF"},
    {.section = "Drum", .name = "Volume", .at = {2, 3, 5}, .max = 31, .code = "prvo"_4cc},
    {.section = "Drum", .name = "Pan", .at = {3, 0, 3}, .max = 6, .code = "prpa"_4cc},
    {.section = "Drum", .name = "Output", .at = {3, 3, 2}, .encoding = Encoding::List,
     .labels = kOutputLabels, .code = "prou"_4cc, .overflow = Overflow::Last},
    {.section = "Drum", .name = "Effect Level", .at = {3, 5, 6}, .max = 63, .code = "pefl"_4cc},
    {.section = "Drum", .name = "Effect Bus", .at = {4, 3, 2}, .encoding = Encoding::List,
     .labels = kBusLabels, .code = "pefb"_4cc},
    {.section = "Drum", .name = "Tune", .at = {4, 5, 7}, .max = 97, .code = "drpi"_4cc},
    {.section = "Drum", .name = "Vel>Pch", .at = {5, 4, 3}, .max = 7, .code = "dvtp"_4cc},
    {.section = "Drum", .name = "Vel>Fil", .at = {5, 7, 2}, .max = 3, .code = "dvef"_4cc},
    {.section = "Drum", .name = "Velocity curve", .at = {6, 1, 4}, .encoding = Encoding::List,
     .labels = kVelocityCurveLabels, .code = "dvec"_4cc, .overflow = Overflow::Last},
    {.section = "Drum", .name = "Note", .at = {6, 5, 7}, .encoding = Encoding::Note, .max = 127,
     .code = "dnnu"_4cc},
    {.section = "Drum", .name = "Decay", .at = {7, 4, 7}, .encoding = Encoding::GatedDecay,
     .max = 99, .code = "dpid"_4cc, .altCode = "dpdg"_4cc},
    {.section = "Drum", .name = "Mute group", .at = {8, 3, 2}, .encoding = Encoding::List,
     .labels = kMuteLabels, .code = "dmug"_4cc},
    {.section = "Drum", .name = "Range", .at = {8, 5, 2}, .encoding = Encoding::List,
     .labels = kRangeLabels, .code = "dnra"_4cc},
    {.section = "Drum", .name = "Reserved", .at = {8, 7, 1}, .encoding = Encoding::Untouched},
};

constexpr auto kDrumSoundRows =
    WithEditAddresses(kPlainDrumSoundRows, edit_addresses::kDrumSoundAddresses);
constexpr auto kDrumRows = WithEditAddresses(kPlainDrumRows, edit_addresses::kDrumAddresses);

}  // namespace

// The same strings that the generated rows carry as tags, in parameter order.
const Labels kADSRMessageFields = kADSRFields;
const Labels kLFOMessageFields = kLFOFields;
const Labels kModulationMessageFields = kModFields;

const Layout kProgramHeader = {"Program header", kHeaderRows, 10};
// Keyboard and drum sounds have the same size, so either type fits the same block.
const Layout kKeyboardSound = {"Keyboard sound", kKeyboardRows, kSoundSize};
const Layout kDrumSound = {"Drum sound", kDrumSoundRows, kSoundSize};
// Nine bytes although the rows describe eight, because their positions start at byte 1.
const Layout kDrum = {"Drum", kDrumRows, 9};

const Labels kEnvelopeTriggerTypes = kTriggerTypeLabels;
const Labels kLFOTriggerModes = kLFOTriggerLabels;
const Labels kLFOWaves = kLFOWaveLabels;
const Labels kVelocityCurves = kVelocityCurveLabels;
const Labels kModulationSources = kSources;
const Labels kTrackingInputs = kTrackingSources;
const Labels kModulationDestinations = kDestinationLabels;
const Labels kSoundOutputs = kOutputLabels;
const Labels kEffectBuses = kBusLabels;
const Labels kDetuneTypes = kDetuneLabels;
const Labels kPortamentoModes = kPortamentoLabels;
const Labels kKeyboardModes = kKeyboardModeLabels;
const Labels kMuteGroups = kMuteLabels;
const Labels kDrumRanges = kRangeLabels;

// Expects a pointer to the start of a sound block, not of the program, since the type is bit 0 of
// the block's first byte. The value 1 is the index of "Drum" in kTypeLabels.
bool IsDrumSound(const std::uint8_t* sound) { return Read(sound, kTypeRow) == 1; }

// Look the layout up again after SetSoundType, because the reference returned earlier still
// describes the previous type.
const Layout& SoundLayout(const std::uint8_t* sound) {
  return IsDrumSound(sound) ? kDrumSound : kKeyboardSound;
}

// Converts none of the other fields. What was stored for the old type is afterwards read at the
// positions of the new one: Enable, for example, is taken from byte 81, bit 0 for a drum sound and
// from byte 84, bit 3 for a keyboard sound. A caller changing the type has to fill in the rest of
// the block itself.
void SetSoundType(std::uint8_t* sound, bool drum) { Write(sound, kTypeRow, drum ? 1 : 0); }

// Envelopes are numbered 0 pitch, 1 filter and 2 amp, and any other number gives null. The name is
// the display name, such as "Attack", not the tag "ADSR Attack". The amp envelope has no row
// called "Velocity modulation".
const Field* EnvelopeRow(int e, const char* name) {
  return e >= 0 && e < 3 ? FindByName(kKeyboardSound, kEnvelopeSections[e], name) : nullptr;
}
// Takes 0 pitch, 1 filter or 2 amp. The range test comes before the array access, so an invalid
// number yields null instead of reading past kLFOSections.
const Field* LFORow(int l, const char* name) {
  return l >= 0 && l < 3 ? FindByName(kKeyboardSound, kLFOSections[l], name) : nullptr;
}
// Routes count from 0 here, so 0 finds "Route 1". The switch must be asked for as "Gate" for
// routes 0 to 2 and as "Quantize" for 3 to 5.
const Field* RouteRow(int route, const char* name) {
  return route >= 0 && route < 6 ? FindByName(kKeyboardSound, kRouteSections[route], name)
                                 : nullptr;
}
// Points count from 1 to 11. Point 0 gives null even though kPointNames has an entry for it, since
// that entry is the input and not a point.
const Field* TrackingPointRow(int point) {
  return point >= 1 && point < 12 ? FindByName(kKeyboardSound, "Tracking", kPointNames[point])
                                  : nullptr;
}

}  // namespace qs
