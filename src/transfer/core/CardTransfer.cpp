/*
 * Backs up, restores and verifies a Flash card over the synth link, block by block. Backup and the
 * verify read through ReadBlocks, which asks ahead where it can, falls back on ReadBlock's tries
 * and hands the blocks in order to a callback. Restore takes one sector at a time: erase, write,
 * record as confirmed. A message that waits for its own answer goes through Exchange. StartClock
 * and Advance share progress_, moved_ and start_, so each phase must begin with StartClock.
 */
#include "transfer/core/CardTransfer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "transfer/core/CardImageFile.h"

namespace qs {

namespace {

bool Erased(const std::uint8_t* data, std::size_t n) {
  return std::all_of(data, data + n, [](std::uint8_t b) { return b == kCardErased; });
}

// A power of two has one bit set, which n & (n - 1) clears: 8 & 7 is 0, while 6 & 5 is 4. 1 counts
// as a power of two, 0 does not.
bool PowerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

std::string Where(int sector, int block) {
  return "block " + std::to_string(block) + " of sector " + std::to_string(sector);
}

std::string Duration(double seconds) {
  // Rounded before the unit is chosen, so 59.6 reads "1 min 0 s" and not "60 s". From an hour on
  // the seconds are dropped: 3725 gives "1 h 2 min".
  const long s = std::lround(seconds);
  if (s < 60) return std::to_string(s) + " s";
  if (s < 3600) return std::to_string(s / 60) + " min " + std::to_string(s % 60) + " s";
  return std::to_string(s / 3600) + " h " + std::to_string(s % 3600 / 60) + " min";
}

// Rounds up: a card is erased by whole sectors, so one byte past a sector's end already takes the
// next.
int ImageSectors(std::size_t bytes) {
  return int((bytes + kCardSectorSize - 1) / kCardSectorSize);
}

}  // namespace

std::string CardProgressText(const CardProgress& p) {
  std::string text = std::to_string(p.blocksDone) + " of " + std::to_string(p.blocksTotal) + " blocks";
  if (p.bytesPerSecond > 0) {
    char rate[32];
    std::snprintf(rate, sizeof rate, ", %.1f KB/s", p.bytesPerSecond / 1024.0);
    text += rate;
  }
  // A negative time left is kept out of the text, while 0 is shown as "0 s left".
  if (p.secondsLeft >= 0) text += ", " + Duration(p.secondsLeft) + " left";
  return text;
}

std::string CardRestoreQuestion(std::size_t imageBytes, const std::string& imageName) {
  const int sectors = ImageSectors(imageBytes);
  return "Restoring replaces the contents of the Flash card in the QS's slot: its first " +
         CardSizeText(std::size_t(sectors) * kCardSectorSize) + " (" + std::to_string(sectors) +
         (sectors == 1 ? " sector" : " sectors") + ") are erased and written from " + imageName +
         ".\nThe card must hold at least " + CardSizeText(std::size_t(sectors) * kCardSectorSize) +
         ": on a smaller card the sectors past its end land on its first ones.";
}

// Clears the counts as well, so a caller that begins part way must set blocksDone afterwards, as
// Backup does.
void CardEngine::StartClock(int total, const char* phase) {
  progress_ = CardProgress{};
  progress_.blocksTotal = total;
  progress_.phase = phase;
  moved_ = 0;
  start_ = std::chrono::steady_clock::now();
  report_.Progress(progress_);
}

// blocksDone counts all blocks dealt with, moved_ only those that crossed the wire, so that
// skipped blocks do not raise the speed. With 10 blocks moved in 5 s and 30 of 100 done, the rate
// is 2 KB/s and the time left is 0.5 s for each of the 70 others, 35 s.
void CardEngine::Advance(int blocks, bool moved, const std::string& phase) {
  progress_.blocksDone += blocks;
  if (moved) moved_ += blocks;
  if (!phase.empty()) progress_.phase = phase;
  const double elapsed =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  if (elapsed > 0 && moved_ > 0) {
    progress_.bytesPerSecond = double(moved_) * kCardBlockSize / elapsed;
    progress_.secondsLeft = elapsed / moved_ * (progress_.blocksTotal - progress_.blocksDone);
  }
  report_.Progress(progress_);
}

// True means only that a readable card message came. It may be a refusal or of the wrong kind, so
// each caller has to look at answer->kind.
bool CardEngine::Exchange(const SysExMessage& msg, std::chrono::milliseconds wait,
                          CardMessage* answer, std::string* why) {
  // An answer that came after an earlier message gave up must not answer this one.
  link_.DiscardPendingInput();
  if (link_.SendSysExToQS(msg.data()) != 0) {
    *why = "the port did not take the message";
    return false;
  }
  // Sized for a message that carries a block, so that the shorter answers fit as well.
  std::vector<std::uint8_t> buf(kCardBlockMessageSize, 0);
  if (link_.ReceiveQuietly(buf.data(), buf.size(), wait) != 0) {
    *why = "no answer came";
    return false;
  }
  const std::size_t len = MessageLength(buf.data(), buf.size());
  *answer = ParseCardMessage(buf.data(), len);
  if (answer->kind == CardMessageKind::kNone) {
    *why = "the answer came cut short or damaged";
    return false;
  }
  return true;
}

CardEngine::Read CardEngine::ReadBlock(int sector, int block, CardBlock* out, std::string* why,
                                       int spent, std::string last) {
  // spent is the number of tries already used and last the reason the latest one failed. With
  // tries at 3 and spent at 1, two more requests go out; with spent equal to tries none does, and
  // the failure text gives the reason passed in.
  for (int t = spent; t < tries; ++t) {
    CardMessage m;
    if (!Exchange(BuildCardBlockRequest(std::uint8_t(sector), std::uint8_t(block)), replyWait, &m,
                  &last))
      continue;
    // A refusal is the QS's own answer and not a loss on the line, so it ends the block without
    // further tries.
    if (m.kind == CardMessageKind::kNack) {
      *why = CardErrorSentence(m.error);
      return Read::kRefused;
    }
    // The address must match too: a late answer to another request is a whole block, but would be
    // stored in the wrong place.
    if (m.kind != CardMessageKind::kBlock || m.sector != sector || m.block != block) {
      last = "another message came instead";
      continue;
    }
    if (!m.checksumOk) {
      last = "its checksum did not match";
      continue;
    }
    *out = m.data;
    return Read::kOk;
  }
  *why = "The QS did not send " + Where(sector, block) + " whole after " + std::to_string(tries) +
         " tries (" + last + "). Check the cable and the port, then try again.";
  return Read::kFailed;
}

// Only listens; ReadBlocks has sent the request. Nothing is asked again here, and the result tells
// ReadBlocks how to go on.
CardEngine::Arrival CardEngine::ReceiveBlock(int index, CardBlock* out, std::string* why) {
  std::vector<std::uint8_t> buf(kCardBlockMessageSize, 0);
  if (link_.ReceiveQuietly(buf.data(), buf.size(), replyWait) != 0) {
    *why = "no answer came";
    return Arrival::kNothing;
  }
  const CardMessage m = ParseCardMessage(buf.data(), MessageLength(buf.data(), buf.size()));
  if (m.kind == CardMessageKind::kNack) {
    *why = CardErrorSentence(m.error);
    return Arrival::kRefused;
  }
  // Turns the address back into the running index that ReadBlocks counts in. It means something
  // only for a block, so the kind is tested along with it below.
  const int came = m.sector * kCardBlocksPerSector + m.block;
  if (m.kind == CardMessageKind::kBlock && m.checksumOk && came == index) {
    *out = m.data;
    return Arrival::kBlock;
  }
  // The following block came, so this one was lost. Its data is dropped, and ReadBlocks asks for
  // it again after fetching the lost one.
  if (m.kind == CardMessageKind::kBlock && m.checksumOk && came == index + 1) {
    *why = "no answer came";
    return Arrival::kNext;
  }
  *why = m.kind == CardMessageKind::kBlock && !m.checksumOk ? "its checksum did not match"
         : m.kind == CardMessageKind::kNone                 ? "the answer came cut short or damaged"
                                                            : "another message came instead";
  return Arrival::kDamaged;
}

// Takes in and throws away the answers to requests still open, so that none is taken for the
// answer to a later message. The first receive that fails ends the wait, and with 0 open only the
// pending input is dropped.
void CardEngine::Settle(int outstanding) {
  std::vector<std::uint8_t> buf(kCardBlockMessageSize, 0);
  for (int k = 0; k < outstanding; ++k)
    if (link_.ReceiveQuietly(buf.data(), buf.size(), replyWait) != 0) break;
  link_.DiscardPendingInput();
}

// The QS takes the request for the next block while it sends the one asked before, so
// that it can send the next as soon as that one has left: the time each request
// takes to reach it (the cycles of a MIDI system, an adapter's latency, its own wire
// time) passes while a block is on the wire. Only the first block, which tells
// whether a card is there at all, is asked for on its own. A block that comes damaged
// is asked for again on its own, once the answer to the request ahead of it has come.
// A block that does not come at all (nothing came, or the block after it came in its
// place) ends the reading ahead: a QS that loses requests sent while it is busy would
// otherwise cost a time-out, or a block asked twice, again and again. The try spent
// reading ahead counts among a block's tries.
CardEngine::Read CardEngine::ReadBlocks(int first, int end, const Take& take, std::string* why) {
  // Once turned off it stays off for the rest of this call; readAhead itself is not changed, so
  // the next call reads ahead again.
  bool ahead = readAhead;
  int asked = first;  // the next block to ask for
  auto ask = [&](int i) {
    return link_.SendSysExToQS(
               BuildCardBlockRequest(std::uint8_t(i / kCardBlocksPerSector),
                                     std::uint8_t(i % kCardBlocksPerSector))
                   .data()) == 0;
  };
  for (int i = first; i < end; ++i) {
    // Blocks i to asked - 1 have been requested and not yet received here, so asked - i answers
    // may still come.
    if (Canceled()) {
      Settle(asked - i);
      return Read::kCanceled;
    }
    CardBlock data;
    bool got = false;
    int spent = 0;
    std::string last;
    // At most two requests are open at once. If first is 4, block 4 is read alone and asked is 5;
    // at i = 5 the requests for 5 and 6 go out and asked becomes 7; at i = 6 only 7 is added. The
    // last block of the range has none asked behind it.
    if (ahead && i > first) {
      // Input may be dropped only while no request is open; with asked past i, what is pending may
      // be the very block awaited.
      if (asked == i) link_.DiscardPendingInput();
      while (asked <= std::min(i + 1, end - 1) && ask(asked)) ++asked;
      // The port may have refused the request for the block after this one; as long as i itself
      // was asked for, its answer is awaited.
      if (asked > i) {
        const Arrival arrival = ReceiveBlock(i, &data, &last);
        spent = 1;
        got = arrival == Arrival::kBlock;
        if (arrival == Arrival::kRefused) {
          // The answer to i has been used up, which leaves asked - i - 1 open: with i = 5 and
          // asked = 7, one.
          Settle(asked - i - 1);
          *why = last;
          return Read::kRefused;
        }
        if (arrival == Arrival::kDamaged) Settle(asked - i - 1);
        // The requests still on their way are not waited for: the QS lost them, or
        // the answer in their place has come.
        if (arrival == Arrival::kNothing || arrival == Arrival::kNext) {
          ahead = false;
          link_.DiscardPendingInput();
        }
      } else {
        ahead = false;  // the port took no request
      }
    }
    if (!got) {
      const Read read =
          ReadBlock(i / kCardBlocksPerSector, i % kCardBlocksPerSector, &data, why, spent, last);
      if (read != Read::kOk) return read;
      // Requests beyond i have been settled or given up by now, so asking starts again right after
      // this block, even for one that had been requested before.
      asked = i + 1;
    }
    // The callback gets each block once and in order. When it stops the reading, why is not set
    // for it, so it has to keep its own reason, as Backup does in stopped.
    if (!take(i, data)) {
      Settle(asked - i - 1);
      return Read::kStopped;
    }
  }
  return Read::kOk;
}

// Sent once, with a wait of its own. Only an acknowledgement counts as done; a refusal gives the
// QS's error and anything else a sentence naming the sector.
bool CardEngine::Erase(int sector, std::string* why) {
  CardMessage m;
  std::string failure;
  if (!Exchange(BuildCardErase(std::uint8_t(sector)), eraseWait, &m, &failure)) {
    *why = "The QS did not confirm the erase of sector " + std::to_string(sector) + " (" +
           failure + "). Check the cable and the port, then restore again.";
    return false;
  }
  if (m.kind == CardMessageKind::kAck) return true;
  *why = m.kind == CardMessageKind::kNack ? CardErrorSentence(m.error)
                                          : "The QS answered the erase of sector " +
                                                std::to_string(sector) + " with another message.";
  return false;
}

bool CardEngine::WriteBlock(int sector, int block, const std::uint8_t* data, std::string* why) {
  const SysExMessage msg = BuildCardBlock(std::uint8_t(sector), std::uint8_t(block), data);
  for (int t = 0; t < tries; ++t) {
    CardMessage m;
    std::string failure;
    // Unlike in ReadBlock, a missing or unreadable answer ends the block at once; only a refusal
    // for a bad checksum leads to another try.
    if (!Exchange(msg, replyWait, &m, &failure)) {
      *why = "The QS did not confirm " + Where(sector, block) + " (" + failure +
             "). Check the cable and the port, then restore again.";
      return false;
    }
    if (m.kind == CardMessageKind::kAck) return true;
    if (m.kind != CardMessageKind::kNack) {
      *why = "The QS answered " + Where(sector, block) + " with another message.";
      return false;
    }
    // A damaged block is sent again, as the QS asks; any other refusal ends it.
    if (m.error != std::uint8_t(CardError::kChecksum) || t + 1 == tries) {
      *why = CardErrorSentence(m.error);
      return false;
    }
  }
  // Reached only when tries is below 1, as the last try returns inside the loop.
  return false;
}

CardResult CardEngine::Backup(const std::string& image, int sectors, bool resume) {
  CardResult result;
  // Works on the shared result, so the blocks counted so far go back together with the error.
  auto fail = [&](std::string why) {
    result.code = kResultError;
    result.error = std::move(why);
    return result;
  };
  int first = 0;
  if (resume) {
    std::string why;
    const auto partial = ReadPartialBackup(image, &why);
    if (!partial) return fail(why);
    // A resume goes by the recorded size, whatever the caller passed, since the blocks already on
    // disk belong to a backup of that size. The range check below then covers both cases.
    sectors = partial->sectors;
    first = partial->blocks;
  }
  if (sectors < 1 || sectors > kCardMaxSectors) return fail("A card has 1 to 64 sectors.");
  const int total = sectors * kCardBlocksPerSector;
  PartialImageWriter writer;
  std::string why;
  if (!writer.Open(image, sectors, resume, &why)) return fail(why);
  // A backup that read nothing leaves nothing behind.
  auto stop = [&](std::string why) {
    // A resumed backup keeps its files even if this run read nothing, as they hold the blocks of
    // earlier runs.
    if (!resume && result.blocksDone == 0) writer.Discard();
    return fail(std::move(why));
  };

  // Sector 0's first block, for telling a card that repeats itself.
  CardBlock origin{};
  bool haveOrigin = false;
  // On a resume block 0 does not pass through the callback, so it is taken from the partial file.
  // If that fails, only the check for a repeating card is lost.
  if (first > 0) {
    if (std::FILE* f = std::fopen(PartialPath(image).c_str(), "rb")) {
      haveOrigin = std::fread(origin.data(), 1, kCardBlockSize, f) == kCardBlockSize;
      std::fclose(f);
    }
  }
  StartClock(total, "Reading");
  // Set after StartClock, which clears it. moved_ stays at 0, so blocks from an earlier run do not
  // count towards the speed.
  progress_.blocksDone = first;
  std::string stopped;
  const Read read = ReadBlocks(first, total, [&](int i, const CardBlock& data) {
    // Appended before it is counted, so that blocksDone covers only blocks handed to the file.
    if (!writer.Append(data.data(), &stopped)) return false;
    const int sector = i / kCardBlocksPerSector, block = i % kCardBlocksPerSector;
    if (i == 0) origin = data, haveOrigin = true;
    // Past the card's end, addresses land on its first sectors again: a block at a
    // power-of-two boundary that reads as sector 0's first says the card is smaller
    // than asked. Blank blocks all read alike, and say nothing.
    if (block == 0 && PowerOfTwo(sector) && haveOrigin && !result.aliasWarned && data == origin &&
        !Erased(data.data(), data.size())) {
      // Warns once for a backup. If 32 sectors are asked of a card with 8, sector 8 begins as
      // sector 0 does and warns; sector 16 does so too and stays quiet.
      result.aliasWarned = true;
      report_.Warning("The card seems to hold only " +
                      CardSizeText(std::size_t(sector) * kCardSectorSize) + ": sector " +
                      std::to_string(sector) + " begins as sector 0 does, so what follows may "
                      "repeat the card's first sectors. The backup goes on with the size asked.");
    }
    ++result.blocksDone;
    Advance(1, true);
    return true;
  }, &why);
  // Here the callback ended the reading and its reason is in stopped; for the other failures
  // ReadBlocks has filled why.
  if (read == Read::kStopped) return stop(stopped);
  if (read == Read::kCanceled) result.code = kResultCanceled;
  else if (read != Read::kOk) return stop(why);
  if (result.code == kResultCanceled) {
    // Closed without removing anything, so that a later call with resume can go on from here.
    writer.Close();
    return result;
  }
  if (!writer.Finish(&why)) return stop(why);
  return result;
}

CardResult CardEngine::Restore(const std::vector<std::uint8_t>& image, const std::string& imagePath,
                               bool verify, bool resume) {
  CardResult result;
  auto fail = [&](std::string why) {
    result.code = kResultError;
    result.error = std::move(why);
    return result;
  };
  if (image.empty() || image.size() > kCardMaxSize || image.size() % kCardBlockSize != 0)
    return fail("The image is no card image: its size is not whole blocks of 1 KB up to 8 MB.");
  const int sectors = ImageSectors(image.size());
  const int blocks = int(image.size() / kCardBlockSize);
  // The stored count is held to the image's sectors. When all are confirmed, the loop below has
  // nothing to do and the run goes straight on to the verify.
  const int first = resume ? std::min(ConfirmedSectors(imagePath, image), sectors) : 0;
  // A fresh restore drops the old record first: its count would no longer be true once sectors are
  // erased again.
  if (!resume) RemoveRestoreProgress(imagePath);

  StartClock(blocks - first * kCardBlocksPerSector, "Erasing");
  std::string why;
  for (int s = first; s < sectors; ++s) {
    if (Canceled()) {
      result.code = kResultCanceled;
      return result;
    }
    // Set directly and reported, as no block is finished yet and Advance would have nothing to
    // count.
    progress_.phase = "Erasing sector " + std::to_string(s);
    report_.Progress(progress_);
    // A failed erase leaves the sector unconfirmed, so a resume begins with it again.
    if (!Erase(s, &why)) return fail(why);
    // The image may end inside its last sector; the blocks after its end are left erased.
    const int end = std::min(blocks, (s + 1) * kCardBlocksPerSector);
    int skipped = 0;
    for (int i = s * kCardBlocksPerSector; i < end; ++i) {
      const std::uint8_t* data = image.data() + std::size_t(i) * kCardBlockSize;
      // Erased, the block already holds what the image has.
      if (Erased(data, kCardBlockSize)) {
        ++skipped;
        continue;
      }
      if (Canceled()) {
        result.code = kResultCanceled;
        return result;
      }
      // Skipped blocks are added in one go before the next write, with moved false, as they took
      // no time on the wire. Those at the end of a sector are added after the loop.
      if (skipped > 0) Advance(skipped, false), skipped = 0;
      if (!WriteBlock(s, i % kCardBlocksPerSector, data, &why)) return fail(why);
      ++result.blocksDone;
      Advance(1, true, "Writing sector " + std::to_string(s));
    }
    if (skipped > 0) Advance(skipped, false);
    // Recorded only when the whole sector is written. A restore interrupted inside a sector
    // therefore erases and writes that sector again on resume.
    WriteConfirmedSectors(imagePath, image, s + 1);
  }
  if (verify) {
    // The result is passed through so that the count of blocks written is kept. If the verify
    // fails or is canceled, the return comes before the record is removed, and a resume can then
    // go directly to verifying.
    result = VerifyBlocks(image, result);
    if (result.code != kResultOK) return result;
  }
  RemoveRestoreProgress(imagePath);
  return result;
}

CardResult CardEngine::Verify(const std::vector<std::uint8_t>& image) {
  if (image.empty() || image.size() > kCardMaxSize || image.size() % kCardBlockSize != 0) {
    CardResult r;
    r.code = kResultError;
    r.error = "The image is no card image: its size is not whole blocks of 1 KB up to 8 MB.";
    return r;
  }
  // Begins with an empty result, as nothing was written before.
  return VerifyBlocks(image, CardResult{});
}

CardResult CardEngine::VerifyBlocks(const std::vector<std::uint8_t>& image, CardResult result) {
  const int blocks = int(image.size() / kCardBlockSize);
  StartClock(blocks, "Verifying");
  std::string why;
  // The callback returns true even for a block that differs, so that one pass finds all
  // differences and kStopped cannot come back.
  const Read read = ReadBlocks(0, blocks, [&](int i, const CardBlock& data) {
    if (!std::equal(data.begin(), data.end(), image.begin() + long(i) * long(kCardBlockSize)))
      result.mismatches.push_back({i / kCardBlocksPerSector, i % kCardBlocksPerSector});
    Advance(1, true);
    return true;
  }, &why);
  // Differences found before the cancel stay in mismatches, but the code says canceled and no
  // error text is made.
  if (read == Read::kCanceled) {
    result.code = kResultCanceled;
    return result;
  }
  if (read != Read::kOk) {
    result.code = kResultError;
    result.error = why;
    return result;
  }
  if (!result.mismatches.empty()) {
    result.code = kResultError;
    std::string list;
    // Names eight blocks at most: with 11 that differ, the text lists eight and ends in "and 3
    // more". The full list stays in mismatches.
    const std::size_t shown = std::min<std::size_t>(result.mismatches.size(), 8);
    for (std::size_t k = 0; k < shown; ++k)
      list += (k ? ", " : "") + Where(result.mismatches[k].sector, result.mismatches[k].block);
    if (shown < result.mismatches.size())
      list += " and " + std::to_string(result.mismatches.size() - shown) + " more";
    result.error = std::to_string(result.mismatches.size()) +
                   (result.mismatches.size() == 1 ? " block differs" : " blocks differ") +
                   " from the image: " + list + ".";
  }
  return result;
}

}  // namespace qs
