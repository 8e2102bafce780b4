#pragma once
// Whether the ALSA sequencer port the messages go to is still there. The sequencer
// takes each message whole and drops it without a word when no one is subscribed, so
// a send to a device that went away would say OK: its announcements (a port or client
// gone, a subscription ended) are watched instead. SeqDestinationWatch is the reading
// of the announcements; AlsaSeqWatcher listens for them on a thread of its own.
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace qs {

struct SeqAddress {
  int client = -1;
  int port = -1;
  bool operator==(const SeqAddress&) const = default;
};

// The address RtMidi puts at the end of an ALSA port's name ("QS:QS MIDI 1 20:0").
std::optional<SeqAddress> SeqAddressOf(const std::string& rtmidiName);

// One announcement of the sequencer's system port.
struct SeqAnnouncement {
  enum Kind { kPortExit, kClientExit, kUnsubscribed, kOther };
  Kind kind = kOther;
  SeqAddress addr;    // the port (or client) that went
  SeqAddress sender;  // an ended subscription's two ends
  SeqAddress dest;
};

class SeqDestinationWatch {
 public:
  // ours: whether a client is one of this process's (its output's subscription ending
  // means the destination was disconnected from it).
  SeqDestinationWatch(SeqAddress destination, std::function<bool(int client)> ours)
      : destination_(destination), ours_(std::move(ours)) {}
  // True when the announcement means the destination went; Lost() stays true after.
  bool Take(const SeqAnnouncement& a);
  bool Lost() const { return lost_; }

 private:
  SeqAddress destination_;
  std::function<bool(int)> ours_;
  bool lost_ = false;
};

class AlsaSeqWatcher {
 public:
  ~AlsaSeqWatcher();
  AlsaSeqWatcher(const AlsaSeqWatcher&) = delete;
  AlsaSeqWatcher& operator=(const AlsaSeqWatcher&) = delete;
  // Watches destination from a client of its own; nullptr where the sequencer cannot
  // be opened (or ALSA is not built in). A destination already gone reads as lost.
  static std::unique_ptr<AlsaSeqWatcher> Start(SeqAddress destination);
  bool Lost() const { return lost_.load(); }

 private:
  AlsaSeqWatcher() = default;
  void Run();
  struct Seq;
  std::unique_ptr<Seq> seq_;
  std::atomic<bool> lost_{false};
};

}  // namespace qs
