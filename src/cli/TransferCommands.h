#pragma once
// The "get" and "send" subcommands of tonaric-cli: bank transfers from a script.
#include <iosfwd>
#include <string>
#include <vector>

namespace qs::cli {

inline constexpr const char* kGetUsage =
    "get --port NAME [--programs RANGE] [--mixes RANGE] [--global] OUT";
inline constexpr const char* kSendUsage = "send --port NAME IN";

// args are the words after the subcommand. 0 on "Result : OK"; 1 on "Result : Error"
// (or when the port or a file cannot be opened); 2 on a usage error.
int GetCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int SendCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace qs::cli
