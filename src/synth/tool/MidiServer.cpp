#include "synth/tool/MidiServer.h"

#include <rtmidi/RtMidi.h>

#include "synth/MessageAssembler.h"
#include "synth/tool/ServedSynth.h"

namespace qs {

namespace {
void Quiet(RtMidiError::Type, const std::string&, void*) {}

void OnMessage(double, std::vector<unsigned char>* message, void* user) {
  if (message == nullptr || message->empty()) return;
  static_cast<MidiServer*>(user)->Bytes(*message);
}
}  // namespace

MidiServer::MidiServer(ServedSynth& synth)
    : synth_(synth), assembler_(std::make_unique<MessageAssembler>()) {}

MidiServer::~MidiServer() {
  if (in_) {
    try {
      in_->cancelCallback();
    } catch (const RtMidiError&) {
    }
  }
}

bool MidiServer::Open(const std::string& name, std::string* error) {
  std::vector<RtMidi::Api> apis;
  RtMidi::getCompiledApi(apis);
  std::string reasons;
  for (RtMidi::Api api : apis) {
    if (api == RtMidi::RTMIDI_DUMMY) continue;
    try {
      auto in = std::make_unique<RtMidiIn>(api, "virtual-qs-in");
      auto out = std::make_unique<RtMidiOut>(api, "virtual-qs-out");
      in->setErrorCallback(&Quiet, nullptr);
      out->setErrorCallback(&Quiet, nullptr);
      in->ignoreTypes(false, true, true);
      in->setCallback(&OnMessage, this);
      in->openVirtualPort(name);
      out->openVirtualPort(name);
      if (!in->isPortOpen() || !out->isPortOpen()) {
        // RtMidi opens virtual ports without saying so when the server is absent.
        in->cancelCallback();
        reasons += RtMidi::getApiDisplayName(api) + ": cannot open the ports; ";
        continue;
      }
      in_ = std::move(in);
      out_ = std::move(out);
      api_ = RtMidi::getApiDisplayName(api);
      return true;
    } catch (const RtMidiError& e) {
      reasons += RtMidi::getApiDisplayName(api) + ": " + e.getMessage() + "; ";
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

void MidiServer::Run(const std::atomic<bool>& stop) {
  while (!stop) {
    std::vector<std::uint8_t> msg;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      arrived_.wait_for(lock, std::chrono::milliseconds(50), [&] { return !queue_.empty(); });
      if (queue_.empty()) continue;
      msg = std::move(queue_.front());
      queue_.pop_front();
    }
    // Paced, a message is taken once the wire has carried it.
    SleepUnlessStopped(synth_.WireTime(msg.size()), stop);
    for (const VirtualQS::Reply& r : synth_.Receive(msg)) {
      if (!SleepUnlessStopped(r.delay, stop)) return;
      try {
        out_->sendMessage(r.bytes.data(), r.bytes.size());
      } catch (const RtMidiError& e) {
        synth_.LogLine(std::string("cannot send: ") + e.getMessage());
        continue;
      }
      synth_.LogSent(r.bytes);
    }
  }
}

}  // namespace qs
