/*
 * Tells from the ALSA sequencer's announcements when one destination port is lost. Start opens a
 * separate client, subscribes it to the system's announce port and starts a thread in Run. There
 * each event goes through Read, which reduces it to a SeqAnnouncement, and on to
 * SeqDestinationWatch::Take, which decides. The outcome reaches other threads through the atomic
 * lost_ alone.
 */
#include "app/link/SeqWatch.h"

#include <cstdlib>
#include <thread>

#ifdef TONARIC_HAVE_ALSA
#include <alsa/asoundlib.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <vector>
#endif

namespace qs {

std::optional<SeqAddress> SeqAddressOf(const std::string& rtmidiName) {
  const auto space = rtmidiName.find_last_of(' ');
  // Without a space the whole name is tried. "Synth:Out 24:1" leaves "24:1", thus client 24 and
  // port 1.
  const std::string tail = rtmidiName.substr(space == std::string::npos ? 0 : space + 1);
  const auto colon = tail.find(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 == tail.size()) return std::nullopt;
  auto number = [](const std::string& t) -> int {
    // Four digits at most keep atoi within range. Since -1 marks a refusal, "24:1:2" fails on its
    // port part "1:2".
    if (t.empty() || t.size() > 4 || t.find_first_not_of("0123456789") != std::string::npos) return -1;
    return std::atoi(t.c_str());
  };
  const int client = number(tail.substr(0, colon)), port = number(tail.substr(colon + 1));
  if (client < 0 || port < 0) return std::nullopt;
  return SeqAddress{client, port};
}

bool SeqDestinationWatch::Take(const SeqAnnouncement& a) {
  // The cases below assign lost_ outright, so without this return a later unrelated announcement
  // would set it back to false. It also means that Take reports the loss just once.
  if (lost_) return false;
  switch (a.kind) {
    case SeqAnnouncement::kPortExit:
      lost_ = a.addr == destination_;
      break;
    case SeqAnnouncement::kClientExit:
      // A client takes its ports with it, so the port number is not compared.
      lost_ = a.addr.client == destination_.client;
      break;
    case SeqAnnouncement::kUnsubscribed:
      // Another program disconnecting from the same destination is no loss here. Without an ours_
      // function no ended subscription counts.
      lost_ = a.dest == destination_ && ours_ && ours_(a.sender.client);
      break;
    case SeqAnnouncement::kOther:
      break;
  }
  return lost_;
}

#ifdef TONARIC_HAVE_ALSA

struct AlsaSeqWatcher::Seq {
  snd_seq_t* handle = nullptr;
  int stop[2] = {-1, -1};  // a pipe: a byte written ends the thread
  std::thread thread;
  std::unique_ptr<SeqDestinationWatch> watch;
};

namespace {

// The output has a sequencer client of its own, apart from the watcher's, so the process id is
// compared and not the client number. A client that cannot be looked up counts as not ours.
bool OursClient(snd_seq_t* seq, int client) {
  snd_seq_client_info_t* info;
  snd_seq_client_info_alloca(&info);
  return snd_seq_get_any_client_info(seq, client, info) == 0 && snd_seq_client_info_get_pid(info) == getpid();
}

SeqAnnouncement Read(const snd_seq_event_t& ev) {
  SeqAnnouncement a;
  switch (ev.type) {
    case SND_SEQ_EVENT_PORT_EXIT:
      a.kind = SeqAnnouncement::kPortExit;
      a.addr = {ev.data.addr.client, ev.data.addr.port};
      break;
    case SND_SEQ_EVENT_CLIENT_EXIT:
      a.kind = SeqAnnouncement::kClientExit;
      a.addr = {ev.data.addr.client, ev.data.addr.port};
      break;
    case SND_SEQ_EVENT_PORT_UNSUBSCRIBED:
      a.kind = SeqAnnouncement::kUnsubscribed;
      a.sender = {ev.data.connect.sender.client, ev.data.connect.sender.port};
      a.dest = {ev.data.connect.dest.client, ev.data.connect.dest.port};
      break;
    default:
      break;
  }
  return a;
}

}  // namespace

std::unique_ptr<AlsaSeqWatcher> AlsaSeqWatcher::Start(SeqAddress destination) {
  auto seq = std::make_unique<Seq>();
  // Non-blocking, so that the inner loop in Run ends when no event is left and the thread returns
  // to poll().
  if (snd_seq_open(&seq->handle, "default", SND_SEQ_OPEN_INPUT, SND_SEQ_NONBLOCK) < 0) return nullptr;
  snd_seq_set_client_name(seq->handle, "Tonaric watch");
  const int port = snd_seq_create_simple_port(seq->handle, "announcements", SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_NO_EXPORT,
                                              SND_SEQ_PORT_TYPE_APPLICATION);
  // The pipe is made last: whichever step fails, the handle is all there is to close.
  if (port < 0 || snd_seq_connect_from(seq->handle, port, SND_SEQ_CLIENT_SYSTEM, SND_SEQ_PORT_SYSTEM_ANNOUNCE) < 0 ||
      pipe2(seq->stop, O_CLOEXEC) != 0) {
    snd_seq_close(seq->handle);
    return nullptr;
  }
  snd_seq_t* handle = seq->handle;
  seq->watch = std::make_unique<SeqDestinationWatch>(destination, [handle](int client) { return OursClient(handle, client); });
  std::unique_ptr<AlsaSeqWatcher> w(new AlsaSeqWatcher);
  // Subscribed first, then looked at: a port gone in between is not missed.
  snd_seq_port_info_t* info;
  snd_seq_port_info_alloca(&info);
  if (snd_seq_get_any_port_info(handle, destination.client, destination.port, info) < 0) w->lost_ = true;
  // Run uses seq_ from its first line, so it is in place before the thread starts.
  w->seq_ = std::move(seq);
  w->seq_->thread = std::thread([raw = w.get()] { raw->Run(); });
  return w;
}

void AlsaSeqWatcher::Run() {
  Seq& s = *seq_;
  const int n = snd_seq_poll_descriptors_count(s.handle, POLLIN);
  // Slot 0 is for the stop pipe and the sequencer's descriptors follow from slot 1.
  std::vector<pollfd> fds(std::size_t(n) + 1);
  snd_seq_poll_descriptors(s.handle, fds.data() + 1, unsigned(n), POLLIN);
  fds[0] = {s.stop[0], POLLIN, 0};
  for (;;) {
    if (poll(fds.data(), fds.size(), -1) < 0) continue;
    // Stopping comes first; announcements still waiting are left unread.
    if (fds[0].revents) return;
    snd_seq_event_t* ev = nullptr;
    while (snd_seq_event_input(s.handle, &ev) >= 0 && ev)
      if (s.watch->Take(Read(*ev))) lost_ = true;
  }
}

AlsaSeqWatcher::~AlsaSeqWatcher() {
  if (!seq_) return;
  if (seq_->thread.joinable()) {
    const char byte = 0;
    (void)!write(seq_->stop[1], &byte, 1);
    // The thread polls the pipe and reads from the handle, so both are closed only after it has
    // ended.
    seq_->thread.join();
  }
  close(seq_->stop[0]);
  close(seq_->stop[1]);
  snd_seq_close(seq_->handle);
}

#else

// The unique_ptr member needs a complete type to destroy, even with nothing in it.
struct AlsaSeqWatcher::Seq {};

// MidiPort::Lost takes a missing watcher as no sign of loss.
std::unique_ptr<AlsaSeqWatcher> AlsaSeqWatcher::Start(SeqAddress) { return nullptr; }
void AlsaSeqWatcher::Run() {}
AlsaSeqWatcher::~AlsaSeqWatcher() = default;

#endif

}  // namespace qs
