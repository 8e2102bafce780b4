/*
 * Writes text and lines into a PDF file built wholly in memory. Text has to pass through
 * Utf8ToWinAnsi before PdfTextWidth measures it or Text places it. Each drawing call appends
 * operators to the current page's content, so later items lie over earlier ones. Finish wraps
 * those contents in numbered objects, notes the byte offset of each, and ends with the
 * cross-reference table built from the offsets.
 */
#include "export/PdfDocument.h"

#include <algorithm>
#include <cstdio>

namespace qs {

namespace {

// Advance widths (thousandths of the size) of characters 32..126 in the standard
// Helvetica and Helvetica-Bold fonts.
constexpr short kRegular[95] = {
    278, 278, 355, 556, 556, 889, 667, 191, 333, 333, 389, 584, 278, 333, 278, 278,
    556, 556, 556, 556, 556, 556, 556, 556, 556, 556, 278, 278, 584, 584, 584, 556,
    1015, 667, 667, 722, 722, 667, 611, 778, 722, 278, 500, 667, 556, 833, 722, 778,
    667, 778, 722, 667, 611, 722, 667, 944, 667, 667, 611, 278, 278, 278, 469, 556,
    333, 556, 556, 500, 556, 556, 278, 556, 556, 222, 222, 500, 222, 833, 556, 556,
    556, 556, 333, 500, 278, 556, 500, 722, 500, 500, 500, 334, 260, 334, 584};
constexpr short kBold[95] = {
    278, 333, 474, 556, 556, 889, 722, 238, 333, 333, 389, 584, 278, 333, 278, 278,
    556, 556, 556, 556, 556, 556, 556, 556, 556, 556, 333, 333, 584, 584, 584, 611,
    975, 722, 722, 722, 722, 667, 611, 778, 722, 278, 556, 722, 611, 833, 722, 778,
    667, 778, 722, 667, 611, 722, 667, 944, 667, 667, 611, 333, 278, 333, 584, 556,
    333, 556, 611, 556, 611, 556, 333, 611, 611, 278, 278, 556, 278, 889, 611, 611,
    611, 611, 389, 556, 333, 611, 556, 778, 556, 556, 500, 389, 280, 389, 584};

// The characters of 0x80..0x9F that WinAnsi has; the rest of 0xA0..0xFF is Latin-1.
struct WinAnsiRow {
  char32_t code;
  std::uint8_t byte;
  short width;  // in both fonts, near enough
};
constexpr WinAnsiRow kWinAnsi[] = {
    {0x20AC, 0x80, 556}, {0x2026, 0x85, 1000}, {0x2018, 0x91, 278}, {0x2019, 0x92, 278},
    {0x201C, 0x93, 500}, {0x201D, 0x94, 500},  {0x2022, 0x95, 350}, {0x2013, 0x96, 556},
    {0x2014, 0x97, 1000}, {0x2122, 0x99, 1000}};

// Next code point of UTF-8 text; a broken sequence reads as one U+FFFD.
char32_t NextCodePoint(std::string_view s, std::size_t* i) {
  const auto c = std::uint8_t(s[(*i)++]);
  if (c < 0x80) return c;
  // The lead byte tells how many bytes follow; -1 marks a stray continuation byte.
  const int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
  if (extra < 0) return 0xFFFD;
  // The mask keeps the payload of the lead byte: 0xE2 has two followers, and 0xE2 & 0x0F leaves 2;
  // with 0x82 and 0xAC that makes 0x20AC.
  char32_t cp = c & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    // The offending byte is not consumed, so the next call starts on it and no good character is
    // lost.
    if (*i >= s.size() || (std::uint8_t(s[*i]) & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (std::uint8_t(s[(*i)++]) & 0x3F);
  }
  return cp;
}

std::string Number(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}

// A PDF string: parentheses and backslashes escaped, other bytes as they are but for
// those outside printable ASCII, written in octal.
std::string PdfString(std::string_view s) {
  std::string out = "(";
  for (const char ch : s) {
    const auto c = std::uint8_t(ch);
    if (c == '(' || c == ')' || c == '\\') {
      out += '\\';
      out += char(c);
    } else if (c < 0x20 || c >= 0x7F) {
      char buf[8];
      // Three digits are written so that a digit following in the text is not read as part of the
      // escape: 0xE9 gives \351.
      std::snprintf(buf, sizeof buf, "\\%03o", c);
      out += buf;
    } else {
      out += char(c);
    }
  }
  return out + ")";
}

}  // namespace

std::string Utf8ToWinAnsi(std::string_view utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const char32_t cp = NextCodePoint(utf8, &i);
    // In these two ranges the code point and the WinAnsi byte are equal.
    if ((cp >= 0x20 && cp < 0x7F) || (cp >= 0xA0 && cp <= 0xFF)) {
      out += char(cp);
      continue;
    }
    char mapped = '?';
    for (const WinAnsiRow& r : kWinAnsi)
      if (r.code == cp) mapped = char(r.byte);
    out += mapped;
  }
  return out;
}

double PdfTextWidth(PdfFont font, double size, std::string_view winAnsi) {
  const short* table = font == PdfFont::Bold ? kBold : kRegular;
  long total = 0;
  for (const char ch : winAnsi) {
    const auto c = std::uint8_t(ch);
    if (c >= 32 && c < 127) {
      // "Hi" in the regular font at size 10 adds 722 and 222, giving 9.44.
      total += table[c - 32];
      continue;
    }
    short w = 722;  // wider than most letters of 0xA0..0xFF, so that nothing overruns
    for (const WinAnsiRow& r : kWinAnsi)
      if (r.byte == c) w = r.width;
    total += w;
  }
  return double(total) * size / 1000.0;
}

void PdfDocument::NewPage() {
  pages_.emplace_back();
  current_ = int(pages_.size()) - 1;
}

void PdfDocument::Text(double x, double y, PdfFont font, double size, std::string_view winAnsi) {
  if (current_ < 0) NewPage();
  // F1 and F2 must match the font resources named in Finish. Td sets the start of the baseline,
  // measured from the lower left corner of the page.
  pages_[std::size_t(current_)] += "BT /" + std::string(font == PdfFont::Bold ? "F2" : "F1") +
                                   " " + Number(size) + " Tf " + Number(x) + " " + Number(y) +
                                   " Td " + PdfString(winAnsi) + " Tj ET\n";
}

void PdfDocument::Line(double x1, double y1, double x2, double y2, double lineWidth,
                       double gray) {
  if (current_ < 0) NewPage();
  // q and Q save and restore the graphics state, so gray and width do not carry over to what
  // follows.
  pages_[std::size_t(current_)] += "q " + Number(gray) + " G " + Number(lineWidth) + " w " +
                                   Number(x1) + " " + Number(y1) + " m " + Number(x2) + " " +
                                   Number(y2) + " l S Q\n";
}

std::vector<std::uint8_t> PdfDocument::Finish(const std::string& title) const {
  std::vector<std::string> objects;  // object n + 1 is objects[n]
  // A document with no drawing still gets one blank page.
  const std::size_t pages = std::max<std::size_t>(pages_.size(), 1);
  // 1 catalog, 2 page tree, 3 and 4 the fonts, 5 the information, then a page and
  // its content for each page.
  std::string kids;
  // Page p is object 6 + 2p and its content 7 + 2p, so the third page is 10 and 11. The order of
  // the push_back calls below must keep to these numbers.
  for (std::size_t p = 0; p < pages; ++p) kids += std::to_string(6 + 2 * p) + " 0 R ";
  objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
  objects.push_back("<< /Type /Pages /Kids [ " + kids + "] /Count " + std::to_string(pages) + " >>");
  objects.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
  objects.push_back(
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding >>");
  objects.push_back("<< /Title " + PdfString(title) + " /Producer (Tonaric) >>");
  for (std::size_t p = 0; p < pages; ++p) {
    const std::string content = p < pages_.size() ? pages_[p] : std::string();
    objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + Number(width_) + " " +
                      Number(height_) + "] /Resources << /Font << /F1 3 0 R /F2 4 0 R >> >> " +
                      "/Contents " + std::to_string(7 + 2 * p) + " 0 R >>");
    objects.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
                      "endstream");
  }

  // The four bytes above 127 in the comment tell other programs that the file is binary.
  std::string file = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
  std::vector<std::size_t> offsets;
  for (std::size_t n = 0; n < objects.size(); ++n) {
    // Taken before the object is appended, as the table must point at its first byte.
    offsets.push_back(file.size());
    file += std::to_string(n + 1) + " 0 obj\n" + objects[n] + "\nendobj\n";
  }
  const std::size_t xref = file.size();
  // The count is one more than the objects: entry 0 is the head of the free list.
  file += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (const std::size_t o : offsets) {
    char line[24];
    // Each entry must be exactly 20 bytes, hence the padded offset and the space before the
    // newline.
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", o);
    file += line;
  }
  file += "trailer\n<< /Size " + std::to_string(objects.size() + 1) +
          " /Root 1 0 R /Info 5 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return {file.begin(), file.end()};
}

}  // namespace qs
