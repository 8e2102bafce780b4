/*
 * Maps each subcommand word to its usage text and the function that runs it. The functions share
 * one signature, argument words in and an exit status out. The get, send and ping rows go through
 * Row wrappers, since the functions behind them also take output streams.
 */
#include "cli/CardCommands.h"
#include "cli/CatalogueCommands.h"
#include "cli/CliCommand.h"
#include "cli/DiffCommand.h"
#include "cli/ExportCommands.h"
#include "cli/LibraryCommands.h"
#include "cli/TransferCommands.h"

const std::vector<CliCommand>& CliCommands() {
  // Built on the first call and kept until the program exits, so callers may hold on to the
  // returned reference.
  static const std::vector<CliCommand> commands = {
      {"list", "FILE", ListCommand, false},
      {"resave", "[--first-bank | --split] IN OUT", ResaveCommand, false},
      {"names", "programs|mixes IN OUT", NamesCommand},
      {"show", "FILE program|effect|mix|global N", ShowCommand},
      {"save-mixes", "IN M[,M...] OUT", SaveMixesCommand},
      {"diff", kDiffUsage, DiffCommand},
      {"get", qs::cli::kGetUsage, qs::cli::GetRow},
      {"send", qs::cli::kSendUsage, qs::cli::SendRow},
      {"ping", qs::cli::kPingUsage, qs::cli::PingRow},
      {"catalogue", kCatalogueUsage, CatalogueCommand},
      {"card-backup", qs::cli::kCardBackupUsage, qs::cli::CardBackupRow},
      {"card-restore", qs::cli::kCardRestoreUsage, qs::cli::CardRestoreRow},
      {"card-verify", qs::cli::kCardVerifyUsage, qs::cli::CardVerifyRow},
      {"setup", kSetUpUsage, SetUpCommand},
      {"midnam", kMidnamUsage, MidnamCommand},
      {"sheet", kSheetUsage, SheetCommand},
  };
  return commands;
}
