#pragma once
// The "get" and "send" subcommands of tonaric-cli: bank transfers from a script. The
// usage texts are the arguments after the command name.
#include <iosfwd>
#include <string>
#include <vector>

namespace qs {
class Connection;
}

namespace qs::cli {

// Opens the port for a transfer, its transmission errors written to err; 0, or -1
// after saying why it could not be opened.
int OpenPort(Connection& link, const std::string& port, std::ostream& err);

inline constexpr const char* kGetUsage =
    "--port NAME [--programs RANGE] [--mixes RANGE] [--global] OUT";
inline constexpr const char* kSendUsage = "--port NAME IN";
inline constexpr const char* kPingUsage = "--port NAME";

// args are the words after the subcommand. 0 on "Result : OK"; 1 on "Result : Error"
// (or when the port or a file cannot be opened, or there is nothing to write); 2 on a
// usage error (a range that names no slot or one outside the bank too); 128 + the
// signal when a get was interrupted (what arrived is kept in OUT.partial).
int GetCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int SendCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// Asks the QS for its global data and tells what happened: 0 when it answered, 1 when
// nothing or something else came back (or the port cannot be opened), 2 on a usage error.
int PingCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The same on stdout and stderr: the rows of tonaric-cli's table.
int GetRow(const std::vector<std::string>& args);
int SendRow(const std::vector<std::string>& args);
int PingRow(const std::vector<std::string>& args);

}  // namespace qs::cli
