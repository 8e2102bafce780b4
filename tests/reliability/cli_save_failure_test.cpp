// tonaric-cli get writing its backup onto a full disk: the command fails with its
// message, the older backup stays whole and no half-written file is left beside it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "cli/TransferCommands.h"
#include "reliability/Tmpfs.h"
#include "synth/tool/SerialServer.h"
#include "synth/tool/ServedSynth.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Runs the get command in-process against a simulated synth, served over a pseudo-terminal by a
// second thread, with a small tmpfs as the target disk. The disk is filled to the last byte before
// the command runs, and its listing and the old backup are compared afterwards. The received data
// must survive in the temporary folder, which TMPDIR redirects to a place outside the full disk.
Bytes ReadAll(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

std::vector<std::string> Entries(const fs::path& dir) {
  std::vector<std::string> names;
  // Directory iteration has no defined order, so the names are sorted to make two listings
  // comparable.
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(CliSaveFailure, GetOntoAFullDiskKeepsTheOlderBackup) {
  const fs::path dir = fs::temp_directory_path() / ("tonaric-cli-full-" + std::to_string(getpid()));
  fs::create_directories(dir);
  {
    // The inner block ends the tmpfs first, so the folder is unmounted by the time it is removed
    // below.
    reliability::Tmpfs disk(dir.string(), "96k");
    if (!disk.ok()) {
      fs::remove_all(dir);
      GTEST_SKIP() << "mounting a tmpfs was refused (" << disk.error()
                   << "): the full-disk backup was not tried; it needs root";
    }
    qs::ServedSynth synth;
    qs::SerialServer server(synth);
    ASSERT_TRUE(server.OpenPty());
    std::atomic<bool> stop{false};
    std::thread serving([&] { server.Run(stop); });

    // An older backup, then filler up to the last byte.
    const fs::path backup = dir / "bank.syx";
    const Bytes older(30000, 0x42);
    std::ofstream(backup, std::ios::binary).write(reinterpret_cast<const char*>(older.data()),
                                                  std::streamsize(older.size()));
    {
      std::ofstream filler(dir / "filler", std::ios::binary);
      const std::string chunk(4096, 'x');
      while (filler.write(chunk.data(), std::streamsize(chunk.size()))) filler.flush();
      // The failed 4096-byte write leaves the stream in an error state that would refuse all
      // further output. Clearing it lets single bytes fill what a whole chunk could not.
      filler.clear();
      while (filler.put('x') && filler.flush()) {
      }
    }
    const auto before = Entries(dir);

    // What arrived goes to the temporary folder, which is this test's own.
    const fs::path tmp = fs::path(dir.string() + "-tmp");
    fs::create_directories(tmp);
    const char* oldTmp = std::getenv("TMPDIR");
    // The value is copied because setenv may invalidate the pointer getenv returned.
    const std::string keptTmp = oldTmp ? oldTmp : "";
    setenv("TMPDIR", tmp.c_str(), 1);
    std::ostringstream out, err;
    const int status = qs::cli::GetCommand({"--port", server.Path(), backup.string()}, out, err);
    if (oldTmp) setenv("TMPDIR", keptTmp.c_str(), 1);
    else unsetenv("TMPDIR");
    EXPECT_NE(status, 0);
    EXPECT_NE(err.str().find("cannot write " + backup.string()), std::string::npos) << err.str();
    EXPECT_EQ(ReadAll(backup), older) << "the older backup was damaged";
    EXPECT_EQ(Entries(dir), before) << "a half-written file was left behind";
    const auto kept = Entries(tmp);
    ASSERT_EQ(kept.size(), 1u) << err.str();
    EXPECT_EQ(ReadAll(tmp / kept[0]).size(), 79479u);
    fs::remove_all(tmp);

    // The serving thread has to be told to stop before the join, and joined before the server and
    // synth it uses are destroyed.
    stop = true;
    serving.join();
  }
  fs::remove_all(dir);
}

}  // namespace
