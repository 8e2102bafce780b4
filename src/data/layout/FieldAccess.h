#pragma once
// Reading and writing a record through its layout rows, and the conversions between
// a stored value and the value an editor shows. Views and windows go through these
// functions; none of them writes a shift or a bit position of its own.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/layout/Field.h"

namespace qs {

struct Range {
  int min;
  int max;
};
// The values an editor may store through the row: its own range, the labels of a
// list, 0..1 for a switch, 0..127 for a note.
Range RangeOf(const Field& f);

// The stored value of the row's triple (for a split time, its tens part). Fields wider
// than 8 bits (names, untouched ranges) read up to 32 bits.
unsigned Read(const std::uint8_t* block, const Field& f);
// Writes the low bits of stored into the row's triple; nothing else changes.
void Write(std::uint8_t* block, const Field& f, unsigned stored);

// Stored value -> shown value: offsets, two's complement, the horn, gated decay (the
// knob value), and the overflow rule of lists and offset menus. A sentinel is returned
// as stored; ask IsSentinel first.
int ToDisplay(const Field& f, unsigned stored);
// Shown value -> stored value, clamped to the row's range first. A gated decay is
// stored ungated; use GatedDecayToStored for the other case.
unsigned ToStored(const Field& f, int value);

// Read and convert; a split time combines its two parts (10 * tens + units).
int GetDisplay(const std::uint8_t* block, const Field& f);
// Clamp, convert and write; a split time writes both parts.
void SetDisplay(std::uint8_t* block, const Field& f, int value);

bool IsSentinel(const Field& f, unsigned stored);
bool IsSentinelSet(const std::uint8_t* block, const Field& f);
// Stores the row's sentinel ("Prog", "Hold", "OFF").
void SetSentinel(std::uint8_t* block, const Field& f);

// Gated drum decay: stored 100..119 is gated with decay (stored - 100) * 5. A stored
// 120..127 reads as gated too, its decay shown at the top of the knob.
bool IsGated(unsigned stored);
unsigned GatedDecayToStored(int decay, bool gated);
// The "Gated" box toggled: converts the stored decay, keeping the knob's decay; an
// ungated 120..127 becomes 99 so that it stays a decay.
unsigned ToggleGated(unsigned stored, bool gated);

// Keyboard mode and MIDI program select: 0 and 1 are the first two choices, c + 1
// the third with MIDI channel c = 1..16.
int ChannelChoice(unsigned stored);          // 0, 1 or 2
int ChannelOfChoice(unsigned stored);        // 1.. for choice 2, else 0
unsigned ChannelToStored(int channel);       // clamps to 1..16, returns channel + 1

// The field's value as the instrument shows it: a list label, a note label, "Off" or
// "On", a sentinel's label ("Prog", "Hold", "OFF"), a number with the row's shown
// offset, signed where its range goes below zero ("-99".."+99"), and its unit
// ("450 ms"); a split time as its time, "Gated n", a name. Every text that shows a
// value (knob readouts and tooltips, undo step names, `tonaric-cli show`) comes
// from here.
std::string DisplayText(const std::uint8_t* block, const Field& f);
// The same for a value as the editor holds it (ToDisplay's value: a knob's value, a
// split time, a sentinel).
std::string DisplayText(const Field& f, int value);
// A number of the row's range (as the editor holds it) as the instrument shows it.
std::string NumberText(const Field& f, int value);
// The stored value as text: the number; "tens,units" for a split time; the quoted
// name for a name.
std::string StoredText(const std::uint8_t* block, const Field& f);

// The items of the menu that edits the row, in stored-value order: a list's labels, the
// 128 note labels, or the numbers of an offset or plain range ("-2".."2").
std::vector<std::string> MenuLabels(const Field& f);

// Rows by the control that edits them (code or altCode) and the instance it names.
const Field* FindByCode(const Layout& layout, FourCC code, int index = -1);
std::vector<const Field*> FindAllByCode(const Layout& layout, FourCC code);
const Field* FindByName(const Layout& layout, std::string_view section, std::string_view name);
// The rows of one section, in table order.
std::vector<const Field*> Section(const Layout& layout, std::string_view section);

// A type-dependent row is in use only while the "Type" row of its section holds one
// of its types (a stored type beyond the list counts as entry 0).
bool InUse(const std::uint8_t* block, const Layout& layout, const Field& f);

}  // namespace qs
