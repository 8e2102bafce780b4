#pragma once
// A small PDF writer: pages of text in the standard Helvetica fonts (WinAnsi
// encoding, which every PDF reader has without embedding) and straight lines. Enough
// for printed tables; no images, no compression. Coordinates are points from the
// bottom left of the page. Standard library only.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qs {

enum class PdfFont { Regular, Bold };

// UTF-8 to WinAnsi (Windows-1252): what the encoding has no character for becomes "?".
std::string Utf8ToWinAnsi(std::string_view utf8);
// The width of WinAnsi text set in the font at size, in points.
double PdfTextWidth(PdfFont font, double size, std::string_view winAnsi);

class PdfDocument {
 public:
  PdfDocument(double width, double height) : width_(width), height_(height) {}

  double Width() const { return width_; }
  double Height() const { return height_; }
  // Starts a page; the drawing calls draw on the last page started.
  void NewPage();
  int PageCount() const { return int(pages_.size()); }
  // Draws on page `page` (0-based) from now on, e.g. to add footers at the end.
  void SetPage(int page) { current_ = page; }

  void Text(double x, double y, PdfFont font, double size, std::string_view winAnsi);
  // gray: 0 black .. 1 white.
  void Line(double x1, double y1, double x2, double y2, double lineWidth = 0.5, double gray = 0);

  // The whole file; title goes into the document information.
  std::vector<std::uint8_t> Finish(const std::string& title) const;

 private:
  double width_, height_;
  std::vector<std::string> pages_;  // content streams
  int current_ = -1;
};

}  // namespace qs
