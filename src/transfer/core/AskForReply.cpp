#include "transfer/core/AskForReply.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "data/Constante.h"
#include "synth/MessageLog.h"

namespace qs {

const char* FailureText(ReceiveFailure failure) {
  switch (failure) {
    case ReceiveFailure::kNone:
      break;
    case ReceiveFailure::kNoAnswer:
      return "no answer";
    case ReceiveFailure::kCutShort:
      return "a cut reply";
    case ReceiveFailure::kNotQS:
      return "something came that is not a QS message";
    case ReceiveFailure::kPortGone:
      return "the port went away";
  }
  return "";
}

namespace {

// Messages that are not the answer (another device's, a reply to an earlier request)
// are passed over while waiting, up to this many for one try.
constexpr int kMaxStrays = 16;

std::uint8_t ReplyOpcode(const ReplyExpectation& e) {
  switch (e.kind) {
    case RecordKind::Program: return kOpProgramDump;
    case RecordKind::Effect: return kOpEffectDump;
    case RecordKind::Mix: return kOpMixDump;
    case RecordKind::Global: return kOpGlobalDump;
  }
  return 0xFF;
}

// One try: the request, then its reply among whatever else comes.
struct Try {
  ReceiveFailure failure = ReceiveFailure::kNone;
  std::string why;  // when failed
  std::string remark;
};

Try OneTry(SynthLink& link, const SysExMessage& request, const ReplyExpectation& expect,
           std::vector<std::uint8_t>* out) {
  Try t;
  if (link.SendSysExToQS(request.data()) != 0) {
    const std::string error = link.LastError();
    t.failure = ReceiveFailure::kPortGone;
    t.why = error.empty() ? "the port did not take the request" : error;
    return t;
  }
  // The largest QS message: a stray program dump fits while a mix reply is awaited.
  std::vector<std::uint8_t> buf(kProgramDumpSize + 1);
  std::optional<std::vector<std::uint8_t>> renumbered;  // a mix or effect of another number
  int renumberedAs = 0;
  std::string stray;  // what came instead, said when nothing else does
  for (int k = 0; k < kMaxStrays; ++k) {
    const ReceiveFailure f = link.ReceiveQuietly(buf.data(), buf.size());
    if (f != ReceiveFailure::kNone) {
      if (f == ReceiveFailure::kNoAnswer && renumbered) {
        *out = std::move(*renumbered);
        t.remark = "the QS answered with number " + std::to_string(renumberedAs);
        return t;
      }
      t.failure = f;
      t.why = f == ReceiveFailure::kNoAnswer && !stray.empty() ? stray : FailureText(f);
      return t;
    }
    const std::size_t len = MessageLength(buf.data(), buf.size());
    if (len < kHeaderSize + 3 || !std::equal(kHeader, kHeader + kHeaderSize, buf.data())) {
      stray = FailureText(ReceiveFailure::kNotQS);
      continue;
    }
    if (buf[kOpcodeIndex] != ReplyOpcode(expect)) {
      stray = "the QS sent a " + DescribeMessage(buf.data(), len);
      continue;
    }
    if (len < expect.replySize()) {
      t.failure = ReceiveFailure::kCutShort;
      t.why = "a cut reply (" + std::to_string(len) + " of " + std::to_string(expect.replySize()) +
              " bytes)";
      return t;
    }
    const int number = buf[kNumberIndex];
    if (expect.kind == RecordKind::Program && number != expect.slot) {
      stray = "the QS answered with program " + std::to_string(number);
      continue;
    }
    std::vector<std::uint8_t> record(RecordSize(expect.kind));
    if (!UnpackReply(expect, buf.data(), len, record.data())) {
      t.failure = ReceiveFailure::kNotQS;
      t.why = FailureText(ReceiveFailure::kNotQS);
      return t;
    }
    // A mix or effect reply of another number is taken only when nothing else comes:
    // it may be a late answer to an earlier request, with the right one behind it.
    if ((expect.kind == RecordKind::Mix || expect.kind == RecordKind::Effect) &&
        number != expect.slot) {
      renumbered = std::move(record);
      renumberedAs = number;
      continue;
    }
    *out = std::move(record);
    return t;
  }
  t.failure = ReceiveFailure::kNotQS;
  t.why = "too many messages that are not the answer";
  return t;
}

}  // namespace

Asked AskForRecord(SynthLink& link, const SysExMessage& request, const ReplyExpectation& expect,
                   std::vector<std::uint8_t>* out, const std::function<void()>& retrying,
                   const std::atomic<bool>& cancel) {
  Asked asked;
  Try last;
  int tries = 0;
  for (; tries < kTries; ++tries) {
    if (tries > 0) {
      if (cancel.load()) {
        asked.outcome = Asked::kCanceled;
        return asked;
      }
      if (retrying) retrying();
      link.DiscardUntilQuiet();
    }
    // Whatever came unasked since (an unsolicited dump) is no answer to this request.
    link.DiscardPendingInput();
    last = OneTry(link, request, expect, out);
    if (last.failure == ReceiveFailure::kNone) {
      asked.outcome = Asked::kGot;
      asked.remark = last.remark;
      return asked;
    }
    if (last.failure == ReceiveFailure::kPortGone) {
      ++tries;
      break;
    }
  }
  asked.outcome = Asked::kFailed;
  asked.why = last.why + (tries > 1 ? ", asked " + std::to_string(tries) + " times" : "");
  return asked;
}

}  // namespace qs
