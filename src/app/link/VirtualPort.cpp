#include "app/link/VirtualPort.h"

#include "app/link/MidiReceiver.h"
#include "synth/VirtualQS.h"

namespace qs {

std::mutex& VirtualPort::SynthMutex() {
  static std::mutex mutex;
  return mutex;
}

bool VirtualPort::Send(const std::uint8_t* msg, std::size_t len) {
  std::vector<VirtualQS::Reply> replies;
  std::chrono::microseconds inbound{0};
  std::vector<std::chrono::microseconds> wire;
  {
    std::lock_guard<std::mutex> lock(SynthMutex());
    inbound = synth_->WireTime(len);
  }
  // Against the wire's own clock, so that the waits' overshoots do not add up.
  if (inbound.count() > 0) clock_.SleepUntil(inWire_.Take(inbound, clock_.Now()));
  {
    std::lock_guard<std::mutex> lock(SynthMutex());
    // Paced, a reply is still going out until the wire back has carried it.
    const bool whileSending = inbound.count() > 0 && clock_.Now() < outWire_.Next();
    replies = synth_->Respond(msg, len, whileSending);
    for (const VirtualQS::Reply& r : replies) wire.push_back(synth_->WireTime(r.bytes.size()));
  }
  // Like a MIDI input, the queue takes only what begins as a SysEx message; each reply
  // is ready once the wire back would have carried it after the ones before.
  // A fault's extra delay (a late reply) holds back that reply only.
  const auto now = clock_.Now();
  for (std::size_t i = 0; i < replies.size(); ++i) {
    VirtualQS::Reply& r = replies[i];
    const auto onWire = std::min(r.delay, wire[i]);
    const auto ready = outWire_.Take(onWire, now) + (r.delay - onWire);
    if (!r.bytes.empty() && r.bytes[0] == 0xF0) receiver_->Push(std::move(r.bytes), ready);
  }
  return true;
}

}  // namespace qs
