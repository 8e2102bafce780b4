#pragma once
// Bank files: concatenated QS dump messages (programs, effects, mixes, global sets)
// with nothing between them. The reader finds each message by its F0 .. F7 framing
// and keeps the record dumps it knows; the writer emits the standard layout.
// Standard library only.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "library/core/BankWrite.h"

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
  int oldMixes = 0;  // old-format mix dumps (opcode 0x04), read as current mixes
};

// A whole record dump where it lies in a file: opcode 0x00, 0x06, 0x0A, 0x0E, or
// 0x04 for an old-format mix; its number and its packed payload.
struct DumpView {
  std::uint8_t opcode;
  std::uint8_t number;
  const std::uint8_t* payload;
  std::size_t packedSize;
  // The kind of record the library makes of it: 0x0E for an old-format mix.
  std::uint8_t RecordOpcode() const;
  // Its record, unpacked (an old-format mix converted to the current layout).
  std::vector<std::uint8_t> Record() const;
};

// Calls visit for every whole record dump of data, in file order, skipping and
// counting as ReadBankFileCounted does, without unpacking anything.
BankSkips ScanBankFile(const std::uint8_t* data, std::size_t size,
                       const std::function<void(const DumpView&)>& visit);

// Every whole record dump of data. A message cut short, of the wrong length or of an
// unknown opcode is skipped whole, and so is every byte outside a message; the
// message after it is still read. The second form also counts what it skipped.
std::vector<BankMessage> ReadBankFile(const std::uint8_t* data, std::size_t size);
BankRead ReadBankFileCounted(const std::uint8_t* data, std::size_t size);

// Up to this many bytes outside any message (a line end or two) are not told: more
// are most likely a message whose start was damaged.
inline constexpr std::size_t kFewStrayBytes = 4;

// One line that says what was skipped and why, e.g. "2 messages skipped (1 cut short,
// 1 not from a QS); 407 bytes that are not a whole message (a message whose start is
// damaged?)"; stray bytes are told when more than fewStray. Empty when nothing is told.
std::string SkipsText(const BankSkips& skipped, std::size_t fewStray = kFewStrayBytes);

// What a load of path that read records records (oldMixes of them converted) tells:
// "No QS records in PATH" when it holds nothing at all, "No QS record could be read
// from PATH: ..." when nothing was read but something skipped, "N record(s) read from
// PATH; ..." with what was skipped and converted, else nothing (an empty text).
// more, when not empty, is told after them (e.g. what became of the file's mixes).
std::string SkippedReport(const std::string& path, int records, const BankSkips& skipped,
                          int oldMixes = 0, const std::string& more = {});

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

// The same arrangement by message index: for a list of (opcode, number) in file order
// (opcodes as RecordOpcode gives them), which messages make each item, each mix and
// each global set. -1 where an item lacks that record.
struct BankKey {
  std::uint8_t opcode;
  std::uint8_t number;
};
struct BankOrder {
  struct Item {
    std::ptrdiff_t program = -1, effect = -1;
  };
  std::vector<Item> programs;
  std::vector<std::size_t> mixes, globals;
};
BankOrder ArrangeOrder(const std::vector<BankKey>& keys);

}  // namespace qs
