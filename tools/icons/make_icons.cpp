// Draws the Tonaric icon: a rotary knob above a keyboard on a dark tile. One list of
// shapes is both painted into PNG files of the given sizes and written out as the
// scalable SVG, so the two never drift apart.
//
//   tonaric-icons OUTDIR SIZE...   writes OUTDIR/tonaric.svg and OUTDIR/tonaric-SIZE.png
#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QString>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr double kCanvas = 256.0;  // every coordinate below is on a 256-unit canvas

enum class Kind { RoundRect, Circle, Line };

struct Shape {
  Kind kind;
  double x, y, w, h;       // RoundRect: box; Circle: centre x, y and radius w; Line: x,y -> w,h
  double radius;           // RoundRect corner radius
  const char* fillTop;     // fill colour at the top (nullptr: no fill)
  const char* fillBottom;  // fill colour at the bottom (same as top: flat)
  const char* stroke;      // outline colour (nullptr: none)
  double strokeWidth;
  int minSize;             // drawn only in icons at least this many pixels wide
};

std::vector<Shape> IconShapes() {
  std::vector<Shape> s;
  // The tile.
  s.push_back({Kind::RoundRect, 8, 8, 240, 240, 44, "#34495e", "#1b2631", "#0e151c", 4, 0});
  // The keyboard: a white bed, six key gaps and five black keys.
  s.push_back({Kind::RoundRect, 30, 168, 196, 62, 8, "#fdfefe", "#d5dbdb", "#0e151c", 3, 0});
  for (int i = 1; i < 7; ++i) {
    const double x = 30 + 28.0 * i;
    s.push_back({Kind::Line, x, 168, x, 230, 0, nullptr, nullptr, "#7f8c8d", 3, 32});
  }
  for (int i : {1, 2, 4, 5, 6}) {
    const double x = 30 + 28.0 * i - 9;
    s.push_back({Kind::RoundRect, x, 168, 18, 36, 3, "#17202a", "#2c3e50", nullptr, 0, 24});
  }
  // The knob's scale: eleven ticks on a 270-degree arc.
  for (int i = 0; i <= 10; ++i) {
    const double a = (225.0 - 27.0 * i) * M_PI / 180.0;
    const double cx = 128, cy = 92;
    s.push_back({Kind::Line, cx + 62 * std::cos(a), cy - 62 * std::sin(a), cx + 74 * std::cos(a),
                 cy - 74 * std::sin(a), 0, nullptr, nullptr, "#f4d03f", 6, 48});
  }
  // The knob and its pointer, turned to about two o'clock.
  s.push_back({Kind::Circle, 128, 92, 52, 0, 0, "#f5b041", "#ca6f1e", "#7e3f0b", 4, 0});
  s.push_back({Kind::Circle, 128, 92, 34, 0, 0, "#dc7633", "#f0b27a", nullptr, 0, 32});
  const double pa = 45.0 * M_PI / 180.0;
  s.push_back({Kind::Line, 128 + 8 * std::cos(pa), 92 - 8 * std::sin(pa), 128 + 46 * std::cos(pa),
               92 - 46 * std::sin(pa), 0, nullptr, nullptr, "#fdfefe", 10, 0});
  return s;
}

QBrush Fill(const Shape& s, double top, double bottom) {
  if (std::string(s.fillTop) == s.fillBottom) return QColor(s.fillTop);
  QLinearGradient g(0, top, 0, bottom);
  g.setColorAt(0, QColor(s.fillTop));
  g.setColorAt(1, QColor(s.fillBottom));
  return g;
}

QImage Render(const std::vector<Shape>& shapes, int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(size / kCanvas, size / kCanvas);
  for (const Shape& s : shapes) {
    if (size < s.minSize) continue;
    // Thin outlines vanish in small icons; keep them about a pixel wide at least.
    const double minPen = kCanvas / size;
    p.setPen(s.stroke ? QPen(QColor(s.stroke), std::max(s.strokeWidth, minPen), Qt::SolidLine,
                             Qt::RoundCap)
                      : QPen(Qt::NoPen));
    switch (s.kind) {
      case Kind::RoundRect:
        p.setBrush(s.fillTop ? Fill(s, s.y, s.y + s.h) : QBrush(Qt::NoBrush));
        p.drawRoundedRect(QRectF(s.x, s.y, s.w, s.h), s.radius, s.radius);
        break;
      case Kind::Circle:
        p.setBrush(s.fillTop ? Fill(s, s.y - s.w, s.y + s.w) : QBrush(Qt::NoBrush));
        p.drawEllipse(QPointF(s.x, s.y), s.w, s.w);
        break;
      case Kind::Line:
        p.drawLine(QPointF(s.x, s.y), QPointF(s.w, s.h));
        break;
    }
  }
  p.end();
  return image;
}

std::string Num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  std::string t = buf;
  while (!t.empty() && t.back() == '0') t.pop_back();
  if (!t.empty() && t.back() == '.') t.pop_back();
  return t;
}

std::string Svg(const std::vector<Shape>& shapes) {
  std::string defs, body;
  int gradients = 0;
  auto fill = [&](const Shape& s, double top, double bottom) -> std::string {
    if (!s.fillTop) return "none";
    if (std::string(s.fillTop) == s.fillBottom) return s.fillTop;
    const std::string id = "g" + std::to_string(gradients++);
    defs += "    <linearGradient id=\"" + id + "\" gradientUnits=\"userSpaceOnUse\" x1=\"0\" y1=\"" +
            Num(top) + "\" x2=\"0\" y2=\"" + Num(bottom) + "\">\n" +
            "      <stop offset=\"0\" stop-color=\"" + s.fillTop + "\"/>\n" +
            "      <stop offset=\"1\" stop-color=\"" + s.fillBottom + "\"/>\n" +
            "    </linearGradient>\n";
    return "url(#" + id + ")";
  };
  auto stroke = [](const Shape& s) -> std::string {
    if (!s.stroke) return "";
    return std::string(" stroke=\"") + s.stroke + "\" stroke-width=\"" + Num(s.strokeWidth) +
           "\" stroke-linecap=\"round\"";
  };
  for (const Shape& s : shapes) {
    switch (s.kind) {
      case Kind::RoundRect:
        body += "  <rect x=\"" + Num(s.x) + "\" y=\"" + Num(s.y) + "\" width=\"" + Num(s.w) +
                "\" height=\"" + Num(s.h) + "\" rx=\"" + Num(s.radius) + "\" fill=\"" +
                fill(s, s.y, s.y + s.h) + "\"" + stroke(s) + "/>\n";
        break;
      case Kind::Circle:
        body += "  <circle cx=\"" + Num(s.x) + "\" cy=\"" + Num(s.y) + "\" r=\"" + Num(s.w) +
                "\" fill=\"" + fill(s, s.y - s.w, s.y + s.w) + "\"" + stroke(s) + "/>\n";
        break;
      case Kind::Line:
        body += "  <line x1=\"" + Num(s.x) + "\" y1=\"" + Num(s.y) + "\" x2=\"" + Num(s.w) +
                "\" y2=\"" + Num(s.h) + "\"" + stroke(s) + "/>\n";
        break;
    }
  }
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" "
         "viewBox=\"0 0 256 256\">\n  <title>Tonaric</title>\n  <defs>\n" +
         defs + "  </defs>\n" + body + "</svg>\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s OUTDIR SIZE...\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  const std::vector<Shape> shapes = IconShapes();
  for (int i = 2; i < argc; ++i) {
    const int size = std::atoi(argv[i]);
    if (size < 8 || size > 1024) {
      std::fprintf(stderr, "%s: bad icon size %s\n", argv[0], argv[i]);
      return 2;
    }
    const QString path = QString::fromStdString(dir + "/tonaric-" + std::to_string(size) + ".png");
    if (!Render(shapes, size).save(path, "PNG")) {
      std::fprintf(stderr, "%s: cannot write %s\n", argv[0], qPrintable(path));
      return 1;
    }
  }
  std::ofstream svg(dir + "/tonaric.svg");
  svg << Svg(shapes);
  svg.close();
  if (!svg) {
    std::fprintf(stderr, "%s: cannot write %s/tonaric.svg\n", argv[0], dir.c_str());
    return 1;
  }
  return 0;
}
