/*
 * Builds and parses the card's SysEx messages and puts its error codes and sizes into words. The
 * builders share one frame with header, opcode and end byte, and fill in 7-bit numbers; the parser
 * checks the frame, then the exact length and ranges for the opcode, before it names a kind. Both
 * sides take a block's checksum over the packed bytes, so the builder must pack before it sums.
 */
#include "data/CardMessages.h"

#include <algorithm>
#include <cstring>

#include "data/Codec.h"

namespace qs {

std::uint8_t CardChecksum(const std::uint8_t* bytes, std::size_t n) {
  unsigned sum = 0;
  for (std::size_t i = 0; i < n; ++i) sum += bytes[i];
  // Keeps the low seven bits so the result is a valid data byte: 0x7F + 0x02 is 129, which gives
  // 1.
  return std::uint8_t(sum & 0x7F);
}

namespace {

// The size must be the message's exact length, because the end byte goes into the last place.
// Bytes not set here stay 0 for the caller to fill.
SysExMessage Header(std::uint8_t opcode, std::size_t size) {
  SysExMessage m(size, 0);
  std::memcpy(m.data(), kHeader, kHeaderSize);
  m[kOpcodeIndex] = opcode;
  m.back() = kSysExEnd;
  return m;
}

struct ErrorRow {
  CardError code;
  const char* name;
  const char* sentence;
};
// Looked up by position, not by searching for the code, so the rows must stay in code order
// without gaps.
constexpr ErrorRow kErrors[kCardErrorCount] = {
    {CardError::kNoCard, "no card",
     "The QS finds no Flash card in its slot, or the card there is not a Flash card. Push "
     "the card fully into the slot (a ROM card cannot be written) and try again."},
    {CardError::kWriteProtected, "write protected",
     "The card is write-protected. Slide the write-protect switch on its edge to the other "
     "side and try again."},
    {CardError::kEraseFailed, "erase failed",
     "The card could not erase a sector: its Flash chips did not finish in time. The card "
     "may be worn out, or not a 5 V Flash card that the QS can program."},
    {CardError::kChecksum, "checksum mismatch",
     "A block reached the QS damaged (its checksum did not match), again after it was sent "
     "once more. Check the cable and the port, then try again."},
    {CardError::kNotErased, "programming failed",
     "The card could not store a block, usually because the block was not erased first. "
     "Restore again from the start, so that every sector is erased before it is written."},
};

}  // namespace

SysExMessage BuildCardErase(std::uint8_t sector) {
  SysExMessage m = Header(kOpCardErase, kCardEraseSize);
  // The mask only keeps the byte to seven bits. Sectors 64 to 127 pass here but ParseCardMessage
  // refuses them, so the caller must keep the range.
  m[kNumberIndex] = sector & 0x7F;
  return m;
}

// Reads 1,024 bytes from data, so the caller must supply a full block.
SysExMessage BuildCardBlock(std::uint8_t sector, std::uint8_t block, const std::uint8_t* data) {
  SysExMessage m = Header(kOpCardBlock, kCardBlockMessageSize);
  m[kNumberIndex] = sector & 0x7F;
  m[kCardBlockIndex] = block & 0x7F;
  QSDataToSysEx(data, m.data() + kCardDataIndex, kCardBlockSize);
  // Covers the sector, the block number and the packed data, 1,173 bytes in all, and stops just
  // before the checksum's own place.
  m[kCardChecksumIndex] = CardChecksum(m.data() + kNumberIndex, kCardChecksumIndex - kNumberIndex);
  return m;
}

SysExMessage BuildCardBlockRequest(std::uint8_t sector, std::uint8_t block) {
  SysExMessage m = Header(kOpCardBlockRequest, kCardRequestSize);
  m[kNumberIndex] = sector & 0x7F;
  m[kCardBlockIndex] = block & 0x7F;
  return m;
}

SysExMessage BuildCardAck() { return Header(kOpCardAck, kCardAckSize); }

SysExMessage BuildCardNack(std::uint8_t error) {
  SysExMessage m = Header(kOpCardNack, kCardNackSize);
  m[kNumberIndex] = error & 0x7F;
  return m;
}

const char* CardErrorName(std::uint8_t error) {
  return error < kCardErrorCount ? kErrors[error].name : "unknown error";
}

std::string CardErrorSentence(std::uint8_t error) {
  if (error < kCardErrorCount) return kErrors[error].sentence;
  // Codes from 5 up have no table row, so the number itself goes into the text.
  return "The QS refused the card command with an error this program does not know (" +
         std::to_string(error) + ").";
}

bool IsCardOpcode(std::uint8_t opcode) {
  // Relies on the card opcodes forming one unbroken run from erase to NACK; an opcode added
  // outside it would not be recognised.
  return opcode >= kOpCardErase && opcode <= kOpCardNack;
}

std::optional<std::size_t> ParseCardSize(const std::string& text) {
  std::size_t i = 0, value = 0;
  // Stops adding digits once the value passes the maximum, so a long number cannot overflow. For
  // "99999999" the last digit is left over, is taken as a unit and is refused.
  while (i < text.size() && text[i] >= '0' && text[i] <= '9' && value <= kCardMaxSize)
    value = value * 10 + std::size_t(text[i++] - '0');
  if (i == 0) return std::nullopt;
  std::string unit = text.substr(i);
  if (unit == "K" || unit == "k" || unit == "KB" || unit == "KiB") value *= 1024;
  else if (unit == "M" || unit == "m" || unit == "MB" || unit == "MiB") value *= 1024 * 1024;
  else if (!unit.empty()) return std::nullopt;
  // "512K" is 524,288 bytes, exactly 4 sectors, and passes; "100K" is 102,400, less than one
  // sector, and fails.
  if (value == 0 || value > kCardMaxSize || value % kCardSectorSize != 0) return std::nullopt;
  return value;
}

// Uses MB only for whole megabytes: 1,572,864 bytes come out as "1536 KB". Below that, a remainder
// under 1,024 bytes is dropped.
std::string CardSizeText(std::size_t bytes) {
  if (bytes >= 1024 * 1024 && bytes % (1024 * 1024) == 0)
    return std::to_string(bytes / (1024 * 1024)) + " MB";
  return std::to_string(bytes / 1024) + " KB";
}

CardMessage ParseCardMessage(const std::uint8_t* msg, std::size_t len) {
  CardMessage out;
  // The null and length tests must come first, since the comparisons after them read the header
  // and the last byte.
  if (msg == nullptr || len < kCardAckSize || std::memcmp(msg, kHeader, kHeaderSize) != 0 ||
      msg[len - 1] != kSysExEnd)
    return out;
  // Skips the first and last bytes, the frame's own, which have the high bit set; between them
  // only 7-bit data is allowed.
  for (std::size_t i = 1; i + 1 < len; ++i)
    if (msg[i] & 0x80) return out;
  const std::uint8_t opcode = msg[kOpcodeIndex];
  // These read places that shorter messages lack, so each case tests the exact length first and ||
  // stops before the call.
  auto sectorOk = [&] { return msg[kNumberIndex] < kCardMaxSectors; };
  auto blockOk = [&] { return msg[kCardBlockIndex] < kCardBlocksPerSector; };
  switch (opcode) {
    case kOpCardErase:
      if (len != kCardEraseSize || !sectorOk()) return out;
      out.sector = msg[kNumberIndex];
      out.kind = CardMessageKind::kErase;
      break;
    case kOpCardBlockRequest:
      if (len != kCardRequestSize || !sectorOk() || !blockOk()) return out;
      out.sector = msg[kNumberIndex];
      out.block = msg[kCardBlockIndex];
      out.kind = CardMessageKind::kBlockRequest;
      break;
    case kOpCardBlock:
      if (len != kCardBlockMessageSize || !sectorOk() || !blockOk()) return out;
      out.sector = msg[kNumberIndex];
      out.block = msg[kCardBlockIndex];
      SysExToQSData(msg + kCardDataIndex, out.data.data(), kCardBlockSize);
      // Summed over the bytes as received, not the unpacked data, to match BuildCardBlock.
      out.checksumOk = CardChecksum(msg + kNumberIndex, kCardChecksumIndex - kNumberIndex) ==
                       msg[kCardChecksumIndex];
      out.kind = CardMessageKind::kBlock;
      break;
    case kOpCardAck:
      if (len != kCardAckSize) return out;
      out.kind = CardMessageKind::kAck;
      break;
    case kOpCardNack:
      if (len != kCardNackSize) return out;
      // The code is passed on without a range check; CardErrorName and CardErrorSentence cope with
      // unknown ones.
      out.error = msg[kNumberIndex];
      out.kind = CardMessageKind::kNack;
      break;
    default:
      break;
  }
  return out;
}

}  // namespace qs
