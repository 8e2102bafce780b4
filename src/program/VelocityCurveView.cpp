/*
 * Paints one square frame out of a strip of curve pictures and steps to the next at each press;
 * the index is the only changing state, and it stays in range from the constructor on.
 */
#include "program/VelocityCurveView.h"

#include <QPainter>
#include <algorithm>

#include "data/PictureArt.h"


VelocityCurveView::VelocityCurveView(QPoint topLeft, int number, int curve, const QImage* picture,
                                     QWidget* parent)
    : QWidget(parent),
      number_(number),
      curve_(std::clamp(curve, 0, qs::kVelocityFrames - 1)),
      picture_(picture && !picture->isNull() ? picture : nullptr) {
  setObjectName("VelocityCurve");
  setGeometry(topLeft.x(), topLeft.y(), qs::kPictureFrame, qs::kPictureFrame);
}

void VelocityCurveView::paintEvent(QPaintEvent*) {
  if (!picture_) return;
  QPainter p(this);
  const int f = qs::kPictureFrame;
  // The frames lie side by side: with frames 60 wide, curve 3 is cut from x = 180.
  p.drawImage(QRect(0, 0, f, f), *picture_, QRect(f * curve_, 0, f, f));
}

void VelocityCurveView::mousePressEvent(QMouseEvent*) {
  curve_ = (curve_ + 1) % qs::kVelocityFrames;
  update();
  emit Stepped(curve_);
}
