#include "ui/MyMessageFilter.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

MyMessageFilter::MyMessageFilter(QWidget* window, Handler handler)
    : QObject(window), window_(window), handler_(std::move(handler)) {
  // Mouse presses go to the widget under the pointer, so the filter watches them all
  // and keeps those aimed into its window.
  qApp->installEventFilter(this);
}

MyMessageFilter::~MyMessageFilter() {
  if (qApp) qApp->removeEventFilter(this);
}

bool MyMessageFilter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::MouseButtonPress) return false;
  auto* target = qobject_cast<QWidget*>(watched);
  if (!target || !window_ || (target != window_ && !window_->isAncestorOf(target))) return false;
  auto* mouse = static_cast<QMouseEvent*>(event);
  if (mouse->button() != Qt::RightButton) return false;
  if (handler_) handler_(target, mouse->position().toPoint());
  return true;
}
