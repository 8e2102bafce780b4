#pragma once
// One request and its reply over a link that may lose, cut or misnumber replies. The
// request is asked up to kTries times; before asking again, input is dropped until the
// line has been quiet for the reply time-out, so that a reply that comes late is not
// taken for the next one. Standard library only.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/SynthLink.h"
#include "data/SysExCatalogue.h"

namespace qs {

inline constexpr int kTries = 3;

struct Asked {
  enum Outcome { kGot, kFailed, kCanceled };
  Outcome outcome = kFailed;
  // kFailed: the cause, as a phrase ("no answer, asked 3 times").
  std::string why;
  // kGot: what the user should know about the reply taken ("the QS answered with
  // number 3": a mix or effect reply of another number, taken as nothing else came).
  std::string remark;
};

// Asks for the record that expect describes and unpacks the reply into *out
// (RecordSize(kind) bytes). retrying is called before each new try (for the status
// bar); cancel, once set, ends the wait between tries.
Asked AskForRecord(SynthLink& link, const SysExMessage& request, const ReplyExpectation& expect,
                   std::vector<std::uint8_t>* out, const std::function<void()>& retrying,
                   const std::atomic<bool>& cancel);

// The cause of a failed receive, as a phrase: "no answer", "a cut reply", ...
const char* FailureText(ReceiveFailure failure);

}  // namespace qs
