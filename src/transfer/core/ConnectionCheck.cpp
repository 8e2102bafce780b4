/*
 * Sends a single global data request and sorts what follows into one of four outcomes, each with a
 * text for the user. The checks run in order: a failed send, silence, a lost port, then a reply
 * that unpacks as global data. Whatever is left over counts as an answer from something other than
 * a QS.
 */
#include "transfer/core/ConnectionCheck.h"

#include <vector>

#include "data/Constante.h"
#include "data/SysExCatalogue.h"
#include "synth/MessageLog.h"

namespace qs {

namespace {

constexpr const char* kThingsToCheck =
    "Nothing came back from the QS. Check:\n"
    "- the cables: the computer's MIDI Out (or serial port) to the QS's MIDI In (or "
    "computer port), and the QS's MIDI Out back to the computer's MIDI In;\n"
    "- the port chosen;\n"
    "- the switch beside the QS's computer port: PC for the serial port, MIDI for MIDI;\n"
    "- over MIDI, the QS's MIDI Program Select (Global mode): it must be On.";

}  // namespace

ConnectionCheck CheckConnection(SynthLink& link) {
  ConnectionCheck check;
  // Bytes left from earlier traffic would otherwise be read as the reply to this request.
  link.DiscardPendingInput();
  const SysExMessage request = BuildGlobalRequest();
  const auto start = std::chrono::steady_clock::now();
  if (link.SendSysExToQS(request.data()) != 0) {
    const std::string error = link.LastError();
    check.outcome = ConnectionCheck::kNoPort;
    check.text = "The request could not be sent" + (error.empty() ? "." : ": " + error + ".");
    return check;
  }
  std::vector<std::uint8_t> reply(kProgramDumpSize + 1);
  const ReceiveFailure failure = link.ReceiveQuietly(reply.data(), reply.size());
  // Taken before the reply is examined, so the time covers sending and receiving but not
  // unpacking.
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - start);
  if (failure == ReceiveFailure::kNoAnswer) {
    check.outcome = ConnectionCheck::kSilent;
    check.text = kThingsToCheck;
    return check;
  }
  if (failure == ReceiveFailure::kPortGone) {
    check.outcome = ConnectionCheck::kNoPort;
    check.text = "The port went away.";
    return check;
  }
  // A length of 0 stands for no usable message: it keeps UnpackReply and DescribeMessage off a
  // buffer that a failed receive may have filled only in part, and leads to kNotQS.
  const std::size_t len = failure == ReceiveFailure::kNone ? MessageLength(reply.data(), reply.size()) : 0;
  std::vector<std::uint8_t> global(kGlobalSize);
  if (len > 0 && UnpackReply({RecordKind::Global, 0}, reply.data(), len, global.data())) {
    check.outcome = ConnectionCheck::kAnswered;
    check.roundTrip = took;
    check.text = "The QS answered in " + std::to_string(took.count()) + " ms.";
    return check;
  }
  check.outcome = ConnectionCheck::kNotQS;
  std::string what;
  // A whole message is described and a broken one is named as such; for other failures this stays
  // empty and the sentence reads on without it.
  if (len > 0) what = " (" + DescribeMessage(reply.data(), len) + ")";
  else if (failure == ReceiveFailure::kCutShort) what = " (a message that broke off)";
  check.text = "Something came back that is not a QS answer" + what +
               ": is another instrument on this port, or is the QS's serial/MIDI switch "
               "set for the other one?";
  return check;
}

}  // namespace qs
