#pragma once
// The virtual QS with a Flash card on a real transport, for the card tests: a serial
// line on a pseudo-terminal ("serial") or JACK MIDI ports ("midi"), served as the
// virtual-qs tool serves them, and the link that talks to it. Without a JACK server
// the MIDI cases are skipped, unless the test script said it started one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/link/Connection.h"
#include "link/PtyServer.h"
#include "link/ThreadSanitizer.h"
#include "synth/tool/MidiServer.h"
#include "synth/tool/ServedSynth.h"
#include "transfer/core/CardTransfer.h"

namespace qs::test {

// What a transfer reported.
struct RecordedReport : CardReport {
  void Progress(const CardProgress& p) override {
    last = p;
    ++progressCalls;
    if (onProgress) onProgress(p);
  }
  void Warning(const std::string& text) override { warnings.push_back(text); }
  CardProgress last;
  int progressCalls = 0;
  std::vector<std::string> warnings;
  std::function<void(const CardProgress&)> onProgress;
};

// A card's bytes: each block different, some whole sectors erased.
inline std::vector<std::uint8_t> CardPattern(std::size_t size, int seed,
                                             std::vector<int> erasedSectors = {}) {
  std::vector<std::uint8_t> b(size);
  for (std::size_t i = 0; i < size; ++i)
    b[i] = std::uint8_t((i * 131) ^ (i >> 10) ^ (i >> 17) * 7 ^ std::size_t(seed) * 59);
  for (int s : erasedSectors)
    std::fill_n(b.begin() + long(s) * long(kCardSectorSize), kCardSectorSize, kCardErased);
  return b;
}

// The image with only every step-th block (from block 1) left as it is, the others
// erased, so that a restore writes a step-th of the blocks.
inline std::vector<std::uint8_t> Thinned(std::vector<std::uint8_t> b, int step) {
  for (std::size_t i = 0; i < b.size() / kCardBlockSize; ++i)
    if (int(i % std::size_t(step)) != 1 % step)
      std::fill_n(b.begin() + long(i * kCardBlockSize), kCardBlockSize, kCardErased);
  return b;
}

inline int DataBlocks(const std::vector<std::uint8_t>& b) {
  int n = 0;
  for (std::size_t i = 0; i < b.size(); i += kCardBlockSize)
    n += !std::all_of(b.begin() + long(i), b.begin() + long(i + kCardBlockSize),
                      [](std::uint8_t x) { return x == kCardErased; });
  return n;
}

inline std::vector<std::uint8_t> ReadBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// The card tests' files live in a folder of this process's own, removed as the process
// ends: a restore that stops short keeps its progress file beside the image on purpose.
inline std::string TempPath(const std::string& name) {
  struct Folder {
    Folder() {
      std::string pattern = ::testing::TempDir() + "/card_XXXXXX";
      if (::mkdtemp(pattern.data())) path = pattern;
    }
    ~Folder() {
      std::error_code ec;
      if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
    std::string path;
  };
  static Folder folder;
  static int n = 0;
  const std::string dir = folder.path.empty() ? ::testing::TempDir() : folder.path;
  return dir + "/card_" + std::to_string(getpid()) + "_" + std::to_string(++n) + "_" + name;
}

class CardLink : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    if (std::string(GetParam()) == "serial") {
      pty_ = std::make_unique<PtyServer>();
      ASSERT_TRUE(pty_->ok());
      pty_->Start();
      ASSERT_EQ(link.ChangeConnectionType(pty_->path()), 0);
    } else {
      if (kUnderThreadSanitizer) GTEST_SKIP() << "JACK cannot keep its cycles under ThreadSanitizer";
      static int serial = 0;
      const std::string name = "QS card " + std::to_string(getpid()) + "-" + std::to_string(++serial);
      midi_ = std::make_unique<MidiServer>(synth_);
      std::string error;
      if (!midi_->Open(name, &error)) {
        if (std::getenv("JACK_DEFAULT_SERVER")) FAIL() << "no MIDI ports: " << error;
        GTEST_SKIP() << "no MIDI system here: " << error;
      }
      thread_ = std::thread([this] { midi_->Run(stop_); });
      ASSERT_EQ(link.ChangeConnectionType(name), 0);
    }
    link.SetTransmissionErrorHandler([this] { ++alerts; });
  }
  void TearDown() override {
    link.ChangeConnectionType("");
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    pty_.reset();
    midi_.reset();
  }

  // Tonaric's own MIDI output goes at the cable's rate whatever the virtual QS's pace
  // (0.38 s a block): over MIDI the restores write a sample of the blocks.
  std::vector<std::uint8_t> ForTheLine(std::vector<std::uint8_t> image, int step) {
    return pty_ ? image : Thinned(std::move(image), step);
  }

  ServedSynth& Synth() { return pty_ ? pty_->synth() : synth_; }
  void With(const std::function<void(VirtualQS&)>& f) { Synth().With(f); }
  int Requests() {
    int n = 0;
    With([&](VirtualQS& s) { n = s.requestCount; });
    return n;
  }

  // The engine waits its own times for each answer: a shorter wait fails a transfer
  // whose answers a loaded machine's JACK server holds back for a moment.
  CardResult Run(const std::function<CardResult(CardEngine&)>& job) {
    std::atomic<bool> noCancel{false};
    CardEngine engine(link, cancel ? *cancel : noCancel, report);
    return job(engine);
  }

  Connection link;
  std::atomic<int> alerts{0};
  RecordedReport report;
  std::atomic<bool>* cancel = nullptr;

 private:
  std::unique_ptr<PtyServer> pty_;
  ServedSynth synth_;
  std::unique_ptr<MidiServer> midi_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace qs::test
