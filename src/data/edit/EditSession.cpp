/*
 * Turns writes into a record into committed edits and passes them on. The record is compared with
 * base_, its bytes as last committed; the difference goes to the listener, then while Live to the
 * sender, and only then does base_ catch up. Compare, Load and Replaced swap whole contents under
 * the same scheme, so base_ has to follow each of them. Work for the instrument runs on the
 * sender's thread and comes back through the hop, holding the session only weakly.
 */
#include "data/edit/EditSession.h"

#include <algorithm>
#include <cstring>

#include "data/SynthLink.h"
#include "data/edit/LiveEdit.h"
#include "data/layout/FieldAccess.h"

namespace qs {

namespace {
// Dumps waiting in the queue replace each other, one key per opcode.
constexpr std::uint64_t kDumpKey = 0xD000000000ull;
}  // namespace

// The record is not copied but written in place, up to the destructor, so its owner must keep it
// alive longer than the session.
EditSession::EditSession(RecordKind kind, std::uint8_t* record)
    : kind_(kind), record_(record), base_(record, record + RecordSize(kind)), opened_(base_) {}

// The record keeps the current edit when the session ends while comparing.
EditSession::~EditSession() {
  if (comparing_) std::memcpy(record_, edit_.data(), edit_.size());
}

FieldChanges EditSession::Set(const Field& f, std::size_t offset, int value) {
  SetDisplay(record_ + offset, f, value);
  return Commit();
}

FieldChanges EditSession::Put(const Field& f, std::size_t offset, int value) {
  // The test for negatives comes first: cast to unsigned, -1 would become a huge number and not
  // the value meant.
  if (value >= 0 && IsSentinel(f, unsigned(value)))
    qs::SetSentinel(record_ + offset, f);
  else
    SetDisplay(record_ + offset, f, value);
  return Commit();
}

FieldChanges EditSession::SetStored(const Field& f, std::size_t offset, unsigned stored) {
  Write(record_ + offset, f, stored);
  return Commit();
}

FieldChanges EditSession::SetSentinel(const Field& f, std::size_t offset) {
  qs::SetSentinel(record_ + offset, f);
  return Commit();
}

FieldChanges EditSession::Commit() {
  if (comparing_) {
    // While comparing, base_ holds the bytes Compare put in the record, so equal bytes mean that
    // nothing was written and there is nothing to refuse.
    if (std::memcmp(record_, base_.data(), base_.size()) == 0) return {};
    std::memcpy(record_, base_.data(), base_.size());
    Tell(Event::Refused);
    return {};
  }
  FieldChanges changes = DiffFields(kind_, base_.data(), record_);
  if (changes.empty()) {
    // Bits no row reads (none in use under the current type) are not an edit.
    std::memcpy(base_.data(), record_, base_.size());
    return changes;
  }
  // The listener gets base_ by reference as the state before the edit, so it must run before base_
  // is overwritten below.
  if (listener_) listener_({base_, record_, changes});
  Send(changes);
  std::memcpy(base_.data(), record_, base_.size());
  Tell(Event::Edited);
  return changes;
}

FieldChanges EditSession::CommitWhole() {
  FieldChanges changes = Commit();
  if (!changes.empty()) Tell(Event::Replaced);
  return changes;
}

bool EditSession::HasUncommitted() const {
  return std::memcmp(record_, base_.data(), base_.size()) != 0;
}

void EditSession::Replaced() {
  // Kept for the test below: after a Compare the viewers still show the opened record and must
  // reload, even if the bytes equal base_.
  const bool compared = comparing_;
  if (comparing_) {
    comparing_ = false;
    edit_.clear();
    Tell(Event::Comparing);
  }
  if (!compared && std::memcmp(base_.data(), record_, base_.size()) == 0) return;
  // After a Compare base_ is still the opened record, which is also what was last sent while Live,
  // so the difference starts from there.
  Send(DiffFields(kind_, base_.data(), record_));
  std::memcpy(base_.data(), record_, base_.size());
  Tell(Event::Replaced);
}

bool EditSession::Load(const std::uint8_t* record) {
  if (comparing_) {  // what came is the current edit
    // The current edit goes back into both record and base_, so that the edit reported below
    // starts from it and not from the opened record.
    std::memcpy(record_, edit_.data(), edit_.size());
    std::memcpy(base_.data(), edit_.data(), edit_.size());
    comparing_ = false;
    edit_.clear();
    Tell(Event::Comparing);
  }
  std::vector<std::uint8_t> loaded(record, record + base_.size());
  const FieldChanges changes = DiffFields(kind_, base_.data(), loaded.data());
  // Bytes may differ where no row in use reads them: changes is then empty, yet the record is
  // still replaced and the listener called.
  const bool changed = !changes.empty() || loaded != base_;
  if (changed) {
    std::memcpy(record_, loaded.data(), loaded.size());
    if (listener_) listener_({base_, record_, changes});
    base_ = std::move(loaded);  // the instrument holds it already
  }
  Tell(Event::Replaced);
  return changed;
}

bool EditSession::GetFromInstrument(std::function<void(Got)> done) {
  if (!sender_ || !hop_ || kind_ == RecordKind::Global || getting_) return false;
  getting_ = true;
  const ReplyExpectation expect{kind_, kind_ == RecordKind::Mix ? kMixEditBuffer : std::uint8_t(0),
                                kind_ != RecordKind::Mix};
  const SysExMessage request = kind_ == RecordKind::Program  ? BuildProgramEditRequest()
                               : kind_ == RecordKind::Effect ? BuildEffectEditRequest()
                                                             : BuildMixRequest(kMixEditBuffer);
  // Weak, so that a waiting request does not keep a closed session alive. This needs a session
  // owned by a shared_ptr; otherwise the lock below finds nothing and the answer is dropped.
  std::weak_ptr<EditSession> self = weak_from_this();
  Hop hop = hop_;
  // The answer is waited for on the sender's thread.
  sender_->PostTask([self, hop, request, expect, done = std::move(done)](SynthLink* link) {
    Got got = Got::NoConnection;
    std::vector<std::uint8_t> record(RecordSize(expect.kind));
    if (link) {
      std::vector<std::uint8_t> reply(expect.replySize());
      // Input left from earlier is dropped first, or it could be read as the answer to this
      // request.
      link->DiscardPendingInput();
      if (link->SendSysExToQS(request.data()) != 0 || link->GetSysExFromQS(reply.data(), reply.size()) != 0)
        got = Got::NoAnswer;
      else
        got = UnpackReply(expect, reply.data(), reply.size(), record.data()) ? Got::Loaded : Got::NotARecord;
    }
    // Only here, on the owner's thread, is the session touched again. getting_ is cleared before
    // done runs, so done may ask anew.
    hop([self, got, record = std::move(record), done] {
      auto session = self.lock();
      if (!session) return;
      session->getting_ = false;
      if (got == Got::Loaded) session->Load(record.data());
      if (done) done(got);
    });
  });
  return true;
}

void EditSession::SetComparing(bool on) {
  if (on == comparing_) return;
  // Bytes written but not yet committed are saved too, and come back when Compare ends.
  if (on) edit_.assign(record_, record_ + base_.size());
  std::memcpy(record_, (on ? opened_ : edit_).data(), base_.size());
  comparing_ = on;
  if (!on) edit_.clear();
  // base_ still holds the side being left, so while Live the instrument gets just the fields in
  // which the two sides differ.
  Send(DiffFields(kind_, base_.data(), record_));
  std::memcpy(base_.data(), record_, base_.size());
  Tell(Event::Comparing);
  Tell(Event::Replaced);
}

void EditSession::SetSender(LiveSender* sender, Hop hop) {
  sender_ = sender;
  hop_ = std::move(hop);
  // Live cannot go on without a sender; SetLive also tells the viewers.
  if (!sender_ && live_) SetLive(false);
}

void EditSession::SetLive(bool on) {
  on = on && sender_;
  if (on == live_) return;
  live_ = on;
  if (live_) {
    failed_ = false;
    // Later commits send only differences, so the instrument must first hold the whole record.
    SendDump();
  }
  Tell(Event::Live);
}

bool EditSession::TakeFailure() {
  // The flag starts true and LiveFailed clears it, so the first call after a failure returns true
  // and the next ones false.
  const bool tell = !failure_told_;
  failure_told_ = true;
  return tell;
}

SysExMessage EditSession::Dump() const {
  switch (kind_) {
    case RecordKind::Program: return BuildProgramEditDump(record_);
    case RecordKind::Effect: return BuildEffectEditDump(record_);
    case RecordKind::Mix: return BuildMixDump(kMixEditBuffer, record_);
    case RecordKind::Global: return BuildGlobalDump(record_);
  }
  return {};
}

void EditSession::SendDump() {
  if (!sender_) return;
  const SysExMessage dump = Dump();
  // The opcode fills the low byte of the key: a program's edit dump, opcode 0x02, gets
  // 0xD000000002 and replaces an older one still waiting.
  sender_->Post(kDumpKey | dump[kOpcodeIndex], {dump}, FailureHandler());
}

void EditSession::Send(const FieldChanges& changes) {
  if (!live_ || !sender_ || changes.empty()) return;
  const LiveChanges live = LiveEditsOf(kind_, record_, changes);
  // One dump of the whole record stands in for the list of edits when the changes call for it.
  if (live.needsDump) return SendDump();
  for (const LiveEdit& e : live.edits) sender_->Post(e.Key(), e.Messages(), FailureHandler());
}

LiveSender::Failed EditSession::FailureHandler() {
  // Without a hop there is no way back to the owner's thread, so failures go unreported.
  if (!hop_) return nullptr;
  std::weak_ptr<EditSession> self = weak_from_this();
  Hop hop = hop_;
  return [self, hop] {
    hop([self] {
      if (auto s = self.lock()) s->LiveFailed();
    });
  };
}

// A lost connection is told once, and Live stops.
void EditSession::LiveFailed() {
  // Several posts may fail in a row; the first turns Live off and the others end here. Turning
  // Live on again clears failed_.
  if (!live_ || failed_) return;
  failed_ = true;
  failure_told_ = false;
  live_ = false;
  Tell(Event::Live);
  Tell(Event::LiveFailed);
}

int EditSession::Watch(Viewer viewer) {
  // Ids count up from 1 and are not reused, so a stale id cannot remove a later viewer.
  viewers_.emplace_back(++next_viewer_, std::move(viewer));
  return next_viewer_;
}

void EditSession::Unwatch(int id) {
  std::erase_if(viewers_, [id](const auto& v) { return v.first == id; });
}

void EditSession::Tell(Event e) {
  // A viewer may stop watching (its window closes) while told.
  const std::vector<std::pair<int, Viewer>> viewers = viewers_;
  // The copy keeps the loop valid, and the search in the real list skips a viewer removed by an
  // earlier one. A viewer added meanwhile waits for the next event.
  for (const auto& [id, viewer] : viewers)
    if (std::any_of(viewers_.begin(), viewers_.end(), [id = id](const auto& v) { return v.first == id; }))
      viewer(e);
}

}  // namespace qs
