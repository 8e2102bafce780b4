#pragma once
// What a mix's channels play from the user bank, and how those references follow
// the program items they name. A mix of bank b (mix positions 100b..100b+99) names
// program items of bank b (positions 128b + slot); references never leave their bank.
// Standard library only.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "library/core/BankWrite.h"

namespace qs {

inline constexpr int kUserBank = 0;

// An enabled channel (1..16) of a mix that plays a user-bank slot.
struct UserChannel {
  int channel;
  int slot;
};
std::vector<UserChannel> UserChannels(const std::uint8_t* mix);
// Every enabled channel with the bank and program number it plays.
struct PlayingChannel {
  int channel;
  int bank;
  int program;
};
std::vector<PlayingChannel> PlayingChannels(const std::uint8_t* mix);
// Puts the channel on the user bank's slot, enabled; or disables it (bank and program
// number kept).
void PointChannel(std::uint8_t* mix, int channel, int slot);
void DisableChannel(std::uint8_t* mix, int channel);

// The bank of a mix position, and the program position a slot of that bank names.
std::size_t BankOfMix(std::size_t mixIndex);
std::size_t BankOfProgram(std::size_t programIndex);
std::size_t ProgramIndex(std::size_t bank, int slot);

// What becomes of a channel whose program item is gone from its bank.
enum class Orphans {
  Disable,  // the channel is disabled
  Keep,     // it stays on its slot and plays what comes there
};

struct Repointing {
  int channels = 0;  // channels put on another slot
  int disabled = 0;  // channels disabled
  int kept = 0;      // channels left on a slot whose program went
  bool Any() const { return channels + disabled + kept > 0; }
};

// Re-points the mix at mixIndex after the program list changed. moved[i] is where
// program item i of the list before now is (-1: removed, or where the item that stands
// in for it now is). A channel whose item is now in another bank, or gone, is an orphan.
// Slots that named no item before are left alone.
Repointing Repoint(std::uint8_t* mix, std::size_t mixIndex, const std::vector<std::ptrdiff_t>& moved,
                   Orphans orphans);

// The user references of a mix as they are to be sent, when the program items in
// sent (positions in the list) go to slots 0, 1, ... in that order: a channel whose
// item is sent is put on the slot it goes to; the others keep their slot. Returns
// the channels that keep a slot whose item is not sent.
std::vector<UserChannel> RepointForSend(std::uint8_t* mix, std::size_t mixIndex,
                                        const std::vector<int>& sent);

// A song set-up as one bank file: the mixes at the positions given (all of one bank),
// each at its slot, and every user program item they play, at its slot, with its
// effect. Sending the file puts the set-up in the instrument's memory as it is in the
// library. False, with *why, when no mix is given, one is missing or they are of
// different banks.
bool WriteMixesWithPrograms(const BankContents& library, const std::vector<int>& mixes,
                            std::vector<std::uint8_t>* file, std::string* why);

// A bank file's mix re-pointed after the file was appended to the library. numbers
// holds the dump number of each program item of the mix's bank in the file, in the
// order the items come; item k of them now sits at program position first + k of the
// library, and the mix at mixIndex. A channel on number n is put on the slot of n's
// item in the mix's bank; one on a number the file does not hold is left alone. The
// channels whose item landed outside the mix's bank stay on their slot and are counted
// in kept: they now play whatever the library holds there.
// What a load tells of it: "2 channels of 1 mix follow their programs to the slots they
// landed on; 3 channels of 2 mixes now play other programs (theirs landed outside the
// mix's bank)"; empty when nothing was changed or kept.
std::string LoadedMixesText(const Repointing& r, int mixes);
Repointing RepointLoadedMix(std::uint8_t* mix, std::size_t mixIndex, const std::vector<int>& numbers,
                            std::size_t first);

}  // namespace qs
