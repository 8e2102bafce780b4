/*
 * Paints a plain background with three black vertical lines, which Qt clips at the widget's lower
 * edge.
 */
#include "effect/ColorView.h"

#include <QPainter>

#include "controls/Frame.h"

ColorView::ColorView(QWidget* parent) : QWidget(parent) {
  setObjectName("ColorView");
  setAutoFillBackground(true);
  setGeometry(Frame{0, 20, 602, 587}.Rect());
}

void ColorView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setPen(Qt::black);
  for (int x : {150, 301, 452}) p.drawLine(x, 0, x, 586);
}
