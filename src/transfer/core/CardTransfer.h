#pragma once
// Backing up, restoring and verifying the Flash card in the QS's slot, block by block
// over SysEx. Runs on the caller's thread (a worker's, or the command line's); it
// reaches the synth only through SynthLink and reports through CardReport. The QS
// cannot tell a card's size: the caller gives it. Standard library only.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/CardMessages.h"
#include "data/SynthLink.h"
#include "transfer/core/TransferEngine.h"

namespace qs {

struct CardProgress {
  int blocksDone = 0;
  int blocksTotal = 0;
  double bytesPerSecond = 0;  // card bytes moved, since the start
  double secondsLeft = -1;    // -1 until there is a rate to tell it from
  std::string phase;          // "Reading", "Writing sector 3", "Verifying", ...
};
// "312 of 1024 blocks, 3.2 KB/s, 3 min 41 s left".
std::string CardProgressText(const CardProgress& progress);

// Where a transfer tells how it goes; called on the transfer's thread.
class CardReport {
 public:
  virtual ~CardReport() = default;
  virtual void Progress(const CardProgress& /*progress*/) {}
  virtual void Warning(const std::string& /*text*/) {}
};

struct CardBlockAddress {
  int sector = 0;
  int block = 0;
  bool operator==(const CardBlockAddress&) const = default;
};

struct CardResult {
  int code = kResultOK;  // kResultOK, kResultError or kResultCanceled
  std::string error;     // what went wrong, in a musician's words, for kResultError
  std::vector<CardBlockAddress> mismatches;  // blocks a verify found different
  bool aliasWarned = false;
  int blocksDone = 0;
};

// The question asked before a restore erases anything.
std::string CardRestoreQuestion(std::size_t imageBytes, const std::string& imageName);

class CardEngine {
 public:
  CardEngine(SynthLink& link, const std::atomic<bool>& cancel, CardReport& report)
      : link_(link), cancel_(cancel), report_(report) {}

  // Reads the first `sectors` sectors into image: IMAGE.partial grows block by block
  // and takes the image's name once whole. resume: continues IMAGE.partial from its
  // first missing block, at the size its sidecar names (sectors is then ignored).
  CardResult Backup(const std::string& image, int sectors, bool resume);
  // Erases and writes the image sector by sector, from the first sector a restore of
  // the same image has not had confirmed when resume is set. verify: reads every
  // block back afterwards. imagePath names the image's progress file.
  CardResult Restore(const std::vector<std::uint8_t>& image, const std::string& imagePath,
                     bool verify, bool resume);
  // Reads the card as far as the image goes and compares block by block.
  CardResult Verify(const std::vector<std::uint8_t>& image);

  // How long the QS may take to answer: an erase (the maker allows 10 s), and any
  // other message (its wire time and more).
  std::chrono::milliseconds eraseWait{10000};
  std::chrono::milliseconds replyWait{5000};
  int tries = 3;  // per block, and per block write answered with a checksum NACK
  // Reads keep the request for the next block on its way while a block comes in.
  bool readAhead = true;

 private:
  enum class Read { kOk, kFailed, kRefused, kCanceled, kStopped };
  // Asks for one block on its own until it comes whole, in the tries left after
  // `spent` (the last of which failed for `last`).
  Read ReadBlock(int sector, int block, CardBlock* out, std::string* why, int spent = 0,
                 std::string last = {});
  // Reads blocks first..end-1 (counted over the whole card) in order, handing each to
  // take, which returns false to stop (kStopped).
  using Take = std::function<bool(int index, const CardBlock& data)>;
  Read ReadBlocks(int first, int end, const Take& take, std::string* why);
  // What came for a block asked for ahead: the block, a refusal, nothing, the block
  // after it (its request was lost), or something else (damaged, cut, another message).
  enum class Arrival { kBlock, kRefused, kNothing, kNext, kDamaged };
  Arrival ReceiveBlock(int index, CardBlock* out, std::string* why);
  // Lets the answers to requests still on their way arrive, and drops them.
  void Settle(int outstanding);
  bool Erase(int sector, std::string* why);
  bool WriteBlock(int sector, int block, const std::uint8_t* data, std::string* why);
  // Sends one message and takes the card's answer to it.
  bool Exchange(const SysExMessage& msg, std::chrono::milliseconds wait, CardMessage* answer,
                std::string* why);
  CardResult VerifyBlocks(const std::vector<std::uint8_t>& image, CardResult result);
  void StartClock(int total, const char* phase);
  void Advance(int blocks, bool moved, const std::string& phase = {});
  bool Canceled() const { return cancel_.load(std::memory_order_relaxed); }

  SynthLink& link_;
  const std::atomic<bool>& cancel_;
  CardReport& report_;
  CardProgress progress_;
  int moved_ = 0;
  std::chrono::steady_clock::time_point start_{};
};

}  // namespace qs
