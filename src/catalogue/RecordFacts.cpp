/*
 * Works out from a record's bytes what the catalogue keeps of it: name, fingerprint, samples and
 * category. A fingerprint is made by clearing the name bits and hashing the rest. For a program,
 * ReadProgramFacts collects the samples of the enabled sounds and passes them to CategoryOf, which
 * looks each one up in the group tables and turns to the words of the name only when no group
 * decides. The functions keep no state between calls apart from layout rows looked up once.
 */
#include "catalogue/RecordFacts.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>

#include "data/Codec.h"
#include "data/Constante.h"
#include "data/layout/EffectLayout.h"
#include "data/layout/FieldAccess.h"
#include "data/layout/ProgramLayout.h"

namespace qs::catalogue {

namespace {

// Indexed by the value of Kind, so the order must follow that enum.
constexpr const char* kKindNames[] = {"program", "effect", "mix", "global"};

// The rule and hint tables below spell their categories exactly as here; a new category there
// needs its entry here to be offered by Categories().
constexpr const char* kCategories[] = {
    "Piano", "Chromatic", "Organ", "Guitar", "Bass", "Strings", "Brass", "Woodwind", "Synth",
    "Pad", "Lead", "Voice", "Ethnic", "Drums", "Percussion", "Sound FX", "Other"};

// What a sample group says of a sound. decides: the group is what the sound is (a
// piano sample makes a piano); otherwise the name may say more, and fallback is what
// remains when it does not.
struct GroupRule {
  const char* group;  // the group's name in the sample list
  const char* category;
  bool decides;
};

// Group names are compared exactly, case included, with those of the sample list. Synth, Wave and
// Noise do not decide, so a program made only of these can still be named a pad or a lead by its
// name.
constexpr GroupRule kKeyboardGroups[] = {
    {"Piano", "Piano", true},       {"Chrmtc", "Chromatic", true}, {"Organ", "Organ", true},
    {"Guitar", "Guitar", true},     {"Bass", "Bass", true},        {"String", "Strings", true},
    {"Brass", "Brass", true},       {"Wdwind", "Woodwind", true},  {"Synth", "Synth", false},
    {"Wave", "Synth", false},       {"Noise", "Sound FX", false},  {"Voice", "Voice", true},
    {"Ethnic", "Ethnic", true},     {"Drums", "Drums", true},      {"Percus", "Percussion", true},
    {"Snd FX", "Sound FX", true},   {"Rhythm", "Drums", true},
};
constexpr GroupRule kDrumGroups[] = {
    {"Kick", "Drums", true},        {"Snare", "Drums", true},   {"Toms", "Drums", true},
    {"Cymbal", "Drums", true},      {"Percus", "Percussion", true},
    {"Snd FX", "Sound FX", true},   {"Wave", "Drums", false},   {"Rhythm", "Drums", true},
};

// Words in a name, case ignored, and the category each hints at; the first that
// occurs wins.
struct NameHint {
  const char* text;
  const char* category;
};
// Table order counts, not the place in the name: "Bass Pad" gives Pad, because "pad" is tried
// before "bass". The texts match inside words too, so "Strong" gives Strings through "str". The
// short "ld" and "bs" stand last, so "Old Sax" is Woodwind and not Lead. Texts must be lower case,
// as only the name is lowered before the search.
constexpr NameHint kNameHints[] = {
    {"pad", "Pad"},       {"lead", "Lead"},       {"bass", "Bass"},     {"fx", "Sound FX"},
    {"piano", "Piano"},   {"pno", "Piano"},       {"organ", "Organ"},   {"org", "Organ"},
    {"string", "Strings"}, {"str", "Strings"},    {"brass", "Brass"},   {"brs", "Brass"},
    {"horn", "Brass"},    {"gtr", "Guitar"},      {"guit", "Guitar"},   {"choir", "Voice"},
    {"vox", "Voice"},     {"voice", "Voice"},     {"drum", "Drums"},    {"kit", "Drums"},
    {"bell", "Chromatic"}, {"flute", "Woodwind"}, {"sax", "Woodwind"},  {"ld", "Lead"},
    {"bs", "Bass"},
};

std::string Lower(std::string_view s) {
  std::string out(s);
  // The cast matters: tolower is undefined for a negative char, which a byte above 127 can be.
  for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Null when the group is outside the list, as with an empty list, or when its name has no rule.
// CategoryOf then counts no vote for the sample.
const GroupRule* RuleOf(const SampleUse& use, const SampleLists& lists) {
  const BankList& list = use.drum ? lists.drum : lists.keyboard;
  if (use.group < 0 || std::size_t(use.group) >= list.groups.size()) return nullptr;
  const std::string& name = list.groups[std::size_t(use.group)].name;
  const std::span<const GroupRule> rules =
      use.drum ? std::span<const GroupRule>(kDrumGroups) : std::span<const GroupRule>(kKeyboardGroups);
  for (const GroupRule& r : rules)
    if (name == r.group) return &r;
  return nullptr;
}

std::optional<std::string> HintOf(const std::string& name) {
  const std::string lower = Lower(name);
  for (const NameHint& h : kNameHints)
    if (lower.find(h.text) != std::string::npos) return std::string(h.category);
  return std::nullopt;
}

// A global has no name; the 0 it gets is not a position, and WithoutName returns before asking for
// it.
unsigned NameBit(Kind kind) {
  switch (kind) {
    case Kind::Program: return kProgramNameBit;
    case Kind::Effect: return kEffectNameBit;
    case Kind::Mix: return kMixNameBit;
    case Kind::Global: break;
  }
  return 0;
}

}  // namespace

// There is no bounds check, so kind must be one of the four values.
const char* KindName(Kind kind) { return kKindNames[int(kind)]; }

// Case is ignored and one added "s" accepted: "Programs" gives Kind::Program. An unknown word
// gives nullopt.
std::optional<Kind> KindByName(std::string_view name) {
  const std::string lower = Lower(name);
  for (int k = 0; k < 4; ++k)
    if (lower == kKindNames[k] || lower == std::string(kKindNames[k]) + "s") return Kind(k);
  return std::nullopt;
}

RecordKind ToRecordKind(Kind kind) {
  switch (kind) {
    case Kind::Program: return RecordKind::Program;
    case Kind::Effect: return RecordKind::Effect;
    case Kind::Mix: return RecordKind::Mix;
    case Kind::Global: break;
  }
  return RecordKind::Global;
}

// Fingerprints rest on this function, so any change to it changes them, and they would no longer
// match ones made before.
std::uint64_t Hash64(std::span<const std::uint8_t> bytes) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (std::uint8_t b : bytes) {
    h ^= b;
    h *= 0x100000001b3ull;
  }
  // A final mix, so that records differing in one late byte spread over all bits.
  h ^= h >> 33;
  // Each xor-shift and each multiplication by an odd number can be undone, so this mix brings no
  // new collisions.
  h *= 0xff51afd7ed558ccdull;
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53ull;
  h ^= h >> 33;
  return h;
}

std::string HexHash(std::uint64_t hash) {
  // Sixteen digits and the terminator. Leading zeros are kept, so the text has the same length for
  // each hash.
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

std::vector<std::uint8_t> WithoutName(Kind kind, std::span<const std::uint8_t> record) {
  std::vector<std::uint8_t> out(record.begin(), record.end());
  if (kind == Kind::Global) return out;
  // The name takes 7 bits a character, counted from the lowest bit of each byte: bit 10 is bit 2
  // of byte 1, cleared with the mask 0x04. Characters therefore straddle bytes, and neighbouring
  // bits that are not the name's must survive. A short record ends the loop early.
  const unsigned first = NameBit(kind), end = first + 7u * unsigned(kNameLength);
  for (unsigned bit = first; bit < end && bit / 8 < out.size(); ++bit)
    out[bit / 8] = std::uint8_t(out[bit / 8] & ~(1u << (bit % 8)));
  return out;
}

std::int64_t Fingerprint(Kind kind, std::span<const std::uint8_t> record) {
  // The cast keeps the bit pattern, so a hash with its top bit set becomes a negative number. Bind
  // takes signed 64-bit integers.
  return std::int64_t(Hash64(WithoutName(kind, record)));
}

// Only the data pointer goes to the readers, without a length, so the record must be full-sized
// for its kind.
std::string RecordName(Kind kind, std::span<const std::uint8_t> record) {
  char name[kNameLength + 1] = {};
  switch (kind) {
    case Kind::Program: LireNomProgram(record.data(), name); break;
    case Kind::Effect: LireNomEffect(record.data(), name); break;
    case Kind::Mix: LireNomMix(record.data(), name); break;
    case Kind::Global: return "Global";
  }
  return name;
}

std::string SampleLists::SampleName(const SampleUse& use) const {
  const BankList& list = use.drum ? drum : keyboard;
  // Groups count from 0 but samples from 1: number 3 is entries[2]. Number 0 and anything past the
  // end give an empty name.
  if (use.group < 0 || std::size_t(use.group) >= list.groups.size() || use.number < 1) return {};
  const auto& entries = list.groups[std::size_t(use.group)].entries;
  return std::size_t(use.number) <= entries.size() ? entries[std::size_t(use.number) - 1] : std::string();
}

std::vector<SampleUse> SampleLists::Find(std::string_view name) const {
  std::vector<SampleUse> found;
  const std::string wanted = Lower(name);
  // Keyboard matches come first, then drum ones. The index is stored plus one, so SampleName can
  // read the result back.
  for (int d = 0; d < 2; ++d) {
    const BankList& list = d ? drum : keyboard;
    for (std::size_t g = 0; g < list.groups.size(); ++g)
      for (std::size_t e = 0; e < list.groups[g].entries.size(); ++e)
        if (Lower(list.groups[g].entries[e]) == wanted)
          found.push_back({d == 1, int(g), int(e) + 1});
  }
  return found;
}

ProgramFacts ReadProgramFacts(std::span<const std::uint8_t> program, const std::string& name,
                              const SampleLists& lists) {
  ProgramFacts facts;
  // The offsets used below are fixed, so a short record is turned away before any is read.
  if (program.size() < kProgramSize) {
    facts.category = "Other";
    return facts;
  }
  // Looked up once, on the first call. The results are dereferenced unchecked, so these section
  // and field names must stay the same as in the layout tables.
  static const Field& kbGroup = *FindByName(kKeyboardSound, "Sound", "Sample group");
  static const Field& kbNumber = *FindByName(kKeyboardSound, "Sound", "Sample number");
  static const Field& kbEnable = *FindByName(kKeyboardSound, "Sound", "Enable");
  static const Field& drEnable = *FindByName(kDrumSound, "Sound", "Enable");
  static const Field& drGroup = *FindByName(kDrum, "Drum", "Sample group");
  static const Field& drNumber = *FindByName(kDrum, "Drum", "Sample number");
  for (int s = 0; s < kProgramSounds; ++s) {
    const std::uint8_t* sound = program.data() + ProgramSoundOffset(s);
    if (IsDrumSound(sound)) {
      if (Read(sound, drEnable) == 0) continue;
      // Set by the enabled sound itself, even when none of its drums plays a sample.
      facts.drum = true;
      for (int d = 0; d < kDrums; ++d) {
        const std::uint8_t* drum = sound + DrumOffset(d);
        const int number = int(Read(drum, drNumber));
        if (number != 0) facts.samples.push_back({true, int(Read(drum, drGroup)), number});
      }
    } else {
      if (Read(sound, kbEnable) == 0) continue;
      const int number = int(Read(sound, kbNumber));
      if (number != 0) facts.samples.push_back({false, int(Read(sound, kbGroup)), number});
    }
  }
  facts.category = CategoryOf(facts.samples, name, lists);
  return facts;
}

// Piano, String and String groups give Piano one vote and Strings two, so Strings wins.
std::string CategoryOf(const std::vector<SampleUse>& samples, const std::string& name,
                       const SampleLists& lists) {
  // Votes by category, in the order first seen so that a tie goes to the lower sound.
  // A drum sound's drums vote once between them, as one sound.
  std::vector<std::pair<std::string, int>> votes;
  std::string fallback;
  bool drumVoted = false;
  for (const SampleUse& use : samples) {
    const GroupRule* rule = RuleOf(use, lists);
    if (use.drum) {
      if (drumVoted) continue;
      drumVoted = true;
    }
    if (!rule) continue;
    if (!rule->decides) {
      // Only the first group that does not decide is remembered, for use when neither votes nor
      // name settle it.
      if (fallback.empty()) fallback = rule->category;
      continue;
    }
    auto it = std::find_if(votes.begin(), votes.end(), [&](const auto& v) { return v.first == rule->category; });
    if (it == votes.end())
      votes.emplace_back(rule->category, 1);
    else
      ++it->second;
  }
  // max_element returns the first of equal maxima, which is what gives a tie to the category seen
  // first.
  if (!votes.empty())
    return std::max_element(votes.begin(), votes.end(),
                            [](const auto& a, const auto& b) { return a.second < b.second; })
        ->first;
  if (std::optional<std::string> hint = HintOf(name)) return *hint;
  // With Wave samples only, "Warm Pad" has already returned Pad above, while "Glass" has no hint
  // and ends here as Synth.
  return fallback.empty() ? "Other" : fallback;
}

std::span<const char* const> Categories() { return kCategories; }

int EffectConfigurationOf(std::span<const std::uint8_t> effect) {
  if (effect.size() < kEffectSize) return 0;
  // A stored value outside the known configurations is moved to the nearest one, so the result can
  // serve as an index.
  return std::clamp(EffectConfiguration(effect.data()), 0, kEffectConfigurationCount - 1);
}

}  // namespace qs::catalogue
