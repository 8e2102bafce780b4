#pragma once
// Standard MIDI Files of one track (type 0) that hold SysEx messages at chosen
// times, for sequencers to play. Standard library only.
#include <cstdint>
#include <string>
#include <vector>

namespace qs {

// A whole SysEx message (F0 .. F7) and the tick at which it is played.
struct TimedSysEx {
  std::int64_t tick = 0;
  std::vector<std::uint8_t> bytes;
};

struct MidiFileTiming {
  double bpm = 120.0;  // the file's one tempo
  int division = 480;  // ticks per quarter note
  // Microseconds per quarter note as the file states it (a whole number).
  std::int64_t MicrosPerQuarter() const;
  // The fewest ticks that last at least micros at this tempo.
  std::int64_t TicksCovering(std::int64_t micros) const;
  // How long ticks last at this tempo.
  double MicrosOf(std::int64_t ticks) const;
};

// Tempo range a file may state: a quarter note of at most 2^24 - 1 microseconds.
inline constexpr double kMinBpm = 4.0;
inline constexpr double kMaxBpm = 1000.0;

// A type-0 file: the track name, the tempo, the messages in tick order (ticks must not
// decrease) and the end of the track at endTick (at least the last message's tick).
std::vector<std::uint8_t> WriteMidiFile(const std::vector<TimedSysEx>& messages,
                                        std::int64_t endTick, const MidiFileTiming& timing,
                                        const std::string& trackName);

}  // namespace qs
