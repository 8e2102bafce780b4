// Two hundred bank transfers in a row against the virtual QS, with faults injected at
// random requests and cancels at random steps, over the in-process port and over a
// serial line on a pseudo-terminal. Every transfer must end with the result the fault
// calls for, every record it reports received must be byte for byte what the
// instrument held, every send must land in the right slots, and afterwards no thread
// and (under LeakSanitizer) no allocation may be left.
#include <dirent.h>
#include <gtest/gtest.h>

#include "library/core/MixSlots.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/link/Connection.h"
#include "link/StepClock.h"
#include "synth/VirtualQS.h"
#include "synth/tool/SerialServer.h"
#include "synth/tool/ServedSynth.h"
#include "transfer/core/GetBank.h"
#include "transfer/core/MemoryLibrary.h"
#include "transfer/core/TransferWorker.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#define TONARIC_LEAK_CHECK 1
#endif

namespace {

using namespace std::chrono_literals;
using qs::Fault;
using qs::MemoryLibrary;
using qs::Record;
using qs::VirtualQS;

constexpr int kTransfers = 200;
// Long enough that a loaded machine does not miss a reply that was sent.
constexpr auto kReplyDeadline = 250ms;
constexpr auto kByteTimeout = 250ms;
constexpr auto kLateDelay = 400ms;

int ThreadCount() {
  int n = 0;
  if (DIR* d = opendir("/proc/self/task")) {
    while (dirent* e = readdir(d)) n += e->d_name[0] != '.';
    closedir(d);
  }
  return n;
}

// The instrument behind the connection, reached under its own lock.
class Rig {
 public:
  explicit Rig(qs::WaitClock& clock) : clock(clock), link(clock) {}
  virtual ~Rig() = default;
  virtual void With(const std::function<void(VirtualQS&)>& f) = 0;
  // The line may still carry the last dumps when a send ends.
  virtual void WaitForDumps(int dumpCount) {
    const auto until = std::chrono::steady_clock::now() + 10s;
    int now = -1;
    while (std::chrono::steady_clock::now() < until) {
      With([&](VirtualQS& synth) { now = synth.dumpCount; });
      if (now >= dumpCount) return;
      std::this_thread::sleep_for(2ms);
    }
    ADD_FAILURE() << "the instrument stored " << now << " dumps of " << dumpCount;
  }
  // The connection's clock: the line's time-outs run in real time, the in-process
  // instrument's on a clock stepped to each wait's end.
  qs::WaitClock& clock;
  qs::Connection link;
};

// Made before the rig's connection, and gone after it.
struct ManualTime {
  qs::ManualClock manual;
};

class VirtualRig : private ManualTime, public Rig {
 public:
  VirtualRig() : Rig(manual), stepper_(manual) {
    link.SetReplyDeadline(std::chrono::duration_cast<std::chrono::milliseconds>(kReplyDeadline));
    EXPECT_EQ(link.ChangeConnectionType(qs::Connection::kVirtualQSName), 0);
  }
  void With(const std::function<void(VirtualQS&)>& f) override { link.WithVirtualQS(f); }

 private:
  qs::ClockStepper stepper_;
};

class PtyRig : public Rig {
 public:
  PtyRig() : Rig(qs::WaitClock::Real()), server_(served_) {
    EXPECT_TRUE(server_.OpenPty());
    thread_ = std::thread([this] { server_.Run(stop_); });
    link.SetByteTimeout(std::chrono::duration_cast<std::chrono::milliseconds>(kByteTimeout));
    EXPECT_EQ(link.ChangeConnectionType(server_.Path()), 0);
    EXPECT_EQ(link.GetConnectionType(), qs::Connection::kSerial);
  }
  ~PtyRig() override {
    link.ChangeConnectionType("");
    stop_ = true;
    thread_.join();
  }
  void With(const std::function<void(VirtualQS&)>& f) override { served_.With(f); }

 private:
  qs::ServedSynth served_;
  qs::SerialServer server_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

Record Random(std::mt19937& rng, std::size_t n) {
  Record r(n);
  for (auto& b : r) b = std::uint8_t(rng());
  return r;
}

// One request of a get, in the order the engine makes them.
struct Request {
  enum Kind { kProgram, kEffect, kMix, kGlobal } kind;
  int slot;
  int step;  // the progress step it belongs to
};

struct Expected {
  int result = qs::kResultOK;
  std::size_t requestsDone = 0;  // requests whose records were kept
};

class Soak : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    const char* env = std::getenv("TONARIC_SOAK_SEED");
    seed_ = env ? std::uint32_t(std::strtoul(env, nullptr, 10)) : 20261222u;
    rng_.seed(seed_);
    // The thread sanitizer's runtime starts a thread of its own with the first thread
    // a program makes: count after one has come and gone.
    std::thread([] {}).join();
    threadsBefore_ = ThreadCount();
    if (std::string(GetParam()) == "pty")
      rig_ = std::make_unique<PtyRig>();
    else
      rig_ = std::make_unique<VirtualRig>();
    rig_->link.SetTransmissionErrorHandler([this] { ++alerts_; });
    rig_->With([&](VirtualQS& synth) {
      for (auto& p : synth.programs) p = ToArray<qs::kProgramSize>(Random(rng_, qs::kProgramSize));
      for (auto& e : synth.effects) e = ToArray<qs::kEffectSize>(Random(rng_, qs::kEffectSize));
      for (auto& m : synth.mixes) m = ToArray<qs::kMixSize>(Random(rng_, qs::kMixSize));
      synth.global = ToArray<qs::kGlobalSize>(Random(rng_, qs::kGlobalSize));
      synth.options.lateDelay = std::chrono::duration_cast<std::chrono::milliseconds>(kLateDelay);
    });
  }

  template <std::size_t N>
  static std::array<std::uint8_t, N> ToArray(const Record& r) {
    std::array<std::uint8_t, N> a{};
    std::copy(r.begin(), r.end(), a.begin());
    return a;
  }

  int Run(qs::FourCC kind, qs::FourCC choice, MemoryLibrary& lib, std::optional<int> cancelAt) {
    qs::TransferWorker worker;
    // The window's Cancel, pressed once the bar has reached that step.
    lib.onProgress = [&](int value, int) {
      if (cancelAt && value == *cancelAt) worker.Cancel();
    };
    EXPECT_TRUE(worker.Start(kind, choice, rig_->link, lib));
    return worker.Wait();
  }

  std::string RangeText(int slots) {
    std::string text;
    const int elements = 1 + int(rng_() % 3);
    for (int e = 0; e < elements; ++e) {
      if (!text.empty()) text += ';';
      const int a = int(rng_() % (slots + 12));
      switch (rng_() % 6) {
        case 0: text += std::to_string(a) + "-"; break;  // to the last slot
        case 1: text += std::to_string(a); break;
        default: text += std::to_string(a) + " - " + std::to_string(a + int(rng_() % 8)); break;
      }
    }
    return text;
  }

  void Get(int n);
  void Send(int n);

  std::uint32_t seed_ = 0;
  std::mt19937 rng_;
  int threadsBefore_ = 0;
  std::unique_ptr<Rig> rig_;
  std::atomic<int> alerts_{0};
  qs::WaitClock::TimePoint quietAfter_{};  // on the rig's clock
  std::map<std::string, int> outcomes_;  // how the transfers ended, for the log
};

void Soak::Get(int n) {
  MemoryLibrary lib;
  const bool all = rng_() % 6 == 0;
  qs::SlotSelection programs, mixes;
  bool global = true;
  if (all) {
    programs.fill(true);
    mixes.fill(true);
  } else {
    lib.ranges = {RangeText(qs::kUserPrograms), RangeText(qs::kUserMixes), rng_() % 2 == 0};
    qs::GetBank(programs, lib.ranges.programRange, nullptr);
    qs::GetBank(mixes, lib.ranges.mixRange, nullptr);
    global = lib.ranges.global;
  }
  std::vector<Request> requests;
  int steps = 0;
  for (int s = 0; s < qs::kUserPrograms; ++s)
    if (programs[s]) {
      requests.push_back({Request::kProgram, s, steps});
      requests.push_back({Request::kEffect, s, steps++});
    }
  for (int s = 0; s < qs::kUserMixes; ++s)
    if (mixes[s]) requests.push_back({Request::kMix, s, steps++});
  if (global) requests.push_back({Request::kGlobal, 0, steps++});

  Fault fault = Fault::kNone;
  int faultAt = -1;
  if (!requests.empty() && rng_() % 2 == 0) {
    const Fault faults[] = {Fault::kNoReply,         Fault::kWrongSlot, Fault::kCutShort,
                            Fault::kGarbageBeforeF0, Fault::kLateReply, Fault::kHighBitInPayload};
    fault = faults[rng_() % 6];
    faultAt = int(rng_() % requests.size());
  }
  std::optional<int> cancelAt;
  if (steps > 1 && rng_() % 8 == 0) cancelAt = 1 + int(rng_() % (steps - 1));

  // A fault hits one request: it is asked again, and the get goes on.
  Expected want;
  want.requestsDone = requests.size();
  for (std::size_t i = 0; i < requests.size(); ++i) {
    // The flag is looked at before each step's first request.
    if (cancelAt && requests[i].step == *cancelAt && requests[i].kind != Request::kEffect) {
      want = {qs::kResultCanceled, i};
      break;
    }
  }

  SCOPED_TRACE(testing::Message() << "transfer " << n << ": get " << (all ? "all" : "ranges \"" +
               lib.ranges.programRange + "\" \"" + lib.ranges.mixRange + "\"") << ", fault "
               << qs::FaultName(fault) << " at request " << faultAt << " of " << requests.size()
               << ", cancel at step " << (cancelAt ? *cancelAt : -1));
  rig_->clock.SleepUntil(quietAfter_);
  rig_->With([&](VirtualQS& synth) {
    synth.options.fault = fault;
    synth.options.faultRequest = faultAt;
    synth.requestCount = 0;
  });
  const int alertsBefore = alerts_;
  const int result = Run(qs::kTransferFromQS, all ? qs::kChoiceAll : qs::kChoiceSelected, lib,
                         cancelAt);
  // A reply that comes late must have come and gone before the next transfer.
  if (fault == Fault::kLateReply) quietAfter_ = rig_->clock.Now() + kLateDelay;

  EXPECT_EQ(result, want.result);
  EXPECT_EQ(lib.result, want.result);
  ++outcomes_[std::string("get, ") + qs::FaultName(fault) + ": " + qs::ResultText(result)];
  EXPECT_LE(alerts_ - alertsBefore, 1);
  if (want.result != qs::kResultError) {
    EXPECT_EQ(alerts_, alertsBefore);
  }

  // The records kept are those of the requests before the end, each as the synth
  // holds it.
  std::size_t p = 0, m = 0, g = 0;
  rig_->With([&](VirtualQS& synth) {
    for (std::size_t i = 0; i < want.requestsDone; ++i) {
      const Request& r = requests[i];
      switch (r.kind) {
        case Request::kProgram:
          ASSERT_LT(p, lib.programs.size());
          ASSERT_TRUE(lib.programs[p].program);
          EXPECT_EQ(*lib.programs[p].program, Record(synth.programs[r.slot].begin(),
                                                     synth.programs[r.slot].end()))
              << "program " << r.slot;
          ++p;
          break;
        case Request::kEffect:
          ASSERT_TRUE(lib.programs[p - 1].effect) << "effect " << r.slot;
          EXPECT_EQ(*lib.programs[p - 1].effect,
                    Record(synth.effects[r.slot].begin(), synth.effects[r.slot].end()))
              << "effect " << r.slot;
          break;
        case Request::kMix:
          ASSERT_LT(m, lib.mixes.size());
          EXPECT_EQ(lib.mixes[m], Record(synth.mixes[r.slot].begin(), synth.mixes[r.slot].end()))
              << "mix " << r.slot;
          ++m;
          break;
        case Request::kGlobal:
          ASSERT_LT(g, lib.globals.size());
          EXPECT_EQ(lib.globals[g], Record(synth.global.begin(), synth.global.end()));
          ++g;
          break;
      }
    }
  });
  EXPECT_EQ(lib.programs.size(), p);
  EXPECT_EQ(lib.mixes.size(), m);
  EXPECT_EQ(lib.globals.size(), g);
  // An effect request that failed leaves its program without an effect.
  if (want.requestsDone > 0 && requests[want.requestsDone - 1].kind == Request::kProgram) {
    EXPECT_FALSE(lib.programs.back().effect);
  }
}

void Soak::Send(int n) {
  MemoryLibrary lib;
  // A send ends once the line has carried it: over the serial line, at 38,400 bit/s,
  // a whole bank takes 21 s, so sends there stay small.
  const bool line = std::string(GetParam()) == "pty";
  const int programCount = int(rng_() % (line ? 13 : 135)), mixCount = int(rng_() % (line ? 11 : 104));
  for (int i = 0; i < programCount; ++i) {
    qs::ProgramRecords item;
    if (rng_() % 8) item.program = Random(rng_, qs::kProgramSize);
    if (rng_() % 8) item.effect = Random(rng_, qs::kEffectSize);
    lib.programs.push_back(item);
  }
  for (int i = 0; i < mixCount; ++i) lib.mixes.push_back(Random(rng_, qs::kMixSize));
  for (int i = int(rng_() % 3); i > 0; --i) lib.globals.push_back(Random(rng_, qs::kGlobalSize));
  const bool all = rng_() % 2 == 0;
  std::vector<int> programs, mixes;
  std::optional<int> global;
  for (int i = 0; i < programCount; ++i)
    if (all || rng_() % 3 == 0) programs.push_back(i);
  for (int i = 0; i < mixCount; ++i)
    if (all || rng_() % 3 == 0) mixes.push_back(i);
  // All: the first global set; selected: one chosen at random, if any.
  if (!lib.globals.empty() && (all || rng_() % 2 == 0))
    global = all ? 0 : int(rng_() % lib.globals.size());
  if (!all) {
    lib.selectedPrograms = programs;
    lib.selectedMixes = mixes;
    if (global) lib.selectedGlobals = {*global};
    if (global && lib.globals.size() > 1 && rng_() % 2) lib.selectedGlobals.push_back(1);
  }
  if (programs.size() > 128) programs.resize(128);
  if (mixes.size() > 100) mixes.resize(100);
  const int steps = int(programs.size() + mixes.size()) + (global ? 1 : 0);
  std::optional<int> cancelAt;
  if (steps > 1 && rng_() % 8 == 0) cancelAt = 1 + int(rng_() % (steps - 1));
  const int stepsDone = cancelAt ? *cancelAt : steps;

  // What the instrument must hold afterwards: its memory with the first steps sent.
  VirtualQS want;
  int dumpsBefore = 0;
  rig_->With([&](VirtualQS& synth) {
    want.programs = synth.programs;
    want.effects = synth.effects;
    want.mixes = synth.mixes;
    want.global = synth.global;
    dumpsBefore = synth.dumpCount;
    synth.options.fault = Fault::kNone;
  });
  int dumps = 0, step = 0;
  for (std::size_t k = 0; k < programs.size() && step < stepsDone; ++k, ++step) {
    const qs::ProgramRecords& item = lib.programs[programs[k]];
    if (item.program) want.programs[k] = ToArray<qs::kProgramSize>(*item.program), ++dumps;
    if (item.effect) want.effects[k] = ToArray<qs::kEffectSize>(*item.effect), ++dumps;
  }
  for (std::size_t k = 0; k < mixes.size() && step < stepsDone; ++k, ++step)
  {
    // A mix goes out playing the selected programs where they land.
    std::vector<std::uint8_t> mix = lib.mixes[mixes[k]];
    qs::RepointForSend(mix.data(), std::size_t(mixes[k]), programs);
    want.mixes[k] = ToArray<qs::kMixSize>(mix), ++dumps;
  }
  if (global && step < stepsDone) want.global = ToArray<qs::kGlobalSize>(lib.globals[*global]), ++dumps;

  SCOPED_TRACE(testing::Message() << "transfer " << n << ": send " << (all ? "all" : "selected")
               << " of " << programCount << " programs and " << mixCount << " mixes, cancel at "
               << (cancelAt ? *cancelAt : -1));
  rig_->clock.SleepUntil(quietAfter_);
  const int result = Run(qs::kTransferToQS, all ? qs::kChoiceAll : qs::kChoiceSelected, lib,
                         cancelAt);
  EXPECT_EQ(result, cancelAt ? qs::kResultCanceled : qs::kResultOK);
  ++outcomes_[std::string("send: ") + qs::ResultText(result)];
  EXPECT_EQ(lib.maximum, steps);
  rig_->WaitForDumps(dumpsBefore + dumps);
  rig_->With([&](VirtualQS& synth) {
    EXPECT_EQ(synth.dumpCount, dumpsBefore + dumps);
    for (int s = 0; s < qs::kUserPrograms; ++s) {
      EXPECT_EQ(synth.programs[s], want.programs[s]) << "program " << s;
      EXPECT_EQ(synth.effects[s], want.effects[s]) << "effect " << s;
    }
    for (int s = 0; s < qs::kUserMixes; ++s) EXPECT_EQ(synth.mixes[s], want.mixes[s]) << "mix " << s;
    EXPECT_EQ(synth.global, want.global);
  });
}

TEST_P(Soak, TransfersWithFaultsEndRightAndKeepEveryRecordIntact) {
  SCOPED_TRACE(testing::Message() << "TONARIC_SOAK_SEED=" << seed_);
  for (int n = 0; n < kTransfers && !HasFatalFailure(); ++n) {
    if (rng_() % 4 == 0)
      Send(n);
    else
      Get(n);
    if (HasFailure()) break;  // the first broken transfer tells the story
  }
  for (const auto& [what, count] : outcomes_) std::cout << count << " x " << what << "\n";
  rig_.reset();
  EXPECT_EQ(ThreadCount(), threadsBefore_) << "a thread outlived its transfer";
#ifdef TONARIC_LEAK_CHECK
  EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << "memory leaked (see the report above)";
#endif
}

INSTANTIATE_TEST_SUITE_P(Link, Soak, ::testing::Values("virtual", "pty"));

}  // namespace
