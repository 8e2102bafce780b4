#pragma once
// The patch sheet of a library: per bank, a row for each program item (slot, name,
// kind, sounds in use, main samples, effect configuration) and for each mix (slot,
// name, effect channel, the programs of its channels by name). One model, written as
// CSV, HTML and PDF. Standard library only.
#include <string>
#include <vector>

#include "data/BankListFile.h"
#include "library/core/BankFile.h"

namespace qs {

// The names the sheet looks up; a missing list leaves numbers in place of names.
struct SheetLists {
  BankList programs;        // the program list file: bank k is group k
  BankList keyboardSamples;  // sample group g is group g
  BankList drumSamples;
};

struct ProgramRow {
  int bank = 0;  // 0 for the first 128 items
  int slot = 0;
  std::string name, kind, sounds, samples, effect;  // UTF-8
};
struct MixRow {
  int bank = 0;
  int slot = 0;
  std::string name, effect;
  std::vector<std::string> channels;  // "1 PureStereo (User 0)", enabled channels only
};
struct PatchSheet {
  std::vector<ProgramRow> programs;
  std::vector<MixRow> mixes;
  int banks = 0;
};

// Which items a sheet shows, by list position; empty lists with `all` show everything.
struct SheetSelection {
  bool all = true;
  std::vector<int> programs, mixes;
};

// Names of the user programs a mix plays come from the whole library, whatever the
// selection shows.
PatchSheet MakePatchSheet(const BankContents& library, const SheetLists& lists,
                          const SheetSelection& selection = {});

// What a sheet is written for: the library file's name and the date, in the footer.
struct SheetPage {
  enum class Paper { A4, Letter } paper = Paper::A4;
  std::string fileName;  // UTF-8
  std::string date;      // "2026-12-25"
};

// One line a row, a header line first; fields quoted where they need it.
std::string WriteSheetCsv(const PatchSheet& sheet);
// A document that prints on the chosen paper, with the file name and date below.
std::string WriteSheetHtml(const PatchSheet& sheet, const SheetPage& page);
// Tables per bank, their headings repeated on every page, a footer with the file
// name, the date and "Page n of m".
std::vector<std::uint8_t> WriteSheetPdf(const PatchSheet& sheet, const SheetPage& page);

}  // namespace qs
