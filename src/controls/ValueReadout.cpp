/*
 * Keeps one label per window and places it beside whichever control asks. Show finds the label by
 * object name or makes it, sizes it to the text, then takes its position from Place, which scores
 * four sides by the area they cover. A timer owned by the label hides it after a lingering show.
 */
#include "controls/ValueReadout.h"

#include <QLabel>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <limits>

namespace value_readout {

namespace {

constexpr char kName[] = "ValueReadout";
constexpr int kGap = 3;
constexpr int kLingerMs = 1200;

QLabel* Make(QWidget* window) {
  auto* label = new QLabel(window);
  label->setObjectName(kName);
  // The label can lie over other widgets, so the mouse must reach what is beneath it.
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  label->setFocusPolicy(Qt::NoFocus);
  label->setFrameShape(QFrame::Box);
  label->setMargin(1);
  label->setAutoFillBackground(true);
  QPalette p = label->palette();
  p.setColor(QPalette::Window, p.color(QPalette::ToolTipBase));
  p.setColor(QPalette::WindowText, p.color(QPalette::ToolTipText));
  label->setPalette(p);
  auto* timer = new QTimer(label);
  timer->setObjectName("ReadoutLinger");
  timer->setSingleShot(true);
  QObject::connect(timer, &QTimer::timeout, label, &QLabel::hide);
  return label;
}

bool IsObstacle(const QWidget* w, const QWidget* control, const QWidget* window) {
  if (!w->isVisible() || w->objectName() == kName) return false;
  if (!w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty()) return false;  // a container
  // Starts at the control itself, which is therefore no obstacle; Place counts the anchor
  // separately.
  for (const QWidget* a = control; a && a != window; a = a->parentWidget())
    if (a == w) return false;
  return true;
}

// Overlapping obstacles count twice, which is good enough for comparing places.
int Covered(QRect r, const QList<QRect>& obstacles) {
  int area = 0;
  for (const QRect& o : obstacles) {
    const QRect i = r.intersected(o);
    if (!i.isEmpty()) area += i.width() * i.height();
  }
  return area;
}

}  // namespace

QRect Place(QWidget* control, QRect anchor, QSize size) {
  QWidget* window = control->window();
  const QRect a(control->mapTo(window, anchor.topLeft()), anchor.size());
  QList<QRect> obstacles;
  for (QWidget* w : window->findChildren<QWidget*>())
    if (IsObstacle(w, control, window))
      obstacles << QRect(w->mapTo(window, QPoint(0, 0)), w->size());
  const int cy = a.center().y() - size.height() / 2;
  const int cx = a.center().x() - size.width() / 2;
  // QRect::right() is the last pixel inside, hence the + 1: an anchor at x 10, 20 wide, ends at
  // 29, so the box starts at 33 and leaves pixels 30 to 32 free.
  const QRect candidates[] = {
      {QPoint(a.right() + 1 + kGap, cy), size},
      {QPoint(a.left() - kGap - size.width(), cy), size},
      {QPoint(cx, a.top() - kGap - size.height()), size},
      {QPoint(cx, a.bottom() + 1 + kGap), size},
  };
  const QRect inside = window->rect();
  auto fit = [&](QRect r) {  // moved inside the window
    // The inner max keeps the clamp's bounds in order when the box is wider than the window; it
    // then starts at 0.
    r.moveLeft(std::clamp(r.left(), 0, std::max(0, inside.width() - r.width())));
    r.moveTop(std::clamp(r.top(), 0, std::max(0, inside.height() - r.height())));
    return r;
  };
  QRect best;
  int least = std::numeric_limits<int>::max();
  for (QRect r : candidates) {
    r = fit(r);
    // The anchor is counted too, since fitting into the window can push a box back over it.
    const int covered = Covered(r, obstacles) + Covered(r, {a});
    if (covered == 0) return r;
    if (covered < least) {
      least = covered;
      best = r;
    }
  }
  return best;
}

void Show(QWidget* control, const QString& text, QRect anchor, bool linger) {
  QWidget* window = control->window();
  if (!window || window == control) return;
  QLabel* label = Of(window);
  if (!label) label = Make(window);
  label->setText(text);
  label->adjustSize();
  label->setGeometry(Place(control, anchor.isEmpty() ? control->rect() : anchor, label->size()));
  label->raise();
  label->show();
  auto* timer = label->findChild<QTimer*>("ReadoutLinger");
  // Starting again restarts the delay; stopping cancels an earlier linger that would hide the
  // label in mid-drag.
  if (linger) timer->start(kLingerMs);
  else timer->stop();
}

void Hide(QWidget* control) {
  if (QLabel* label = Of(control->window())) label->hide();
}

QLabel* Of(const QWidget* window) {
  return window ? window->findChild<QLabel*>(kName, Qt::FindDirectChildrenOnly) : nullptr;
}

}  // namespace value_readout
