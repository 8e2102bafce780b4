#pragma once
// The way to the instrument that whoever owns the connection (the main window, a test,
// the command line) hands to the editors, the auditions and the tests of the
// connection: the link whole records go through ("Now", the refresh ticks), the live
// queue in front of it (live edits, edit-buffer requests, test notes, auditions), and
// the clock their timers run on (the refresh periods, the test note's hold). Nothing
// about it is process-wide: two lines reach two instruments.
namespace qs {
class Clock;
class LiveQueue;
class SynthLink;
class TestNote;
}  // namespace qs

#include <memory>
#include <string>

class SynthLine {
 public:
  // link: nullptr sends nothing (every send fails) until SetLink gives one.
  explicit SynthLine(qs::Clock& clock, qs::SynthLink* link = nullptr);
  ~SynthLine();  // what still waits in the queue is dropped
  SynthLine(const SynthLine&) = delete;
  SynthLine& operator=(const SynthLine&) = delete;

  // nullptr while a card transfer holds the line: nothing else may go between its
  // blocks and their answers.
  qs::SynthLink* Link() const { return holder_ == Use::kCard ? nullptr : link_; }
  // Returns the previous link; once it returns, the queue no longer uses it.
  qs::SynthLink* SetLink(qs::SynthLink* link);

  // The whole transfers: one at a time holds the line, from its start to its end.
  // While a card transfer holds it, the live queue and the editors send nothing.
  enum class Use { kNone, kBanks, kCard };
  // False, with the sentence to show in *why, when a transfer holds the line already.
  bool Hold(Use use, std::string* why);
  void Release(Use use);
  Use Holder() const { return holder_; }
  // The sentence for something refused because of the holder (empty when none holds).
  std::string BusyText() const;
  qs::LiveQueue& Queue() const { return *queue_; }
  qs::Clock& Clock() const { return clock_; }
  // The test note played through the queue; its hold runs on the clock.
  qs::TestNote& Note() const { return *note_; }

 private:
  qs::Clock& clock_;
  qs::SynthLink* link_ = nullptr;
  Use holder_ = Use::kNone;
  std::unique_ptr<qs::LiveQueue> queue_;
  std::unique_ptr<qs::TestNote> note_;  // before the queue goes: a held note ends
};
