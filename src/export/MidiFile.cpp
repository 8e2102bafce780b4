/*
 * Builds the bytes of a one-track MIDI file in memory. The track is assembled first, because the
 * chunk header in front of it states its length. Event times are written as differences from the
 * event before, so the messages are taken in the order given. The timing methods share one rounded
 * quarter-note length, which keeps computed ticks in step with the tempo stored in the file.
 */
#include "export/MidiFile.h"

#include <algorithm>
#include <cmath>

namespace qs {

namespace {

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(v >> shift));
}

// A variable-length quantity: seven bits a byte, most significant first, every byte
// but the last with its top bit set.
void PutVarLen(std::vector<std::uint8_t>& out, std::uint64_t v) {
  // Ten groups of seven bits hold any 64-bit value. They are filled lowest first and written
  // backwards: 200 gives 0x48, 0x01 and goes out as 0x81 0x48.
  std::uint8_t bytes[10];
  int n = 0;
  do {
    bytes[n++] = std::uint8_t(v & 0x7F);
    v >>= 7;
  } while (v != 0);
  while (n > 1) out.push_back(std::uint8_t(bytes[--n] | 0x80));
  out.push_back(bytes[0]);
}

}  // namespace

std::int64_t MidiFileTiming::MicrosPerQuarter() const {
  const double b = std::clamp(bpm, kMinBpm, kMaxBpm);
  return std::min<std::int64_t>(std::llround(60e6 / b), 0xFFFFFF);
}

std::int64_t MidiFileTiming::TicksCovering(std::int64_t micros) const {
  if (micros <= 0) return 0;
  const std::int64_t q = MicrosPerQuarter();
  // Rounds up: at 120 bpm and 480 ticks, 1000 microseconds take 1 tick and 1042 take 2.
  return (micros * division + q - 1) / q;
}

double MidiFileTiming::MicrosOf(std::int64_t ticks) const {
  return double(ticks) * double(MicrosPerQuarter()) / double(division);
}

std::vector<std::uint8_t> WriteMidiFile(const std::vector<TimedSysEx>& messages,
                                        std::int64_t endTick, const MidiFileTiming& timing,
                                        const std::string& trackName) {
  std::vector<std::uint8_t> track;
  PutVarLen(track, 0);
  track.insert(track.end(), {0xFF, 0x03});
  PutVarLen(track, trackName.size());
  track.insert(track.end(), trackName.begin(), trackName.end());

  const std::int64_t q = timing.MicrosPerQuarter();
  PutVarLen(track, 0);
  track.insert(track.end(), {0xFF, 0x51, 0x03, std::uint8_t(q >> 16), std::uint8_t(q >> 8),
                             std::uint8_t(q)});

  std::int64_t at = 0;
  for (const TimedSysEx& m : messages) {
    if (m.bytes.size() < 2 || m.bytes.front() != 0xF0) continue;
    // A tick earlier than the last one gets a zero delta, since the unsigned conversion would turn
    // a negative difference into a huge one.
    PutVarLen(track, std::uint64_t(std::max<std::int64_t>(m.tick - at, 0)));
    at = std::max(at, m.tick);
    // F0, then the length of what follows it (up to and with the F7), then those bytes.
    track.push_back(0xF0);
    PutVarLen(track, m.bytes.size() - 1);
    track.insert(track.end(), m.bytes.begin() + 1, m.bytes.end());
  }
  PutVarLen(track, std::uint64_t(std::max<std::int64_t>(endTick - at, 0)));
  track.insert(track.end(), {0xFF, 0x2F, 0x00});

  std::vector<std::uint8_t> file = {'M', 'T', 'h', 'd'};
  Put32(file, 6);
  file.insert(file.end(), {0x00, 0x00, 0x00, 0x01, std::uint8_t(timing.division >> 8),
                           std::uint8_t(timing.division)});
  file.insert(file.end(), {'M', 'T', 'r', 'k'});
  Put32(file, std::uint32_t(track.size()));
  file.insert(file.end(), track.begin(), track.end());
  return file;
}

}  // namespace qs
