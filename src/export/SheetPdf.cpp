// The patch sheet as PDF: a table of programs and one of mixes per bank, each cell's
// text wrapped to its column, the column headings repeated on every page.
#include <algorithm>

#include "export/PatchSheet.h"
#include "export/PdfDocument.h"

namespace qs {

namespace {

constexpr double kMargin = 40;
constexpr double kTop = 46;
constexpr double kBottom = 52;  // above the footer
constexpr double kFooter = 30;
constexpr double kSize = 8.5;
// From one baseline to the next within a cell; a row of n lines is n * kLeading + kPad high, so
// 13.5 points for one line.
constexpr double kLeading = 10.5;
constexpr double kPad = 3;

struct Column {
  const char* title;
  double share;  // of the line
};
// The shares of a table add up to 1, so its columns fill the line exactly; widening one means
// narrowing another.
constexpr Column kProgramColumns[] = {{"Slot", 0.05}, {"Name", 0.14}, {"Kind", 0.15},
                                      {"Sounds", 0.08}, {"Main samples", 0.39},
                                      {"Effect", 0.19}};
constexpr Column kMixColumns[] = {{"Slot", 0.06}, {"Name", 0.14}, {"Effect", 0.11},
                                  {"Channels", 0.69}};

// A cell's text in lines no wider than width: pieces (words, or whole channel entries)
// joined by separator while they fit; a piece wider than a line is cut by characters.
std::vector<std::string> Wrap(const std::vector<std::string>& pieces, const std::string& separator,
                              double width, PdfFont font) {
  std::vector<std::string> lines;
  std::string line;
  auto fits = [&](const std::string& s) { return PdfTextWidth(font, kSize, s) <= width; };
  for (std::string piece : pieces) {
    if (piece.empty()) continue;
    if (!line.empty() && fits(line + separator + piece)) {
      line += separator + piece;
      continue;
    }
    if (!line.empty()) lines.push_back(line);
    line.clear();
    // Each pass takes at least one character, so the loop ends even where a single character is
    // wider than the column. If six characters of "ab cdefgh" fit, the last blank is at 2: "ab"
    // becomes a line and "cdefgh" is tried next.
    while (!fits(piece)) {
      std::size_t n = piece.size();
      while (n > 1 && !fits(piece.substr(0, n))) --n;
      // Break at the last blank that fits, where there is one.
      const std::size_t blank = piece.rfind(' ', n);
      if (blank != std::string::npos && blank > 0) n = blank;
      lines.push_back(piece.substr(0, n));
      piece = piece.substr(n);
      if (!piece.empty() && piece[0] == ' ') piece.erase(0, 1);
    }
    // The rest of a cut piece stays open, so the next piece can still join it on the same line.
    line = piece;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// Two blanks in a row give an empty word, and so does an empty string; Wrap skips those, so an
// empty cell ends up with no lines.
std::vector<std::string> Words(const std::string& s) {
  std::vector<std::string> words;
  std::size_t at = 0;
  while (at <= s.size()) {
    const std::size_t blank = s.find(' ', at);
    const std::size_t end = blank == std::string::npos ? s.size() : blank;
    words.push_back(s.substr(at, end - at));
    at = end + 1;
  }
  return words;
}

// Lays out from the top of a page downwards: y_ is the upper edge of the free space and falls with
// everything drawn. Title comes first and opens the first page, the tables follow, and Footers
// comes last because it needs the final page count and leaves the document set to its last page.
class SheetLayout {
 public:
  SheetLayout(PdfDocument& pdf) : pdf_(pdf), width_(pdf.Width() - 2 * kMargin) {}

  void Title(const std::string& title, const std::string& subtitle) {
    StartPage();
    pdf_.Text(kMargin, y_ - 15, PdfFont::Bold, 15, Utf8ToWinAnsi(title));
    y_ -= 24;
    pdf_.Text(kMargin, y_ - kSize, PdfFont::Regular, kSize, Utf8ToWinAnsi(subtitle));
    y_ -= 2 * kLeading;
  }

  // Cells are UTF-8; each row a cell per column. A channel list comes as entries.
  template <std::size_t N>
  void Table(const std::string& title, const Column (&columns)[N],
             const std::vector<std::vector<std::vector<std::string>>>& rows,
             const std::vector<std::string>& separators) {
    // Without rows not even the heading is drawn, and y_ stays where it is.
    if (rows.empty()) return;
    title_ = title;
    // Heading and ColumnWidth read these members, so they must be set before either is called; a
    // page break inside the table uses them again.
    columns_.assign(columns, columns + N);
    // Asks for 51.5 points: the heading takes 33.5, and the 18 left hold a first row of one line
    // (13.5).
    if (y_ - 3 * kLeading - 20 < kBottom) StartPage();
    Heading(false);
    for (const auto& row : rows) {
      std::vector<std::vector<std::string>> cells;
      // Starting at 1 gives a row whose cells are all empty the height of one line.
      std::size_t lines = 1;
      for (std::size_t c = 0; c < N; ++c) {
        std::vector<std::string> pieces;
        for (const std::string& p : row[c]) pieces.push_back(Utf8ToWinAnsi(p));
        // The pieces are converted before wrapping because PdfTextWidth measures WinAnsi text; the
        // padding comes off on both sides of the cell.
        cells.push_back(Wrap(pieces, separators[c], ColumnWidth(c) - 2 * kPad, PdfFont::Regular));
        lines = std::max(lines, cells.back().size());
      }
      const double height = double(lines) * kLeading + kPad;
      // The height is known before anything of the row is drawn, so a row that does not fit moves
      // whole to the next page, below a repeated heading.
      if (y_ - height < kBottom) {
        StartPage();
        Heading(true);
      }
      double x = kMargin;
      for (std::size_t c = 0; c < N; ++c) {
        for (std::size_t l = 0; l < cells[c].size(); ++l)
          pdf_.Text(x + kPad, y_ - kSize - double(l) * kLeading, PdfFont::Regular, kSize, cells[c][l]);
        x += ColumnWidth(c);
      }
      y_ -= height;
      // With y_ already lowered, the rule lies in the row's own padding, 4 points below the
      // baseline of its longest cell's last line.
      pdf_.Line(kMargin, y_ + 1, kMargin + width_, y_ + 1, 0.3, 0.6);
    }
    y_ -= kLeading;
  }

  void Footers(const SheetPage& page) {
    const int count = pdf_.PageCount();
    const std::string name = Utf8ToWinAnsi(page.fileName);
    for (int p = 0; p < count; ++p) {
      pdf_.SetPage(p);
      const double y = kFooter - 8;
      pdf_.Line(kMargin, kFooter, kMargin + width_, kFooter, 0.4, 0.4);
      const std::string date = Utf8ToWinAnsi(page.date);
      const std::string number = "Page " + std::to_string(p + 1) + " of " + std::to_string(count);
      const double numberWidth = PdfTextWidth(PdfFont::Regular, 8, number);
      const double dateWidth = PdfTextWidth(PdfFont::Regular, 8, date);
      // The name takes what the date and the page number leave.
      std::string shown = name;
      // Of the 40 points, 20 are the gap between date and page number; the other 20 keep the dots
      // of a shortened name clear of the date.
      const double room = width_ - numberWidth - dateWidth - 40;
      while (shown.size() > 1 && PdfTextWidth(PdfFont::Regular, 8, shown) > room) shown.pop_back();
      // The dots are added after the measuring, so their width has to come out of that reserve.
      if (shown.size() < name.size()) shown += "...";
      pdf_.Text(kMargin, y, PdfFont::Regular, 8, shown);
      pdf_.Text(kMargin + width_ - numberWidth - dateWidth - 20, y, PdfFont::Regular, 8, date);
      pdf_.Text(kMargin + width_ - numberWidth, y, PdfFont::Regular, 8, number);
    }
  }

 private:
  double ColumnWidth(std::size_t c) const { return columns_[c].share * width_; }

  void StartPage() {
    pdf_.NewPage();
    y_ = pdf_.Height() - kTop;
  }

  // Lowers y_ by 33.5 points in all: 20 for the title, 13.5 for the column headings.
  void Heading(bool continued) {
    pdf_.Text(kMargin, y_ - 12, PdfFont::Bold, 12,
              Utf8ToWinAnsi(title_ + (continued ? " (continued)" : "")));
    y_ -= 20;
    double x = kMargin;
    for (std::size_t c = 0; c < columns_.size(); ++c) {
      pdf_.Text(x + kPad, y_ - kSize, PdfFont::Bold, kSize, columns_[c].title);
      x += ColumnWidth(c);
    }
    y_ -= kLeading + kPad;
    pdf_.Line(kMargin, y_ + 1, kMargin + width_, y_ + 1, 0.8);
  }

  // Held by reference, so the document must outlive the layout.
  PdfDocument& pdf_;
  double width_;
  double y_ = 0;
  std::string title_;
  std::vector<Column> columns_;
};

}  // namespace

std::vector<std::uint8_t> WriteSheetPdf(const PatchSheet& sheet, const SheetPage& page) {
  const bool letter = page.paper == SheetPage::Paper::Letter;
  // Page sizes in points, 72 to the inch: Letter is 8.5 by 11 inches, hence 612 by 792.
  PdfDocument pdf(letter ? 612 : 595.28, letter ? 792 : 841.89);
  SheetLayout layout(pdf);
  layout.Title("Patch sheet: " + page.fileName,
               std::to_string(sheet.programs.size()) + " program items, " +
                   std::to_string(sheet.mixes.size()) + " mixes");
  for (int b = 0; b < sheet.banks; ++b) {
    const std::string bank = "Bank " + std::to_string(b + 1);
    std::vector<std::vector<std::vector<std::string>>> programs, mixes;
    for (const ProgramRow& r : sheet.programs)
      if (r.bank == b)
        programs.push_back({{std::to_string(r.slot)}, Words(r.name), Words(r.kind), Words(r.sounds),
                            Words(r.samples), Words(r.effect)});
    for (const MixRow& r : sheet.mixes)
      if (r.bank == b)
        mixes.push_back({{std::to_string(r.slot)}, Words(r.name), Words(r.effect), r.channels});
    layout.Table(bank + " programs", kProgramColumns, programs, {" ", " ", " ", " ", " ", " "});
    // The channels go in as whole entries, not words, so lines break between entries as long as
    // each fits the column.
    layout.Table(bank + " mixes", kMixColumns, mixes, {" ", " ", " ", "   "});
  }
  layout.Footers(page);
  return pdf.Finish("Patch sheet: " + Utf8ToWinAnsi(page.fileName));
}

}  // namespace qs
