// The virtual QS answers whatever the program (or a tool on its port) sends it, and
// gathers its messages out of the bytes of its line.
// Without a fault, every reply is a whole dump of the size its request asks for (or a
// whole card message), and a dump it stored comes back unchanged when that slot is
// requested.
#include <memory>
#include <optional>

#include "Formats.h"
#include "FuzzSupport.h"
#include "data/CardMessages.h"
#include "data/Codec.h"
#include "data/SysExCatalogue.h"
#include "synth/MessageAssembler.h"
#include "synth/VirtualQS.h"

namespace {

// A note or other channel message as the assembler gathers it between SysEx messages:
// its status byte and one data byte (program change, channel pressure) or two.
bool IsChannelMessage(const std::vector<std::uint8_t>& m) {
  if (m.empty() || m[0] < 0x80 || m[0] >= 0xF0) return false;
  const std::size_t data = (m[0] & 0xF0) == 0xC0 || (m[0] & 0xF0) == 0xD0 ? 1 : 2;
  if (m.size() != 1 + data) return false;
  for (std::size_t i = 1; i < m.size(); ++i)
    if (m[i] & 0x80) return false;
  return true;
}

bool IsDumpSize(std::size_t n) {
  return n == qs::kProgramDumpSize || n == qs::kEffectDumpSize || n == qs::kMixDumpSize ||
         n == qs::kGlobalDumpSize;
}

// The request that reads back what a user-slot dump stored, if it is one.
std::optional<qs::SysExMessage> RequestFor(std::uint8_t opcode, std::uint8_t number) {
  switch (opcode) {
    case qs::kOpProgramDump:
      if (number < qs::kUserPrograms) return qs::BuildProgramRequest(number);
      break;
    case qs::kOpEffectDump:
      if (number < qs::kUserEffects) return qs::BuildEffectRequest(number);
      break;
    case qs::kOpMixDump:
      if (number < qs::kUserMixes) return qs::BuildMixRequest(number);
      break;
    case qs::kOpGlobalDump:
      return qs::BuildGlobalRequest();
  }
  return std::nullopt;
}

void CheckStoredComesBack(qs::VirtualQS& synth, const std::vector<std::uint8_t>& dump) {
  const auto request = RequestFor(dump[qs::kOpcodeIndex], dump[qs::kNumberIndex]);
  if (!request) return;
  const auto kind = qs::KindOfDump(dump[qs::kOpcodeIndex]);
  FUZZ_CHECK(kind.has_value());
  const std::size_t n = qs::RecordSize(*kind);
  std::vector<std::uint8_t> sent(n), back(n);
  qs::SysExToQSData(dump.data() + qs::kPayloadIndex, sent.data(), n);
  const auto replies = synth.Handle(request->data(), request->size());
  FUZZ_CHECK(replies.size() == 1 && replies[0].size() == dump.size());
  qs::SysExToQSData(replies[0].data() + qs::kPayloadIndex, back.data(), n);
  FUZZ_CHECK(sent == back);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  auto synth = std::make_unique<qs::VirtualQS>();
  const std::uint8_t faultByte = in.Byte();
  synth->options.fault = fuzz::kFaults[(faultByte & 0x7F) % fuzz::kFaultCount];
  // The top bit puts a card of one sector in the slot.
  if (faultByte & 0x80) synth->card.InsertBlank(qs::kCardSectorSize);
  synth->options.faultRequest = int(in.Byte()) - 1;
  const bool faultless = synth->options.fault == qs::Fault::kNone;
  const std::vector<std::uint8_t> stream = in.Rest();

  // Unframed, as the in-process port hands it over: whatever lies up to the first F7.
  synth->Respond(stream.data(), stream.size());

  // The messages of the stream as the served instrument gathers them off its line.
  qs::MessageAssembler assembler(qs::kCardBlockMessageSize * 2);
  std::vector<std::uint8_t> msg;
  for (std::uint8_t byte : stream) {
    if (!assembler.Feed(byte, &msg)) continue;
    FUZZ_CHECK(fuzz::IsWholeMessage(msg.data(), msg.size()) || IsChannelMessage(msg));
    FUZZ_CHECK(msg.size() <= qs::kCardBlockMessageSize * 2);

    const int dumpsBefore = synth->dumpCount;
    const int requestsBefore = synth->requestCount;
    const std::vector<qs::VirtualQS::Reply> replies = synth->Respond(msg.data(), msg.size());
    FUZZ_CHECK(synth->requestCount - requestsBefore <= 1);
    FUZZ_CHECK(synth->dumpCount - dumpsBefore <= 1);
    FUZZ_CHECK(replies.empty() || synth->requestCount == requestsBefore + 1);
    if (faultless) {
      FUZZ_CHECK(int(replies.size()) == synth->requestCount - requestsBefore);
      for (const auto& reply : replies) {
        FUZZ_CHECK(fuzz::IsWholeMessage(reply.bytes.data(), reply.bytes.size()));
        FUZZ_CHECK(IsDumpSize(reply.bytes.size()) ||
                   qs::ParseCardMessage(reply.bytes.data(), reply.bytes.size()).kind !=
                       qs::CardMessageKind::kNone);
        FUZZ_CHECK(reply.delay.count() == 0);
      }
      if (synth->dumpCount > dumpsBefore) CheckStoredComesBack(*synth, msg);
    }
  }

  // A bank of any bytes loads without harm and leaves the fault setting as it was.
  const qs::Fault fault = synth->options.fault;
  synth->LoadBank(stream.data(), stream.size());
  FUZZ_CHECK(synth->options.fault == fault);
  return 0;
}
