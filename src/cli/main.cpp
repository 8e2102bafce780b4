// tonaric-cli: the librarian without a window, over the same library code.
#include <QCoreApplication>
#include <cstdio>
#include <cstring>
#include <optional>

#include "cli/CliCommand.h"

namespace {
void Usage(std::FILE* out) {
  std::fprintf(out, "usage:\n");
  for (const CliCommand& c : CliCommands())
    std::fprintf(out, "  tonaric-cli %s %s\n", c.name, c.usage);
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    Usage(stderr);
    return kUsageError;
  }
  if (std::strcmp(argv[1], "help") == 0 || std::strcmp(argv[1], "--help") == 0) {
    Usage(stdout);
    return 0;
  }
  for (const CliCommand& c : CliCommands()) {
    if (std::strcmp(argv[1], c.name) != 0) continue;
    // Both the program name and the command are left out, so "tonaric-cli help" style calls with
    // two words give an empty list. The words are copied before the application object below
    // receives argc and argv.
    const std::vector<std::string> args(argv + 2, argv + argc);
    // Only a command that asks for an application gets one; declared outside the if, it lives
    // until run has returned.
    std::optional<QCoreApplication> app;
    if (c.application) app.emplace(argc, argv);
    const int status = c.run(args);
    if (status == kUsageError) std::fprintf(stderr, "usage: tonaric-cli %s %s\n", c.name, c.usage);
    return status;
  }
  std::fprintf(stderr, "tonaric-cli: unknown command '%s'\n", argv[1]);
  Usage(stderr);
  return kUsageError;
}
