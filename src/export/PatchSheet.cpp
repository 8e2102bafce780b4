/*
 * Builds the rows of a patch sheet from the raw records of a library. MakePatchSheet walks the
 * programs and then the mixes by list position, splits each position into bank and slot, and lets
 * DescribeProgram or DescribeMix fill in the rest. These read the records through layout fields
 * and turn numbers into names with the caller's lists, falling back on the numbers where a list is
 * too short. Names from records and lists are converted from Latin-1 on their way into a row.
 */
#include "export/PatchSheet.h"

#include <algorithm>

#include "data/Constante.h"
#include "data/layout/EffectLayout.h"
#include "data/layout/FieldAccess.h"
#include "data/layout/MixLayout.h"
#include "data/layout/ProgramLayout.h"
#include "export/ExportText.h"

namespace qs {

namespace {

// The drums of a drum sound named on the sheet; the rest are counted.
constexpr int kDrumsNamed = 4;
// Banks between these two are looked up in the program list file; from kFirstCardBank on only
// numbers are shown.
constexpr int kUserBank = 0;
constexpr int kFirstCardBank = 5;

// The field must exist in the layout, because the lookup's result is dereferenced as it comes.
const Field& Row(const Layout& layout, const char* section, const char* name) {
  return *FindByName(layout, section, name);
}

// Item 0 of a sample group is "OFF"; sample n is the group's entry n - 1.
std::string SampleName(const BankList& list, int group, int sample) {
  // The bounds are tested before indexing, so an absent group or entry gives text such as "group 3
  // sample 12".
  if (group >= 0 && std::size_t(group) < list.groups.size() && sample > 0) {
    const BankGroup& g = list.groups[std::size_t(group)];
    if (std::size_t(sample) <= g.entries.size()) return Latin1ToUtf8(g.entries[std::size_t(sample) - 1]);
  }
  return "group " + std::to_string(group) + " sample " + std::to_string(sample);
}

std::string Joined(const std::vector<std::string>& parts, const char* separator) {
  std::string out;
  for (const std::string& p : parts) out += (out.empty() ? "" : separator) + p;
  return out;
}

std::string KeyboardSample(const std::uint8_t* sound, const SheetLists& lists) {
  // Static, so the layout is searched only on the first call.
  static const Field& group = Row(kKeyboardSound, "Sound", "Sample group");
  static const Field& number = Row(kKeyboardSound, "Sound", "Sample number");
  const int n = int(Read(sound, number));
  // Tested here because SampleName would show 0 as "sample 0".
  if (n == 0) return "OFF";
  return SampleName(lists.keyboardSamples, int(Read(sound, group)), n);
}

std::string DrumSamples(const std::uint8_t* sound, const SheetLists& lists) {
  static const Field& group = Row(kDrum, "Drum", "Sample group");
  static const Field& number = Row(kDrum, "Drum", "Sample number");
  std::vector<std::string> names;
  int more = 0;
  for (int d = 0; d < kDrums; ++d) {
    const std::uint8_t* drum = sound + DrumOffset(d);
    const int n = int(Read(drum, number));
    if (n == 0) continue;
    // With six drums in use, four are named and the text ends in " +2".
    if (int(names.size()) < kDrumsNamed)
      names.push_back(SampleName(lists.drumSamples, int(Read(drum, group)), n));
    else
      ++more;
  }
  std::string text = names.empty() ? "no drums" : Joined(names, ", ");
  if (more > 0) text += " +" + std::to_string(more);
  return text;
}

void DescribeProgram(const std::uint8_t* program, const SheetLists& lists, ProgramRow* row) {
  bool keyboard = false, drum = false;
  std::vector<std::string> sounds, samples;
  for (int s = 0; s < kProgramSounds; ++s) {
    const std::uint8_t* sound = program + ProgramSoundOffset(s);
    // The layout depends on the sound, so the Enable field is looked up afresh for each one.
    const Layout& layout = SoundLayout(sound);
    if (!Read(sound, Row(layout, "Sound", "Enable"))) continue;
    const bool isDrum = IsDrumSound(sound);
    (isDrum ? drum : keyboard) = true;
    sounds.push_back(std::to_string(s + 1));
    samples.push_back(std::to_string(s + 1) + " " +
                      (isDrum ? "drums: " + DrumSamples(sound, lists) : KeyboardSample(sound, lists)));
  }
  // The mixed case comes first, since either flag alone would also match it. With no sound enabled
  // the kind is "Silent".
  row->kind = keyboard && drum ? "Keyboard + drum" : drum ? "Drum" : keyboard ? "Keyboard" : "Silent";
  row->sounds = sounds.empty() ? "none" : Joined(sounds, " ");
  row->samples = Joined(samples, "; ");
}

std::string ProgramOfChannel(int bank, int number, const BankContents& library, int mixBank,
                             const SheetLists& lists) {
  if (bank == kUserBank) {
    // A mix plays user programs from the bank it lies in itself: number 5 in a mix of bank 2 is
    // item 2 * 128 + 5 = 261.
    const std::size_t item = std::size_t(mixBank) * kUserPrograms + std::size_t(number);
    const std::string name =
        item < library.programs.size() ? ProgramItemName(library.programs[item]) : "";
    return (name.empty() ? "(empty)" : Latin1ToUtf8(name)) + " (User " + std::to_string(number) + ")";
  }
  const BankList& list = lists.programs;
  if (bank < kFirstCardBank && std::size_t(bank) < list.groups.size()) {
    const BankGroup& g = list.groups[std::size_t(bank)];
    if (std::size_t(number) < g.entries.size())
      return Latin1ToUtf8(g.entries[std::size_t(number)]) + " (" + Latin1ToUtf8(g.name) + " " +
             std::to_string(number) + ")";
  }
  if (bank >= kFirstCardBank) return "Card bank " + std::to_string(bank) + " " + std::to_string(number);
  // A bank below kFirstCardBank comes here when its group or entry is absent from the list.
  return "Bank " + std::to_string(bank) + " " + std::to_string(number);
}

void DescribeMix(const std::uint8_t* mix, const BankContents& library, const SheetLists& lists,
                 MixRow* row) {
  static const Field& program = Row(kMixChannel, "Channel", "Program number");
  static const Field& bank = Row(kMixChannel, "Channel", "Bank");
  static const Field& enabled = Row(kMixChannel, "Channel", "Program enabled");
  static const Field& effectChannel = Row(kMixHeader, "Header", "Effect channel");
  const std::string fx = DisplayText(mix, effectChannel);
  // Where the field has no display text, the stored number is shown counted from 1.
  row->effect = fx.empty() ? std::to_string(Read(mix, effectChannel) + 1) : fx;
  for (int c = 1; c <= kMixChannels; ++c) {
    const std::uint8_t* channel = mix + MixChannelOffset(c);
    if (!Read(channel, enabled)) continue;
    row->channels.push_back(std::to_string(c) + " " +
                            ProgramOfChannel(int(Read(channel, bank)), int(Read(channel, program)),
                                             library, row->bank, lists));
  }
}

}  // namespace

PatchSheet MakePatchSheet(const BankContents& library, const SheetLists& lists,
                          const SheetSelection& selection) {
  auto shown = [&selection](const std::vector<int>& rows, std::size_t i) {
    return selection.all || std::find(rows.begin(), rows.end(), int(i)) != rows.end();
  };
  PatchSheet sheet;
  for (std::size_t i = 0; i < library.programs.size(); ++i) {
    if (!shown(selection.programs, i)) continue;
    const BankProgramSlot& item = library.programs[i];
    ProgramRow row;
    // Position 300 gives bank 2, slot 44.
    row.bank = int(i / kUserPrograms);
    row.slot = int(i % kUserPrograms);
    row.name = Latin1ToUtf8(ProgramItemName(item));
    if (item.program) {
      DescribeProgram(item.program, lists, &row);
    } else {
      row.kind = "Effect only";
      row.sounds = "none";
    }
    if (item.effect) row.effect = kEffectConfigurationNames[std::size_t(EffectConfiguration(item.effect))];
    sheet.programs.push_back(std::move(row));
  }
  for (std::size_t i = 0; i < library.mixes.size(); ++i) {
    if (!shown(selection.mixes, i)) continue;
    MixRow row;
    row.bank = int(i / kUserMixes);
    row.slot = int(i % kUserMixes);
    row.name = Latin1ToUtf8(MixName(library.mixes[i]));
    // row.bank must be set by now: DescribeMix uses it to find the user programs.
    DescribeMix(library.mixes[i], library, lists, &row);
    sheet.mixes.push_back(std::move(row));
  }
  // Rows are in ascending order, so the last one has the highest bank; a lone row of bank 2 gives
  // 3 banks.
  const int programBanks = sheet.programs.empty() ? 0 : sheet.programs.back().bank + 1;
  const int mixBanks = sheet.mixes.empty() ? 0 : sheet.mixes.back().bank + 1;
  sheet.banks = std::max(programBanks, mixBanks);
  return sheet;
}

}  // namespace qs
