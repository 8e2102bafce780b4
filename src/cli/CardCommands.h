#pragma once
// The "card-backup", "card-restore" and "card-verify" subcommands of tonaric-cli: the
// Flash card in the QS's slot, read into an image file, written from one, compared
// with one. The usage texts are the arguments after the command name.
#include <iosfwd>
#include <string>
#include <vector>

namespace qs::cli {

inline constexpr const char* kCardBackupUsage =
    "--port NAME [--size 1M|2M|4M|8M | --sectors N] [--resume] IMAGE";
inline constexpr const char* kCardRestoreUsage = "--port NAME [--verify] [--yes] [--resume] IMAGE";
inline constexpr const char* kCardVerifyUsage = "--port NAME IMAGE";

// args are the words after the subcommand. 0 when it went through (a verify: the
// card matches); 1 on an error, a mismatch or a restore not confirmed with --yes; 2
// on a usage error; 128 + the signal when interrupted (a backup keeps IMAGE.partial).
int CardBackupCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int CardRestoreCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int CardVerifyCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

int CardBackupRow(const std::vector<std::string>& args);
int CardRestoreRow(const std::vector<std::string>& args);
int CardVerifyRow(const std::vector<std::string>& args);

}  // namespace qs::cli
