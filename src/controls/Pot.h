#pragma once
// BPot: the 16 x 16 rotary knob of every editor. It holds an integer value in a
// range and reports once, when the mouse button is released. Dragging up or right
// raises the value, down or left lowers it, the whole range in kRangePixels (Shift: a
// quarter as fast); the classic style turns it by angle instead, 2 degrees per pixel
// of sideways movement (a choice of Settings, remembered). Setting the value from code
// never reports.
// The mouse wheel over a knob turns it and gives it the focus; a knob that got the
// focus from the user (a click, the wheel, Tab) also turns with the arrow keys. One
// value per notch or key press, each step reported. While it is dragged or turned, a
// readout beside it shows its value as the instrument shows it (hovering: a tooltip).
// A double-click, or Enter, opens a field to type the value.
#include <QPointF>
#include <QRectF>
#include <QWidget>
#include <functional>

#include "data/Constante.h"

float rads(float degrees);

class BPot : public QWidget {
  Q_OBJECT
 public:
  // The knob covers origin .. origin + (15,15). code names the parameter for the
  // handler that receives Invoked. The value starts in the middle of the range.
  BPot(QPoint origin, const QString& name, qs::FourCC code, int minimum, int maximum,
       QWidget* parent = nullptr);
  ~BPot() override;

  qs::FourCC Code() const { return code_; }
  int Value() const { return value_; }
  // Clamps to the range; redraws only when the value changes.
  virtual void SetValue(int value);

  void GetValueRange(int* minimum, int* maximum) const;
  // Neither clamps the current value nor redraws: the caller sets the value next.
  void SetValueRange(int minimum, int maximum);

  float Angle() const;
  // Sets the value nearest to angle; returns the quantisation error.
  float SetAngle(float angle);
  virtual int ValueForAngle(float angle) const;
  virtual float AngleForValue(int value) const;

  // How the value reads in the readout, tooltip and typing field; unset: the number.
  void SetValueText(std::function<QString(int)> text);
  QString ValueText() const;
  QString ValueTextOf(int value) const;
  // A typed value: stored (clamped) and reported when it changed.
  void TypeValue(int value);

  enum class DragStyle { Linear, Angle };
  // The style every knob drags in; the choice is kept in the settings.
  static DragStyle CurrentDragStyle();
  static void SetDragStyle(DragStyle style);
  static constexpr int kRangePixels = 200;

  QRectF KnobRect() const { return knob_rect_; }
  QPointF KnobOrigin() const;
  float KnobRadius() const;

  float GetDragAngle(QPointF from, QPointF to) const;
  float CalcAngleIncr(QPointF from, QPointF to);
  float DragAngle() const { return drag_angle_; }
  bool IsTracking() const { return tracking_; }

  static constexpr float kMinAngle = -150.0f;
  static constexpr float kMaxAngle = 150.0f;

 signals:
  // Sent once per drag at release, whether or not the value changed.
  void Invoked(BPot* source);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void DragTo(QPointF p, bool fine);
  // One step of the wheel or the keys: the value moves by delta and, when it changed,
  // the knob reports.
  void Step(int delta);
  void ShowValueTip();
  void ShowReadout(bool linger);

  qs::FourCC code_;
  int value_ = 0;
  int minimum_;
  int maximum_;
  float min_angle_ = kMinAngle;
  float max_angle_ = kMaxAngle;
  float drag_angle_ = 0.0f;
  QRectF knob_rect_;
  QPointF last_point_;
  bool tracking_ = false;
  DragStyle drag_style_ = DragStyle::Linear;  // of the drag under way
  double drag_value_ = 0;                     // the unrounded value of a linear drag
  bool keys_armed_ = false;                   // the user gave it the focus
  int wheel_rest_ = 0;  // wheel movement short of a notch
  std::function<QString(int)> value_text_;
};
