/*
 * Turns an envelope's eleven bytes into five chained points and knobs, lets the user change them,
 * and sends the result back as one message. The x positions are cumulative, so a time is the
 * distance between two neighbouring points, and moving a point carries the later ones along to
 * keep their times. The points and the controls are the only store of the values: Values works
 * them out afresh for each message and for the drag's readout. A drag runs from press through
 * moves to EndDrag, and the message goes out only at its end, while a panel change sends at once.
 */
#include "program/ADSRView.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "controls/CachedLook.h"
#include "controls/Frame.h"
#include "controls/MenuField.h"
#include "controls/Pot.h"
#include "controls/PotText.h"
#include "controls/ValueReadout.h"
#include "data/layout/FieldAccess.h"
#include "data/layout/ProgramLayout.h"
#include "program/LabeledMenu.h"
#include "program/SoundTags.h"

using qs::operator""_4cc;

namespace {

// These index both the constructor's values and the message's field labels, so their order must
// match the two. The first six, up to kRelease, are the values drawn in the graph.
enum Param { kDelay, kAttack, kDecay, kSustain, kSustainDecay, kRelease, kPedal, kTimeTrack,
             kTrigger, kLevel, kVelocity };

constexpr float kBottom = 85.0f;  // y of the delay and the end of the release
constexpr float kTop = 5.0f;      // y of the end of the attack
constexpr float kFloor = 45.0f;   // y of the end of the sustain decay, the lowest sustain
// Five segments of at most 40 pixels fill the width of 200 exactly, so the longest envelope still
// fits.
constexpr Frame kFrame{0, 0, 200, 175};
constexpr Frame kGraph{0, 0, 200, 90};
constexpr Frame kPanel{0, 90, 200, 175};

// A segment's length in pixels as a value: the nearest integer, an exact half going to
// the lower one, and never the 100 that only a hold box may send.
int ToValue(float units) {
  // Subtracting a half before rounding up sends ties down: 54.5 gives ceil(54.0) = 54, while 54.6
  // gives ceil(54.1) = 55.
  const int v = int(std::ceil(units - 0.5f));
  return std::clamp(v, 0, 99);
}

QCheckBox* Box(const char* label, Frame f, QWidget* parent) {
  auto* box = new CheckCell(label, parent);
  box->setObjectName(label);
  box->setGeometry(f.Rect());
  return box;
}

void Text(const char* text, Frame f, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(text);
  label->setGeometry(f.Rect());
}

}  // namespace

ADSRView::ADSRView(QPoint topLeft, std::array<std::uint8_t, 11> values, qs::FourCC type,
                   QWidget* parent)
    : QWidget(parent), type_(type) {
  setGeometry(kFrame.Rect().translated(topLeft));
  // Larger bytes would make segments longer than the 40 pixels a drag allows, or put the sustain
  // point above the attack's peak.
  for (int k = kDelay; k <= kRelease; ++k) values[k] = std::min<std::uint8_t>(values[k], 100);
  values[kTrigger] = std::min<std::uint8_t>(values[kTrigger], 3);

  const float u = kUnitsPerPixel;
  Point& p1 = points_[0];
  Point& p2 = points_[1];
  Point& p3 = points_[2];
  Point& p4 = points_[3];
  Point& p5 = points_[4];
  // Each x builds on the one before: a delay of 25 and an attack of 50 put P1 at x 10 and P2 at x
  // 30. The sustain is measured up from the floor, so 60 lies 24 pixels above it, at y 21.
  p1 = {values[kDelay] / u, kBottom};
  p2 = {p1.x + values[kAttack] / u, kTop};
  p3 = {p2.x + values[kDecay] / u, kFloor - values[kSustain] / u};
  p4 = {p3.x + values[kSustainDecay] / u, kFloor};
  p5 = {p4.x + values[kRelease] / u, kBottom};

  // Every colour of the view is white but the panel's.
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);
  setAutoFillBackground(true);
  panel_ = new QWidget(this);
  panel_->setObjectName("ADSRPanel");
  // Child widgets inherit their parent's palette, so without one of its own the panel would turn
  // white as well.
  QPalette panel = QApplication::palette();
  panel_->setPalette(panel);
  panel_->setAutoFillBackground(true);
  panel_->setGeometry(kPanel.Rect());

  if (IsPitch()) {
    Text("Hold:", {5, 3, 55, 18}, panel_);
    delay_hold_ = Box("Delay", {60, 1, 119, 20}, panel_);
    release_hold_ = Box("Release", {120, 1, 180, 20}, panel_);
    delay_hold_->setChecked(values[kDelay] == qs::kEnvelopeHold);
    if (values[kRelease] == qs::kEnvelopeHold) {
      // Opened on hold: unticking gives the release its full length.
      release_hold_->setChecked(true);
      p5.y = kFloor;
      saved_release_ = kSegment;
    } else {
      saved_release_ = values[kRelease] / u;
    }
    // The clicked signal comes from the user's action and not from setChecked, so ticking the
    // boxes during construction sends nothing.
    connect(delay_hold_, &QCheckBox::clicked, this, &ADSRView::ChildChanged);
    connect(release_hold_, &QCheckBox::clicked, this, [this](bool ticked) {
      // P5 has to move before the message is built, as an unticked box makes Values read the
      // release from the points.
      ReleaseHoldToggled(ticked);
      ChildChanged();
    });
  }
  sustain_pedal_ = Box("Sustain Pedal", {5, 20, 95, 40}, panel_);
  sustain_pedal_->setChecked(values[kPedal] != 0);
  time_tracking_ = Box("Time Tracking", {100, 20, 200, 40}, panel_);
  time_tracking_->setChecked(values[kTimeTrack] != 0);
  level_ = new BPot(QPoint(45, 40), "Level", "vach"_4cc, 0, 99, panel_);
  level_->SetValue(values[kLevel]);
  if (const qs::Field* row = qs::EnvelopeRow(Unit(), "Level")) level_->SetValueText(FieldValueText(*row));
  Text("Level:", {5, 40, 35, 55}, panel_);
  // The amplitude envelope has no velocity knob; velocity_ stays null and Values leaves that field
  // out.
  if (type_ != "amty"_4cc) {
    Text("Velocity:", {105, 40, 150, 55}, panel_);
    velocity_ = new BPot(QPoint(160, 40), "Velocity", "vach"_4cc, 0, 198, panel_);
    velocity_->SetValue(values[kVelocity]);
    if (const qs::Field* row = qs::EnvelopeRow(Unit(), "Velocity modulation"))
      velocity_->SetValueText(FieldValueText(*row));
    connect(velocity_, &BPot::Invoked, this, &ADSRView::ChildChanged);
  }
  QStringList triggers;
  for (const char* t : qs::kEnvelopeTriggerTypes) triggers << t;
  auto* trigger = new LabeledMenu("Trigger Type", "Trigger Type", triggers, -1, panel_);
  trigger->setObjectName("TrigType");
  trigger->setGeometry(Frame{0, 60, 200, 80}.Rect());
  trigger_ = trigger->Field();
  trigger_->Mark(values[kTrigger]);

  connect(sustain_pedal_, &QCheckBox::clicked, this, &ADSRView::ChildChanged);
  connect(time_tracking_, &QCheckBox::clicked, this, &ADSRView::ChildChanged);
  connect(level_, &BPot::Invoked, this, &ADSRView::ChildChanged);
  connect(trigger_, &MenuField::Chosen, this, &ADSRView::ChildChanged);
}

bool ADSRView::IsPitch() const { return type_ == "pity"_4cc; }

int ADSRView::Unit() const { return type_ == "pity"_4cc ? 0 : type_ == "fity"_4cc ? 1 : 2; }

// Only a change of the release box itself moves P5: any other control leaves the
// release, dragged or saved, as it is.
void ADSRView::ReleaseHoldToggled(bool ticked) {
  Point& p4 = points_[3];
  Point& p5 = points_[4];
  if (ticked) {
    // The length must be saved before P5 is overwritten. A release of 50 is 20 pixels: ticking
    // stretches it to 40 at the floor, unticking brings back the 20 and drops P5 to the bottom.
    saved_release_ = p5.x - p4.x;
    p5 = {p4.x + kSegment, kFloor};
  } else {
    p5 = {p4.x + saved_release_, kBottom};
  }
}

void ADSRView::ChildChanged() {
  update();
  Invoke();
}

TaggedValues ADSRView::Values() const {
  const float u = kUnitsPerPixel;
  const Point &p1 = points_[0], &p2 = points_[1], &p3 = points_[2], &p4 = points_[3],
              &p5 = points_[4];
  // The hold boxes exist for the pitch envelope only, hence the null checks. A ticked box
  // overrides whatever length its segment has.
  const bool delayHold = delay_hold_ && delay_hold_->isChecked();
  const bool releaseHold = release_hold_ && release_hold_->isChecked();
  const qs::Labels tag = qs::kADSRMessageFields;
  TaggedValues m;
  m.what = "mavc"_4cc;
  m.Add(kADSRTypeTag, int(type_));
  m.Add(tag[kDelay], delayHold ? qs::kEnvelopeHold : ToValue(p1.x * u));
  m.Add(tag[kRelease], releaseHold ? qs::kEnvelopeHold : ToValue((p5.x - p4.x) * u));
  m.Add(tag[kAttack], ToValue((p2.x - p1.x) * u));
  m.Add(tag[kDecay], ToValue((p3.x - p2.x) * u));
  // Inverts the constructor's mapping: y 21 gives 100 - 16 * 2.5 = 60. The top of the graph gives
  // 100, which ToValue lowers to 99.
  m.Add(tag[kSustain], ToValue(100.0f - (p3.y - kTop) * u));
  m.Add(tag[kSustainDecay], ToValue((p4.x - p3.x) * u));
  m.Add(tag[kPedal], sustain_pedal_->isChecked() ? 1 : 0);
  m.Add(tag[kTimeTrack], time_tracking_->isChecked() ? 1 : 0);
  // A negative index from the menu is sent as trigger type 0.
  m.Add(tag[kTrigger], std::max(trigger_->Marked(), 0));
  m.Add(tag[kLevel], level_->Value());
  if (velocity_) m.Add(tag[kVelocity], velocity_->Value());
  return m;
}

void ADSRView::Invoke() { emit Invoked(Values()); }

void ADSRView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor red(255, 0, 0);
  p.setPen(QPen(red, 2.0));
  QPointF from(0, kBottom);
  for (const Point& pt : points_) {
    const QPointF to(pt.x, pt.y);
    p.drawLine(from, to);
    from = to;
  }
  p.setPen(Qt::NoPen);
  p.setBrush(red);
  for (const Point& pt : points_) p.drawEllipse(QRectF(pt.x - 2, pt.y - 2, 4, 4));
}

void ADSRView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    event->ignore();
    return;
  }
  const QPointF m = event->position();
  dragged_ = 0;
  // There is no break, so of overlapping points the last one wins. With sustain and sustain decay
  // both 0, P3 and P4 coincide and the press takes P4. The number kept is one-based, 0 meaning no
  // drag.
  for (int i = 0; i < kPoints; ++i)
    if (std::abs(points_[i].x - m.x()) <= 2 && std::abs(points_[i].y - m.y()) <= 2) dragged_ = i + 1;
  if (!dragged_) return event->ignore();
  event->accept();
  press_ = m;
  // The drag is worked out from this fixed start rather than from step to step, so grabbing a
  // point off its centre doesn't make it jump and refused moves leave no offset behind.
  press_point_ = points_[dragged_ - 1];
  moved_x_ = moved_y_ = false;
  ShowReadout();
}

// The field and value the drag moves ("Decay 54"); for the decay point, the fields its
// drag has moved so far (both before it moved).
QString ADSRView::ReadoutText() const {
  static constexpr struct {
    const char* x;  // the time a point ends
    const char* y;  // the level it sets, if any
  } kNames[kPoints] = {{"Delay", nullptr}, {"Attack", nullptr}, {"Decay", "Sustain"},
                       {"Sustain decay", nullptr}, {"Release", nullptr}};
  static constexpr const char* kTags[kPoints] = {"ADSR Delay", "ADSR Attack", "ADSR Decay",
                                                 "ADSR SustainDecay", "ADSR Release"};
  if (!dragged_) return {};
  // Reading the values through the message shows the same rounded and limited numbers that will be
  // sent.
  const TaggedValues v = Values();
  auto part = [&](const char* name, const char* tag) {
    const int value = v.Find(tag).value_or(0);
    const qs::Field* row = qs::EnvelopeRow(Unit(), name);
    return QString("%1 %2").arg(name, row ? QString::fromStdString(qs::DisplayText(*row, value))
                                          : QString::number(value));
  };
  const auto& n = kNames[dragged_ - 1];
  const QString x = part(n.x, kTags[dragged_ - 1]);
  if (!n.y) return x;
  const QString y = part(n.y, "ADSR Sustain");
  // Equal flags mean that both coordinates have moved or neither has; both fields are shown in
  // either case.
  if (moved_x_ == moved_y_) return x + "  " + y;
  return moved_x_ ? x : y;
}

void ADSRView::ShowReadout() {
  const Point& p = points_[dragged_ - 1];
  value_readout::Show(this, ReadoutText(), QRect(int(p.x) - 3, int(p.y) - 3, 7, 7));
}

void ADSRView::mouseMoveEvent(QMouseEvent* event) {
  if (!dragged_) {
    event->ignore();
    return;
  }
  // The left button is already up although no release was seen here, so the drag is finished as if
  // it had been.
  if (!(event->buttons() & Qt::LeftButton)) {
    EndDrag();
    return;
  }
  DragTo(float(event->position().x()), float(event->position().y()));
}

void ADSRView::mouseReleaseEvent(QMouseEvent* event) {
  if (!dragged_ || event->button() != Qt::LeftButton) {
    event->ignore();
    return;
  }
  EndDrag();
}

// Ends the drag and sends the envelope, even after a press without movement. The full update is
// needed because DragTo may have skipped the repaint for the last position.
void ADSRView::EndDrag() {
  dragged_ = 0;
  value_readout::Hide(this);
  update();
  Invoke();
}

// Moves the dragged point with the pointer, by as much as the pointer moved from where
// it was pressed, within its bounds, taking the points after it along; outside the
// bounds the point stays. A coordinate moves only once the pointer has moved by a
// pixel along it: a sideways drag of the decay point keeps its sustain level.
void ADSRView::DragTo(float x, float y) {
  // The flags stay set until the next press, so a point that has started to move also follows the
  // pointer back to where it began.
  if (std::abs(x - float(press_.x())) >= 1) moved_x_ = true;
  if (std::abs(y - float(press_.y())) >= 1) moved_y_ = true;
  const float tx = press_point_.x + (x - float(press_.x()));
  const float ty = press_point_.y + (y - float(press_.y()));
  auto shiftFrom = [this](int first, float dx) {
    for (int i = first; i < kPoints; ++i) points_[i].x += dx;
  };
  // The lower bound is the previous point's x, which keeps the time between 0 and 40 pixels. With
  // P2 at 30 and P3 pressed at 50, moving 5 to the right gives 55, inside 30 to 70, and P4 and P5
  // shift by 5 too. The difference must be taken before the point's x is replaced.
  auto moveX = [&](int i, float low) {
    if (!moved_x_ || tx < low || tx > low + kSegment) return;
    const float dx = tx - points_[i].x;
    points_[i].x = tx;
    shiftFrom(i + 1, dx);
  };
  switch (dragged_) {
    case 1:
      // A held delay has no length to drag, so P1 stays put while the box is ticked.
      if (!(delay_hold_ && delay_hold_->isChecked())) moveX(0, 0.0f);
      break;
    case 2:
      moveX(1, points_[0].x);
      break;
    case 3:
      // The two axes are tested separately: a pointer outside the sustain range can still change
      // the decay time, and the other way round.
      if (moved_y_ && ty >= kTop && ty <= kFloor) points_[2].y = ty;
      moveX(2, points_[1].x);
      break;
    case 4:
      moveX(3, points_[2].x);
      break;
    case 5:
      if (!(release_hold_ && release_hold_->isChecked())) moveX(4, points_[3].x);
      break;
    default:
      return;
  }
  ShowReadout();
  // The readout follows every move, but the graph is repainted at most about every 80 ms: 80000
  // microseconds times 1000 is compared in nanoseconds. The timer is invalid until the first
  // repaint, which therefore happens at once.
  if (!last_redraw_.isValid() || last_redraw_.nsecsElapsed() > qint64(kRedrawMicroseconds) * 1000) {
    update(kGraph.Rect());
    last_redraw_.start();
  }
}
