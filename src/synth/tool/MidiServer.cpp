#include "synth/tool/MidiServer.h"

#include <rtmidi/RtMidi.h>

#include <algorithm>

#include "app/link/JackMidiIn.h"
#include "app/link/JackMidiOut.h"
#include "app/link/MidiPort.h"
#include "app/link/MutedCerr.h"
#include "synth/MessageAssembler.h"
#include "synth/tool/ServedSynth.h"

namespace qs {

namespace {
void Quiet(RtMidiError::Type, const std::string&, void*) {}

void Refused(RtMidiError::Type, const std::string&, void* flag) {
  static_cast<std::atomic<bool>*>(flag)->store(true);
}

void OnMessage(double, std::vector<unsigned char>* message, void* user) {
  if (message == nullptr || message->empty()) return;
  static_cast<MidiServer*>(user)->Bytes(*message);
}
}  // namespace

MidiServer::MidiServer(ServedSynth& synth)
    : synth_(synth), assembler_(std::make_unique<MessageAssembler>()) {}

MidiServer::~MidiServer() { Close(); }

void MidiServer::Close() {
  // The input's thread must be gone before what its callback touches.
  in_.reset();
  jackIn_.reset();
  out_.reset();
  jackOut_.reset();
}

namespace {

// True when an RtMidi client of that API sees a port called name (JACK and ALSA
// decorate it with the client's name and numbers).
template <class T>
bool Listed(RtMidi::Api api, const std::string& name) {
  MutedCerr muted;
  try {
    T probe(api, "virtual-qs-probe");
    probe.setErrorCallback(&Quiet, nullptr);
    for (unsigned i = 0; i < probe.getPortCount(); ++i)
      if (MidiPort::PairingKey(probe.getPortName(i)) == name) return true;
  } catch (const RtMidiError&) {
  }
  return false;
}

}  // namespace

bool MidiServer::Open(const std::string& name, std::string* error) {
  MidiPort::SilenceMidiSystems();
  std::vector<RtMidi::Api> apis;
  RtMidi::getCompiledApi(apis);
  // JACK first: where a JACK server runs, it is the MIDI system in use.
  std::stable_partition(apis.begin(), apis.end(),
                        [](RtMidi::Api a) { return a == RtMidi::UNIX_JACK; });
  std::string reasons;
  for (RtMidi::Api api : apis) {
    if (api == RtMidi::RTMIDI_DUMMY || api == RtMidi::UNSPECIFIED) continue;
    const std::string apiName = RtMidi::getApiDisplayName(api);
#ifdef TONARIC_HAVE_JACK
    if (api == RtMidi::UNIX_JACK) {
      auto in = std::make_unique<JackMidiIn>();
      auto out = std::make_unique<JackMidiOut>();
      MutedCerr muted;
      if (!in->Open("virtual-qs-in", name, "", [this](const std::vector<std::uint8_t>& m) { Bytes(m); }) ||
          !out->Open("virtual-qs-out", "", name)) {
        reasons += apiName + ": the ports could not be made; ";
        continue;
      }
      jackIn_ = std::move(in);
      jackOut_ = std::move(out);
      api_ = apiName;
      return true;
    }
#endif
    try {
      std::unique_ptr<RtMidiIn> in;
      std::unique_ptr<RtMidiOut> out;
      {
        MutedCerr muted;
        in = std::make_unique<RtMidiIn>(api, "virtual-qs-in");
        out = std::make_unique<RtMidiOut>(api, "virtual-qs-out");
      }
      in->setErrorCallback(&Quiet, nullptr);
      out->setErrorCallback(&Quiet, nullptr);
      in->ignoreTypes(false, true, true);
      in->setCallback(&OnMessage, this);
      in->openVirtualPort(name);
      out->openVirtualPort(name);
      // RtMidi does not say when a virtual port could not be made (no server).
      if (!Listed<RtMidiOut>(api, name) || !Listed<RtMidiIn>(api, name)) {
        in->cancelCallback();
        reasons += apiName + ": the ports did not appear; ";
        continue;
      }
      out->setErrorCallback(&Refused, &refused_);
      in_ = std::move(in);
      out_ = std::move(out);
      api_ = apiName;
      return true;
    } catch (const RtMidiError& e) {
      reasons += apiName + ": " + e.getMessage() + "; ";
    }
  }
  if (error) *error = reasons.empty() ? "no MIDI system" : reasons;
  return false;
}

void MidiServer::Bytes(const std::vector<std::uint8_t>& bytes) {
  // A message may come in pieces or with a status byte inside: gather it as a line
  // would carry it.
  std::vector<std::uint8_t> msg;
  for (std::uint8_t b : bytes)
    if (assembler_->Feed(b, &msg)) Arrived(std::move(msg));
}

void MidiServer::Arrived(std::vector<std::uint8_t> msg) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(std::move(msg));
  }
  arrived_.notify_one();
}

bool MidiServer::Send(const std::vector<std::uint8_t>& bytes, const std::atomic<bool>& stop) {
#ifdef TONARIC_HAVE_JACK
  // Our JACK output waits by itself while its queue is full.
  if (jackOut_) return !stop && jackOut_->Send(bytes.data(), bytes.size());
#endif
  // A full RtMidi output buffer only warns: wait for it to drain and try again.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  while (!stop) {
    refused_ = false;
    try {
      out_->sendMessage(bytes.data(), bytes.size());
    } catch (const RtMidiError&) {
      return false;
    }
    if (!refused_) return true;
    if (std::chrono::steady_clock::now() >= until) return false;
    SleepUnlessStopped(std::chrono::milliseconds(2), stop);
  }
  return false;
}

void MidiServer::Run(const std::atomic<bool>& stop) {
  WakeOnTime();
  // Messages that came while the last reply was going out (before it was handed
  // over whole: the other side cannot have answered it yet).
  std::size_t waitedForReply = 0;
  while (!stop) {
    std::vector<std::uint8_t> msg;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      arrived_.wait_for(lock, std::chrono::milliseconds(50), [&] { return !queue_.empty(); });
      if (queue_.empty()) continue;
      msg = std::move(queue_.front());
      queue_.pop_front();
    }
    const bool whileSending = waitedForReply > 0;
    if (whileSending) --waitedForReply;
    // Paced, a message is taken once the wire has carried it, and a reply leaves once
    // the wire would have carried it, both against the wire's own clock so that the
    // sleeps' small overshoots do not add up over a long exchange.
    const auto arrived = inWire_.Take(synth_.WireTime(msg.size()));
    if (!SleepUntilUnlessStopped(arrived, stop)) return;
    for (const VirtualQS::Reply& r : synth_.Receive(msg, whileSending)) {
      // A reply starts once its request has arrived, however late this thread woke up;
      // a fault's extra delay (a late reply) holds back that reply only.
      const auto onWire = std::min(r.delay, synth_.WireTime(r.bytes.size()));
      if (!SleepUntilUnlessStopped(outWire_.Take(onWire, arrived) + (r.delay - onWire), stop))
        return;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        waitedForReply = queue_.size();
      }
      if (!Send(r.bytes, stop)) {
        synth_.LogLine("cannot send: the MIDI output takes nothing");
        continue;
      }
      synth_.LogSent(r.bytes);
    }
  }
}

}  // namespace qs
