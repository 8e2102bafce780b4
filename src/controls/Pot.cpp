#include "controls/Pot.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QSettings>
#include <QStringBuilder>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <optional>

#include "controls/CachedLook.h"
#include "controls/PotTyping.h"
#include "controls/ValueReadout.h"

namespace {
// A coordinate for a cache key, in eighths of a pixel.
QString Eighths(double v) { return QString::number(std::lround(v * 8)); }

constexpr char kDragStyleKey[] = "Knobs/DragStyle";

std::optional<BPot::DragStyle>& StyleInUse() {
  static std::optional<BPot::DragStyle> style;
  return style;
}
}  // namespace

BPot::DragStyle BPot::CurrentDragStyle() {
  std::optional<DragStyle>& style = StyleInUse();
  if (!style)
    style = QSettings().value(kDragStyleKey).toString() == "angle" ? DragStyle::Angle : DragStyle::Linear;
  return *style;
}

void BPot::SetDragStyle(DragStyle style) {
  StyleInUse() = style;
  QSettings().setValue(kDragStyleKey, style == DragStyle::Angle ? "angle" : "linear");
}

float rads(float degrees) { return float(double(degrees) * std::numbers::pi / 180.0); }

BPot::BPot(QPoint origin, const QString& name, qs::FourCC code, int minimum, int maximum,
           QWidget* parent)
    : QWidget(parent), code_(code), minimum_(minimum), maximum_(maximum) {
  setObjectName(name);
  setGeometry(origin.x(), origin.y(), 16, 16);
  setFixedSize(16, 16);
  // A click, the wheel or Tab gives it the focus, so that the keys turn it next; a
  // knob focused by the window opening does not turn with the keys until the user
  // gives it the focus.
  setFocusPolicy(Qt::StrongFocus);
  SetValue((minimum_ + maximum_) / 2);
  knob_rect_ = QRectF(QPointF(0, 0), QPointF(15, 15));
}

BPot::~BPot() = default;

void BPot::SetValue(int value) {
  if (value < minimum_) value = minimum_;
  if (value > maximum_) value = maximum_;
  if (value == value_) return;
  value_ = value;
  update();
}

void BPot::SetValueText(std::function<QString(int)> text) { value_text_ = std::move(text); }

QString BPot::ValueText() const { return ValueTextOf(value_); }

QString BPot::ValueTextOf(int value) const {
  return value_text_ ? value_text_(value) : QString::number(value);
}

void BPot::ShowValueTip() {
  QToolTip::showText(mapToGlobal(QPoint(width() / 2, -4)), ValueText(), this);
}

void BPot::ShowReadout(bool linger) { value_readout::Show(this, ValueText(), {}, linger); }

void BPot::TypeValue(int value) {
  const int before = value_;
  SetValue(value);
  if (value_ != before) emit Invoked(this);
}

void BPot::GetValueRange(int* minimum, int* maximum) const {
  if (minimum) *minimum = minimum_;
  if (maximum) *maximum = maximum_;
}

void BPot::SetValueRange(int minimum, int maximum) {
  minimum_ = minimum;
  maximum_ = maximum < minimum ? minimum : maximum;
}

float BPot::Angle() const { return AngleForValue(value_); }

float BPot::SetAngle(float angle) {
  SetValue(ValueForAngle(angle));
  return Angle() - angle;
}

int BPot::ValueForAngle(float angle) const {
  return int(std::floor((angle - min_angle_) * float(maximum_ - minimum_) /
                            (max_angle_ - min_angle_) +
                        float(minimum_) + 0.5f));
}

float BPot::AngleForValue(int value) const {
  // A one-value range has no sweep; its pointer rests at the start.
  if (maximum_ <= minimum_) return min_angle_;
  return min_angle_ + (max_angle_ - min_angle_) * float(value - minimum_) /
                          float(maximum_ - minimum_);
}

QPointF BPot::KnobOrigin() const {
  const QRectF r = knob_rect_;
  return {r.left() + (r.right() - r.left()) * 0.5, r.top() + (r.bottom() - r.top()) * 0.5};
}

float BPot::KnobRadius() const { return float((knob_rect_.right() - knob_rect_.left()) * 0.5); }

float BPot::GetDragAngle(QPointF from, QPointF to) const { return float(2.0 * (to.x() - from.x())); }

float BPot::CalcAngleIncr(QPointF from, QPointF to) {
  float a = drag_angle_ + GetDragAngle(from, to);
  if (a < min_angle_) a = min_angle_;
  if (a > max_angle_) a = max_angle_;
  drag_angle_ = a;
  return drag_angle_;
}

// Knobs of a size at the same angle look the same: their pixels come from the pixmap
// cache, keyed by what is drawn.
void BPot::paintEvent(QPaintEvent*) {
  const bool focus = hasFocus();
  const QColor highlight = palette().color(QPalette::Highlight);
  std::optional<QPointF> tip;
  if (isEnabled()) {
    // The pointer: a line from the centre to near the rim, at the value's angle.
    const double theta = rads(Angle());
    const double d = KnobRadius() - 2.5;
    const QPointF o = KnobOrigin();
    tip = QPointF(o.x() + std::sin(theta) * d, o.y() - std::cos(theta) * d);
  }
  const QPixmap look = CachedLook(
      this, size(),
      u"knob2|" % Eighths(knob_rect_.x()) % u',' % Eighths(knob_rect_.y()) % u',' % Eighths(knob_rect_.width()) %
          u',' % Eighths(knob_rect_.height()) % u'|' % (focus ? highlight.name(QColor::HexArgb) : QString()) %
          u'|' % (tip ? Eighths(tip->x()) % u',' % Eighths(tip->y()) : QString()),
      [&](QPainter* p) {
        p->setRenderHint(QPainter::Antialiasing);
        // The knob's coordinates name pixel centres; Qt's name pixel corners.
        p->translate(0.5, 0.5);
        const QRectF disc = knob_rect_.adjusted(1, 1, -1, -1);
        p->setPen(Qt::NoPen);
        p->setBrush(QColor(255, 255, 255, 255));
        p->drawEllipse(disc);
        // The keyboard focus: the ring in the highlight colour instead of black.
        p->setPen(QPen(focus ? highlight : QColor(0, 0, 0, 255), 2.0));
        p->setBrush(Qt::NoBrush);
        p->drawEllipse(disc);
        if (tip) {
          p->setPen(QPen(QColor(0, 0, 0, 255), 2.0, Qt::SolidLine, Qt::RoundCap));
          p->drawLine(KnobOrigin(), *tip);
        }
      });
  QPainter(this).drawPixmap(0, 0, look);
}

void BPot::mousePressEvent(QMouseEvent* event) {
  // Secondary clicks belong to the window's context menus.
  if (!isEnabled() || event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) {
    event->ignore();
    return;
  }
  last_point_ = event->position();
  drag_angle_ = Angle();
  drag_value_ = value_;
  drag_style_ = CurrentDragStyle();
  tracking_ = true;
  keys_armed_ = true;
  event->accept();
}

void BPot::DragTo(QPointF p, bool fine) {
  if (p == last_point_) return;
  if (drag_style_ == DragStyle::Angle) {
    SetAngle(CalcAngleIncr(last_point_, p));
  } else {
    // Up and right raise the value: the range in kRangePixels, a quarter as fast (and
    // at most a value per 4 pixels) with Shift. The unrounded value stops at the ends,
    // so that moving back turns at once.
    const double span = double(maximum_ - minimum_);
    double perPixel = span / kRangePixels;
    if (fine) perPixel = std::min(perPixel / 4, 0.25);
    const double moved = (p.x() - last_point_.x()) - (p.y() - last_point_.y());
    drag_value_ = std::clamp(drag_value_ + moved * perPixel, double(minimum_), double(maximum_));
    SetValue(int(std::lround(drag_value_)));
  }
  update();
  last_point_ = p;
  ShowReadout(false);
}

void BPot::mouseMoveEvent(QMouseEvent* event) {
  if (!tracking_) {
    event->ignore();
    return;
  }
  DragTo(event->position(), event->modifiers() & Qt::ShiftModifier);
}

void BPot::mouseReleaseEvent(QMouseEvent* event) {
  if (!tracking_ || event->button() != Qt::LeftButton) {
    event->ignore();
    return;
  }
  DragTo(event->position(), event->modifiers() & Qt::ShiftModifier);
  tracking_ = false;
  value_readout::Hide(this);
  emit Invoked(this);
}

void BPot::mouseDoubleClickEvent(QMouseEvent* event) {
  if (!isEnabled() || event->button() != Qt::LeftButton) return event->ignore();
  event->accept();
  PotTyping::Open(this);
}

void BPot::Step(int delta) {
  const int before = value_;
  SetValue(value_ + delta);
  if (value_ == before) return;
  emit Invoked(this);
  ShowReadout(true);
}

void BPot::wheelEvent(QWheelEvent* event) {
  if (!isEnabled() || tracking_) return event->ignore();
  // One value per notch (120 eighths of a degree); finer wheels add up to a notch.
  wheel_rest_ += event->angleDelta().y() != 0 ? event->angleDelta().y() : event->angleDelta().x();
  const int notches = wheel_rest_ / 120;
  wheel_rest_ -= notches * 120;
  event->accept();
  setFocus(Qt::MouseFocusReason);
  keys_armed_ = true;
  for (int i = 0; i < std::abs(notches); ++i) Step(notches > 0 ? 1 : -1);
}

void BPot::keyPressEvent(QKeyEvent* event) {
  if (!isEnabled() || tracking_) return QWidget::keyPressEvent(event);
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    PotTyping::Open(this);
    return;
  }
  if (!keys_armed_) return QWidget::keyPressEvent(event);
  const int page = std::max(1, (maximum_ - minimum_) / 10);
  switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Right:
      return Step(1);
    case Qt::Key_Down:
    case Qt::Key_Left:
      return Step(-1);
    case Qt::Key_PageUp:
      return Step(page);
    case Qt::Key_PageDown:
      return Step(-page);
    case Qt::Key_Home:
      return Step(minimum_ - value_);
    case Qt::Key_End:
      return Step(maximum_ - value_);
    default:
      return QWidget::keyPressEvent(event);
  }
}

bool BPot::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    ShowValueTip();
    return true;
  }
  if (event->type() == QEvent::FocusIn) {
    const Qt::FocusReason why = static_cast<QFocusEvent*>(event)->reason();
    if (why == Qt::MouseFocusReason || why == Qt::TabFocusReason || why == Qt::BacktabFocusReason ||
        why == Qt::ShortcutFocusReason || why == Qt::OtherFocusReason)
      keys_armed_ = true;
  }
  if (event->type() == QEvent::FocusOut) {
    // Another window or a menu taking the focus for a while does not disarm the keys.
    const Qt::FocusReason why = static_cast<QFocusEvent*>(event)->reason();
    if (why != Qt::ActiveWindowFocusReason && why != Qt::PopupFocusReason) keys_armed_ = false;
  }
  if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) update();
  return QWidget::event(event);
}
