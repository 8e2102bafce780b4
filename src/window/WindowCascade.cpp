/*
 * Places windows along a diagonal from the anchor's top left frame corner. The anchor and the step
 * counter are shared by all callers, and without an anchor PlaceCascaded moves nothing.
 */
#include "window/WindowCascade.h"

#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace {
// Becomes null when the widget is destroyed, so a closed anchor counts as none.
QPointer<QWidget> g_anchor;
int g_step = 0;
constexpr int kFirstOffset = 40;
constexpr int kStep = 26;
constexpr int kSteps = 10;
}  // namespace

void SetCascadeAnchor(QWidget* anchor) {
  g_anchor = anchor;
  g_step = 0;
}

QWidget* CascadeAnchor() { return g_anchor.data(); }

void PlaceCascaded(QWidget* window) {
  if (!window || !g_anchor || window == g_anchor) return;
  const QPoint origin = g_anchor->frameGeometry().topLeft();
  // Offsets run 40, 66 and so on to 274 at k = 9, then 40 again.
  const int k = g_step++ % kSteps;
  QPoint p = origin + QPoint(kFirstOffset + kStep * k, kFirstOffset + kStep * k);
  if (QScreen* screen = g_anchor->screen()) {
    // Keep the title bar on the screen: a window may be larger than the space left.
    const QRect area = screen->availableGeometry();
    const QSize size = window->frameGeometry().size();
    // std::max keeps the upper bound from falling below the lower, which std::clamp does not
    // allow; a window wider than the screen starts at its left edge.
    p.setX(std::clamp(p.x(), area.left(), std::max(area.left(), area.right() - size.width())));
    p.setY(std::clamp(p.y(), area.top(), std::max(area.top(), area.bottom() - size.height())));
  }
  window->move(p);
}

void BringForward(QWidget* window) {
  if (!window) return;
  if (window->isMinimized()) window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
  window->show();
  window->raise();
  window->activateWindow();
}
