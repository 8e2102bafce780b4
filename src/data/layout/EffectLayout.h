#pragma once
// The effect record (65 bytes): name, configuration, the blocks of the configuration
// and two modulation routes. The same bits carry different parameters under each of
// the five configurations, so there is one layout per configuration; each holds the
// common fields too. A block's rows share its section ("Pitch Send 1", "Lezlie") and
// the code of the block view that edits them; a view that serves two blocks tells them
// apart by the row's index (its instance number, 1 or 2).
#include <cstdint>
#include <string_view>

#include "data/layout/Field.h"

namespace qs {

inline constexpr int kEffectConfigurationCount = 5;
extern const Layout kEffectConfigurations[kEffectConfigurationCount];

// The configuration in force: the stored field, or 0 when it holds 5..15.
int EffectConfiguration(const std::uint8_t* effect);
const Layout& EffectLayout(const std::uint8_t* effect);
// Rewrites the configuration field (bits 70..73) and nothing else.
void SetEffectConfiguration(std::uint8_t* effect, int configuration);

// Among rows of the same section and name (a delay time whose range depends on the
// delay type), the one in use for the block's current type.
const Field* FindInUse(const std::uint8_t* effect, const Layout& layout, const char* section,
                       const char* name);

// The row a block message names: the block view's code, its instance (1 or 2 for a
// view that serves two blocks, 0 otherwise) and the control's tag; among rows sharing a
// tag, the one in use for the block's current type.
const Field* FindByTag(const std::uint8_t* effect, const Layout& layout, FourCC code, int index,
                       std::string_view tag);

extern const Labels kEffectConfigurationNames;  // "Reverb" .. "Overdrive and Lezlie"
extern const Labels kPitchTypes6;               // "Mono Chorus" .. "Resonator"
extern const Labels kPitchTypes3;               // "Chorus", "Flange", "Resonator"
extern const Labels kPitchTypes2;               // "Mono chorus", "Stereo chorus"
extern const Labels kDelayTypes;                // "Mono delay", "Stereo delay", "Ping-Pong delay"
extern const Labels kReverbTypes;               // "Plate 1" .. "Reverse"
extern const Labels kReverbInputs1;             // "Pitch Output", "Delay Output"
extern const Labels kReverbInputs1Conf4;        // "Pitch output", "Delay output"
extern const Labels kReverbInputs2;             // "Pitch Output", "Delay Output", "Dry Effect"
extern const Labels kPitchInputs2Conf4;         // "Send 1" .. "Send 4"
extern const Labels kDelayInputs2Conf4;         // "Send 1" .. "Send 4", "Overdrive", "Pitch input"
extern const Labels kReverbInputs2Conf4;        // "Send 1" .. "Send 4", "Overdrive", "Delay input"
extern const Labels kLezlieInputs1;             // "Reverb", "Delay"
extern const Labels kLezlieInputs2;             // "Send 1" .. "Reverb input"
extern const Labels kLezlieSpeeds;              // "Slow", "Fast"
extern const Labels kLezlieMotors;              // "On", "Off"
extern const Labels kOverdriveTypes;            // "Hard", "Soft"
extern const Labels kShapes;                    // "Sine", "Square"
extern const Labels kEffectModulationSources;   // "Aftertouch" .. "Controller D"
// The modulation destinations of each configuration (0 and 3 share one list).
extern const Labels kEffectModulationDestinations[kEffectConfigurationCount];

}  // namespace qs
