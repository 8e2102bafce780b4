/*
 * Plans a song's set-up as a list of messages, then spaces them in time and writes them as a MIDI
 * file. PlanSongSetUp collects the programs its mixes use and orders the messages; ScheduleSetUp
 * gives each a tick from its length, and WriteSongSetUpFile passes the result to the MIDI writer.
 */
#include "export/SongSetUp.h"

#include <algorithm>
#include <set>

#include "data/Constante.h"
#include "data/layout/FieldAccess.h"
#include "data/layout/MixLayout.h"

namespace qs {

namespace {

constexpr int kUserBank = 0;

// Dereferences the lookup at once, so the name must exist in the layout's "Channel" rows.
const Field& ChannelRow(const char* name) { return *FindByName(kMixChannel, "Channel", name); }

}  // namespace

std::vector<int> UserProgramsOfMix(const std::uint8_t* mix) {
  static const Field& program = ChannelRow("Program number");
  static const Field& bank = ChannelRow("Bank");
  static const Field& enabled = ChannelRow("Program enabled");
  std::set<int> slots;
  for (int c = 1; c <= kMixChannels; ++c) {
    const std::uint8_t* channel = mix + MixChannelOffset(c);
    if (Read(channel, enabled) && int(Read(channel, bank)) == kUserBank)
      slots.insert(int(Read(channel, program)));
  }
  return {slots.begin(), slots.end()};
}

bool PlanSongSetUp(const BankContents& bank, const std::vector<int>& mixes, SongSetUp* out,
                   std::string* why) {
  *out = SongSetUp{};
  // List positions double as user slots, so mixes beyond the user slots do not count.
  const int available = int(std::min<std::size_t>(bank.mixes.size(), kUserMixes));
  if (mixes.empty()) {
    *why = "no mix chosen";
    return false;
  }
  std::vector<int> chosen;
  for (int m : mixes) {
    if (m < 0 || m >= available) {
      *why = "there is no mix " + std::to_string(m) + " in the first bank (it holds " +
             std::to_string(available) + ")";
      return false;
    }
    // A search instead of a set keeps the order given: 5, 2, 5 becomes 5, 2.
    if (std::find(chosen.begin(), chosen.end(), m) == chosen.end()) chosen.push_back(m);
  }
  std::set<int> used;
  for (int m : chosen)
    for (int slot : UserProgramsOfMix(bank.mixes[std::size_t(m)])) used.insert(slot);

  out->messages.push_back(BuildModeSelect(PlayMode::Mix));
  for (int slot : used) {
    const bool held = std::size_t(slot) < bank.programs.size() && slot < kUserPrograms;
    const BankProgramSlot item = held ? bank.programs[std::size_t(slot)] : BankProgramSlot{};
    // A slot without a program can still have an effect to send; it is then listed both as missing
    // and as sent.
    if (!item.program) out->missingPrograms.push_back(slot);
    if (item.program) out->messages.push_back(BuildProgramDump(std::uint8_t(slot), item.program));
    if (item.effect) out->messages.push_back(BuildEffectDump(std::uint8_t(slot), item.effect));
    if (item.program || item.effect) out->programs.push_back(slot);
  }
  for (int m : chosen) {
    out->messages.push_back(BuildMixDump(std::uint8_t(m), bank.mixes[std::size_t(m)]));
    out->mixes.push_back(m);
  }
  // The first mix as given, not the lowest slot.
  out->messages.push_back(BuildMixDump(kMixEditBuffer, bank.mixes[std::size_t(chosen.front())]));
  return true;
}

std::int64_t SetUpTiming::WireMicros(std::size_t bytes) const {
  // Without a usable bit rate only the margin separates the messages.
  if (bitRate <= 0) return 0;
  // Rounds up so the time is never short: one byte takes 320 microseconds at 31250 bits a second,
  // and 260.4 becomes 261 at 38400.
  return (std::int64_t(bytes) * 10 * 1000000 + bitRate - 1) / bitRate;
}

std::vector<TimedSysEx> ScheduleSetUp(const SongSetUp& setUp, const SetUpTiming& timing,
                                      std::int64_t* endTick) {
  std::vector<TimedSysEx> timed;
  std::int64_t tick = 0;
  for (const SysExMessage& m : setUp.messages) {
    timed.push_back(TimedSysEx{tick, m});
    // A message of 100 bytes at the default rate needs 32000 + 50000 microseconds before the next.
    tick += timing.file.TicksCovering(timing.WireMicros(m.size()) + timing.marginMicros);
  }
  *endTick = tick;
  return timed;
}

std::vector<std::uint8_t> WriteSongSetUpFile(const SongSetUp& setUp, const SetUpTiming& timing) {
  std::int64_t end = 0;
  const std::vector<TimedSysEx> timed = ScheduleSetUp(setUp, timing, &end);
  return WriteMidiFile(timed, end, timing.file, "QS set-up");
}

}  // namespace qs
