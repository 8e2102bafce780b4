#pragma once
// Texts a view draws itself (the drum column's row names, the mix legend, the LFO's
// knob names) are declared once, with their baselines: the view paints them from the
// list, and checks hold each against the view's rectangle and its controls, as they
// hold the texts of labels and buttons.
#include <QFont>
#include <QList>
#include <QPoint>
#include <QString>

class QPainter;
class QWidget;

struct PaintedText {
  QString text;
  QPoint baseline;  // where the text starts, on its baseline
  bool bold = false;
  int pixelSize = 0;  // a smaller font than the view's; 0: the view's
  bool upward = false;  // turned a quarter left, running up from the baseline's start
};

// Replaces the texts the view draws.
void SetPaintedTexts(QWidget* view, const QList<PaintedText>& texts);
QList<PaintedText> PaintedTexts(const QWidget* view);
// The font a text is drawn in, and the rectangle it covers, in the view's coordinates.
QFont PaintedFont(const QWidget* view, const PaintedText& t);
QRect PaintedRect(const QWidget* view, const PaintedText& t);
// Draws the view's texts in the painter's pen.
void DrawPaintedTexts(QPainter& p, const QWidget* view);
