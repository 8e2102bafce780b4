#pragma once
// One edit session per open record: every editor window open on the record edits it
// through its session, whatever block of it the window shows (a program's four sound
// windows share the program's session).
//
// A control writes a value through its layout row (Set, Put, SetStored, SetSentinel), or a
// window writes several rows and calls Commit. Each commit finds the changed fields
// once (DiffFields against the record as last committed) and hands that one diff to
// the edit listener (the library item: the changed mark and the undo step, named from
// the fields) and, while Live, to the live sender as parameter edits.
//
// Compare switches the record between what it held when the session began and the
// current edit, as the instrument's Compare button does; an edit while comparing is
// refused (the record goes back and the viewers hear Refused). Load puts a record that
// came from the instrument (Get from QS) in place as one edit; Replaced takes bytes
// written from outside (undo) as the current edit, and tells the instrument what they
// changed while Live.
//
// Viewers (the Direct Edit menus of the windows) watch the session's events.
// Standard library only.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "data/SysExCatalogue.h"
#include "data/edit/FieldDiff.h"
#include "data/edit/LiveSender.h"
#include "data/layout/Field.h"

namespace qs {

class EditSession : public std::enable_shared_from_this<EditSession> {
 public:
  struct Edit {
    const std::vector<std::uint8_t>& before;
    const std::uint8_t* after;
    const FieldChanges& changes;
  };
  using EditListener = std::function<void(const Edit&)>;
  enum class Event {
    Edited,     // a commit changed fields
    Replaced,   // the record was written as a whole (Load, Replaced, Compare): reload
    Comparing,  // Compare turned on or off
    Live,       // Live turned on or off
    Refused,    // an edit while comparing went back
    LiveFailed, // the line failed: Live is off (TakeFailure tells it once)
  };
  using Viewer = std::function<void(Event)>;
  // Runs a function on the session owner's thread (failures come on the sender's).
  using Hop = std::function<void(std::function<void()>)>;

  EditSession(RecordKind kind, std::uint8_t* record);
  EditSession(const EditSession&) = delete;
  EditSession& operator=(const EditSession&) = delete;
  ~EditSession();

  RecordKind Kind() const { return kind_; }
  std::uint8_t* Record() const { return record_; }
  std::size_t Size() const { return base_.size(); }

  // A shown value through the row of the block at offset, clamped and converted.
  // Each of these commits.
  FieldChanges Set(const Field& f, std::size_t offset, int value);
  // The same, but a sentinel value ("Hold", "OFF") a knob gives is stored as it is.
  FieldChanges Put(const Field& f, std::size_t offset, int value);
  FieldChanges SetStored(const Field& f, std::size_t offset, unsigned stored);
  FieldChanges SetSentinel(const Field& f, std::size_t offset);
  // The caller wrote rows into Record(): the edit is what differs from the last commit.
  FieldChanges Commit();
  // The same for an edit that wrote whole blocks or many rows (a pasted or swapped
  // sound, a mutation): the viewers hear Replaced too, so every editor shows them.
  FieldChanges CommitWhole();
  // Whether the record holds bytes written since the last commit.
  bool HasUncommitted() const;

  // Undo wrote into the record: that is the current edit (comparing ends), and the
  // instrument hears what changed while Live. No undo step.
  void Replaced();
  // A whole record from the instrument (its edit buffer): one edit, no change when
  // it equals the record. The instrument holds it already. Returns whether it changed.
  bool Load(const std::uint8_t* record);

  // What asking the instrument for its edit buffer gave: the record loaded (or
  // already equal), no connection, no answer in time (the link tells that itself), or
  // an answer that is no record of the kind.
  enum class Got { Loaded, NoConnection, NoAnswer, NotARecord };
  // Asks the edit buffer behind the edits already sent and Loads the answer; done runs
  // on the owner's thread (unless the session is gone by then). False when it cannot
  // ask: no sender, a global set, or a request under way.
  bool GetFromInstrument(std::function<void(Got)> done);

  bool IsComparing() const { return comparing_; }
  // What Compare shows is the record as it is now: the editor that opened has written
  // what it shows differently (an effect configuration beyond the list opens as the
  // first).
  void SetOpened() { opened_.assign(record_, record_ + base_.size()); }
  void SetComparing(bool on);

  // The sender live edits and edit-buffer requests go through (nullptr: none).
  void SetSender(LiveSender* sender, Hop hop);
  LiveSender* Sender() const { return sender_; }
  bool IsLive() const { return live_; }
  // Turning Live on sends the record's edit-buffer dump once.
  void SetLive(bool on);
  // After LiveFailed: true once, for the one viewer that tells the user.
  bool TakeFailure();
  // The record's edit-buffer dump.
  SysExMessage Dump() const;

  void SetEditListener(EditListener listener) { listener_ = std::move(listener); }
  int Watch(Viewer viewer);
  void Unwatch(int id);

 private:
  void Tell(Event e);
  void Send(const FieldChanges& changes);
  void SendDump();
  LiveSender::Failed FailureHandler();
  void LiveFailed();

  RecordKind kind_;
  std::uint8_t* record_;
  std::vector<std::uint8_t> base_;    // the record as last committed (and told, while Live)
  std::vector<std::uint8_t> opened_;  // as the session began: what Compare shows
  std::vector<std::uint8_t> edit_;    // the current edit, while comparing
  bool comparing_ = false;
  bool live_ = false;
  bool failed_ = false;
  bool failure_told_ = true;
  bool getting_ = false;
  LiveSender* sender_ = nullptr;
  Hop hop_;
  EditListener listener_;
  std::vector<std::pair<int, Viewer>> viewers_;
  int next_viewer_ = 0;
};

}  // namespace qs
