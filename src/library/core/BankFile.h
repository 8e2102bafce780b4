#pragma once
// Bank files: concatenated QS dump messages (programs, effects, mixes, global sets)
// with nothing between them. The reader finds each message by its F0 .. F7 framing
// and keeps the record dumps it knows; the writer emits the standard layout.
// Standard library only.
#include <cstddef>
#include <cstdint>
#include <optional>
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

// What a read had to leave out, by reason. Each count is of whole messages except
// strayBytes.
struct BankSkips {
  int cutShort = 0;   // another status byte (a high bit) came before the message's F7
  int cutByEnd = 0;   // the file ended inside the message
  int foreign = 0;    // a SysEx message that is not from a QS
  int unknown = 0;    // a QS message that holds no record the library keeps, or of a
                      // record dump's kind but not of its length
  std::size_t strayBytes = 0;  // bytes outside any message
  int Messages() const { return cutShort + cutByEnd + foreign + unknown; }
  bool Any() const { return Messages() > 0 || strayBytes > 0; }
};

struct BankRead {
  std::vector<BankMessage> messages;
  BankSkips skipped;
};

// Every whole record dump of data. A message cut short, of the wrong length or of an
// unknown opcode is skipped whole, and so is every byte outside a message; the
// message after it is still read. The second form also counts what it skipped.
std::vector<BankMessage> ReadBankFile(const std::uint8_t* data, std::size_t size);
BankRead ReadBankFileCounted(const std::uint8_t* data, std::size_t size);

// One line that says what was skipped and why, e.g. "2 messages skipped (1 cut short,
// 1 not from a QS)"; empty when nothing was.
std::string SkipsText(const BankSkips& skipped);

// What a load of path that read records records tells: "No QS record could be read
// from PATH: ..." when nothing was read but something skipped, "N record(s) read from
// PATH; ..." when messages were skipped, else nothing (an empty text). Bytes between
// whole messages lose nothing and are told only when nothing could be read.
std::string SkippedReport(const std::string& path, int records, const BankSkips& skipped);

// A program item as the dumps of a file make it: either record may be missing.
struct BankItem {
  std::optional<std::vector<std::uint8_t>> program;  // 350 bytes
  std::optional<std::vector<std::uint8_t>> effect;   // 65 bytes
};
struct BankLists {
  std::vector<BankItem> programs;
  std::vector<std::vector<std::uint8_t>> mixes;
  std::vector<std::vector<std::uint8_t>> globals;
};

// The items that the dumps of a file make, in order. Program and effect dumps are
// joined by their number: dumps with the same number in one bank make one item. A
// program dump whose number already has a program in the current bank (or an effect
// dump whose number already has an effect) starts a new bank. Each bank's items come
// in number order, the banks in file order. Mixes and global sets are kept in file
// order. Every record keeps its bytes.
BankLists ArrangeBank(std::vector<BankMessage> messages);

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
  // One bank: the first 128 program items, the first 100 mixes, the first global set.
  Standard,
  // Every item, bank after bank: bank k holds program items 128k.., mixes 100k.. and
  // global set k, each bank laid out as a standard one.
  All,
};

// The number of banks a whole library takes (0 for an empty one).
std::size_t BankCount(const BankContents& contents);

// Within a bank: program dumps numbered by position in the bank, then effect dumps,
// then mix dumps, then the global dump (number 0). An item without a program (effect)
// writes no program (effect) dump. So that ArrangeBank finds where a bank after the
// first begins, its first dump is one whose number the bank before it used for the
// same kind of record, where there is one.
std::vector<std::uint8_t> WriteBankFile(const BankContents& contents, BankLayout layout);

// One name per line, each ended by a line feed; an empty list gives an empty text.
std::string WriteNameList(const std::vector<std::string>& names);

}  // namespace qs
