#pragma once
// Programs run as a terminal runs them, for the tests of tonaric-cli and virtual-qs: a
// folder of the test's own in /tmp, removed with what is in it; words quoted for the
// shell; and a command line's exit status, standard output and standard error.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fixture {

struct Ran {
  int status;  // -1 when the shell did not run or the program did not exit
  std::string out, err;
};

// s as one word of a shell command line, whatever it holds.
inline std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// A test whose folder is made before it runs (prefix names it: tonaric-disk-test) and
// removed after.
class ShellTest : public ::testing::Test {
 protected:
  explicit ShellTest(std::string prefix) : prefix_(std::move(prefix)) {}
  void SetUp() override {
    std::string name = "/tmp/" + prefix_ + "-XXXXXX";
    ASSERT_NE(mkdtemp(name.data()), nullptr);
    dir = name;
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  std::string Path(const std::string& name) const { return dir + "/" + name; }

  // Runs a shell command line; what the line's last command writes to standard error
  // goes through a file in the folder, removed after.
  Ran Run(const std::string& line) const {
    const std::string err = Path(".stderr");
    Ran r{-1, {}, {}};
    FILE* p = popen((line + " 2>" + Quote(err)).c_str(), "r");
    if (!p) return r;
    char buf[4096];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    const int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    std::ifstream f(err, std::ios::binary);
    r.err.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    std::filesystem::remove(err);
    return r;
  }

  std::string dir;

 private:
  std::string prefix_;
};

}  // namespace fixture
