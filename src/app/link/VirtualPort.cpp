#include "app/link/VirtualPort.h"

#include <thread>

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
  {
    std::lock_guard<std::mutex> lock(SynthMutex());
    inbound = synth_->WireTime(len);
  }
  if (inbound.count() > 0) std::this_thread::sleep_for(inbound);
  {
    std::lock_guard<std::mutex> lock(SynthMutex());
    replies = synth_->Respond(msg, len);
  }
  const auto now = MidiReceiver::Clock::now();
  // Like a MIDI input, the queue takes only what begins as a SysEx message.
  for (VirtualQS::Reply& r : replies)
    if (!r.bytes.empty() && r.bytes[0] == 0xF0) receiver_->Push(std::move(r.bytes), now + r.delay);
  return true;
}

}  // namespace qs
