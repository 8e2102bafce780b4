#pragma once
// Writing bank files: the standard layout of one bank, a whole library bank after
// bank, or one file per bank; and whether a whole library loads back as it was.
// Standard library only.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qs {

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

// Which records a library holds, without their bytes: what the layout of its file
// depends on. A program item holds a program, an effect or both; a mix or global slot
// that is false writes nothing.
struct BankShape {
  struct Item {
    bool program = false, effect = false;
  };
  std::vector<Item> programs;
  std::vector<bool> mixes, globals;
};
BankShape ShapeOf(const BankContents& contents);

enum class BankLayout {
  // One bank: the first 128 program items, the first 100 mixes, the first global set.
  Standard,
  // Every item, bank after bank: bank k holds program items 128k.., mixes 100k.. and
  // global set k, each bank laid out as a standard one.
  All,
};

// The number of banks a whole library takes (0 for an empty one).
std::size_t BankCount(const BankContents& contents);
std::size_t BankCount(const BankShape& shape);

// One dump of a file to write: the kind of record (0x00, 0x06, 0x0E, 0x0A), the number
// byte, and the position of its record in its list.
struct PlannedDump {
  std::uint8_t opcode;
  std::uint8_t number;
  std::size_t index;
};
// The dumps a file of the layout holds, in order, as WriteBankFile writes them; and
// those of bank number bank alone, as a standard bank file of its own.
std::vector<PlannedDump> PlanBankFile(const BankShape& shape, BankLayout layout);
std::vector<PlannedDump> PlanBank(const BankShape& shape, std::size_t bank);
// The size of the dump a planned opcode makes.
std::size_t BankDumpSize(std::uint8_t opcode);

// Within a bank: program dumps numbered by position in the bank, then effect dumps,
// then mix dumps, then the global dump (number 0). An item without a program (effect)
// writes no program (effect) dump. So that ArrangeBank finds where a bank after the
// first begins, its first dump is one whose number the bank before it used for the
// same kind of record, where there is one.
std::vector<std::uint8_t> WriteBankFile(const BankContents& contents, BankLayout layout);
// Bank number bank alone, as a standard bank file of its own.
std::vector<std::uint8_t> WriteOneBank(const BankContents& contents, std::size_t bank);

// A program item that a whole-library file (BankLayout::All) does not load back as
// itself: a later bank that cannot be told from the one before (it has no record of
// a kind and number the bank before has) is read into that bank. becomes is the item
// that holds its records after the load; merged when that item holds records of
// another item too. A file per bank always loads back the same items.
struct LoadBackChange {
  std::size_t item;
  std::size_t becomes;
  bool merged;
};
std::vector<LoadBackChange> LoadBackChanges(const BankShape& shape);

// "program item 128 would load back merged into item 0; program item 129 would load
// back as item 128" (the first few named, the rest counted); empty when there is none.
std::string LoadBackText(const std::vector<LoadBackChange>& changes);
// The file of bank k (from 0) of a library saved one file per bank: NAME-1.syx,
// NAME-2.syx, ... beside path, NAME being path without its ".syx".
std::string BankFilePath(const std::string& path, std::size_t bank);

// One name per line, each ended by a line feed; an empty list gives an empty text.
std::string WriteNameList(const std::vector<std::string>& names);

}  // namespace qs
