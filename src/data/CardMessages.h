#pragma once
// The messages that read and write the Flash card in the QS's PCMCIA slot: sector
// erase, block write (also the QS's answer to a block request), block request, ACK
// and NACK with its error codes, and the reader of them all. Standard library only.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "data/SysExCatalogue.h"

namespace qs {

// A card holds at most 64 sectors of 128 blocks of 1,024 bytes (8 MiB).
inline constexpr int kCardMaxSectors = 64;
inline constexpr int kCardBlocksPerSector = 128;
inline constexpr std::size_t kCardBlockSize = 1024;
inline constexpr std::size_t kCardSectorSize = kCardBlocksPerSector * kCardBlockSize;
inline constexpr std::size_t kCardMaxSize = kCardMaxSectors * kCardSectorSize;
inline constexpr std::uint8_t kCardErased = 0xFF;

// Message sizes: a block goes packed as a program dump is, 1,024 bytes as 1,171.
inline constexpr std::size_t kCardPackedBlock = PackedSize(kCardBlockSize);    // 1171
inline constexpr std::size_t kCardBlockMessageSize = 8 + 1 + kCardPackedBlock + 1;  // 1181
inline constexpr std::size_t kCardEraseSize = 8;
inline constexpr std::size_t kCardRequestSize = 9;
inline constexpr std::size_t kCardAckSize = 7;
inline constexpr std::size_t kCardNackSize = 8;
// Where a block message's packed bytes and checksum sit.
inline constexpr std::size_t kCardBlockIndex = 7;
inline constexpr std::size_t kCardDataIndex = 8;
inline constexpr std::size_t kCardChecksumIndex = kCardDataIndex + kCardPackedBlock;  // 1179

using CardBlock = std::array<std::uint8_t, kCardBlockSize>;

// The checksum of a block message: the sum, modulo 128, of the n bytes it covers
// (sector, block and the 1,171 packed bytes). The maker's description names a 7-bit
// checksum without its form; should an instrument disagree, this is the one place to
// change.
std::uint8_t CardChecksum(const std::uint8_t* bytes, std::size_t n);

SysExMessage BuildCardErase(std::uint8_t sector);
SysExMessage BuildCardBlock(std::uint8_t sector, std::uint8_t block, const std::uint8_t* data);
SysExMessage BuildCardBlockRequest(std::uint8_t sector, std::uint8_t block);
SysExMessage BuildCardAck();
SysExMessage BuildCardNack(std::uint8_t error);

// The NACK error codes.
enum class CardError : std::uint8_t {
  kNoCard = 0,         // no card, or not a Flash card
  kWriteProtected = 1,
  kEraseFailed = 2,    // the Flash chip timed out
  kChecksum = 3,       // the sender should send the block again
  kNotErased = 4,      // programming failed, usually on a block not erased first
};
inline constexpr int kCardErrorCount = 5;
// "no card", "write protected", ...; and what it means to a musician, with what to do.
const char* CardErrorName(std::uint8_t error);
std::string CardErrorSentence(std::uint8_t error);

enum class CardMessageKind { kNone, kErase, kBlock, kBlockRequest, kAck, kNack };

// One card message as read off the wire.
struct CardMessage {
  CardMessageKind kind = CardMessageKind::kNone;
  std::uint8_t sector = 0;  // erase, block, block request
  std::uint8_t block = 0;   // block, block request
  std::uint8_t error = 0;   // NACK
  bool checksumOk = false;  // block: the checksum matches its bytes
  CardBlock data{};         // block: the 1,024 bytes unpacked
};

// Reads a whole message (F0 .. F7, len bytes). kNone for anything that is not a card
// message of the right length with 7-bit bytes and a sector and block in range; a
// block whose checksum does not match is read, with checksumOk false.
CardMessage ParseCardMessage(const std::uint8_t* msg, std::size_t len);

// True for every message of the card's opcodes, well formed or not.
bool IsCardOpcode(std::uint8_t opcode);

// A card size as a person writes it: "2M", "512K" (binary units), or bytes. It must
// be whole sectors (128 KiB) and at most 8 MiB; nullopt otherwise.
std::optional<std::size_t> ParseCardSize(const std::string& text);
// "2 MB", "640 KB": the size in the units the card makers use (binary).
std::string CardSizeText(std::size_t bytes);

}  // namespace qs
