// Card backup, restore and verify over the real transports against the virtual QS's
// card: a serial line on a pseudo-terminal and JACK MIDI.
#include <gtest/gtest.h>

#include <filesystem>

#include "card/CardLink.h"
#include "transfer/core/CardImageFile.h"

namespace qs::test {
namespace {

constexpr std::size_t kOneMB = 1 << 20;

TEST_P(CardLink, OneMegabyteBackedUpAndRestoredByteForByte) {
  const std::vector<std::uint8_t> card = CardPattern(kOneMB, 1, {6});
  With([&](VirtualQS& s) {
    ASSERT_TRUE(s.card.Insert(card));
    s.options.pace = 100;
  });
  const std::string image = TempPath("backup.img");
  const CardResult backup = Run([&](CardEngine& e) { return e.Backup(image, 8, false); });
  ASSERT_EQ(backup.code, kResultOK) << backup.error;
  EXPECT_EQ(ReadBytes(image), card);
  EXPECT_FALSE(std::filesystem::exists(PartialPath(image)));
  EXPECT_FALSE(std::filesystem::exists(PartialInfoPath(image)));
  EXPECT_EQ(report.last.blocksDone, 1024);
  EXPECT_EQ(report.last.blocksTotal, 1024);
  EXPECT_GT(report.last.bytesPerSecond, 0);
  EXPECT_TRUE(report.warnings.empty());

  const std::vector<std::uint8_t> other = ForTheLine(CardPattern(kOneMB, 2, {3}), 32);
  const CardResult restore = Run([&](CardEngine& e) { return e.Restore(other, image, false, false); });
  ASSERT_EQ(restore.code, kResultOK) << restore.error;
  With([&](VirtualQS& s) { EXPECT_TRUE(s.card.Bytes() == other); });
  EXPECT_FALSE(std::filesystem::exists(RestoreProgressPath(image)));
  EXPECT_EQ(alerts, 0);
  std::filesystem::remove(image);
}

TEST_P(CardLink, AChecksumNackIsAnsweredByAResend) {
  With([&](VirtualQS& s) {
    ASSERT_TRUE(s.card.InsertBlank(kCardSectorSize));
    s.options.fault = Fault::kBadChecksum;
    s.options.faultRequest = 6;  // after the erase and five block writes
  });
  const std::vector<std::uint8_t> image = ForTheLine(CardPattern(kCardSectorSize, 3), 8);
  const int blocks = DataBlocks(image);
  const CardResult r = Run([&](CardEngine& e) { return e.Restore(image, TempPath("nack3"), false, false); });
  ASSERT_EQ(r.code, kResultOK) << r.error;
  With([&](VirtualQS& s) {
    EXPECT_TRUE(s.card.Bytes() == image);
    EXPECT_EQ(s.requestCount, 1 + blocks + 1);  // one block went twice
    EXPECT_EQ(int(s.card.writes.size()), blocks);
  });
}

// Reads keep a request ahead: a block that comes damaged, cut or not at all is asked
// for again on its own, and the image ends as it would have without the fault.
TEST_P(CardLink, ABlockThatComesWrongIsAskedForAgainWhileReadingAhead) {
  const std::vector<std::uint8_t> card = CardPattern(kCardSectorSize, 12);
  for (Fault fault : {Fault::kBadChecksum, Fault::kCutShort, Fault::kNoReply}) {
    With([&](VirtualQS& s) {
      ASSERT_TRUE(s.card.Insert(card));
      s.options.fault = fault;
      s.options.faultRequest = 40;
      s.requestCount = 0;
    });
    const std::string image = TempPath("ahead.img");
    const CardResult r = Run([&](CardEngine& e) { return e.Backup(image, 1, false); });
    ASSERT_EQ(r.code, kResultOK) << FaultName(fault) << ": " << r.error;
    EXPECT_EQ(ReadBytes(image), card) << FaultName(fault);
    // The block asked again and the request ahead of it once more; one more still
    // when, on a loaded machine, the answer to the request ahead comes after its
    // time-out and is taken for the block's own.
    EXPECT_LE(Requests(), kCardBlocksPerSector + 3) << FaultName(fault);
    std::filesystem::remove(image);
  }
}

// Block 40 comes damaged on each of its requests: read ahead (request 40), then on
// its own; the answer to the request ahead of it (41) comes damaged too. A block has
// three tries in all, the one read ahead among them.
TEST_P(CardLink, ABlockThatComesDamagedThreeTimesStopsTheBackupAndKeepsWhatCame) {
  const std::vector<std::uint8_t> card = CardPattern(kCardSectorSize, 14);
  struct Case {
    int damaged;  // requests from 40 on
    bool whole;
  };
  for (const Case c : {Case{3, true}, Case{4, false}}) {
    With([&](VirtualQS& s) {
      ASSERT_TRUE(s.card.Insert(card));
      s.options.fault = Fault::kBadChecksum;
      s.options.faultRequest = 40;
      s.options.faultCount = c.damaged;
      s.requestCount = 0;
    });
    const std::string image = TempPath("tries.img");
    const CardResult r = Run([&](CardEngine& e) { return e.Backup(image, 1, false); });
    if (c.whole) {
      ASSERT_EQ(r.code, kResultOK) << r.error;
      EXPECT_EQ(ReadBytes(image), card);
    } else {
      EXPECT_EQ(r.code, kResultError);
      EXPECT_NE(r.error.find("block 40 of sector 0 whole after 3 tries"), std::string::npos) << r.error;
      EXPECT_EQ(ReadBytes(PartialPath(image)),
                std::vector<std::uint8_t>(card.begin(), card.begin() + 40 * long(kCardBlockSize)));
      EXPECT_EQ(Requests(), 44);
    }
    for (const std::string& f : {image, PartialPath(image), PartialInfoPath(image)})
      std::filesystem::remove(f);
  }
}

// A QS that takes one command at a time loses the request sent ahead: the block it
// stood for is asked for again, and the rest is read one request at a time.
TEST_P(CardLink, AQSThatLosesTheRequestAheadIsReadOneRequestAtATime) {
  const std::vector<std::uint8_t> card = CardPattern(2 * kCardSectorSize, 13);
  With([&](VirtualQS& s) {
    ASSERT_TRUE(s.card.Insert(card));
    s.options.fault = Fault::kBusy;
    s.options.pace = 50;
  });
  const std::string image = TempPath("busy.img");
  const CardResult r = Run([&](CardEngine& e) { return e.Backup(image, 2, false); });
  ASSERT_EQ(r.code, kResultOK) << r.error;
  EXPECT_EQ(ReadBytes(image), card);
  EXPECT_TRUE(report.warnings.empty());
  // The lost request, and the block after it asked for once more.
  EXPECT_EQ(Requests(), 2 * kCardBlocksPerSector + 2);
  std::filesystem::remove(image);
}

TEST_P(CardLink, AWriteProtectedCardIsNamedAndNothingElseIsSent) {
  const std::vector<std::uint8_t> card = CardPattern(kOneMB, 4);
  With([&](VirtualQS& s) {
    ASSERT_TRUE(s.card.Insert(card));
    s.card.writeProtected = true;
  });
  const CardResult r = Run([&](CardEngine& e) {
    return e.Restore(CardPattern(kOneMB, 5), TempPath("protected"), false, false);
  });
  EXPECT_EQ(r.code, kResultError);
  EXPECT_EQ(r.error, CardErrorSentence(std::uint8_t(CardError::kWriteProtected)));
  EXPECT_NE(r.error.find("write-protected"), std::string::npos);
  EXPECT_EQ(Requests(), 1);  // the first erase, refused
  With([&](VirtualQS& s) { EXPECT_TRUE(s.card.Bytes() == card); });
}

TEST_P(CardLink, NoCardIsNamedAtOnce) {
  const std::string image = TempPath("nocard.img");
  const CardResult backup = Run([&](CardEngine& e) { return e.Backup(image, 8, false); });
  EXPECT_EQ(backup.code, kResultError);
  EXPECT_EQ(backup.error, CardErrorSentence(0));
  EXPECT_EQ(Requests(), 1);  // a refusal is not asked again
  EXPECT_FALSE(std::filesystem::exists(image));
  const CardResult restore =
      Run([&](CardEngine& e) { return e.Restore(CardPattern(kCardSectorSize, 1), image, false, false); });
  EXPECT_EQ(restore.error, CardErrorSentence(0));
  EXPECT_EQ(alerts, 0);
  EXPECT_FALSE(std::filesystem::exists(PartialPath(image)));  // nothing to resume
}

TEST_P(CardLink, CanceledThenResumedEndsInTheSameImage) {
  const std::vector<std::uint8_t> card = CardPattern(2 * kCardSectorSize, 6);
  With([&](VirtualQS& s) { ASSERT_TRUE(s.card.Insert(card)); });
  const std::string image = TempPath("resume.img");
  std::atomic<bool> stop{false};
  cancel = &stop;
  report.onProgress = [&](const CardProgress& p) {
    if (p.blocksDone == 150) stop = true;
  };
  const CardResult first = Run([&](CardEngine& e) { return e.Backup(image, 2, false); });
  ASSERT_EQ(first.code, kResultCanceled) << first.error;
  EXPECT_FALSE(std::filesystem::exists(image));
  EXPECT_EQ(std::filesystem::file_size(PartialPath(image)), 150 * kCardBlockSize);

  stop = false;
  report.onProgress = nullptr;
  const int before = Requests();
  const CardResult second = Run([&](CardEngine& e) { return e.Backup(image, 1, true); });
  ASSERT_EQ(second.code, kResultOK) << second.error;
  EXPECT_EQ(Requests() - before, 256 - 150);  // from the first missing block, at the size first asked
  EXPECT_EQ(ReadBytes(image), card);
  EXPECT_FALSE(std::filesystem::exists(PartialPath(image)));
  std::filesystem::remove(image);
}

TEST_P(CardLink, AOneMegabyteCardReadAsTwoIsWarnedOf) {
  const std::vector<std::uint8_t> card = CardPattern(kOneMB, 7);
  With([&](VirtualQS& s) { ASSERT_TRUE(s.card.Insert(card)); });
  const std::string image = TempPath("alias.img");
  const CardResult r = Run([&](CardEngine& e) { return e.Backup(image, 16, false); });
  ASSERT_EQ(r.code, kResultOK) << r.error;  // warned, never failed
  EXPECT_TRUE(r.aliasWarned);
  ASSERT_EQ(report.warnings.size(), 1u);
  EXPECT_NE(report.warnings[0].find("only 1 MB"), std::string::npos) << report.warnings[0];
  std::vector<std::uint8_t> twice = card;
  twice.insert(twice.end(), card.begin(), card.end());
  EXPECT_EQ(ReadBytes(image), twice);
  std::filesystem::remove(image);
}

TEST_P(CardLink, ErasedSectorsAreErasedAndNotWritten) {
  With([&](VirtualQS& s) { ASSERT_TRUE(s.card.Insert(CardPattern(4 * kCardSectorSize, 8))); });
  const std::vector<std::uint8_t> image = ForTheLine(CardPattern(4 * kCardSectorSize, 9, {1, 3}), 16);
  const CardResult r = Run([&](CardEngine& e) { return e.Restore(image, TempPath("erased"), false, false); });
  ASSERT_EQ(r.code, kResultOK) << r.error;
  With([&](VirtualQS& s) {
    EXPECT_TRUE(s.card.Bytes() == image);
    EXPECT_EQ(s.card.erases, (std::vector<int>{0, 1, 2, 3}));
    ASSERT_EQ(int(s.card.writes.size()), DataBlocks(image));
    for (const auto& w : s.card.writes) EXPECT_TRUE(w.sector == 0 || w.sector == 2) << w.sector;
  });
}

TEST_P(CardLink, VerifyFindsTheBlockTheCardStoredWrong) {
  With([&](VirtualQS& s) {
    ASSERT_TRUE(s.card.InsertBlank(2 * kCardSectorSize));
    s.card.corruptOnWrite.insert({1, 17});
  });
  const std::vector<std::uint8_t> image = ForTheLine(CardPattern(2 * kCardSectorSize, 10), 16);
  const CardResult r = Run([&](CardEngine& e) { return e.Restore(image, TempPath("verify"), true, false); });
  EXPECT_EQ(r.code, kResultError);
  EXPECT_EQ(r.mismatches, (std::vector<CardBlockAddress>{{1, 17}}));
  EXPECT_NE(r.error.find("block 17 of sector 1"), std::string::npos) << r.error;

  const CardResult v = Run([&](CardEngine& e) { return e.Verify(image); });
  EXPECT_EQ(v.mismatches, (std::vector<CardBlockAddress>{{1, 17}}));
}

INSTANTIATE_TEST_SUITE_P(Transports, CardLink, ::testing::Values("serial", "midi"));

}  // namespace
}  // namespace qs::test
