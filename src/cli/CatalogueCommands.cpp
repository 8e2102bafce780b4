/*
 * Carries out the catalogue subcommand: importing files, listing what a query finds, exporting the
 * finds to a bank file and printing totals. CatalogueCommand checks the words first, then opens
 * one Catalogue and passes it to the function for the chosen action. Finding and exporting both
 * turn their words into a Query through ParsedQuery and work on the record ids that Find returns.
 * Results go to stdout and errors to stderr, and the actions return the exit status directly.
 */
#include "cli/CatalogueCommands.h"

#include <QCoreApplication>
#include <cstdio>
#include <filesystem>

#include "catalogue/Catalogue.h"
#include "cli/CliCommand.h"
#include "library/core/FileAccess.h"

namespace {

using namespace qs::catalogue;

void Error(const std::string& text) { std::fprintf(stderr, "tonaric-cli: %s\n", text.c_str()); }

// The sample lists where the program's data files are: beside the executable (a build
// tree), then the install data folder.
SampleLists ShippedSampleLists() {
  // applicationDirPath needs the Qt application object to exist already.
  const std::filesystem::path bin = QCoreApplication::applicationDirPath().toStdString();
  // Each list is looked for on its own and the first folder that has it wins. A list found in
  // neither place comes back empty, without an error.
  auto read = [&bin](const char* name) {
    for (const auto& folder : {bin, bin / ".." / "share" / "tonaric"})
      if (std::filesystem::is_regular_file(folder / name)) return qs::ReadBankListFile((folder / name).string());
    return qs::BankList{};
  };
  return {read("QS_SoundKeyboardBank"), read("QS_SoundDrumBank")};
}

// Lets a query be typed without quotes: the words "grand" and "pno" become "grand pno".
std::string Joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& w : words) text += (text.empty() ? "" : " ") + w;
  return text;
}

// A file that fails is reported and counted while the loop goes on to the next report. One failure
// is enough for status 1; unchanged files do not count as failures. The flush makes output that
// could not be written a failure too.
int Add(Catalogue& c, const std::vector<std::string>& paths) {
  if (paths.empty()) return kUsageError;
  int failed = 0, added = 0, unchanged = 0;
  for (const ImportReport& r : c.Import(paths)) {
    switch (r.status) {
      case ImportStatus::kAdded:
        ++added;
        std::printf("added %s: %d record(s), %d new\n", r.path.c_str(), r.records, r.newRecords);
        if (!r.reason.empty()) std::printf("  %s\n", r.reason.c_str());
        break;
      case ImportStatus::kUnchanged:
        ++unchanged;
        std::printf("unchanged %s\n", r.path.c_str());
        break;
      case ImportStatus::kNothingRead:
      case ImportStatus::kFailed:
        ++failed;
        Error("could not add " + r.path + ": " + r.reason);
        break;
    }
  }
  std::printf("%d file(s) added, %d unchanged, %d not added\n", added, unchanged, failed);
  return failed == 0 && std::fflush(stdout) == 0 ? 0 : 1;
}

// False means the error has been printed and q must not be used.
bool ParsedQuery(const std::string& text, Query* q) {
  std::string error;
  *q = ParseQuery(text, &error);
  if (!error.empty()) Error(error);
  return error.empty();
}

int FindRecords(Catalogue& c, const std::string& text) {
  Query q;
  if (!ParsedQuery(text, &q)) return kUsageError;
  const std::vector<std::int64_t> ids = c.Find(q);
  // An empty result alone does not tell a failed search from one without matches, so the error
  // text decides.
  if (!c.LastError().empty()) {
    Error(c.LastError());
    return 1;
  }
  // Kind, name, type and category, rating, favourite, where it occurs, tags: one
  // tab-separated line a record.
  for (std::size_t at = 0; at < ids.size(); at += 500) {
    // Rows are fetched and printed in runs of at most 500, so the texts of a large result need not
    // be held together: 1200 ids give runs of 500, 500 and 200.
    const std::size_t n = std::min<std::size_t>(500, ids.size() - at);
    for (const Row& r : c.Rows(std::span(ids).subspan(at, n))) {
      std::string kind = KindName(r.kind);
      // Only a program is marked as drum or keyboard; other kinds print their bare name.
      if (r.kind == Kind::Program) kind += r.drum ? " (drum)" : " (keyboard)";
      std::printf("%s\t%s\t%s\t%d\t%s\t%d\t%s\n", kind.c_str(), r.name.c_str(), r.category.c_str(),
                  r.rating, r.favourite ? "*" : "", r.occurrences, r.tags.c_str());
    }
  }
  std::printf("%zu record(s)\n", ids.size());
  return std::fflush(stdout) == 0 ? 0 : 1;
}

int ExportRecords(Catalogue& c, const std::string& text, const std::string& out) {
  Query q;
  if (!ParsedQuery(text, &q)) return kUsageError;
  const std::vector<std::int64_t> ids = c.Find(q);
  // Returns before the write, so a query without matches leaves an existing output file as it was.
  if (ids.empty()) {
    Error("no record matches '" + text + "'; " + out + " was not written");
    return 1;
  }
  const std::vector<std::uint8_t> bytes = c.Export(ids);
  std::string why;
  if (!qs::WriteFileReplacing(out, bytes.data(), bytes.size(), &why)) {
    Error("cannot write " + out + ": " + why);
    return 1;
  }
  std::printf("%zu record(s) written to %s\n", ids.size(), out.c_str());
  return 0;
}

int PrintStats(Catalogue& c) {
  const Stats st = c.GetStats();
  // The records counts are indexed by the numeric value of Kind.
  std::printf("Sources : %d\nPrograms : %d\nEffects : %d\nMixes : %d\nGlobals : %d\nOccurrences : %d\n",
              st.sources, st.records[int(Kind::Program)], st.records[int(Kind::Effect)],
              st.records[int(Kind::Mix)], st.records[int(Kind::Global)], st.occurrences);
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

// Returns kUsageError for a wrong call, 1 when the catalogue cannot be opened, and otherwise the
// status of the action.
int CatalogueCommand(const std::vector<std::string>& given) {
  std::vector<std::string> args = given;
  std::string path = Catalogue::DefaultPath();
  // Recognised only as the first word and with a value after it. A lone "--catalogue" stays in
  // place, is then taken as the command and ends as a usage error.
  if (args.size() >= 2 && args[0] == "--catalogue") {
    path = args[1];
    args.erase(args.begin(), args.begin() + 2);
  }
  if (args.empty()) return kUsageError;
  const std::string command = args[0];
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  // Checked before Open, since opening can bring an older catalogue up to date; a mistyped command
  // should not set that off.
  if (command != "add" && command != "find" && command != "export" && command != "stats") return kUsageError;
  if ((command == "stats" && !rest.empty()) || (command == "export" && rest.size() < 2)) return kUsageError;

  Catalogue c;
  c.SetSampleLists(ShippedSampleLists());
  const OpenResult opened = c.Open(path);
  if (!opened.Ok()) {
    Error(opened.message);
    return 1;
  }
  // Sent to stderr so that it does not mix with the tab-separated lines of find on stdout.
  if (!opened.backup.empty())
    std::fprintf(stderr, "tonaric-cli: the catalogue was brought up to date; its old form is kept in %s\n",
                 opened.backup.c_str());
  if (command == "add") return Add(c, rest);
  if (command == "find") return FindRecords(c, Joined(rest));
  // The last word is the output file and the rest form the query: "export grand pno out.syx" looks
  // for "grand pno". The earlier check for two words guarantees that both parts exist.
  if (command == "export")
    return ExportRecords(c, Joined(std::vector<std::string>(rest.begin(), rest.end() - 1)), rest.back());
  return PrintStats(c);
}
