/*
 * Formats a MIDI note as pitch name and octave: 60 gives 60 / 12 - 2 = 3, hence "C (3)".
 */
#include "data/NoteLabel.h"

#include <cstdio>

namespace qs {

std::string NoteLabel(int note) {
  static const char* const kNames[12] = {"C ", "C#", "D ", "Eb", "E ", "F ",
                                         "F#", "G ", "G#", "A ", "Bb", "B "};
  char buf[16];
  std::snprintf(buf, sizeof buf, "%s(%d)", kNames[((note % 12) + 12) % 12], note / 12 - 2);
  return buf;
}

}  // namespace qs
