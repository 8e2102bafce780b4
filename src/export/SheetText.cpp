// The patch sheet as CSV and as HTML.
#include "export/ExportText.h"
#include "export/PatchSheet.h"

namespace qs {

namespace {

// Quotes only a field with a comma, a quote or a line break in it, and doubles the quotes inside:
// a "b", c becomes "a ""b"", c".
std::string CsvField(const std::string& s) {
  if (s.find_first_of(",\"\n\r") == std::string::npos) return s;
  std::string q = "\"";
  for (char c : s) q += c == '"' ? std::string("\"\"") : std::string(1, c);
  return q + "\"";
}

std::string CsvLine(const std::vector<std::string>& fields) {
  std::string line;
  for (std::size_t i = 0; i < fields.size(); ++i) line += (i ? "," : "") + CsvField(fields[i]);
  return line + "\r\n";
}

// The separator depends on whether anything has been written yet, so empty parts at the front
// leave no trace, while a later one does: "a", "", "b" joined by "; " gives "a; ; b".
std::string Joined(const std::vector<std::string>& parts, const char* separator) {
  std::string out;
  for (const std::string& p : parts) out += (out.empty() ? "" : separator) + p;
  return out;
}

// Escapes the text but not the tag, so the tag must be a fixed name from the code.
std::string Cell(const char* tag, const std::string& text) {
  return std::string("<") + tag + ">" + XmlEscaped(text) + "</" + tag + ">";
}

}  // namespace

// One table holds both kinds of record, all programs before all mixes, with the Record column
// telling them apart. Both kinds must fill the same nine fields as the heading line, which is why
// the ones that do not apply are passed as empty strings.
std::string WriteSheetCsv(const PatchSheet& sheet) {
  std::string csv = CsvLine({"Bank", "Record", "Slot", "Name", "Kind", "Sounds in use",
                             "Main samples", "Effect", "Channels"});
  for (const ProgramRow& r : sheet.programs)
    csv += CsvLine({std::to_string(r.bank + 1), "Program", std::to_string(r.slot), r.name, r.kind,
                    r.sounds, r.samples, r.effect, ""});
  for (const MixRow& r : sheet.mixes)
    csv += CsvLine({std::to_string(r.bank + 1), "Mix", std::to_string(r.slot), r.name, "", "", "",
                    r.effect, Joined(r.channels, "; ")});
  return csv;
}

std::string WriteSheetHtml(const PatchSheet& sheet, const SheetPage& page) {
  const std::string paper = page.paper == SheetPage::Paper::Letter ? "letter" : "A4";
  std::string h = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
  h += "<title>" + XmlEscaped("Patch sheet: " + page.fileName) + "</title>\n";
  // The table-header-group rule lets a browser repeat the column headings on each printed page,
  // and the rule on tr asks it not to split a row between pages.
  h += "<style>\n@page { size: " + paper + "; margin: 15mm; }\n"
       "body { font-family: Helvetica, Arial, sans-serif; font-size: 10pt; }\n"
       "table { border-collapse: collapse; width: 100%; margin-bottom: 1.5em; }\n"
       "thead { display: table-header-group; }\n"
       "th, td { text-align: left; vertical-align: top; padding: 2px 6px; "
       "border-bottom: 1px solid #999; }\n"
       "tr { page-break-inside: avoid; }\n"
       "footer { font-size: 8pt; color: #444; }\n</style>\n</head>\n<body>\n";
  h += Cell("h1", "Patch sheet: " + page.fileName) + "\n";
  // Rows are picked by their 0-based bank, while the heading counts from 1. A bank without rows
  // still gets its headings and empty tables here, unlike in the PDF.
  for (int b = 0; b < sheet.banks; ++b) {
    const std::string bank = "Bank " + std::to_string(b + 1);
    h += Cell("h2", bank + " programs") + "\n<table>\n<thead><tr>";
    for (const char* c : {"Slot", "Name", "Kind", "Sounds in use", "Main samples", "Effect"})
      h += Cell("th", c);
    h += "</tr></thead>\n<tbody>\n";
    for (const ProgramRow& r : sheet.programs) {
      if (r.bank != b) continue;
      h += "<tr>" + Cell("td", std::to_string(r.slot)) + Cell("td", r.name) + Cell("td", r.kind) +
           Cell("td", r.sounds) + Cell("td", r.samples) + Cell("td", r.effect) + "</tr>\n";
    }
    h += "</tbody>\n</table>\n";
    h += Cell("h2", bank + " mixes") + "\n<table>\n<thead><tr>";
    for (const char* c : {"Slot", "Name", "Effect", "Channels"}) h += Cell("th", c);
    h += "</tr></thead>\n<tbody>\n";
    for (const MixRow& r : sheet.mixes) {
      if (r.bank != b) continue;
      h += "<tr>" + Cell("td", std::to_string(r.slot)) + Cell("td", r.name) + Cell("td", r.effect) +
           Cell("td", Joined(r.channels, "; ")) + "</tr>\n";
    }
    h += "</tbody>\n</table>\n";
  }
  // The middle dot lies outside ASCII, so its bytes must be UTF-8 to agree with the charset
  // declared in the head.
  h += "<footer>" + XmlEscaped(page.fileName + " \u00b7 " + page.date) + "</footer>\n";
  h += "</body>\n</html>\n";
  return h;
}

}  // namespace qs
