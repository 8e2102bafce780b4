#pragma once
#include <string>

namespace qs {

// The text shown for MIDI note n (0..127): pitch name then octave, "C (-2)" .. "G (8)".
std::string NoteLabel(int note);

}  // namespace qs
