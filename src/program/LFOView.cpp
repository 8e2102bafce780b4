/*
 * Edits one LFO through a clickable wave picture, five knobs and a trigger menu, and sends all
 * seven values together after any change. The wave number is the only value kept in the view
 * itself; the others are read back from their controls whenever a message is built. The picture is
 * borrowed, so it must outlive the view.
 */
#include "program/LFOView.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "controls/Frame.h"
#include "controls/PaintedText.h"
#include "controls/MenuField.h"
#include "controls/Pot.h"
#include "controls/PotText.h"
#include "data/layout/ProgramLayout.h"
#include "program/SoundTags.h"

using qs::operator""_4cc;

namespace {

// The five knobs, k = 1..5 of the LFO's parameters, with their labels' baselines.
struct KnobRow {
  const char* label;
  // The knob is placed at this y and its label's baseline 11 pixels lower: Speed has its knob at
  // 70 and its text at 81.
  int y;
  int max;
  const char* row;  // the layout row's name
};
// Row k - 1 belongs to value k and message label k, so reordering the rows would send values under
// the wrong labels.
constexpr KnobRow kKnobs[5] = {{"Speed", 70, 99, "Speed"},
                               {"Delay", 90, 99, "Delay"},
                               {"Wheel", 110, 198, "Wheel"},
                               {"Aftertch", 130, 198, "Aftertouch"},
                               {"Level", 150, 99, "Level"}};
constexpr int kKnobX = 50;
constexpr int kLabelX = 2;
constexpr int kWave = 0;
constexpr int kTrigger = 6;

}  // namespace

LFOView::LFOView(QPoint topLeft, std::array<std::uint8_t, 7> values, qs::FourCC type,
                 const QImage* picture, QWidget* parent)
    : QWidget(parent), type_(type), picture_(picture), wave_(std::min<int>(values[kWave], kWaves - 1)) {
  setGeometry(Frame{0, 0, 69, 195}.Rect().translated(topLeft));
  setAutoFillBackground(true);
  for (int k = 1; k <= 5; ++k) {
    const KnobRow& kn = kKnobs[k - 1];
    auto* pot = new BPot(QPoint(kKnobX, kn.y), kn.label, "vach"_4cc, 0, kn.max, this);
    pot->SetValue(values[std::size_t(k)]);
    // Picks the layout rows for the knob's text: 0 for pitch, 1 for filter, and 2 for everything
    // else.
    const int unit = type == "pity"_4cc ? 0 : type == "fity"_4cc ? 1 : 2;
    if (const qs::Field* row = qs::LFORow(unit, kn.row)) pot->SetValueText(FieldValueText(*row));
    connect(pot, &BPot::Invoked, this, &LFOView::Invoke);
    knobs_[std::size_t(k - 1)] = pot;
  }
  QList<PaintedText> texts;
  for (const KnobRow& k : kKnobs) texts.push_back({k.label, {kLabelX, k.y + 11}});
  SetPaintedTexts(this, texts);
  QStringList triggers;
  for (const char* t : qs::kLFOTriggerModes) triggers << t;
  trigger_ = new MenuField("Triger", triggers, this);
  trigger_->setObjectName("Triger Field");
  trigger_->setGeometry(Frame{2, 170, 69, 192}.Rect());
  // A stored trigger above 3 is shown as mode 3, and that is what the next message will carry.
  trigger_->Mark(std::min<int>(values[kTrigger], 3));
  connect(trigger_, &MenuField::Chosen, this, &LFOView::Invoke);
}

TaggedValues LFOView::Values() const {
  const qs::Labels tag = qs::kLFOMessageFields;
  TaggedValues m;
  m.what = "lfoc"_4cc;
  m.Add(kLFOTypeTag, int(type_));
  m.Add(tag[kWave], wave_);
  for (int k = 1; k <= 5; ++k) m.Add(tag[std::size_t(k)], knobs_[std::size_t(k - 1)]->Value());
  m.Add(tag[kTrigger], std::max(trigger_->Marked(), 0));
  return m;
}

void LFOView::Invoke() { emit Invoked(Values()); }

void LFOView::paintEvent(QPaintEvent*) {
  // Frame w starts at x = 60 w, so wave 7 needs a picture at least 480 pixels wide.
  QPainter p(this);
  // A picture too small for the wave's frame is as good as none.
  if (picture_ && !picture_->isNull() && picture_->width() >= 60 * (wave_ + 1) &&
      picture_->height() >= 60)
    p.drawImage(kPicture, *picture_, QRect(60 * wave_, 0, 60, 60));
  p.setPen(palette().color(QPalette::WindowText));
  DrawPaintedTexts(p, this);
}

void LFOView::mousePressEvent(QMouseEvent* event) {
  // Other buttons and clicks beside the picture get the default handling, which lets them pass on
  // to the parent.
  if (event->button() != Qt::LeftButton || !kPicture.contains(event->position().toPoint())) {
    QWidget::mousePressEvent(event);
    return;
  }
  // Wraps round, so the click after wave 7 shows wave 0. Only the picture depends on the wave, so
  // only it is repainted.
  wave_ = (wave_ + 1) % kWaves;
  update(kPicture);
  Invoke();
}
