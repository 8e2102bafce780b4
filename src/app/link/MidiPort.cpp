#include "app/link/MidiPort.h"

#include <rtmidi/RtMidi.h>

#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>

#include "app/link/JackMidiIn.h"
#include "app/link/JackMidiOut.h"
#include "app/link/MidiReceiver.h"
#include "app/link/MutedCerr.h"
#include "app/link/SeqWatch.h"

#ifdef TONARIC_HAVE_JACK
#include <jack/jack.h>
#endif
#ifdef TONARIC_HAVE_ALSA
#include <alsa/asoundlib.h>
#endif

namespace qs {

namespace {

constexpr const char* kInClient = "Tonaric in";
constexpr const char* kOutClient = "Tonaric out";

void Quiet(RtMidiError::Type, const std::string&, void*) {}

void Refused(RtMidiError::Type, const std::string&, void* flag) {
  static_cast<std::atomic<bool>*>(flag)->store(true);
}

#ifdef TONARIC_HAVE_ALSA
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}
#endif

}  // namespace

// A JACK server that is not running, or a machine without an ALSA sequencer, is no
// error here: it means no ports of that kind.
void MidiPort::SilenceMidiSystems() {
  static std::atomic<bool> done{false};
  if (done.exchange(true)) return;
  // Looking for ports must never start a JACK server as a side effect.
  setenv("JACK_NO_START_SERVER", "1", 0);
#ifdef TONARIC_HAVE_JACK
  jack_set_error_function([](const char*) {});
  jack_set_info_function([](const char*) {});
#endif
#ifdef TONARIC_HAVE_ALSA
  snd_lib_error_set_handler(&QuietAlsa);
#endif
}

namespace {

std::vector<RtMidi::Api> Apis() {
  std::vector<RtMidi::Api> apis;
  RtMidi::getCompiledApi(apis);
  std::vector<RtMidi::Api> usable;
  for (RtMidi::Api api : apis)
    if (api != RtMidi::RTMIDI_DUMMY && api != RtMidi::UNSPECIFIED) usable.push_back(api);
  return usable;
}

bool OwnPort(const std::string& name) {
  return name.rfind(kInClient, 0) == 0 || name.rfind(kOutClient, 0) == 0;
}

template <class T>
std::unique_ptr<T> Make(RtMidi::Api api, const char* client) {
  MidiPort::SilenceMidiSystems();
  MutedCerr muted;
  try {
    auto port = std::make_unique<T>(api, client);
    port->setErrorCallback(&Quiet, nullptr);
    return port;
  } catch (const RtMidiError&) {
    return nullptr;
  }
}

template <class T>
std::vector<std::string> Names(T* port) {
  std::vector<std::string> names;
  if (port == nullptr) return names;
  try {
    const unsigned n = port->getPortCount();
    for (unsigned i = 0; i < n; ++i) {
      const std::string name = port->getPortName(i);
      if (!name.empty() && !OwnPort(name)) names.push_back(name);
    }
  } catch (const RtMidiError&) {
  }
  return names;
}

// RtMidi opens a port by its index in a list that other programs change at any time:
// the index is taken again right after opening, and a port that turns out to be
// another one is closed and looked up afresh.
template <class T>
bool OpenByName(T* port, const std::string& name) {
  for (int attempt = 0; attempt < 5; ++attempt) {
    try {
      const unsigned n = port->getPortCount();
      unsigned at = n;
      for (unsigned i = 0; i < n && at == n; ++i)
        if (port->getPortName(i) == name) at = i;
      if (at == n) return false;
      port->openPort(at, "QS");
      if (port->isPortOpen() && port->getPortName(at) == name) return true;
      port->closePort();
    } catch (const RtMidiError&) {
      return false;
    }
  }
  return false;
}

void OnMessage(double, std::vector<unsigned char>* message, void* user) {
  if (message == nullptr || message->empty() || message->front() != 0xF0) return;
  static_cast<MidiReceiver*>(user)->Push(*message);
}

}  // namespace

std::string MidiPort::PairingKey(const std::string& rtmidiName) {
  std::string key = rtmidiName;
  // ALSA: "client:port 20:0"; the numbers go.
  const auto space = key.find_last_of(' ');
  if (space != std::string::npos) {
    const std::string tail = key.substr(space + 1);
    const auto colon = tail.find(':');
    auto digits = [](const std::string& t) {
      return !t.empty() && t.find_first_not_of("0123456789") == std::string::npos;
    };
    if (colon != std::string::npos && digits(tail.substr(0, colon)) && digits(tail.substr(colon + 1)))
      key.erase(space);
  }
  // JACK's ALSA bridge: "a2j:QS [20] (capture): QS MIDI 1"; the direction goes.
  for (const char* word : {" (capture)", " (playback)"}) {
    const auto at = key.find(word);
    if (at != std::string::npos) key.erase(at, std::char_traits<char>::length(word));
  }
  const auto colon = key.find(':');
  if (colon != std::string::npos) key.erase(0, colon + 1);
  while (!key.empty() && key.front() == ' ') key.erase(key.begin());
  return key;
}

std::vector<MidiPort::Endpoint> MidiPort::Endpoints() {
  std::vector<Endpoint> result;
  for (RtMidi::Api api : Apis()) {
    auto in = Make<RtMidiIn>(api, kInClient);
    auto out = Make<RtMidiOut>(api, kOutClient);
    const std::vector<std::string> inputs = Names(in.get());
    const std::vector<std::string> outputs = Names(out.get());
    std::map<std::string, int> keyCount;
    for (const auto& o : outputs) ++keyCount[PairingKey(o)];
    for (const auto& i : inputs) keyCount[PairingKey(i)] += 100;
    for (const std::string& o : outputs) {
      Endpoint e;
      e.api = int(api);
      e.output = o;
      for (const std::string& i : inputs)
        if (i == o) e.input = i;
      const std::string key = PairingKey(o);
      if (e.input.empty() && keyCount[key] == 101) {
        // One output and one input share the key: one device with two ports.
        for (const std::string& i : inputs)
          if (PairingKey(i) == key) e.input = i;
        e.label = key;
      } else {
        e.label = o;
      }
      result.push_back(e);
    }
  }
  return result;
}

namespace {

struct Listing {
  std::mutex mutex;
  MidiPort::Lister lister;
  std::vector<MidiPort::Endpoint> known;  // the last listing's result
};

Listing& TheListing() {
  static Listing* listing = new Listing;  // outlives a listing thread still running at exit
  return *listing;
}

}  // namespace

void MidiPort::SetLister(Lister lister) {
  Listing& l = TheListing();
  std::lock_guard<std::mutex> lock(l.mutex);
  l.lister = std::move(lister);
  l.known.clear();
}

std::vector<MidiPort::Endpoint> MidiPort::ListEndpoints() {
  Listing& l = TheListing();
  Lister lister;
  {
    std::lock_guard<std::mutex> lock(l.mutex);
    lister = l.lister;
  }
  std::vector<Endpoint> found = lister ? lister() : Endpoints();
  std::lock_guard<std::mutex> lock(l.mutex);
  l.known = found;
  return found;
}

std::vector<std::string> MidiPort::PortNames() {
  std::vector<std::string> names;
  for (const Endpoint& e : ListEndpoints()) names.push_back(e.label);
  return names;
}

MidiPort::MidiPort(WaitClock& clock) : clock_(clock) {}
MidiPort::~MidiPort() { Close(); }

bool MidiPort::Open(const std::string& name, std::shared_ptr<MidiReceiver> receiver) {
  Close();
  if (name.empty() || !receiver) return false;
  auto matches = [&name](const Endpoint& e) { return e.label == name || e.output == name; };
  // A port of the last listing is opened through its own MIDI system alone; only a
  // name not listed yet (or no longer there) asks every system again.
  std::vector<Endpoint> known;
  {
    Listing& l = TheListing();
    std::lock_guard<std::mutex> lock(l.mutex);
    known = l.known;
  }
  for (const Endpoint& e : known)
    if (matches(e) && OpenEndpoint(e, receiver)) return true;
  for (const Endpoint& e : ListEndpoints())
    if (matches(e) && OpenEndpoint(e, receiver)) return true;
  return false;
}

bool MidiPort::OpenEndpoint(const Endpoint& e, const std::shared_ptr<MidiReceiver>& receiver) {
  const auto api = RtMidi::Api(e.api);
  std::unique_ptr<RtMidiOut> out;
  std::unique_ptr<JackMidiOut> jackOut;
#ifdef TONARIC_HAVE_JACK
  if (api == RtMidi::UNIX_JACK) {
    jackOut = std::make_unique<JackMidiOut>(clock_);
    jackOut->SetWireRate(kBitRate);
    if (!jackOut->Open(kOutClient, e.output)) return false;
  }
#endif
  if (!jackOut) {
    out = Make<RtMidiOut>(api, kOutClient);
    if (!out || !OpenByName(out.get(), e.output)) return false;
    out->setErrorCallback(&Refused, &refused_);
  }
  std::unique_ptr<AlsaSeqWatcher> alsaWatch;
  if (api == RtMidi::LINUX_ALSA)
    if (const std::optional<SeqAddress> to = SeqAddressOf(e.output)) alsaWatch = AlsaSeqWatcher::Start(*to);
  std::unique_ptr<RtMidiIn> in;
  std::unique_ptr<JackMidiIn> jackIn;
#ifdef TONARIC_HAVE_JACK
  // Our own JACK input: RtMidi's unregisters its port on a live client.
  const bool ownJackIn = api == RtMidi::UNIX_JACK;
  if (ownJackIn && !e.input.empty()) {
    jackIn = std::make_unique<JackMidiIn>();
    auto deliver = [receiver](const std::vector<std::uint8_t>& m) {
      if (!m.empty() && m.front() == 0xF0) receiver->Push(m);
    };
    if (!jackIn->Open(kInClient, "QS", e.input, deliver)) jackIn.reset();
  }
#else
  const bool ownJackIn = false;
#endif
  if (!ownJackIn && !e.input.empty()) {
    in = Make<RtMidiIn>(api, kInClient);
    if (in) {
      in->ignoreTypes(false, true, true);
      in->setCallback(&OnMessage, receiver.get());
      if (!OpenByName(in.get(), e.input)) in.reset();
    }
  }
  receiver_ = receiver;
  in_ = std::move(in);
  jackIn_ = std::move(jackIn);
  out_ = std::move(out);
  jackOut_ = std::move(jackOut);
  alsaWatch_ = std::move(alsaWatch);
  return true;
}

void MidiPort::Close() {
  if (in_) {
    try {
      in_->cancelCallback();
      in_->closePort();
    } catch (const RtMidiError&) {
    }
  }
  in_.reset();
  jackIn_.reset();
  out_.reset();
  jackOut_.reset();
  alsaWatch_.reset();
  receiver_.reset();
}

bool MidiPort::Drain() { return jackOut_ ? jackOut_->Drain() : out_ != nullptr && !Lost(); }

bool MidiPort::Lost() const { return (jackOut_ && jackOut_->Lost()) || (alsaWatch_ && alsaWatch_->Lost()); }

long long MidiPort::MessagesOut() const {
  return jackOut_ ? static_cast<long long>(jackOut_->MessagesOut()) : -1;
}

bool MidiPort::Send(const std::uint8_t* msg, std::size_t len) {
  if (jackOut_) return jackOut_->Send(msg, len);
  if (!out_ || Lost()) return false;
  // When its buffer is full RtMidi only warns and drops the message: the warning is
  // caught here and the message tried again while the buffer drains, for a second.
  bool failed = false;
  auto taken = [&] {
    refused_ = false;
    try {
      out_->sendMessage(msg, len);
    } catch (const RtMidiError&) {
      failed = true;
    }
    return failed || !refused_;
  };
  return clock_.PollUntil(clock_.Now() + std::chrono::seconds(1), taken,
                          [] { return std::chrono::milliseconds(2); }) &&
         !failed;
}

}  // namespace qs
