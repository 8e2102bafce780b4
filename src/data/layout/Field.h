#pragma once
// One row of a record layout: where a field sits, what values it takes, how it is
// shown and which control edits it. The layout tables of the program, effect, mix
// and global records are arrays of these rows; every bit position of a record is
// written there and nowhere else.
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>

#include "data/Constante.h"

namespace qs {

// (byte, bit, width) as GetValeur and SetValeur take it, relative to the start of the
// block the row belongs to. Width is 1..8 except for names and untouched ranges.
struct Bits {
  std::uint8_t byte = 0;
  std::uint8_t bit = 0;
  std::uint8_t width = 0;
  constexpr unsigned first() const { return 8u * byte + bit; }
  constexpr unsigned end() const { return first() + width; }  // one past the last bit
};

using Labels = std::span<const char* const>;

enum class Encoding : std::uint8_t {
  Number,      // the stored value is the value (knobs, text fields)
  Switch,      // 0 off, 1 on
  List,        // the stored value is the position of a label
  Note,        // a MIDI note number, shown as a note label
  Offset,      // shown as stored - offset ("-2".."2", "-12".."12")
  Signed,      // two's complement in the field's width
  Horn,        // -6..6 in 7 bits: stored 122..127 reads as stored - 128
  SplitTime,   // tens in `at`, units in `units`: t = 10 * tens + units
  GatedDecay,  // 0..99 plain decay; 100..119 gated, decay (stored - 100) * 5
  Channel,     // labels[0], labels[1], then labels[2] with MIDI channel stored - 1
  Name,        // ten 7-bit characters, through the LireNom/EcrireNom functions
  Untouched,   // not edited: passes through unchanged
};

// How a stored value beyond the last label (or above the top of an offset range) is
// shown. It is never rewritten until the user picks a value.
enum class Overflow : std::uint8_t { Number, First, Last };

// Where the instrument edits a field directly, one parameter at a time: the function,
// page and pot of its parameter-edit message, and for effect rows the send (effect
// bus). function < 0: the field has no such address and goes only in a whole dump.
// The value sent is stored + offset; it is limited to stored 0..limit. Fields stored
// in two's complement (the global pitch and transpose) send the signed value as
// stored, and offset..limit is then its signed range.
struct EditAddress {
  std::int8_t function = -1;
  std::uint8_t page = 0;
  std::uint8_t pot = 0;
  std::int8_t send = -1;
  std::int16_t offset = 0;
  std::int16_t limit = 0;
  constexpr bool Valid() const { return function >= 0; }
  constexpr bool operator==(const EditAddress&) const = default;
};

struct Field {
  const char* section = "";
  const char* name = "";
  Bits at{};
  Encoding encoding = Encoding::Number;
  // Range of the value as the editor shows it (after offset, sign, split or gating).
  std::int16_t min = 0;
  std::int16_t max = 0;
  Labels labels{};
  FourCC code = 0;      // the control that edits the field
  FourCC altCode = 0;   // a second control of the same field ("Prog" box, "Gated")
  std::uint8_t index = 0;  // the instance a message names ("numero", k of a table)
  // A stored value with a meaning of its own ("Prog", "Hold", "OFF"); -1 for none.
  std::int16_t sentinel = -1;
  const char* sentinelLabel = nullptr;
  Overflow overflow = Overflow::Number;
  std::int8_t offset = 0;  // Offset encoding
  Bits units{};            // SplitTime encoding
  // Type-dependent fields: bit t set means the field is in use while the Type field
  // of its section holds t. 0: always in use. Fields with disjoint masks may share bits.
  std::uint16_t typeMask = 0;
  // The message field that carries the value: an effect block control's tag
  // ("delay_l"), or the field of an envelope, LFO or route message ("ADSR Delay"). None
  // for the effects' Shape rows, edited by the "sine" (0) and "square" (1) radios.
  const char* tag = nullptr;
  EditAddress edit{};
  EditAddress unitsEdit{};  // SplitTime encoding: the address of the units part
  // How the instrument shows a number: the editor's value plus shownOffset, with a sign
  // when the shown range reaches below zero, then the unit. The layouts take
  // shownOffset from the edit address (stored + offset is the instrument's value).
  std::int16_t shownOffset = 0;
  const char* unit = nullptr;
};

// A layout: the rows of one block kind, and the block's size in bytes.
struct Layout {
  const char* name;
  std::span<const Field> fields;
  std::size_t size;
};

// A row of an address table: the address of the field at these bits.
struct AddressAt {
  Bits at;
  EditAddress edit;
};

// An effect row's address: under one configuration (-1: all) and, for a field of a
// block with a type, while the type is one of types (bit t for type t; 0: any).
struct EffectAddressAt {
  Bits at;
  EditAddress edit;
  std::int8_t configuration;
  std::uint16_t types;
};

constexpr bool SameBits(Bits a, Bits b) {
  return a.byte == b.byte && a.bit == b.bit && a.width == b.width;
}

// A plain number the instrument shows as stored + offset (an amount of 0..198 reads
// -99..+99) takes that offset as its shown offset.
constexpr Field WithShownOffset(Field f) {
  if (f.encoding == Encoding::Number && f.shownOffset == 0) f.shownOffset = f.edit.offset;
  return f;
}

// The row with the address of its bits from the table filled in; names and untouched
// ranges get none.
constexpr Field WithEditAddress(Field f, std::span<const AddressAt> table) {
  if (f.encoding == Encoding::Untouched || f.encoding == Encoding::Name) return f;
  for (const AddressAt& a : table)
    if (SameBits(f.at, a.at)) f.edit = a.edit;
  return WithShownOffset(f);
}

template <std::size_t N>
constexpr std::array<Field, N> WithEditAddresses(const std::array<Field, N>& rows,
                                                 std::span<const AddressAt> table) {
  std::array<Field, N> out{};
  for (std::size_t i = 0; i < N; ++i) out[i] = WithEditAddress(rows[i], table);
  return out;
}
template <std::size_t N>
constexpr std::array<Field, N> WithEditAddresses(const Field (&rows)[N],
                                                 std::span<const AddressAt> table) {
  std::array<Field, N> out{};
  for (std::size_t i = 0; i < N; ++i) out[i] = WithEditAddress(rows[i], table);
  return out;
}

constexpr std::uint16_t Types(std::initializer_list<int> types) {
  std::uint16_t m = 0;
  for (int t : types) m = std::uint16_t(m | (1u << t));
  return m;
}

}  // namespace qs
