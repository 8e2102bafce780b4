#pragma once
// A small instrument for engine tests that do not need the virtual QS: it keeps a
// user bank, answers requests at once, stores dumps, and can misbehave on one chosen
// request. A receive with nothing queued fails and counts as one alert, as the link
// does after its time-out.
#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "data/Codec.h"
#include "data/Constante.h"
#include "data/SynthLink.h"
#include "data/SysExCatalogue.h"

namespace qs::test {

class FakeSynth : public SynthLink {
 public:
  enum class Fault { None, NoReply, OtherSlot, CutShort, LateReply };

  std::vector<std::vector<std::uint8_t>> programs, effects, mixes;
  std::vector<std::uint8_t> global;
  Fault fault = Fault::None;
  int faultAtRequest = -1;  // 0-based index of the first request that misbehaves
  int faultCount = 1;       // how many requests from there on
  std::atomic<int> requests{0};
  std::atomic<int> dumps{0};
  std::atomic<int> alerts{0};
  int acceptSends = -1;  // messages the port takes before it refuses all (-1: all)
  // How long the port takes to put a dump out (as a paced line does).
  std::chrono::milliseconds dumpTime{0};
  std::function<void(int)> onRequest;  // called with the request index

  FakeSynth() {
    for (int s = 0; s < kUserPrograms; ++s) {
      programs.push_back(Pattern(kProgramSize, s, 1));
      effects.push_back(Pattern(kEffectSize, s, 2));
    }
    for (int s = 0; s < kUserMixes; ++s) mixes.push_back(Pattern(kMixSize, s, 3));
    global = Pattern(kGlobalSize, 0, 4);
  }

  static std::vector<std::uint8_t> Pattern(std::size_t n, int slot, int kind) {
    std::vector<std::uint8_t> r(n);
    for (std::size_t i = 0; i < n; ++i) r[i] = std::uint8_t(i * 7 + slot * 13 + kind * 31);
    return r;
  }

  int SendSysExToQS(const std::uint8_t* msg) override {
    if (dumpTime.count() > 0 && KindOfDump(msg[kOpcodeIndex])) std::this_thread::sleep_for(dumpTime);
    std::lock_guard<std::mutex> lock(mutex_);
    if (acceptSends >= 0 && acceptSends-- == 0) {
      acceptSends = 0;
      return -1;
    }
    std::size_t len = MessageLength(msg, kProgramDumpSize);
    std::uint8_t op = msg[kOpcodeIndex];
    if (auto kind = KindOfDump(op); kind && len > kPayloadIndex) {
      ++dumps;
      Store(*kind, msg[kNumberIndex], msg + kPayloadIndex);
      return 0;
    }
    int index = requests++;
    if (onRequest) onRequest(index);
    std::vector<std::uint8_t> reply = Answer(op, op == kOpGlobalRequest ? 0 : msg[kNumberIndex]);
    if (faultAtRequest >= 0 && index >= faultAtRequest && index < faultAtRequest + faultCount) {
      switch (fault) {
        case Fault::None:
          break;
        case Fault::NoReply:
          return 0;
        case Fault::OtherSlot:
          reply[kNumberIndex] = std::uint8_t((reply[kNumberIndex] + 1) & 0x7F);
          break;
        case Fault::CutShort:
          reply.resize(reply.size() / 2);
          reply.push_back(kSysExEnd);
          break;
        case Fault::LateReply:
          late_ = reply;
          return 0;
      }
    }
    queue_.push_back(reply);
    return 0;
  }

  int GetSysExFromQS(std::uint8_t* buf, std::size_t capacity) override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (queue_.empty()) {
      ++alerts;
      // The late reply turns up after the request gave up.
      if (!late_.empty()) queue_.push_back(std::move(late_)), late_.clear();
      return -1;
    }
    std::vector<std::uint8_t> m = std::move(queue_.front());
    queue_.pop_front();
    if (m.size() > capacity) return -1;
    std::memcpy(buf, m.data(), m.size());
    return 0;
  }

  void DiscardPendingInput() override {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.clear();
  }

 private:
  std::vector<std::uint8_t> Answer(std::uint8_t op, std::uint8_t n) {
    switch (op) {
      case kOpProgramRequest:
        return BuildProgramDump(n, programs[n].data());
      case kOpEffectRequest:
        return BuildEffectDump(n, effects[n].data());
      case kOpMixRequest:
        return BuildMixDump(n, mixes[n].data());
      default:
        return BuildGlobalDump(global.data());
    }
  }

  void Store(RecordKind kind, std::uint8_t n, const std::uint8_t* payload) {
    std::vector<std::uint8_t> r(RecordSize(kind));
    SysExToQSData(payload, r.data(), r.size());
    switch (kind) {
      case RecordKind::Program:
        if (n < kUserPrograms) programs[n] = r;
        break;
      case RecordKind::Effect:
        if (n < kUserEffects) effects[n] = r;
        break;
      case RecordKind::Mix:
        if (n < kUserMixes) mixes[n] = r;
        break;
      case RecordKind::Global:
        global = r;
        break;
    }
  }

  std::mutex mutex_;
  std::deque<std::vector<std::uint8_t>> queue_;
  std::vector<std::uint8_t> late_;
};

}  // namespace qs::test
