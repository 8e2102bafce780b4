// Transfers through the real link: the in-process "Virtual QS" port and a serial line
// on a pseudo-terminal, against the virtual QS with its faults. The in-process port runs
// on a manual clock, stepped to each wait's end, so that no time-out there takes real
// time; the line's bytes come in real time, and so do its time-outs.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "PtyQS.h"
#include "app/link/Connection.h"
#include "link/StepClock.h"
#include "synth/VirtualQS.h"
#include "transfer/core/MemoryLibrary.h"
#include "transfer/core/TransferWorker.h"

namespace {

using namespace std::chrono_literals;
using qs::MemoryLibrary;
using qs::VirtualQS;

constexpr auto kDeadline = 1000ms;
constexpr auto kLateDelay = 1500ms;

class TransferTransport : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    link_.SetTransmissionErrorHandler([this] { ++alerts_; });
    link_.SetReplyDeadline(std::chrono::duration_cast<std::chrono::milliseconds>(kDeadline));
    link_.SetByteTimeout(500ms);
    if (std::string(GetParam()) == "pty") {
      pty_ = std::make_unique<qs::test::PtyQS>([this](const std::function<void(VirtualQS&)>& f) {
        std::lock_guard<std::mutex> lock(mutex_);
        f(synth_);
      });
      ASSERT_FALSE(pty_->Path().empty());
      ASSERT_EQ(link_.ChangeConnectionType(pty_->Path()), 0);
      ASSERT_EQ(link_.GetConnectionType(), qs::Connection::kSerial);
    } else {
      ASSERT_EQ(link_.ChangeConnectionType(qs::Connection::kVirtualQSName), 0);
      stepper_.emplace(clock_);
    }
  }
  void TearDown() override {
    link_.ChangeConnectionType("");
    stepper_.reset();
    pty_.reset();
  }

  bool InProcess() const { return std::string(GetParam()) == "virtual"; }

  void With(const std::function<void(VirtualQS&)>& f) {
    if (pty_) {
      std::lock_guard<std::mutex> lock(mutex_);
      f(synth_);
    } else {
      link_.WithVirtualQS(f);
    }
  }

  // Dumps are not answered: waits (a while at most) until the instrument holds r.
  template <class Get>
  void WaitStored(Get get, const qs::Record& r) {
    bool stored = false;
    for (int i = 0; i < 200 && !stored; ++i) {
      With([&](VirtualQS& qs) {
        const auto& held = get(qs);
        stored = std::equal(held.begin(), held.end(), r.begin());
      });
      if (!stored) std::this_thread::sleep_for(10ms);
    }
    EXPECT_TRUE(stored);
  }

  int Transfer(qs::FourCC kind, qs::FourCC choice, MemoryLibrary& lib) {
    qs::TransferWorker worker;
    EXPECT_TRUE(worker.Start(kind, choice, link_, lib));
    return worker.Wait();
  }

  void ExpectHolds(const MemoryLibrary& lib) {
    With([&](VirtualQS& qs) {
      ASSERT_EQ(lib.programs.size(), 128u);
      for (int s = 0; s < 128; ++s) {
        EXPECT_TRUE(std::equal(qs.programs[s].begin(), qs.programs[s].end(),
                               lib.programs[s].program->begin()))
            << "program " << s;
        ASSERT_TRUE(lib.programs[s].effect);
        EXPECT_TRUE(std::equal(qs.effects[s].begin(), qs.effects[s].end(),
                               lib.programs[s].effect->begin()))
            << "effect " << s;
      }
      ASSERT_EQ(lib.mixes.size(), 100u);
      for (int s = 0; s < 100; ++s)
        EXPECT_TRUE(std::equal(qs.mixes[s].begin(), qs.mixes[s].end(), lib.mixes[s].begin()))
            << "mix " << s;
      ASSERT_EQ(lib.globals.size(), 1u);
      EXPECT_TRUE(std::equal(qs.global.begin(), qs.global.end(), lib.globals[0].begin()));
    });
  }

  static qs::Record Pattern(std::size_t n, int slot, int kind) {
    qs::Record r(n);
    for (std::size_t i = 0; i < n; ++i) r[i] = std::uint8_t(i * 3 + slot * 17 + kind * 101);
    return r;
  }

  qs::ManualClock clock_;
  qs::Connection link_{InProcess() ? static_cast<qs::WaitClock&>(clock_) : qs::WaitClock::Real()};
  std::optional<qs::ClockStepper> stepper_;
  std::atomic<int> alerts_{0};
  std::mutex mutex_;
  VirtualQS synth_;
  std::unique_ptr<qs::test::PtyQS> pty_;
};

TEST_P(TransferTransport, SendAllThenGetItBack) {
  MemoryLibrary lib;
  for (int i = 0; i < 128; ++i)
    lib.programs.push_back({Pattern(qs::kProgramSize, i, 1), Pattern(qs::kEffectSize, i, 2)});
  for (int i = 0; i < 100; ++i) lib.mixes.push_back(Pattern(qs::kMixSize, i, 3));
  lib.globals.push_back(Pattern(qs::kGlobalSize, 0, 4));
  ASSERT_EQ(Transfer(qs::kTransferToQS, qs::kChoiceAll, lib), qs::kResultOK);
  EXPECT_EQ(lib.maximum, 229);
  WaitStored([](VirtualQS& qs) -> auto& { return qs.global; }, lib.globals[0]);
  ExpectHolds(lib);

  MemoryLibrary got;
  ASSERT_EQ(Transfer(qs::kTransferFromQS, qs::kChoiceAll, got), qs::kResultOK);
  EXPECT_EQ(got.maximum, 229);
  EXPECT_EQ(got.value, 229);
  ExpectHolds(got);
  for (int s = 0; s < 128; ++s) EXPECT_EQ(got.programs[s].program, lib.programs[s].program);
  EXPECT_EQ(got.mixes, lib.mixes);
  EXPECT_EQ(got.globals, lib.globals);
  EXPECT_EQ(alerts_, 0);
}

TEST_P(TransferTransport, SendSelectionToTheFirstSlots) {
  VirtualQS::Program before3{};
  With([&](VirtualQS& qs) { before3 = qs.programs[3]; });
  MemoryLibrary lib;
  for (int i = 0; i < 25; ++i)
    lib.programs.push_back({Pattern(qs::kProgramSize, i, 5), Pattern(qs::kEffectSize, i, 6)});
  lib.selectedPrograms = {4, 9, 20};
  ASSERT_EQ(Transfer(qs::kTransferToQS, qs::kChoiceSelected, lib), qs::kResultOK);
  WaitStored([](VirtualQS& qs) -> auto& { return qs.effects[2]; }, *lib.programs[20].effect);
  With([&](VirtualQS& qs) {
    for (int k = 0; k < 3; ++k) {
      const qs::ProgramRecords& item = lib.programs[lib.selectedPrograms[k]];
      EXPECT_TRUE(std::equal(qs.programs[k].begin(), qs.programs[k].end(), item.program->begin()));
      EXPECT_TRUE(std::equal(qs.effects[k].begin(), qs.effects[k].end(), item.effect->begin()));
    }
    EXPECT_EQ(qs.programs[3], before3);
  });
}

TEST_P(TransferTransport, StrayBytesBeforeAReplyAreSkipped) {
  With([&](VirtualQS& qs) {
    qs.options.fault = qs::Fault::kGarbageBeforeF0;
    qs.options.faultRequest = -1;  // before every reply
  });
  MemoryLibrary got;
  EXPECT_EQ(Transfer(qs::kTransferFromQS, qs::kChoiceAll, got), qs::kResultOK);
  ExpectHolds(got);
  EXPECT_EQ(alerts_, 0);
}

TEST_P(TransferTransport, AFaultIsAskedAgainAndTheGetCompletesWithEverySlot) {
  const qs::Fault faults[] = {qs::Fault::kNoReply,  qs::Fault::kWrongSlot,
                              qs::Fault::kCutShort, qs::Fault::kLateReply,
                              qs::Fault::kHighBitInPayload};
  for (const qs::Fault fault : faults) {
    SCOPED_TRACE(qs::FaultName(fault));
    With([&](VirtualQS& qs) {
      qs.options.fault = fault;
      qs.options.faultRequest = 4;  // the request for program 2
      qs.options.lateDelay = std::chrono::duration_cast<std::chrono::milliseconds>(kLateDelay);
      qs.requestCount = 0;
    });
    alerts_ = 0;
    MemoryLibrary lib;
    EXPECT_EQ(Transfer(qs::kTransferFromQS, qs::kChoiceAll, lib), qs::kResultOK) << lib.failure;
    ExpectHolds(lib);
    // Asked again once; a late reply over the line may hold up the answer to the
    // second try as well (the instrument sends one message at a time).
    ASSERT_FALSE(lib.said.empty());
    EXPECT_LE(lib.said.size(), 2u);
    for (const std::string& said : lib.said) EXPECT_EQ(said, "slot 2: asking again");
    EXPECT_EQ(alerts_, 0);  // nothing failed in the end
    With([&](VirtualQS& qs) { EXPECT_EQ(qs.requestCount, 357 + int(lib.said.size())); });
  }
}

// A reply that comes after its request has timed out answers nothing: neither the
// request asked again, nor the next get started at once.
TEST_P(TransferTransport, ALateReplyLandsInNoSlot) {
  With([&](VirtualQS& qs) {
    for (int s = 0; s < 100; ++s) qs.mixes[s] = VirtualQS::Mix{std::uint8_t(s)};
    qs.options.fault = qs::Fault::kLateReply;
    qs.options.faultRequest = 3;
    qs.options.lateDelay = std::chrono::duration_cast<std::chrono::milliseconds>(kLateDelay);
    qs.requestCount = 0;
  });
  auto expectMixes = [&](const MemoryLibrary& lib, int count) {
    ASSERT_EQ(int(lib.mixes.size()), count);
    for (int s = 0; s < count; ++s) EXPECT_EQ(lib.mixes[s][0], s) << "mix " << s;
  };
  qs::MemoryLibrary first;
  first.ranges = {"", "0-3", false};
  EXPECT_EQ(Transfer(qs::kTransferFromQS, qs::kChoiceSelected, first), qs::kResultOK);
  expectMixes(first, 4);
  // The late answer to mix 3 is still on its way.
  qs::MemoryLibrary second;
  second.ranges = {"", "0-9", false};
  EXPECT_EQ(Transfer(qs::kTransferFromQS, qs::kChoiceSelected, second), qs::kResultOK);
  expectMixes(second, 10);
  EXPECT_TRUE(second.remarks.empty());
}

// When every try fails, the get ends naming the slot and the cause, with one alert at
// most (the window's) and what came before kept.
TEST_P(TransferTransport, AFaultOnEveryTryEndsNamingSlotAndCause) {
  struct Case {
    qs::Fault fault;
    const char* failure;
  };
  const Case cases[] = {
      {qs::Fault::kNoReply, "slot 0: no answer, asked 3 times"},
      {qs::Fault::kWrongSlot, "slot 0: the QS answered with program 1, asked 3 times"},
      {qs::Fault::kCutShort, "slot 0: a cut reply"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(qs::FaultName(c.fault));
    With([&](VirtualQS& qs) {
      qs.options.fault = c.fault;
      qs.options.faultRequest = -1;
    });
    MemoryLibrary lib;
    EXPECT_EQ(Transfer(qs::kTransferFromQS, qs::kChoiceAll, lib), qs::kResultError);
    EXPECT_EQ(lib.failure.rfind(c.failure, 0), 0u) << lib.failure;
    EXPECT_TRUE(lib.programs.empty());
  }
  With([&](VirtualQS& qs) { qs.options.fault = qs::Fault::kNone; });
}

INSTANTIATE_TEST_SUITE_P(Link, TransferTransport, ::testing::Values("virtual", "pty"));

}  // namespace
