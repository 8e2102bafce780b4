#pragma once
// Bank files: concatenated QS dump messages (programs, effects, mixes, global sets)
// with nothing between them. The reader finds each message by its F0 .. F7 framing
// and keeps the record dumps it knows; the writer emits the standard layout.
// Standard library only.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qs {

// One record dump found in a file, in file order. opcode is 0x00 (program), 0x06
// (effect), 0x0A (global set) or 0x0E (mix); record holds the unpacked bytes.
struct BankMessage {
  std::uint8_t opcode;
  std::uint8_t number;
  std::vector<std::uint8_t> record;
};

// Every whole record dump of data. A message cut short, of the wrong length or of an
// unknown opcode is skipped whole, and so is every byte outside a message; the
// message after it is still read.
std::vector<BankMessage> ReadBankFile(const std::uint8_t* data, std::size_t size);

// What the writer needs of the library: the records of each list, in list order.
// A program item may lack either record (nullptr).
struct BankProgramSlot {
  const std::uint8_t* program = nullptr;  // 350 bytes
  const std::uint8_t* effect = nullptr;   // 65 bytes
};
struct BankContents {
  std::vector<BankProgramSlot> programs;
  std::vector<const std::uint8_t*> mixes;    // 138 bytes each
  std::vector<const std::uint8_t*> globals;  // 20 bytes each
};

enum class BankLayout {
  // The first 128 program items, the first 100 mixes, the first global set.
  Standard,
  // Every item; a global dump for each global set, numbered by its position.
  All,
};

// Program dumps numbered by list position, then effect dumps, then mix dumps, then
// global dumps. An item without a program (effect) writes no program (effect) dump.
std::vector<std::uint8_t> WriteBankFile(const BankContents& contents, BankLayout layout);

// One name per line, each ended by a line feed; an empty list gives an empty text.
std::string WriteNameList(const std::vector<std::string>& names);

}  // namespace qs
