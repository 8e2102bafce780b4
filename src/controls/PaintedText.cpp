/*
 * Stores a view's texts in a dynamic property, then measures and draws them from that list. Both
 * use PaintedFont, so the rectangles match the drawn font.
 */
#include "controls/PaintedText.h"

#include <QFontMetrics>
#include <QPainter>
#include <QVariant>
#include <QWidget>

// QVariant needs this declaration before the list type is first stored or read below.
Q_DECLARE_METATYPE(QList<PaintedText>)

namespace {
constexpr char kProperty[] = "paintedTexts";
}

void SetPaintedTexts(QWidget* view, const QList<PaintedText>& texts) {
  view->setProperty(kProperty, QVariant::fromValue(texts));
  view->update();
}

QList<PaintedText> PaintedTexts(const QWidget* view) {
  return view->property(kProperty).value<QList<PaintedText>>();
}

QFont PaintedFont(const QWidget* view, const PaintedText& t) {
  QFont f = view->font();
  if (t.bold) f.setBold(true);
  if (t.pixelSize > 0) f.setPixelSize(t.pixelSize);
  return f;
}

QRect PaintedRect(const QWidget* view, const PaintedText& t) {
  const QFontMetrics m(PaintedFont(view, t));
  const int w = m.horizontalAdvance(t.text);
  // Turned left, the ascent points left and the advance up: baseline (10,50), width 30, ascent 8,
  // height 10 cover x 2, y 20, 10 by 30.
  if (t.upward) return QRect(t.baseline.x() - m.ascent(), t.baseline.y() - w, m.height(), w);
  return QRect(t.baseline.x(), t.baseline.y() - m.ascent(), w, m.height());
}

void DrawPaintedTexts(QPainter& p, const QWidget* view) {
  p.save();
  for (const PaintedText& t : PaintedTexts(view)) {
    p.setFont(PaintedFont(view, t));
    if (t.upward) {
      p.save();
      // Moving the origin first makes the text turn about its own baseline start.
      p.translate(t.baseline);
      p.rotate(-90);
      p.drawText(0, 0, t.text);
      p.restore();
    } else {
      p.drawText(t.baseline, t.text);
    }
  }
  p.restore();
}
