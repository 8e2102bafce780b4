#pragma once
// The virtual QS on JACK MIDI ports of a name of its own, served on a thread, for the
// MIDI tests. Without a JACK server the tests are skipped, unless the test script
// said it started one (JACK_DEFAULT_SERVER), in which case they fail.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "link/ThreadSanitizer.h"
#include "synth/tool/MidiServer.h"
#include "synth/tool/ServedSynth.h"

namespace qs {

class MidiServerFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // Slowed down that much, the JACK clients miss their cycles and JACK drops the
    // events of a missed cycle: what is tested here is then JACK's load, not the link.
    if (kUnderThreadSanitizer) GTEST_SKIP() << "JACK cannot keep its cycles under ThreadSanitizer";
    static int serial = 0;
    name = "QS test " + std::to_string(getpid()) + "-" + std::to_string(++serial);
    std::string error;
    if (!server.Open(name, &error)) {
      if (std::getenv("JACK_DEFAULT_SERVER")) FAIL() << "no MIDI ports: " << error;
      GTEST_SKIP() << "no MIDI system here: " << error;
    }
    thread = std::thread([this] { server.Run(stop); });
  }
  void TearDown() override {
    stop = true;
    if (thread.joinable()) thread.join();
  }

  std::string name;
  // TONARIC_VQS_LOG=1 shows what the instrument receives and answers.
  ServedSynth synth{std::getenv("TONARIC_VQS_LOG")
                        ? ServedSynth::Log([](const std::string& l) { std::fprintf(stderr, "vqs: %s\n", l.c_str()); })
                        : ServedSynth::Log()};
  MidiServer server{synth};
  std::atomic<bool> stop{false};
  std::thread thread;
};

}  // namespace qs
