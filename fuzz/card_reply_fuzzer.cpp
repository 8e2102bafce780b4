// The card message reader takes whatever the line delivers. What it accepts is a whole
// message of the right length; a block it reads is the block that building a message
// of its sector, block and bytes packs again, and a block with a good checksum and no
// stray bits is exactly that message.
#include "FuzzSupport.h"
#include "data/CardMessages.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const std::vector<std::uint8_t> msg = in.Rest();
  const qs::CardMessage m = qs::ParseCardMessage(msg.empty() ? nullptr : msg.data(), msg.size());
  if (m.kind == qs::CardMessageKind::kNone) return 0;
  FUZZ_CHECK(fuzz::IsWholeMessage(msg.data(), msg.size()));
  FUZZ_CHECK(qs::IsCardOpcode(msg[qs::kOpcodeIndex]));
  switch (m.kind) {
    case qs::CardMessageKind::kErase:
      FUZZ_CHECK(msg.size() == qs::kCardEraseSize && m.sector < qs::kCardMaxSectors);
      FUZZ_CHECK(qs::BuildCardErase(m.sector) == msg);
      break;
    case qs::CardMessageKind::kBlockRequest:
      FUZZ_CHECK(qs::BuildCardBlockRequest(m.sector, m.block) == msg);
      break;
    case qs::CardMessageKind::kAck:
      FUZZ_CHECK(qs::BuildCardAck() == msg);
      break;
    case qs::CardMessageKind::kNack:
      FUZZ_CHECK(qs::BuildCardNack(m.error) == msg);
      FUZZ_CHECK(!qs::CardErrorSentence(m.error).empty());
      break;
    case qs::CardMessageKind::kBlock: {
      FUZZ_CHECK(msg.size() == qs::kCardBlockMessageSize);
      FUZZ_CHECK(m.sector < qs::kCardMaxSectors && m.block < qs::kCardBlocksPerSector);
      const qs::SysExMessage again = qs::BuildCardBlock(m.sector, m.block, m.data.data());
      const qs::CardMessage back = qs::ParseCardMessage(again.data(), again.size());
      FUZZ_CHECK(back.kind == qs::CardMessageKind::kBlock && back.checksumOk && back.data == m.data);
      // The last packed byte carries two bits of the block; the rest are padding.
      const std::size_t last = qs::kCardChecksumIndex - 1;
      if (m.checksumOk && (msg[last] & ~0x03) == 0) FUZZ_CHECK(again == msg);
      break;
    }
    case qs::CardMessageKind::kNone:
      break;
  }
  return 0;
}
