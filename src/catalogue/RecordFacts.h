#pragma once
// What the catalogue knows of one record from its bytes alone: its name, a
// fingerprint that ignores the name (the same sound renamed is the same record), and
// for a program what it plays: keyboard or drum, the samples of its enabled sounds
// and the category those samples give. Standard library only.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/BankListFile.h"
#include "data/SysExCatalogue.h"

namespace qs::catalogue {

// The kinds as the catalogue stores them (a column of small numbers).
enum class Kind : int { Program = 0, Effect = 1, Mix = 2, Global = 3 };
const char* KindName(Kind kind);  // "program", "effect", "mix", "global"
std::optional<Kind> KindByName(std::string_view name);
RecordKind ToRecordKind(Kind kind);

// 64-bit hash of bytes (FNV-1a, then mixed), for fingerprints and file contents.
std::uint64_t Hash64(std::span<const std::uint8_t> bytes);
std::string HexHash(std::uint64_t hash);

// The record with its name's bits cleared (globals have no name): two records are the
// same sound when these bytes are equal.
std::vector<std::uint8_t> WithoutName(Kind kind, std::span<const std::uint8_t> record);
std::int64_t Fingerprint(Kind kind, std::span<const std::uint8_t> record);
std::string RecordName(Kind kind, std::span<const std::uint8_t> record);

// A sample a sound or drum plays: group and number as the record stores them
// (number 0 is off and never listed).
struct SampleUse {
  bool drum = false;  // from the drum sample list, else the keyboard list
  int group = 0;
  int number = 0;
  bool operator==(const SampleUse&) const = default;
};

// The sample lists that name groups and samples ("QS_SoundKeyboardBank" and
// "QS_SoundDrumBank"); either may be empty.
struct SampleLists {
  BankList keyboard;
  BankList drum;
  // The name of sample number (1..) of group, or empty.
  std::string SampleName(const SampleUse& use) const;
  // Every sample of that name (case ignored) in either list.
  std::vector<SampleUse> Find(std::string_view name) const;
};

struct ProgramFacts {
  bool drum = false;              // an enabled sound is a drum sound
  std::vector<SampleUse> samples;  // of the enabled sounds and drums, in record order
  std::string category;            // never empty ("Other" when nothing decides)
};

// Sounds that are enabled and play a sample; a drum sound lists each drum's sample.
ProgramFacts ReadProgramFacts(std::span<const std::uint8_t> program, const std::string& name,
                              const SampleLists& lists);

// The category the sample groups of the enabled sounds give: the group most of them
// play (ties go to the lower sound), when that group says what the sound is; else a
// hint in the name ("Pad", "Bass", "Lead", "FX", ...); else the group's own category,
// else "Other".
std::string CategoryOf(const std::vector<SampleUse>& samples, const std::string& name,
                       const SampleLists& lists);

// The categories a search or a menu offers, in menu order.
std::span<const char* const> Categories();

// The effect configuration (0..4) of an effect record.
int EffectConfigurationOf(std::span<const std::uint8_t> effect);

}  // namespace qs::catalogue
