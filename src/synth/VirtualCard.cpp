/*
 * Holds the card as a vector of bytes, where an empty vector means an empty slot. Every way of
 * putting a card in ends in Insert, which admits only whole sectors up to the largest size; the
 * address arithmetic and the fills in Respond rely on that to stay inside the vector. Respond
 * changes the bytes and the logs at once and only reports the busy time, leaving the waiting to
 * its caller.
 */
#include "synth/VirtualCard.h"

#include <algorithm>
#include <filesystem>

#include "library/core/FileAccess.h"

namespace qs {

bool VirtualCard::Insert(std::vector<std::uint8_t> bytes) {
  if (bytes.empty() || bytes.size() > kCardMaxSize || bytes.size() % kCardSectorSize != 0) {
    bytes_.clear();
    return false;
  }
  bytes_ = std::move(bytes);
  return true;
}

bool VirtualCard::InsertBlank(std::size_t size) {
  return Insert(std::vector<std::uint8_t>(size, kCardErased));
}

bool VirtualCard::InsertFromOption(const std::string& imageOrSize, std::string* error,
                                   bool* fromFile) {
  // The old card goes first, so a failure further down leaves the slot empty and not with the
  // previous card.
  Remove();
  // With an error code, exists does not throw: a name that cannot be looked up counts as no file
  // and is tried as a size.
  std::error_code ec;
  const bool exists = std::filesystem::exists(imageOrSize, ec);
  if (fromFile) *fromFile = exists;
  if (!exists) {
    if (const auto size = ParseCardSize(imageOrSize)) return InsertBlank(*size);
    *error = "no card image " + imageOrSize +
             ", and no card size either (whole sectors of 128K up to 8M: 1M, 2M, 512K)";
    return false;
  }
  std::vector<std::uint8_t> bytes;
  std::string why;
  switch (ReadWholeFile(imageOrSize, kCardMaxSize, &bytes, &why)) {
    case ReadResult::kOk: break;
    case ReadResult::kFolder: *error = imageOrSize + " is a folder, not a card image"; return false;
    case ReadResult::kTooLarge: *error = imageOrSize + " is larger than a card (8 MB)"; return false;
    case ReadResult::kCannotRead: *error = "cannot read " + imageOrSize + ": " + why; return false;
  }
  if (!Insert(std::move(bytes))) {
    *error = imageOrSize + " is no card image: its size is not whole sectors of 128 KB";
    return false;
  }
  return true;
}

std::size_t VirtualCard::Offset(int sector, int block) const {
  const std::size_t address = (std::size_t(sector) * kCardBlocksPerSector + std::size_t(block)) *
                              kCardBlockSize;
  // On a card of eight sectors, sector 9 wraps to sector 1. The test for an empty card avoids a
  // division by zero.
  return bytes_.empty() ? 0 : address % bytes_.size();
}

std::optional<VirtualCard::Answer> VirtualCard::Respond(const CardMessage& m, bool damaged) {
  const bool command = m.kind == CardMessageKind::kErase || m.kind == CardMessageKind::kBlock ||
                       m.kind == CardMessageKind::kBlockRequest;
  if (!command) return std::nullopt;
  // Refusals made through this helper have no busy time, since the card did no work.
  auto nack = [](CardError e) { return Answer{BuildCardNack(std::uint8_t(e)), {}}; };
  if (!Present()) return nack(CardError::kNoCard);
  switch (m.kind) {
    case CardMessageKind::kBlockRequest: {
      reads.push_back({m.sector, m.block});
      const std::uint8_t* data = bytes_.data() + Offset(m.sector, m.block);
      return Answer{BuildCardBlock(m.sector, m.block, data), {}};
    }
    case CardMessageKind::kErase: {
      // Tested before the log entry, so erases lists only sectors that were really erased.
      if (writeProtected) return nack(CardError::kWriteProtected);
      erases.push_back(m.sector);
      const std::size_t start = Offset(m.sector, 0);
      std::fill_n(bytes_.begin() + long(start), kCardSectorSize, kCardErased);
      return Answer{BuildCardAck(), kEraseTime};
    }
    case CardMessageKind::kBlock: {
      // The whole block is received before anything is checked.
      if (!m.checksumOk || damaged) return nack(CardError::kChecksum);
      // The checksum was judged first: a damaged block sent to a protected card is answered with
      // the checksum error.
      if (writeProtected) return nack(CardError::kWriteProtected);
      auto at = bytes_.begin() + long(Offset(m.sector, m.block));
      if (!std::all_of(at, at + long(kCardBlockSize), [](std::uint8_t b) { return b == kCardErased; })) {
        // Programming can only clear bits: the block now holds the AND of both, and
        // the chip reports the failure.
        std::transform(at, at + long(kCardBlockSize), m.data.begin(), at,
                       [](std::uint8_t held, std::uint8_t in) { return std::uint8_t(held & in); });
        // This refusal costs the full programming time, because the bytes were changed; it is not
        // entered in writes.
        return Answer{BuildCardNack(std::uint8_t(CardError::kNotErased)), kProgramTime};
      }
      writes.push_back({m.sector, m.block});
      std::copy(m.data.begin(), m.data.end(), at);
      if (corruptOnWrite.count({m.sector, m.block})) *at = std::uint8_t(~*at);
      return Answer{BuildCardAck(), kProgramTime};
    }
    default:
      return std::nullopt;
  }
}

}  // namespace qs
