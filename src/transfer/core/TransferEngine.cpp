/*
 * Sends library items to the QS as dumps, fetches the QS's slots into the library, and words the
 * texts about a send. A send plans its items, copies their records, hands the dumps to the link
 * and lets the output drain; a get marks the wanted slots, drops stale input, then asks for one
 * record at a time and stores each reply. The lower methods leave the cause of an error in
 * failure_, which the thread methods pass on before Finish. A send also fills messagesSent_ and
 * stepEnds_, so that a failure can be told in whole steps.
 */
#include "transfer/core/TransferEngine.h"

#include <algorithm>
#include <numeric>

#include "data/Codec.h"
#include "data/SysExCatalogue.h"
#include "library/core/MixSlots.h"
#include "transfer/core/AskForReply.h"

namespace qs {

const char* ResultText(int result) {
  switch (result) {
    case kResultOK:
      return "Result : OK";
    case kResultCanceled:
      return "Result : Canceled";
    default:
      return "Result : Error";
  }
}

std::string TransmissionErrorText(const std::string& why) {
  return "OUPS!!! Transmission error.\n" + (why.empty() ? "" : why + "\n") +
         "Please check the cable and/or connection type.";
}

namespace {

// How a step names what it moves: "slot 3" holds a program and its effect.
std::string StepName(RecordKind kind, int slot) {
  switch (kind) {
    case RecordKind::Program: return "slot " + std::to_string(slot);
    case RecordKind::Effect: return "slot " + std::to_string(slot) + " (effect)";
    case RecordKind::Mix: return "mix " + std::to_string(slot);
    case RecordKind::Global: return "the global data";
  }
  return {};
}

}  // namespace

// Only the start of the buffer is passed, not its length, so the bytes themselves must show where
// the message ends. messagesSent_ counts what the link took; a refused dump leaves it unchanged
// and puts the step's name and the cause in failure_.
int TransferEngine::Send(const std::vector<std::uint8_t>& message, const std::string& what) {
  // No reply is awaited, but a dump that the port did not take (no connection, a
  // port that went away) must not end as "Result : OK".
  if (link_.SendSysExToQS(message.data()) == 0) {
    ++messagesSent_;
    return 0;
  }
  const std::string error = link_.LastError();
  failure_ = what + ": " + (error.empty() ? "the port did not take the dump" : error);
  return -1;
}

// A missing record, or one of the wrong size, returns 0 without a dump: the step succeeds,
// messagesSent_ stays put and the slot keeps what it holds. The other three senders do the same.
int TransferEngine::SendProgram(const Record* program, int slot) {
  if (program == nullptr || program->size() != kProgramSize) return 0;
  return Send(BuildProgramDump(static_cast<std::uint8_t>(slot), program->data()),
              StepName(RecordKind::Program, slot));
}

int TransferEngine::SendEffect(const Record* effect, int slot) {
  if (effect == nullptr || effect->size() != kEffectSize) return 0;
  return Send(BuildEffectDump(static_cast<std::uint8_t>(slot), effect->data()),
              StepName(RecordKind::Effect, slot));
}

int TransferEngine::SendMix(const Record* mix, int slot) {
  if (mix == nullptr || mix->size() != kMixSize) return 0;
  return Send(BuildMixDump(static_cast<std::uint8_t>(slot), mix->data()),
              StepName(RecordKind::Mix, slot));
}

int TransferEngine::SendGlobal(const Record* global) {
  if (global == nullptr || global->size() != kGlobalSize) return 0;
  return Send(BuildGlobalDump(global->data()), StepName(RecordKind::Global, 0));
}

// With room for 128 programs, 130 chosen ones give programsLeft 2 and keep the first 128. Only one
// global set is kept, so three give globalsLeft 2, and none gives 0 because of the clamp.
SendPlan PlanSending(TransferLibrary& library, FourCC choice) {
  SendPlan plan;
  int globals = 0;
  if (choice == kChoiceSelected) {
    plan.programs = library.SelectedPrograms();
    plan.mixes = library.SelectedMixes();
    std::vector<int> selected = library.SelectedGlobals();
    globals = int(selected.size());
    if (!selected.empty()) plan.global = selected.front();
  } else {
    // A negative count is raised to 0 before the cast, since as a std::size_t it would ask for a
    // huge vector.
    plan.programs.resize(std::size_t(std::max(0, library.ProgramCount())));
    std::iota(plan.programs.begin(), plan.programs.end(), 0);
    plan.mixes.resize(std::size_t(std::max(0, library.MixCount())));
    std::iota(plan.mixes.begin(), plan.mixes.end(), 0);
    globals = std::max(0, library.GlobalCount());
    if (globals > 0) plan.global = 0;
  }
  if (plan.programs.size() > std::size_t(kUserPrograms)) {
    // The surplus must be counted before the resize, which discards it.
    plan.programsLeft = int(plan.programs.size()) - kUserPrograms;
    plan.programs.resize(kUserPrograms);
  }
  if (plan.mixes.size() > std::size_t(kUserMixes)) {
    plan.mixesLeft = int(plan.mixes.size()) - kUserMixes;
    plan.mixes.resize(kUserMixes);
  }
  plan.globalsLeft = std::max(0, globals - 1);
  return plan;
}

namespace {

// The slots from 0 that count items fill: 1 gives "0" and 100 gives "0-99". The count must be at
// least 1, which the callers check first.
std::string Slots(int count) {
  return count == 1 ? "0" : "0-" + std::to_string(count - 1);
}

std::string Join(const std::vector<std::string>& parts, const char* comma, const char* last) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    // With the separators ", " and " and ", three parts give "a, b and c"; two parts use only the
    // last separator and one part uses none.
    if (i > 0) out += i + 1 == parts.size() ? last : comma;
    out += parts[i];
  }
  return out;
}

// How many of each kind the first steps wrote: programs go first, then mixes, then
// the global data.
struct Done {
  int programs, mixes;
  bool global;
};
// Splits a step count in sending order. With 3 programs, 2 mixes and a global set, 4 steps give 3
// programs, 1 mix and no global; 6 steps exceed 3 + 2, so the global set counts too. The clamps
// keep a negative or too large count within the plan.
Done StepsDone(const SendPlan& plan, int steps) {
  Done d{};
  d.programs = std::clamp(steps, 0, int(plan.programs.size()));
  d.mixes = std::clamp(steps - d.programs, 0, int(plan.mixes.size()));
  d.global = plan.global && steps > d.programs + d.mixes;
  return d;
}

std::string Plural(int n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

std::string SendQuestionText(const SendPlan& plan, FourCC choice) {
  const bool selected = choice == kChoiceSelected;
  std::vector<std::string> replaced;
  if (!plan.programs.empty())
    replaced.push_back("programs and effects " + Slots(int(plan.programs.size())) + " (" +
                       Plural(int(plan.programs.size()), selected ? "selected program item" : "program item",
                              selected ? "selected program items" : "program items") +
                       ")");
  if (!plan.mixes.empty())
    replaced.push_back("mixes " + Slots(int(plan.mixes.size())) + " (" +
                       Plural(int(plan.mixes.size()), selected ? "selected mix" : "mix",
                              selected ? "selected mixes" : "mixes") +
                       ")");
  if (plan.global) replaced.push_back("the global data");
  if (replaced.empty()) return "There is nothing to send.";
  std::string text = "Sending replaces the instrument's " + Join(replaced, ", ", " and ") + ".";
  // SendProgram and SendEffect skip a missing record, so such a slot is not cleared, although the
  // sentence above speaks of replacing.
  if (!plan.programs.empty())
    text += "\nA program item without a program (or effect) leaves that slot's program "
            "(or effect) as it is.";
  std::vector<std::string> left;
  // The first position left out is named only when everything was chosen: list positions then
  // equal slot numbers, so the surplus starts exactly at kUserPrograms. Selected items can stand
  // anywhere in the list.
  if (plan.programsLeft > 0)
    left.push_back(Plural(plan.programsLeft, "program item", "program items") +
                   (selected ? "" : " (from item " + std::to_string(kUserPrograms) + " on)"));
  if (plan.mixesLeft > 0)
    left.push_back(Plural(plan.mixesLeft, "mix", "mixes") +
                   (selected ? "" : " (from mix " + std::to_string(kUserMixes) + " on)"));
  if (plan.globalsLeft > 0)
    left.push_back(Plural(plan.globalsLeft, "global set", "global sets") + " after the first");
  if (!left.empty())
    text += "\nThe instrument has no room for " + Join(left, ", ", " and ") +
            ": they are not sent.";
  return text;
}

// Makes the same RepointForSend call as SendItems, but on a copy that is then thrown away, and
// words the channels it returns. Mixes that are missing, of the wrong size or at a negative
// position are passed over; SendItems does not repoint them either.
std::string UnsentProgramsText(TransferLibrary& library, const SendPlan& plan) {
  auto programName = [&](int item) {
    const ProgramRecords r = library.ReadProgramItem(item);
    char name[kNameLength + 1] = {};
    if (r.program) LireNomProgram(r.program->data(), name);
    return r.program ? std::string(name) : std::string();
  };
  std::vector<std::string> lines;
  for (int m : plan.mixes) {
    std::optional<Record> mix = library.ReadMix(m);
    if (!mix || mix->size() != kMixSize || m < 0) continue;
    const std::vector<UserChannel> unsent = RepointForSend(mix->data(), std::size_t(m), plan.programs);
    if (unsent.empty()) continue;
    char name[kNameLength + 1] = {};
    LireNomMix(mix->data(), name);
    std::vector<std::string> parts;
    for (const UserChannel& u : unsent) {
      std::string then = "what the QS holds there";
      // Sent programs take slots 0 to size - 1, so with 5 programs slot 3 belongs to the plan's
      // fourth item, while slot 9 keeps the instrument's own program.
      if (std::size_t(u.slot) < plan.programs.size()) {
        const std::string sent = programName(plan.programs[std::size_t(u.slot)]);
        then = sent.empty() ? "what the QS holds there (this send puts no program there)"
                            : sent + ", which this send puts there";
      }
      parts.push_back("channel " + std::to_string(u.channel) + " plays slot " + std::to_string(u.slot) +
                      ": " + then);
    }
    lines.push_back(std::string(name) + ": " + Join(parts, "; ", "; "));
  }
  if (lines.empty()) return {};
  return "These mixes play user programs that are not in this send, and will play the "
         "QS's slots:\n" + Join(lines, "\n", "\n");
}

// With 3 programs and 2 mixes planned, 4 steps give "P 0-2  M 0"; a kind without a finished step
// is left out.
std::string SentSlotsShort(const SendPlan& plan, int steps) {
  const Done d = StepsDone(plan, steps);
  std::vector<std::string> parts;
  if (d.programs > 0) parts.push_back("P " + Slots(d.programs));
  if (d.mixes > 0) parts.push_back("M " + Slots(d.mixes));
  if (d.global) parts.push_back("G");
  return parts.empty() ? "nothing" : Join(parts, "  ", "  ");
}

std::string SentSlotsText(const SendPlan& plan, int steps) {
  const Done d = StepsDone(plan, steps);
  std::vector<std::string> parts;
  if (d.programs > 0) parts.push_back("programs and effects " + Slots(d.programs));
  if (d.mixes > 0) parts.push_back("mixes " + Slots(d.mixes));
  if (d.global) parts.push_back("the global data");
  return parts.empty() ? "nothing" : Join(parts, ", ", " and ");
}

int TransferEngine::SendingThread(FourCC choice) {
  failure_.clear();
  messagesSent_ = 0;
  stepEnds_.clear();
  // Read before the first dump, so that the later difference counts only messages that left during
  // this send; stepEnds_ is compared with it and so must start from zero too.
  const long long outBefore = link_.MessagesOut();
  const SendPlan plan = PlanSending(library_, choice);
  int result = SendItems(plan.programs, plan.mixes, plan.global);
  // "OK" means the instrument has it all: the last dumps may still be queued.
  if (result == kResultOK && link_.DrainOutput() != 0) {
    result = kResultError;
    const std::string error = link_.LastError();
    failure_ = error.empty() ? "the last dumps did not leave the port" : error;
  }
  if (result == kResultError) {
    // A port that queues what it is given (JACK) may have taken dumps that never left:
    // only the steps whose every message went out count as sent.
    const long long out = link_.MessagesOut();
    // If either count is negative, no difference is taken and Delivered is not called.
    if (outBefore >= 0 && out >= 0) {
      const long long left = out - outBefore;
      // stepEnds_ does not decrease during a send, so the steps counted are the first ones. With
      // ends 2, 4, 5 and 3 messages out, only one step counts: the second had just one of its two
      // dumps leave.
      library_.Delivered(int(std::count_if(stepEnds_.begin(), stepEnds_.end(),
                                           [left](long long end) { return end <= left; })));
    }
    library_.Failed(failure_);
  }
  library_.Finish(result);
  return result;
}

// A cancel or an error stops at once and undoes nothing: dumps already handed to the link are not
// taken back.
int TransferEngine::SendItems(const std::vector<int>& programs, const std::vector<int>& mixes,
                              std::optional<int> global) {
  // This total must match the StepSent calls below: one per program item, mix and global set, even
  // when an item has no record to send.
  library_.StartProgress(int(programs.size() + mixes.size()) + (global ? 1 : 0));
  // The records are copied before the first dump goes out: a whole bank takes some
  // 20 s at the MIDI rate, and an item removed from the lists meanwhile would shift
  // the positions taken here onto other items.
  std::vector<ProgramRecords> programRecords;
  programRecords.reserve(programs.size());
  for (int index : programs) programRecords.push_back(library_.ReadProgramItem(index));
  std::vector<std::optional<Record>> mixRecords;
  mixRecords.reserve(mixes.size());
  for (int index : mixes) {
    // Stored first and changed in place afterwards, so the repointed bytes are the ones SendMix
    // gets, while the library's mix stays as it was.
    mixRecords.push_back(library_.ReadMix(index));
    // The programs go to slots from 0: the mixes go out playing them where they land.
    if (std::optional<Record>& mix = mixRecords.back(); mix && mix->size() == kMixSize && index >= 0)
      RepointForSend(mix->data(), std::size_t(index), programs);
  }
  const std::optional<Record> globalRecord =
      global ? library_.ReadGlobal(*global) : std::nullopt;
  // Items go to consecutive slots from 0, whatever their positions in the lists.
  for (std::size_t k = 0; k < programRecords.size(); ++k) {
    // The flag is polled between items only, so a cancel does not part a program from its effect.
    if (Canceled()) return kResultCanceled;
    const ProgramRecords& item = programRecords[k];
    // A failed program dump short-circuits the effect, and the item then gets no StepSent.
    if (SendProgram(item.program ? &*item.program : nullptr, int(k)) != 0 ||
        SendEffect(item.effect ? &*item.effect : nullptr, int(k)) != 0)
      return kResultError;
    StepSent();
  }
  for (std::size_t k = 0; k < mixRecords.size(); ++k) {
    if (Canceled()) return kResultCanceled;
    const std::optional<Record>& mix = mixRecords[k];
    // An absent or wrongly sized mix still uses up its slot number, so the mixes after it land
    // where the plan says.
    if (SendMix(mix ? &*mix : nullptr, int(k)) != 0) return kResultError;
    StepSent();
  }
  if (global) {
    if (Canceled()) return kResultCanceled;
    if (SendGlobal(globalRecord ? &*globalRecord : nullptr) != 0) return kResultError;
    StepSent();
  }
  return kResultOK;
}

// Called once an item's dumps have all been taken: with two dumps per program item, the second
// item is recorded as 4.
void TransferEngine::StepSent() {
  stepEnds_.push_back(messagesSent_);
  library_.Advance();
}

// failure_ is set on an error but not on a cancel. The record in out is meant to be used only
// after kResultOK, as the four getters do.
int TransferEngine::Request(const std::vector<std::uint8_t>& request, RecordKind kind, int slot,
                            Record* out) {
  const std::string name = StepName(kind, slot);
  const Asked asked = AskForRecord(
      link_, request, ReplyExpectation{kind, static_cast<std::uint8_t>(slot)}, out,
      [&] { library_.Say(name + ": asking again"); }, cancel_);
  switch (asked.outcome) {
    case Asked::kGot:
      if (!asked.remark.empty()) library_.Remark(name + ": " + asked.remark);
      return kResultOK;
    case Asked::kCanceled:
      return kResultCanceled;
    case Asked::kFailed:
      break;
  }
  failure_ = name + ": " + asked.why;
  return kResultError;
}

// The program becomes a library item as soon as it arrives, so a later cancel or failure does not
// take it back. *item is written only on success.
int TransferEngine::GetProgram(int slot, TransferLibrary::ItemToken* item) {
  Record program;
  const int r = Request(BuildProgramRequest(std::uint8_t(slot)), RecordKind::Program, slot, &program);
  if (r == kResultOK) *item = library_.AppendProgram(program);
  return r;
}

// item must be the token GetProgram gave for the same slot. When this request fails, that program
// stays in the library without an effect.
int TransferEngine::GetEffect(int slot, TransferLibrary::ItemToken item) {
  Record effect;
  const int r = Request(BuildEffectRequest(std::uint8_t(slot)), RecordKind::Effect, slot, &effect);
  if (r == kResultOK) library_.AddEffect(item, effect);
  return r;
}

int TransferEngine::GetMix(int slot) {
  Record mix;
  const int r = Request(BuildMixRequest(std::uint8_t(slot)), RecordKind::Mix, slot, &mix);
  if (r == kResultOK) library_.AppendMix(mix);
  return r;
}

int TransferEngine::GetGlobal() {
  Record global;
  const int r = Request(BuildGlobalRequest(), RecordKind::Global, 0, &global);
  if (r == kResultOK) library_.AppendGlobal(global);
  return r;
}

int TransferEngine::GettingThread(FourCC choice) {
  SlotSelection programs, mixes;
  bool global = true;
  if (choice == kChoiceSelected) {
    // The ranges are read and parsed before StartProgress, so a syntax alert holds up the worker
    // before any request goes out.
    RangeChoice ranges = library_.ReadRanges();
    auto alert = [this](const std::string& text) { library_.Alert(text); };
    // A bad character has shown its alert; the slots marked before it are still got.
    GetBank(mixes, ranges.mixRange, alert);
    GetBank(programs, ranges.programRange, alert);
    global = ranges.global;
  } else {
    programs.fill(true);
    mixes.fill(true);
  }
  failure_.clear();
  int result = Get(programs, mixes, global);
  if (result == kResultError) library_.Failed(failure_);
  // Get returns from many places without calling Finish; this one call closes the progress for all
  // of them.
  library_.Finish(result);
  return result;
}

int TransferEngine::Get(const SlotSelection& programs, const SlotSelection& mixes, bool global) {
  // One step per slot actually requested: repeated marks and mix marks above the
  // last mix slot do not count, so the bar ends full.
  library_.StartProgress(CountSelected(programs, kUserPrograms) +
                         CountSelected(mixes, kUserMixes) + (global ? 1 : 0));
  // A reply still on its way from before (an earlier get that timed out, another
  // program's) must not answer the first request.
  link_.DiscardUntilQuiet();
  for (int s = 0; s < kUserPrograms; ++s) {
    if (!programs[s]) continue;
    if (Canceled()) return kResultCanceled;
    TransferLibrary::ItemToken item = 0;
    if (const int r = GetProgram(s, &item); r != kResultOK) return r;
    // Unlike a send, a get can stop between the two halves of an item; the program already
    // appended then stays without its effect.
    if (Canceled()) return kResultCanceled;
    if (const int r = GetEffect(s, item); r != kResultOK) return r;
    // One step covers the program and its effect, as counted for StartProgress.
    library_.Advance();
  }
  for (int s = 0; s < kUserMixes; ++s) {
    if (!mixes[s]) continue;
    if (Canceled()) return kResultCanceled;
    if (const int r = GetMix(s); r != kResultOK) return r;
    library_.Advance();
  }
  if (global) {
    if (Canceled()) return kResultCanceled;
    if (const int r = GetGlobal(); r != kResultOK) return r;
    library_.Advance();
  }
  return kResultOK;
}

}  // namespace qs
