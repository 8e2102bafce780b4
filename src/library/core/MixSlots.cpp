/*
 * Reads and rewrites which user-bank programs the channels of a raw mix record play, so that mixes
 * keep their programs when items move, are sent or are loaded. A channel stores just a slot within
 * a bank; the mix's own position in the library decides which bank that is. The repointing
 * functions therefore turn slot into list index, find where that item went, and turn the result
 * back into a slot, changing the caller's record in place.
 */
#include "library/core/MixSlots.h"

#include "data/Constante.h"
#include "data/layout/FieldAccess.h"
#include "data/layout/MixLayout.h"
#include "data/SysExCatalogue.h"

#include <algorithm>
#include <set>

namespace qs {

namespace {

// The result is dereferenced at once, so the name must match a row of kMixChannel exactly.
const Field& Row(const char* name) { return *FindByName(kMixChannel, "Channel", name); }

struct Rows {
  const Field& program = Row("Program number");
  const Field& bank = Row("Bank");
  const Field& enabled = Row("Program enabled");
};
const Rows& ChannelRows() {
  static const Rows rows;
  return rows;
}

}  // namespace

// Channels count from 1. The result is a copy in channel order, so callers may rewrite the mix
// while looping over it.
std::vector<UserChannel> UserChannels(const std::uint8_t* mix) {
  const Rows& r = ChannelRows();
  std::vector<UserChannel> out;
  for (int c = 1; c <= kMixChannels; ++c) {
    const std::uint8_t* block = mix + MixChannelOffset(c);
    if (Read(block, r.enabled) && int(Read(block, r.bank)) == kUserBank)
      out.push_back({c, int(Read(block, r.program))});
  }
  return out;
}

std::vector<PlayingChannel> PlayingChannels(const std::uint8_t* mix) {
  const Rows& r = ChannelRows();
  std::vector<PlayingChannel> out;
  for (int c = 1; c <= kMixChannels; ++c) {
    const std::uint8_t* block = mix + MixChannelOffset(c);
    if (Read(block, r.enabled)) out.push_back({c, int(Read(block, r.bank)), int(Read(block, r.program))});
  }
  return out;
}

// Also enables the channel and moves it to the user bank, whatever it played before. The slot
// counts within a bank; it is not a list index.
void PointChannel(std::uint8_t* mix, int channel, int slot) {
  const Rows& r = ChannelRows();
  std::uint8_t* block = mix + MixChannelOffset(channel);
  Write(block, r.bank, unsigned(kUserBank));
  Write(block, r.program, unsigned(slot));
  Write(block, r.enabled, 1);
}

void DisableChannel(std::uint8_t* mix, int channel) {
  Write(mix + MixChannelOffset(channel), ChannelRows().enabled, 0);
}

std::size_t BankOfMix(std::size_t mixIndex) { return mixIndex / std::size_t(kUserMixes); }
std::size_t BankOfProgram(std::size_t programIndex) { return programIndex / std::size_t(kUserPrograms); }
std::size_t ProgramIndex(std::size_t bank, int slot) {
  return bank * std::size_t(kUserPrograms) + std::size_t(slot);
}

// moved maps old list index to new, negative for an item that is gone. With 128 programs to a
// bank, slot 2 of a mix in bank 1 is item 130: moved to 135 it becomes slot 7, but moved to 5 it
// lies in bank 0, out of the mix's reach, and orphans decides.
Repointing Repoint(std::uint8_t* mix, std::size_t mixIndex, const std::vector<std::ptrdiff_t>& moved,
                   Orphans orphans) {
  Repointing done;
  const std::size_t bank = BankOfMix(mixIndex);
  for (const UserChannel& u : UserChannels(mix)) {
    const std::size_t was = ProgramIndex(bank, u.slot);
    if (was >= moved.size()) continue;
    const std::ptrdiff_t now = moved[was];
    if (now >= 0 && BankOfProgram(std::size_t(now)) == bank) {
      const int slot = int(std::size_t(now) % std::size_t(kUserPrograms));
      if (slot == u.slot) continue;
      PointChannel(mix, u.channel, slot);
      ++done.channels;
    } else if (orphans == Orphans::Disable) {
      DisableChannel(mix, u.channel);
      ++done.disabled;
    } else {
      ++done.kept;
    }
  }
  return done;
}

// sent[k] is the list index of the program going out as slot k; if an item occurs twice, its last
// position wins. Channels returned as unsent are left unchanged in the mix.
std::vector<UserChannel> RepointForSend(std::uint8_t* mix, std::size_t mixIndex,
                                        const std::vector<int>& sent) {
  std::vector<UserChannel> unsent;
  const std::size_t bank = BankOfMix(mixIndex);
  for (const UserChannel& u : UserChannels(mix)) {
    const int item = int(ProgramIndex(bank, u.slot));
    int slot = -1;
    for (std::size_t k = 0; k < sent.size() && k < std::size_t(kUserPrograms); ++k)
      if (sent[k] == item) slot = int(k);
    if (slot < 0)
      unsent.push_back(u);
    else if (slot != u.slot)
      PointChannel(mix, u.channel, slot);
  }
  return unsent;
}

bool WriteMixesWithPrograms(const BankContents& library, const std::vector<int>& mixes,
                            std::vector<std::uint8_t>* file, std::string* why) {
  file->clear();
  if (mixes.empty()) {
    *why = "no mix chosen";
    return false;
  }
  std::set<int> chosen;
  for (int m : mixes) {
    if (m < 0 || std::size_t(m) >= library.mixes.size() || !library.mixes[std::size_t(m)]) {
      *why = "there is no mix " + std::to_string(m);
      return false;
    }
    // A slot number names one program only within one bank, so mixes of two banks could need
    // different programs under the same number.
    if (BankOfMix(std::size_t(m)) != BankOfMix(std::size_t(*mixes.begin()))) {
      *why = "the mixes are in different banks";
      return false;
    }
    chosen.insert(m);
  }
  const std::size_t bank = BankOfMix(std::size_t(*chosen.begin()));
  std::set<int> slots;
  for (int m : chosen)
    for (const UserChannel& u : UserChannels(library.mixes[std::size_t(m)])) slots.insert(u.slot);
  auto append = [file](const SysExMessage& message) { file->insert(file->end(), message.begin(), message.end()); };
  // Programs keep their slot numbers, so the mixes can be written unchanged. An item lacking a
  // record is skipped.
  for (int slot : slots) {
    const std::size_t item = ProgramIndex(bank, slot);
    if (item < library.programs.size() && library.programs[item].program)
      append(BuildProgramDump(std::uint8_t(slot), library.programs[item].program));
  }
  for (int slot : slots) {
    const std::size_t item = ProgramIndex(bank, slot);
    if (item < library.programs.size() && library.programs[item].effect)
      append(BuildEffectDump(std::uint8_t(slot), library.programs[item].effect));
  }
  for (int m : chosen)
    append(BuildMixDump(std::uint8_t(std::size_t(m) % std::size_t(kUserMixes)), library.mixes[std::size_t(m)]));
  return true;
}

std::string LoadedMixesText(const Repointing& r, int mixes) {
  auto count = [](int n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
  };
  const std::string of = " of " + count(mixes, "mix", "mixes");
  std::string text;
  if (r.channels > 0)
    text = count(r.channels, "channel", "channels") + of + " follow their programs to the slots they landed on";
  if (r.kept > 0) {
    if (!text.empty()) text += "; ";
    text += count(r.kept, "channel", "channels") + of +
            " now play other programs (theirs landed outside the mix's bank)";
  }
  return text;
}

// numbers[k] is the slot that the program now at list index first + k had in its file. With
// numbers {5, 9} and first 130, slot 9 lands on item 131, which is slot 3 of bank 1.
Repointing RepointLoadedMix(std::uint8_t* mix, std::size_t mixIndex, const std::vector<int>& numbers,
                            std::size_t first) {
  Repointing r;
  const std::size_t bank = BankOfMix(mixIndex);
  // The usual case, a whole bank landing on a bank of the library with its programs in
  // slot order: every channel already plays its program, and the mix is not read.
  bool inOrder = first == ProgramIndex(bank, 0);
  for (std::size_t k = 0; inOrder && k < numbers.size(); ++k) inOrder = numbers[k] == int(k);
  if (inOrder) return r;
  for (const UserChannel& u : UserChannels(mix)) {
    const auto at = std::find(numbers.begin(), numbers.end(), u.slot);
    // The mix refers to a program that was not loaded with it, so the channel stays as it is and
    // is not counted.
    if (at == numbers.end()) continue;
    const std::size_t item = first + std::size_t(at - numbers.begin());
    if (BankOfProgram(item) != bank) {
      ++r.kept;
      continue;
    }
    const int slot = int(item - ProgramIndex(bank, 0));
    if (slot != u.slot) {
      PointChannel(mix, u.channel, slot);
      ++r.channels;
    }
  }
  return r;
}

}  // namespace qs
