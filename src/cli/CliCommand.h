#pragma once
// The subcommands of tonaric-cli: one row each, in CommandTable.cpp. A command gets
// the arguments after its name and returns the exit status (0 on success); it writes
// its errors to stderr.
#include <string>
#include <vector>

struct CliCommand {
  const char* name;
  const char* usage;  // the arguments, as the help shows them
  int (*run)(const std::vector<std::string>& args);
  // Whether the command needs Qt's application object (the program's folder, Qt's
  // services); list and resave start quicker without it.
  bool application = true;
};

const std::vector<CliCommand>& CliCommands();

// Exit status for a call with the wrong arguments.
inline constexpr int kUsageError = 2;
