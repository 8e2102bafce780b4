/*
 * Turns a target path into a sheet format by its lower-cased ending, then sends the sheet to the
 * PDF, HTML or CSV writer and returns bytes whichever was chosen.
 */
#include "export/SheetFormat.h"

#include <algorithm>
#include <cctype>
#include <ctime>

namespace qs {

namespace {
std::string Lower(std::string s) {
  // The unsigned char parameter matters: std::tolower is undefined for the negative values a plain
  // char can hold.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return s;
}
bool EndsWith(const std::string& s, const std::string& end) {
  // The size test comes first because the subtraction would wrap around for a name shorter than
  // the ending.
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}
}  // namespace

std::optional<SheetFormat> SheetFormatOfPath(const std::string& path) {
  const std::string p = Lower(path);
  if (EndsWith(p, ".pdf")) return SheetFormat::Pdf;
  if (EndsWith(p, ".html") || EndsWith(p, ".htm")) return SheetFormat::Html;
  if (EndsWith(p, ".csv")) return SheetFormat::Csv;
  return std::nullopt;
}

// On an unknown word it returns false and leaves *out as it was.
bool ParsePaper(const std::string& word, SheetPage::Paper* out) {
  const std::string w = Lower(word);
  if (w == "a4") *out = SheetPage::Paper::A4;
  else if (w == "letter") *out = SheetPage::Paper::Letter;
  else return false;
  return true;
}

std::vector<std::uint8_t> WriteSheet(const PatchSheet& sheet, const SheetPage& page,
                                     SheetFormat format) {
  std::string text;
  switch (format) {
    case SheetFormat::Pdf: return WriteSheetPdf(sheet, page);
    case SheetFormat::Html: text = WriteSheetHtml(sheet, page); break;
    case SheetFormat::Csv: text = WriteSheetCsv(sheet); break;
  }
  return {text.begin(), text.end()};
}

std::string BaseName(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string TodayText() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // Ten characters and the terminator fit for a four-digit year.
  char buf[16];
  std::strftime(buf, sizeof buf, "%Y-%m-%d", &local);
  return buf;
}

}  // namespace qs
