#pragma once
// The Flash card in the virtual QS's slot: its bytes, its write-protect switch, and
// how it answers the card messages as the instrument does (erase to 0xFF, program
// only erased blocks, addresses past the card's end landing on its lower sectors).
// Keeps a log of what it was asked to do, for tests and the tool's output.
// Standard library only.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "data/CardMessages.h"

namespace qs {

class VirtualCard {
 public:
  // The maker's typical times at the wire rate; pacing scales them.
  static constexpr std::chrono::microseconds kEraseTime{1'500'000};
  static constexpr std::chrono::microseconds kProgramTime{65'000};

  // No card: every card message is answered with NACK 0.
  bool Present() const { return !bytes_.empty(); }
  // A card of those bytes (whole sectors, at most 8 MiB); false, and no card, otherwise.
  bool Insert(std::vector<std::uint8_t> bytes);
  // A new card of that size, every byte erased.
  bool InsertBlank(std::size_t size);
  void Remove() { bytes_.clear(); }
  std::size_t Size() const { return bytes_.size(); }
  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
  std::vector<std::uint8_t>& Bytes() { return bytes_; }
  bool writeProtected = false;

  // A card as the virtual-qs tool's --card names it: the bytes of an image file, or,
  // when no file has that name, a blank card of that size ("2M"). False, with the
  // reason in *error, when it is neither. *fromFile (when given) tells which it was.
  bool InsertFromOption(const std::string& imageOrSize, std::string* error,
                        bool* fromFile = nullptr);

  // Where that block lies on the card: the address wraps at the card's size, as the
  // address lines above its chips are not decoded.
  std::size_t Offset(int sector, int block) const;

  // The answer to one card message and how long the card is busy before it can send
  // it (erasing, programming), at the wire rate. nullopt when the message is none the
  // card answers (a malformed one, or an ACK or NACK sent to it).
  struct Answer {
    SysExMessage reply;
    std::chrono::microseconds busy{0};
  };
  // damaged: the block write arrived with a bad checksum whatever its bytes say (a
  // fault injected on the line).
  std::optional<Answer> Respond(const CardMessage& message, bool damaged = false);

  // What the card was asked to do: sectors erased, blocks programmed, in order.
  struct BlockAddress {
    int sector;
    int block;
    bool operator<(const BlockAddress& o) const {
      return sector != o.sector ? sector < o.sector : block < o.block;
    }
    bool operator==(const BlockAddress&) const = default;
  };
  std::vector<int> erases;
  std::vector<BlockAddress> writes;
  std::vector<BlockAddress> reads;
  // Blocks whose programming goes wrong without the card noticing (a worn chip): the
  // first byte is stored inverted, and the write is acknowledged all the same.
  std::set<BlockAddress> corruptOnWrite;

 private:
  std::vector<std::uint8_t> bytes_;
};

}  // namespace qs
