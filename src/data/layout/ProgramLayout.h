#pragma once
// The program record (350 bytes): a 10-byte header and four 85-byte sound blocks,
// each read as a keyboard sound or as a drum sound by its type bit.
#include <cstddef>
#include <cstdint>

#include "data/layout/Field.h"

namespace qs {

inline constexpr int kProgramSounds = 4;
inline constexpr std::size_t kSoundSize = 85;
// Sound n (0..3) starts at byte 10 + 85n.
constexpr std::size_t ProgramSoundOffset(int n) { return 10 + kSoundSize * std::size_t(n); }

// A (byte, bit) pair of the tables shared by every editor of a keyboard sound; the
// widths are those of the parameter k of each entry.
struct BitPair {
  std::uint8_t byte;
  std::uint8_t bit;
};

// Envelope e (0 pitch, 1 filter, 2 amplitude), parameter k: entry 11e + k.
// k: 0 delay, 1 attack, 2 decay, 3 sustain, 4 sustain decay, 5 release, 6 sustain
// pedal, 7 time tracking, 8 trigger type, 9 level, 10 velocity modulation (none for
// the amplitude envelope: entry 32 is (0,0) and never used).
inline constexpr BitPair BitAddressADSR[33] = {
    {55, 6}, {52, 2}, {53, 1}, {54, 0}, {56, 5}, {54, 7}, {57, 7}, {57, 6}, {57, 4}, {58, 0}, {58, 7},
    {63, 3}, {59, 7}, {60, 6}, {61, 5}, {64, 2}, {62, 4}, {65, 4}, {65, 3}, {65, 1}, {65, 5}, {66, 4},
    {71, 0}, {67, 4}, {68, 3}, {69, 2}, {71, 7}, {70, 1}, {73, 1}, {73, 0}, {72, 6}, {73, 2}, {0, 0},
};
inline constexpr std::uint8_t kADSRWidth[11] = {7, 7, 7, 7, 7, 7, 1, 1, 2, 7, 8};

// LFO l (0 pitch, 1 filter, 2 amplitude), parameter k: entry 7l + k.
// k: 0 wave, 1 speed, 2 delay, 3 wheel, 4 aftertouch, 5 level, 6 trigger.
inline constexpr BitPair BitAddressLFO[21] = {
    {36, 4}, {36, 7}, {37, 6}, {39, 6}, {40, 6}, {38, 7}, {38, 5},
    {41, 6}, {42, 1}, {43, 0}, {45, 0}, {46, 0}, {44, 1}, {43, 7},
    {47, 0}, {47, 3}, {48, 2}, {50, 2}, {51, 2}, {49, 3}, {49, 1},
};
inline constexpr std::uint8_t kLFOWidth[7] = {3, 7, 7, 8, 8, 7, 2};

// Modulation route r (0..5), parameter k: entry 4r + k.
// k: 0 source, 1 amplitude, 2 gate, 3 destination.
inline constexpr BitPair BitAddressModulation[24] = {
    {22, 2}, {23, 4}, {24, 4}, {22, 7}, {24, 5}, {25, 7}, {26, 7}, {25, 2},
    {27, 0}, {28, 2}, {29, 2}, {27, 5}, {29, 3}, {30, 5}, {31, 5}, {30, 0},
    {31, 6}, {33, 0}, {34, 0}, {32, 3}, {34, 1}, {35, 3}, {36, 3}, {34, 6},
};
inline constexpr std::uint8_t kModulationWidth[4] = {5, 8, 1, 5};

// Entry 0: the tracking generator input (width 5); 1..11: the points (width 7, 0..100).
inline constexpr BitPair BitAddressTracking[12] = {
    {74, 1}, {74, 6}, {75, 5}, {76, 4}, {77, 3}, {78, 2},
    {79, 1}, {80, 0}, {80, 7}, {81, 6}, {82, 5}, {83, 4},
};
inline constexpr std::uint8_t kTrackingInputWidth = 5;
inline constexpr std::uint8_t kTrackingPointWidth = 7;

// The message fields that carry each parameter, in the order of k.
extern const Labels kADSRMessageFields;        // "ADSR Delay" .. "ADSR Velocity Modulation"
extern const Labels kLFOMessageFields;         // "LFO Curve" .. "LFO Triger"
extern const Labels kModulationMessageFields;  // "Mod Source" .. "Mod Destination"

extern const Layout kProgramHeader;  // offsets from the start of the record
// Offsets from the start of a sound block. Both hold the type bit at 0:0.
extern const Layout kKeyboardSound;
extern const Layout kDrumSound;  // the type, enable and untouched bits around the drums
// Offsets k from byte 8d of the sound block: drum d uses bytes 8d + 1 .. 8d + 8.
extern const Layout kDrum;
inline constexpr int kDrums = 10;
constexpr std::size_t DrumOffset(int d) { return 8 * std::size_t(d); }

// The layout a sound block is read through: its type bit (0 keyboard, 1 drum).
bool IsDrumSound(const std::uint8_t* sound);
const Layout& SoundLayout(const std::uint8_t* sound);
// Switching the type writes bit 0:0 and nothing else.
void SetSoundType(std::uint8_t* sound, bool drum);

// Enumerations; a stored code is the item's position.
extern const Labels kEnvelopeTriggerTypes;    // "Normal", "Freerun", "Reset", "Reset-Freerun"
extern const Labels kLFOTriggerModes;         // "Mono", "Poly", "KeyMono", "KeyPoly"
extern const Labels kLFOWaves;                // what each frame of the 'lfo' picture shows
extern const Labels kVelocityCurves;          // what each frame of the 'vel' picture shows
extern const Labels kModulationSources;       // 25 sources
extern const Labels kTrackingInputs;          // the first 23 sources
extern const Labels kModulationDestinations;  // 32 destinations
extern const Labels kSoundOutputs;            // "Main", "Aux", "Off"
extern const Labels kEffectBuses;             // "1".."4"
extern const Labels kDetuneTypes;             // "Normal", "Equal"
extern const Labels kPortamentoModes;         // "Expo", "Linear", "1 Speed"
extern const Labels kKeyboardModes;           // "Mono", "Poly", "1-Pitch", "1-PMono"
extern const Labels kMuteGroups;              // "Off", "1", "2", "3"
extern const Labels kDrumRanges;              // "0".."3"

// The keyboard sound's row of an envelope or LFO parameter (e: 0 pitch, 1 filter,
// 2 amplitude; the name as in the layout: "Decay", "Speed"), of a modulation route's
// parameter (route 0..5), and of a tracking point (1..11). Null for none.
const Field* EnvelopeRow(int e, const char* name);
const Field* LFORow(int l, const char* name);
const Field* RouteRow(int route, const char* name);
const Field* TrackingPointRow(int point);

// The value an envelope's delay or release takes for "Hold" (pitch envelope only).
inline constexpr int kEnvelopeHold = 100;

}  // namespace qs
