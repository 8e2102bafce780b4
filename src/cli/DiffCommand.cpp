/*
 * Compares one item from each of two bank files and prints the differences as text. The arguments
 * are split into file and number, each side is loaded into a library of its own and its number
 * checked, and only then are the records handed to the comparison. The exit status carries the
 * answer, so errors need a value other than 1.
 */
#include "cli/DiffCommand.h"

#include <charconv>
#include <cstdio>

#include "cli/CliCommand.h"
#include "cli/LibraryCommands.h"
#include "data/edit/RecordDiff.h"
#include "library/Library.h"

namespace {

constexpr int kTrouble = 2;

// "FILE:N": the file (which may hold colons) and the item number from 0.
bool SplitItem(const std::string& arg, std::string* path, int* n) {
  // The last colon splits, so "old:set.syx:3" gives "old:set.syx" and 3.
  const std::size_t colon = arg.rfind(':');
  if (colon == std::string::npos || colon == 0) return false;
  *path = arg.substr(0, colon);
  const char* first = arg.data() + colon + 1;
  const char* last = arg.data() + arg.size();
  const auto [end, ec] = std::from_chars(first, last, *n);
  // An empty number or trailing characters fail, as in "a.syx:" or "a.syx:3x".
  return ec == std::errc() && end == last && first != last && *n >= 0;
}

struct Side {
  Library library;
  std::string path;
  int n = 0;
};

bool Open(Side& side, bool mixes) {
  if (!LoadBankFileInto(side.library, side.path)) return false;
  const int count = mixes ? side.library.Mixes().Count() : side.library.Programs().Count();
  // Numbers run from 0, so 100 items allow 0 to 99; the at() calls in DiffCommand rely on this
  // check.
  if (side.n < count) return true;
  std::fprintf(stderr, "tonaric-cli: %s holds %d %s item(s); there is no item %d\n",
               side.path.c_str(), count, mixes ? "mix" : "program", side.n);
  return false;
}

}  // namespace

int DiffCommand(const std::vector<std::string>& args) {
  std::vector<std::string> items;
  bool mixes = false;
  for (const std::string& a : args) {
    if (a == "--mix")
      mixes = true;
    else
      items.push_back(a);
  }
  if (items.size() != 2) return kUsageError;
  Side a, b;
  if (!SplitItem(items[0], &a.path, &a.n) || !SplitItem(items[1], &b.path, &b.n))
    return kUsageError;
  if (!Open(a, mixes) || !Open(b, mixes)) return kTrouble;

  qs::RecordDiff diff;
  if (mixes) {
    diff = qs::DiffRecords(qs::RecordKind::Mix, a.library.Mixes().at(a.n)->GetMix(),
                           b.library.Mixes().at(b.n)->GetMix());
  } else {
    const MyProgramItem* pa = a.library.Programs().at(a.n);
    const MyProgramItem* pb = b.library.Programs().at(b.n);
    diff = qs::DiffProgramItems(pa->GetProgram(), pa->GetEffect(), pb->GetProgram(),
                                pb->GetEffect());
  }
  for (const std::string& line : qs::DiffText(diff)) std::printf("%s\n", line.c_str());
  // Lines may still sit in the buffer; a failed flush must not pass for a finished comparison.
  if (std::fflush(stdout) != 0) return kTrouble;
  return diff.empty() ? 0 : 1;
}
