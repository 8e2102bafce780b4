/*
 * The worker copies banks between an in-process fake synth and an in-memory library, in either
 * direction, and the tests then compare the two record by record. A get is checked against the
 * synth's own banks. A send is checked against the library's items and against a second, unused
 * FakeSynth that shows what the slots held before. Faults, refusals and cancels are set on the
 * synth or in hooks before the worker starts, and results are read only once Wait has returned.
 */
#include <gtest/gtest.h>

#include <set>

#include "FakeSynth.h"
#include "support/MixChannels.h"
#include "transfer/core/AskForReply.h"
#include "transfer/core/MemoryLibrary.h"
#include "transfer/core/TransferWorker.h"

namespace {

using qs::MemoryLibrary;
using qs::test::FakeSynth;

// Runs one whole transfer and returns its result. Wait comes before the return, so callers can
// read the synth and the library without racing the worker. EXPECT is used because gtest's ASSERT
// macros need a function that returns void.
int Transfer(qs::FourCC kind, qs::FourCC choice, FakeSynth& synth, MemoryLibrary& lib) {
  qs::TransferWorker worker;
  EXPECT_TRUE(worker.Start(kind, choice, synth, lib));
  int r = worker.Wait();
  EXPECT_FALSE(worker.Running());
  return r;
}

// The sizes are asserted before the loops index the lists, as a short list would be read past its
// end. A failed ASSERT leaves only this helper, and the calling test goes on.
void ExpectAllReceived(const FakeSynth& synth, const MemoryLibrary& lib) {
  ASSERT_EQ(lib.programs.size(), 128u);
  for (int s = 0; s < 128; ++s) {
    EXPECT_EQ(lib.programs[s].program, synth.programs[s]) << s;
    EXPECT_EQ(lib.programs[s].effect, synth.effects[s]) << s;
  }
  ASSERT_EQ(lib.mixes.size(), 100u);
  for (int s = 0; s < 100; ++s) EXPECT_EQ(lib.mixes[s], synth.mixes[s]) << s;
  ASSERT_EQ(lib.globals.size(), 1u);
  EXPECT_EQ(lib.globals[0], synth.global);
}

TEST(TransferEngine, GetsEveryUserBank) {
  FakeSynth synth;
  MemoryLibrary lib;
  EXPECT_EQ(Transfer(qs::kTransferFromQS, qs::kChoiceAll, synth, lib), qs::kResultOK);
  ExpectAllReceived(synth, lib);
  // A program and its effect make one progress step but two requests: 128 + 100 + 1 = 229 steps
  // against 128 * 2 + 100 + 1 = 357 requests.
  EXPECT_EQ(lib.maximum, 229);
  EXPECT_EQ(lib.value, 229);
  EXPECT_EQ(lib.result, qs::kResultOK);
  EXPECT_EQ(synth.requests, 128 * 2 + 100 + 1);
  EXPECT_EQ(synth.alerts, 0);
}

TEST(TransferEngine, GetsTheSlotsOfTheRanges) {
  struct Case {
    const char *programs, *mixes;
    bool global;
    // The slots expected to be fetched, in the order their items should stand in the library.
    std::vector<int> programSlots, mixSlots;
    int alerts;
  };
  // A slot named twice is fetched once, so "3;3" makes a single step. An empty text fetches
  // nothing of its kind, and a text with a stray letter raises one alert without failing the
  // transfer.
  const Case cases[] = {
      {"1-3;5", "98-", true, {1, 2, 3, 5}, {98, 99}, 0},  // mix marks above 99 not asked
      {"3;3", "", false, {3}, {}, 0},
      {"7;9x", "0", false, {7}, {0}, 1},  // goes on with what was marked before the letter
      {"", "", true, {}, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.programs) + " / " + c.mixes);
    FakeSynth synth;
    MemoryLibrary lib;
    lib.ranges = {c.programs, c.mixes, c.global};
    EXPECT_EQ(Transfer(qs::kTransferFromQS, qs::kChoiceSelected, synth, lib), qs::kResultOK);
    ASSERT_EQ(lib.programs.size(), c.programSlots.size());
    // Items are appended without gaps, so the index in the library is not the slot number: in the
    // first case slot 5 is programs[3].
    for (std::size_t k = 0; k < c.programSlots.size(); ++k) {
      EXPECT_EQ(lib.programs[k].program, synth.programs[c.programSlots[k]]);
      EXPECT_EQ(lib.programs[k].effect, synth.effects[c.programSlots[k]]);
    }
    ASSERT_EQ(lib.mixes.size(), c.mixSlots.size());
    for (std::size_t k = 0; k < c.mixSlots.size(); ++k)
      EXPECT_EQ(lib.mixes[k], synth.mixes[c.mixSlots[k]]);
    EXPECT_EQ(lib.globals.size(), c.global ? 1u : 0u);
    EXPECT_EQ(int(lib.alerts.size()), c.alerts);
    // The maximum follows from what is really asked for: the first case gives 4 programs + 2 mixes
    // + 1 global = 7 steps.
    const int steps = int(c.programSlots.size() + c.mixSlots.size()) + (c.global ? 1 : 0);
    EXPECT_EQ(lib.maximum, steps);
    EXPECT_EQ(lib.value, steps);
  }
}

// Builds a library of patterned records, varying them by index and by a last argument that differs
// for each kind, so the tests can tell which item reached which slot.
MemoryLibrary LibraryOf(int programs, int mixes, int globals) {
  MemoryLibrary lib;
  for (int i = 0; i < programs; ++i)
    lib.programs.push_back({FakeSynth::Pattern(qs::kProgramSize, i, 9),
                            FakeSynth::Pattern(qs::kEffectSize, i, 10)});
  for (int i = 0; i < mixes; ++i) lib.mixes.push_back(FakeSynth::Pattern(qs::kMixSize, i, 11));
  for (int i = 0; i < globals; ++i)
    lib.globals.push_back(FakeSynth::Pattern(qs::kGlobalSize, i, 12));
  return lib;
}

TEST(TransferEngine, SendsAllItemsToTheirSlots) {
  FakeSynth synth;
  // Stands for the slots as they were before the send. This relies on every new FakeSynth starting
  // with the same contents.
  const FakeSynth untouched;
  MemoryLibrary lib = LibraryOf(130, 3, 2);  // more programs than slots
  lib.programs[1].effect.reset();            // leaves the synth's effect 1 alone
  lib.programs[2].program.reset();
  EXPECT_EQ(Transfer(qs::kTransferToQS, qs::kChoiceAll, synth, lib), qs::kResultOK);
  // Programs 128 and 129 and the second global have no slot and are not counted. Items 1 and 2
  // still count as one step each, though half of each is missing.
  EXPECT_EQ(lib.maximum, 128 + 3 + 1);
  EXPECT_EQ(lib.value, lib.maximum);
  for (int s = 0; s < 128; ++s) {
    // The slot is tested first because the record of program 2 was reset, and dereferencing an
    // empty optional is undefined.
    EXPECT_EQ(synth.programs[s], s == 2 ? untouched.programs[2] : *lib.programs[s].program) << s;
    EXPECT_EQ(synth.effects[s], s == 1 ? untouched.effects[1] : *lib.programs[s].effect) << s;
  }
  for (int s = 0; s < 3; ++s) EXPECT_EQ(synth.mixes[s], lib.mixes[s]);
  EXPECT_EQ(synth.mixes[3], untouched.mixes[3]);
  EXPECT_EQ(synth.global, lib.globals[0]);
  EXPECT_EQ(synth.requests, 0);  // no reply is awaited
}

TEST(TransferEngine, SendsTheSelectionToConsecutiveSlots) {
  FakeSynth synth;
  const FakeSynth untouched;
  MemoryLibrary lib = LibraryOf(25, 10, 3);
  // The position in the selection decides the slot, not the index in the library: programs 4, 9
  // and 20 go to slots 0, 1 and 2. With one mix and one global that makes 5 steps.
  lib.selectedPrograms = {4, 9, 20};
  lib.selectedMixes = {7};
  lib.selectedGlobals = {2};
  EXPECT_EQ(Transfer(qs::kTransferToQS, qs::kChoiceSelected, synth, lib), qs::kResultOK);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(synth.programs[k], *lib.programs[lib.selectedPrograms[k]].program);
    EXPECT_EQ(synth.effects[k], *lib.programs[lib.selectedPrograms[k]].effect);
  }
  EXPECT_EQ(synth.programs[3], untouched.programs[3]);
  EXPECT_EQ(synth.mixes[0], lib.mixes[7]);
  EXPECT_EQ(synth.mixes[1], untouched.mixes[1]);
  EXPECT_EQ(synth.global, lib.globals[2]);
  EXPECT_EQ(lib.maximum, 5);
  EXPECT_EQ(lib.value, 5);

  // Items removed from the lists while the dumps go out shift no other item into
  // a slot: what is sent is the selection as it was when Send was pressed.
  FakeSynth later;
  MemoryLibrary shrinking = LibraryOf(6, 4, 0);
  const MemoryLibrary before = shrinking;
  shrinking.selectedPrograms = {1, 3};
  shrinking.selectedMixes = {1, 2};
  // Erasing the first program moves the old program 4 to index 3. A send that looked up selected
  // index 3 only after the first step would therefore put program 4 into slot 1; the same shift
  // would affect the mixes.
  shrinking.onProgress = [&](int value, int) {
    if (value != 1) return;
    shrinking.programs.erase(shrinking.programs.begin());
    shrinking.mixes.erase(shrinking.mixes.begin());
  };
  EXPECT_EQ(Transfer(qs::kTransferToQS, qs::kChoiceSelected, later, shrinking), qs::kResultOK);
  EXPECT_EQ(later.programs[0], *before.programs[1].program);
  EXPECT_EQ(later.programs[1], *before.programs[3].program);
  EXPECT_EQ(later.effects[1], *before.programs[3].effect);
  EXPECT_EQ(later.mixes[0], before.mixes[1]);
  EXPECT_EQ(later.mixes[1], before.mixes[2]);
}

TEST(TransferEngine, ASendThePortRefusesEndsWithError) {
  FakeSynth synth;
  synth.acceptSends = 5;  // programs and effects 0 and 1, program 2
  MemoryLibrary lib = LibraryOf(10, 2, 1);
  EXPECT_EQ(Transfer(qs::kTransferToQS, qs::kChoiceAll, synth, lib), qs::kResultError);
  EXPECT_EQ(lib.result, qs::kResultError);
  // The sixth dump, the effect of program 2, is refused, so only the steps of items 0 and 1 were
  // completed.
  EXPECT_EQ(lib.value, 2);
  EXPECT_EQ(synth.dumps, 5);
}

TEST(TransferEngine, AFaultyReplyIsAskedForAgainAndTheGetCompletes) {
  struct Case {
    FakeSynth::Fault fault;
    int atRequest;  // 2s: program s, 2s+1: its effect; 256 + m: mix m
    const char* said;
  };
  const Case cases[] = {
      {FakeSynth::Fault::NoReply, 0, "slot 0: asking again"},
      {FakeSynth::Fault::OtherSlot, 10, "slot 5: asking again"},
      {FakeSynth::Fault::CutShort, 11, "slot 5 (effect): asking again"},
      {FakeSynth::Fault::LateReply, 257, "mix 1: asking again"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.atRequest);
    FakeSynth synth;
    synth.fault = c.fault;
    synth.faultAtRequest = c.atRequest;
    MemoryLibrary lib;
    EXPECT_EQ(Transfer(qs::kTransferFromQS, qs::kChoiceAll, synth, lib), qs::kResultOK);
    ExpectAllReceived(synth, lib);
    // One request more than the 357 of an undisturbed get: only the faulty record is asked for
    // again, not the slots before it.
    EXPECT_EQ(synth.requests, 357 + 1);
    EXPECT_EQ(lib.said, std::vector<std::string>{c.said});
    // A fault overcome by a retry is told while the transfer runs but leaves nothing in the
    // remarks or the failure text.
    EXPECT_TRUE(lib.remarks.empty());
    EXPECT_EQ(lib.failure, "");
  }
}

TEST(TransferEngine, AFaultThatLastsEndsWithItsSlotAndCauseAndKeepsWhatCameBefore) {
  struct Case {
    FakeSynth::Fault fault;
    int atRequest;
    // Items in the list when the get gives up. A failure at request 11 leaves 6, because program 5
    // arrived before its effect failed; a failure at request 10 leaves 5 complete items.
    std::size_t programs;
    bool lastHasEffect;
    std::size_t mixes;
    const char* failure;
  };
  const Case cases[] = {
      {FakeSynth::Fault::NoReply, 0, 0, false, 0, "slot 0: no answer, asked 3 times"},
      {FakeSynth::Fault::OtherSlot, 10, 5, true, 0,
       "slot 5: the QS answered with program 6, asked 3 times"},
      {FakeSynth::Fault::CutShort, 11, 6, false, 0,
       "slot 5 (effect): a cut reply (42 of 83 bytes), asked 3 times"},
      {FakeSynth::Fault::LateReply, 257, 128, true, 1, "mix 1: no answer, asked 3 times"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.atRequest);
    FakeSynth synth;
    synth.fault = c.fault;
    synth.faultAtRequest = c.atRequest;
    // The fault lasts as long as the worker keeps trying, so no retry can succeed.
    synth.faultCount = qs::kTries;
    MemoryLibrary lib;
    EXPECT_EQ(Transfer(qs::kTransferFromQS, qs::kChoiceAll, synth, lib), qs::kResultError);
    EXPECT_EQ(lib.result, qs::kResultError);
    EXPECT_EQ(lib.failure, c.failure);
    EXPECT_EQ(synth.requests, c.atRequest + qs::kTries);  // nothing after the failed slot
    ASSERT_EQ(lib.programs.size(), c.programs);
    // Calling back() on an empty vector is undefined, and the first case receives no program at
    // all.
    if (c.programs) {
      EXPECT_EQ(lib.programs.back().effect.has_value(), c.lastHasEffect);
    }
    EXPECT_EQ(lib.mixes.size(), c.mixes);
    for (std::size_t s = 0; s < lib.programs.size(); ++s)
      EXPECT_EQ(lib.programs[s].program, synth.programs[s]);

    // The next transfer works, even with a late reply still in the way.
    MemoryLibrary again;
    // Requests are numbered from 0, so -1 matches none and the fault is off.
    synth.faultAtRequest = -1;
    EXPECT_EQ(Transfer(qs::kTransferFromQS, qs::kChoiceAll, synth, again), qs::kResultOK);
    ExpectAllReceived(synth, again);
  }
}

// A mix or an effect that comes back with another number is taken, as nothing else
// comes, and the result names it.
TEST(TransferEngine, AMixOfAnotherNumberIsTakenAndNamed) {
  FakeSynth synth;
  synth.fault = FakeSynth::Fault::OtherSlot;
  synth.faultAtRequest = 256 + 3;
  MemoryLibrary lib;
  EXPECT_EQ(Transfer(qs::kTransferFromQS, qs::kChoiceAll, synth, lib), qs::kResultOK);
  EXPECT_EQ(lib.remarks, std::vector<std::string>{"mix 3: the QS answered with number 4"});
  ASSERT_EQ(lib.mixes.size(), 100u);
  EXPECT_EQ(lib.mixes[3], synth.mixes[3]);  // the same record, under another number
  // The mix was not asked for again, unlike a program that answers for another slot, which costs a
  // retry.
  EXPECT_EQ(synth.requests, 357);
}

TEST(TransferEngine, CancelStopsBetweenSteps) {
  FakeSynth synth;
  MemoryLibrary lib;
  qs::TransferWorker worker;
  synth.onRequest = [&](int i) {
    if (i == 10) worker.Cancel();  // while program 5 is being asked for
  };
  int reported = 0;
  ASSERT_TRUE(worker.Start(qs::kTransferFromQS, qs::kChoiceAll, synth, lib,
                           [&](int r) { reported = r; }));
  EXPECT_EQ(worker.Wait(), qs::kResultCanceled);
  // Reading this after Wait is enough, as the completion callback has run by then.
  EXPECT_EQ(reported, qs::kResultCanceled);
  EXPECT_EQ(lib.result, qs::kResultCanceled);
  EXPECT_EQ(synth.requests, 11);  // the request already sent completes
  // The sixth item holds program 5 without its effect, which would have been request 11.
  EXPECT_EQ(lib.programs.size(), 6u);
  EXPECT_STREQ(qs::ResultText(*lib.result), "Result : Canceled");

  // Cancelling a send stops it too, and a new start clears the flag.
  MemoryLibrary out = LibraryOf(50, 0, 0);
  int steps = 0;
  out.onProgress = [&](int, int) {
    if (++steps == 3) worker.Cancel();
  };
  ASSERT_TRUE(worker.Start(qs::kTransferToQS, qs::kChoiceAll, synth, out));
  EXPECT_EQ(worker.Wait(), qs::kResultCanceled);
  EXPECT_EQ(out.value, 3);
  out.onProgress = {};
  ASSERT_TRUE(worker.Start(qs::kTransferToQS, qs::kChoiceAll, synth, out));
  EXPECT_EQ(worker.Wait(), qs::kResultOK);
  EXPECT_STREQ(qs::ResultText(qs::kResultOK), "Result : OK");
  EXPECT_STREQ(qs::ResultText(qs::kResultError), "Result : Error");
}

}  // namespace

namespace {

// Four programs and two mixes that play them (support/MixChannels.h).
MemoryLibrary SongLibrary() {
  MemoryLibrary lib;
  const char* names[] = {"Alpha", "Bravo", "Charlie", "Delta"};
  for (int i = 0; i < 4; ++i) lib.programs.push_back({fixture::Program(std::uint8_t(i + 1), names[i]), std::nullopt});
  // Each triple is a channel, a bank and a program number. Bank 0 is the user bank, whose
  // references can move with a send; {3, 1, 1} names a preset and shows as P1.1.
  lib.mixes.push_back(fixture::SongMix("Song One", {{1, 0, 1}, {2, 0, 3}, {3, 1, 1}, {4, 0, 2}}));
  lib.mixes.push_back(fixture::SongMix("Song Two", {{1, 0, 0}, {5, 0, 3}, {6, 0, 9}}));
  return lib;
}

}  // namespace

// A selection is packed into slots from 0 up, so the mixes' user references must be rewritten in
// what is sent.
TEST(TransferEngine, MixesSentWithASelectionPlayTheirProgramsWhereTheyLand) {
  FakeSynth synth;
  MemoryLibrary lib = SongLibrary();
  const MemoryLibrary before = lib;
  lib.selectedPrograms = {3, 1};  // Delta to slot 0, Bravo to slot 1
  lib.selectedMixes = {0, 1};
  const qs::SendPlan plan = qs::PlanSending(lib, qs::kChoiceSelected);
  EXPECT_EQ(qs::UnsentProgramsText(lib, plan),
            "These mixes play user programs that are not in this send, and will play the QS's slots:\n"
            "Song One: channel 4 plays slot 2: what the QS holds there\n"
            "Song Two: channel 1 plays slot 0: Delta, which this send puts there; "
            "channel 6 plays slot 9: what the QS holds there");
  EXPECT_EQ(Transfer(qs::kTransferToQS, qs::kChoiceSelected, synth, lib), qs::kResultOK);
  // Channel 2 played Delta at 3 and now finds it at 0, while Bravo stays at 1. Charlie is not
  // sent, so channel 4 keeps slot 2, and the preset on channel 3 is untouched.
  EXPECT_EQ(fixture::Channels(synth.mixes[0].data()), "1:U1 2:U0 3:P1.1 4:U2");
  EXPECT_EQ(fixture::Channels(synth.mixes[1].data()), "1:U0 5:U0 6:U9");
  EXPECT_EQ(lib.mixes, before.mixes) << "the library keeps its own references";

  // Everything sent: every program is where it was, and so are the references; a slot
  // the library does not fill is still told.
  lib.selectedPrograms = {0, 1, 2, 3};
  EXPECT_EQ(qs::UnsentProgramsText(lib, qs::PlanSending(lib, qs::kChoiceSelected)),
            "These mixes play user programs that are not in this send, and will play the QS's slots:\n"
            "Song Two: channel 6 plays slot 9: what the QS holds there");
  EXPECT_EQ(Transfer(qs::kTransferToQS, qs::kChoiceSelected, synth, lib), qs::kResultOK);
  EXPECT_EQ(synth.mixes[0], lib.mixes[0]);
  EXPECT_EQ(synth.mixes[1], lib.mixes[1]);
}
