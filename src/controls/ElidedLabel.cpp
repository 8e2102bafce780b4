/*
 * Shortens the label's text at paint time to fit the current width, leaving text() whole for the
 * tooltip.
 */
#include "controls/ElidedLabel.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

QString ElidedLabel::ShownText() const {
  // Both margins come off, matching the rectangle paintEvent draws in: 100 wide with margin 4
  // leaves 92.
  return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width() - 2 * margin());
}

void ElidedLabel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setPen(palette().color(QPalette::WindowText));
  p.drawText(contentsRect().adjusted(margin(), margin(), -margin(), -margin()), int(alignment()), ShownText());
}

bool ElidedLabel::event(QEvent* e) {
  // A tooltip set on the label takes precedence and is left to QLabel.
  if (e->type() == QEvent::ToolTip && toolTip().isEmpty()) {
    // A name cut short shows whole in its tooltip.
    auto* help = static_cast<QHelpEvent*>(e);
    if (ShownText() != text()) QToolTip::showText(help->globalPos(), text(), this);
    else QToolTip::hideText();
    return true;
  }
  return QLabel::event(e);
}
