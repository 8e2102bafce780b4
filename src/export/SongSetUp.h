#pragma once
// A song set-up: the messages that bring the instrument to a song's mixes, and the
// MIDI file a sequencer plays before the song. In order: the instrument into Mix
// mode, every user program (and its effect) that the mixes' channels play, to its
// user slot; every mix to its user slot; the first mix again to the mix edit buffer,
// so that it plays at once. Each message is followed by at least its own time on a
// MIDI wire and a margin, so that a sequencer that plays the file never sends faster
// than the instrument takes in. Standard library only.
#include <cstdint>
#include <string>
#include <vector>

#include "data/SysExCatalogue.h"
#include "export/MidiFile.h"
#include "library/core/BankFile.h"

namespace qs {

struct SongSetUp {
  std::vector<SysExMessage> messages;
  std::vector<int> programs;  // the user program slots sent, in order
  std::vector<int> mixes;     // the mix slots sent, in order
  // User program slots that a mix plays but the library has no program for: the
  // instrument keeps what it holds there.
  std::vector<int> missingPrograms;
};

// The set-up of the given mixes of the first bank (list positions 0..99, which are
// their user slots), in the order given, each once. False, with *why, when a position
// is outside the bank's mixes or none is given.
bool PlanSongSetUp(const BankContents& bank, const std::vector<int>& mixes, SongSetUp* out,
                   std::string* why);

// The user program slots a mix record plays: its enabled channels set to the user
// bank, each slot once, in ascending order.
std::vector<int> UserProgramsOfMix(const std::uint8_t* mix);

struct SetUpTiming {
  MidiFileTiming file;
  long bitRate = 31250;   // the MIDI wire: ten bits a byte
  int marginMicros = 50000;  // after each message's own time on the wire
  // Microseconds a message of n bytes takes on the wire.
  std::int64_t WireMicros(std::size_t bytes) const;
};

// The messages at their ticks: the first at tick 0, each next one no sooner than the
// one before it has gone over the wire and the margin has passed; the track ends
// that long after the last.
std::vector<TimedSysEx> ScheduleSetUp(const SongSetUp& setUp, const SetUpTiming& timing,
                                      std::int64_t* endTick);
std::vector<std::uint8_t> WriteSongSetUpFile(const SongSetUp& setUp, const SetUpTiming& timing);

}  // namespace qs
