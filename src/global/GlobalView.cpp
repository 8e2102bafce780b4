#include "global/GlobalView.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QIntValidator>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>
#include <map>
#include <string>

#include "controls/CachedLook.h"
#include "controls/Frame.h"
#include "controls/TextControl.h"
#include "data/Codec.h"
#include "data/edit/EditSession.h"
#include "data/layout/FieldAccess.h"
#include "data/layout/GlobalLayout.h"

using qs::operator""_4cc;

namespace {

enum class Kind { Box, Plain, Radio, Field, Check, Button };

}  // namespace

// One control of the panel, bound to its row by the row's control code. `value` is
// what the control stands for: the stored choice of a radio (1 or 0 for a clock radio,
// 2 for the channel choice), the instance of a controller or pedal field, the route
// bit of a routing box (1 Local, 2 MIDI). `index` picks the layout row among those of
// the same code (the two clock bits).
struct GlobalView::Control {
  Kind kind;
  const char* parent;  // "" for the view
  const char* name;
  const char* label;
  Frame frame;
  qs::FourCC what = 0;
  int value = 0;
  int index = -1;
  int divider = -1;
};

namespace {

using Control = GlobalView::Control;

constexpr Control kControls[] = {
    {Kind::Box, "", "Kb", "Keyboard", {5, 5, 125, 235}},
    {Kind::Box, "Kb", "Cu", "Curve *", {5, 15, 115, 95}},
    {Kind::Radio, "Cu", "", "Weighted", {5, 15, 75, 30}, "gkcu"_4cc, 0},
    {Kind::Radio, "Cu", "", "Plastic", {5, 35, 75, 50}, "gkcu"_4cc, 1},
    {Kind::Radio, "Cu", "", "Maximum", {5, 55, 75, 70}, "gkcu"_4cc, 2},
    {Kind::Field, "Kb", "", "Scaling :", {5, 100, 105, 115}, "gkcs"_4cc, 0, -1, 75},
    {Kind::Field, "Kb", "", "Transpose :", {5, 120, 105, 135}, "gkct"_4cc, 0, -1, 75},
    {Kind::Box, "Kb", "Mo", "Mode *", {5, 145, 115, 225}},
    {Kind::Radio, "Mo", "", "Normal", {5, 15, 70, 30}, "gkm1"_4cc, 0},
    {Kind::Radio, "Mo", "", "Ch. SOLO", {5, 35, 70, 50}, "gkm1"_4cc, 1},
    {Kind::Radio, "Mo", "", "OUT :", {5, 55, 70, 70}, "gkm2"_4cc, 2},
    {Kind::Field, "Mo", "KeyModeOut", "", {75, 55, 100, 80}, "gkm2"_4cc, 0, -1, 0},
    {Kind::Box, "", "Pi", "Pitch *", {5, 245, 125, 300}},
    {Kind::Field, "Pi", "", "Transpose :", {5, 12, 110, 25}, "gptr"_4cc, 0, -1, 75},
    {Kind::Field, "Pi", "", "Fine Tuning :", {5, 32, 110, 45}, "gpft"_4cc, 0, -1, 75},
    {Kind::Box, "", "Mi", "MIDI", {5, 310, 125, 430}},
    {Kind::Box, "Mi", "Mp", "MIDI Prog select", {5, 15, 115, 95}},
    {Kind::Radio, "Mp", "", "Off", {5, 15, 70, 30}, "gps1"_4cc, 0},
    {Kind::Radio, "Mp", "", "On", {5, 35, 70, 50}, "gps1"_4cc, 1},
    {Kind::Radio, "Mp", "", "Channel :", {5, 55, 70, 70}, "gps2"_4cc, 2},
    {Kind::Field, "Mp", "MidiProgSelChan", "", {75, 55, 100, 80}, "gps2"_4cc, 0, -1, 0},
    {Kind::Check, "Mi", "", "GM Reset", {15, 100, 85, 115}, "gmgm"_4cc},
    {Kind::Box, "", "Co", "Controller", {135, 5, 215, 165}},
    {Kind::Field, "Co", "", "A :", {5, 15, 60, 25}, "gcon"_4cc, 0, 0},
    {Kind::Field, "Co", "", "B :", {5, 35, 60, 45}, "gcon"_4cc, 1, 1},
    {Kind::Field, "Co", "", "C :", {5, 55, 60, 65}, "gcon"_4cc, 2, 2},
    {Kind::Field, "Co", "", "D :", {5, 75, 60, 85}, "gcon"_4cc, 3, 3},
    {Kind::Check, "Co", "", "Reset", {15, 95, 70, 105}, "gcor"_4cc},
    {Kind::Check, "Co", "ControlerLocal", "Local", {15, 115, 70, 125}, "gcom"_4cc, 1},
    {Kind::Check, "Co", "ControlerMidi", "MIDI", {15, 135, 70, 145}, "gcom"_4cc, 2},
    {Kind::Box, "", "Pe", "Pedal", {135, 175, 215, 230}},
    {Kind::Field, "Pe", "", "1 :", {5, 13, 60, 25}, "gped"_4cc, 0, 0},
    {Kind::Field, "Pe", "", "2 :", {5, 33, 60, 45}, "gped"_4cc, 1, 1},
    {Kind::Box, "", "Cl", "Clock *", {135, 240, 215, 350}},
    {Kind::Plain, "Cl", "Clock1", "", {5, 15, 75, 55}},
    {Kind::Radio, "Clock1", "ClockFrequence44", "44 kHz", {0, 0, 60, 15}, "gclo"_4cc, 1, 0},
    {Kind::Radio, "Clock1", "", "48 kHz", {0, 20, 60, 35}, "gclo"_4cc, 0, 0},
    {Kind::Plain, "Cl", "Clock2", "", {5, 60, 75, 100}},
    {Kind::Radio, "Clock2", "ClockOriginInt", "Internal", {0, 0, 60, 15}, "gclo"_4cc, 1, 1},
    {Kind::Radio, "Clock2", "", "External", {0, 20, 60, 35}, "gclo"_4cc, 0, 1},
    {Kind::Button, "", "", "&Apply", {135, 370, 215, 390}, "gapl"_4cc},
};

const qs::Field& FieldOf(const Control& c) {
  const qs::Field* f = qs::FindByCode(qs::kGlobal, c.what, c.index);
  // Every control of the table edits a row of the global layout.
  Q_ASSERT(f);
  return *f;
}

QRect ButtonFrame(QAbstractButton* button, QRect frame) {
  const bool check = qobject_cast<QCheckBox*>(button) != nullptr;
  QStyleOptionButton o;
  o.initFrom(button);
  o.text = button->text();
  o.rect = QRect(0, 0, 1000, frame.height());
  QStyle* style = button->style();
  const QRect text = style->subElementRect(check ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents, &o, button);
  frame.setWidth(std::max(frame.width(), text.left() + button->fontMetrics().horizontalAdvance(o.text) + 2));
  const int indicator =
      style->pixelMetric(check ? QStyle::PM_IndicatorHeight : QStyle::PM_ExclusiveIndicatorHeight, &o, button);
  const int height = std::max(indicator, button->fontMetrics().height());
  if (height > frame.height()) {
    const int middle = frame.top() + frame.height() / 2;
    frame.setTop(middle - height / 2);
    frame.setHeight(height);
  }
  return frame;
}

bool RadioOn(const Control& c, unsigned stored) {
  const qs::Field& f = FieldOf(c);
  if (f.encoding == qs::Encoding::Channel) return qs::ChannelChoice(stored) == c.value;
  return stored == unsigned(c.value);
}

bool CheckOn(const Control& c, unsigned stored) {
  if (c.what == "gcom"_4cc) return c.value == 1 ? qs::RoutingLocal(stored) : qs::RoutingMidi(stored);
  return stored != 0;
}

}  // namespace

GlobalView::GlobalView(qs::EditSession* session, QWidget* parent) : QWidget(parent), session_(session) {
  setObjectName("GlobalView");
  setAutoFillBackground(true);
  Build(session->Record());
}

void GlobalView::Build(const std::uint8_t* record) {
  std::map<std::string, QWidget*> parents{{"", this}};
  for (const Control& c : kControls) {
    QWidget* parent = parents.at(c.parent);
    QWidget* w = nullptr;
    const auto post = [this, &c](QObject* source) { Store(c, source); };
    switch (c.kind) {
      case Kind::Box:
        w = new GroupFrame(c.label, parent);
        break;
      case Kind::Plain:
        w = new QWidget(parent);
        break;
      case Kind::Radio: {
        auto* radio = new RadioCell(c.label, parent);
        radio->setChecked(RadioOn(c, qs::Read(record, FieldOf(c))));
        connect(radio, &QRadioButton::clicked, this, [post, radio] { post(radio); });
        w = radio;
        break;
      }
      case Kind::Check: {
        auto* box = new CheckCell(c.label, parent);
        box->setChecked(CheckOn(c, qs::Read(record, FieldOf(c))));
        connect(box, &QCheckBox::clicked, this, [post, box] { post(box); });
        w = box;
        break;
      }
      case Kind::Field: {
        auto* field = new TextControl(c.label, c.divider, parent);
        const qs::Field& f = FieldOf(c);
        const unsigned stored = qs::Read(record, f);
        if (f.encoding == qs::Encoding::Channel) {
          const bool third = qs::ChannelChoice(stored) == 2;
          field->SetText(QString::number(third ? qs::ChannelOfChoice(stored) : 1));
          field->setEnabled(third);
        } else {
          field->SetText(QString::number(qs::ToDisplay(f, stored)));
        }
        // A number field takes digits (and a sign where its range has one), never letters.
        const qs::Range range = f.encoding == qs::Encoding::Channel ? qs::Range{1, 16} : qs::RangeOf(f);
        field->Edit()->setValidator(new QIntValidator(range.min < 0 ? -999 : 0, std::max(range.max, 999), field));
        connect(field, &TextControl::Committed, this, post);
        w = field;
        break;
      }
      case Kind::Button: {
        auto* button = new QPushButton(c.label, parent);
        button->setFocusPolicy(Qt::NoFocus);  // Apply commits the field that has the focus
        connect(button, &QPushButton::clicked, this, [post, button] { post(button); });
        w = button;
        break;
      }
    }
    if (*c.name) w->setObjectName(c.name);
    QRect r = c.frame.Rect();
    if (c.kind == Kind::Field) r.setHeight(TextControl::kHeight);
    // Radios and check boxes may run past their frame as far as their label needs
    // (no further: a channel field follows on the row), and grow about their middle
    // to the height of their indicator and text.
    if (c.kind == Kind::Radio || c.kind == Kind::Check) r = ButtonFrame(static_cast<QAbstractButton*>(w), r);
    w->setGeometry(r);
    if (c.kind == Kind::Box || c.kind == Kind::Plain) parents[c.name] = w;
  }
  // A channel field steps right of the radio it follows when that radio's label needs
  // the room ("Channel :" in a wider font).
  for (auto* field : findChildren<TextControl*>()) {
    for (auto* radio : field->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly)) {
      const QRect r = radio->geometry();
      if (r.intersects(field->geometry())) field->move(r.right() + 2, field->y());
    }
  }
}

void GlobalView::Store(const Control& c, QObject* source) {
  if (c.kind == Kind::Button) {
    // Apply commits the text field being edited; it edits no row of its own.
    if (QWidget* focused = window()->focusWidget()) {
      focused->clearFocus();
      focused->setFocus(Qt::OtherFocusReason);
    }
    return;
  }
  if (c.kind == Kind::Box || c.kind == Kind::Plain) return;
  std::uint8_t* record = session_->Record();
  const qs::Field& f = FieldOf(c);
  switch (c.kind) {
    case Kind::Radio:
      if (c.what == "gclo"_4cc) {
        // The two clock bits, each from its pair of radios.
        const auto on = [this](const char* name) {
          auto* b = findChild<QAbstractButton*>(name);
          return b && b->isChecked();
        };
        qs::Write(record, *qs::FindByCode(qs::kGlobal, c.what, 0), on("ClockFrequence44") ? 1u : 0u);
        qs::Write(record, *qs::FindByCode(qs::kGlobal, c.what, 1), on("ClockOriginInt") ? 1u : 0u);
      } else if (f.encoding == qs::Encoding::Channel && c.value == 2) {
        StoreChannel(c.what);
      } else {
        // The first two radios of a mode group store their value and grey the channel
        // field, which keeps its number.
        qs::Write(record, f, unsigned(c.value));
        if (f.encoding == qs::Encoding::Channel)
          if (TextControl* channel = ChannelField(f.altCode)) channel->setEnabled(false);
      }
      break;
    case Kind::Field:
      if (f.encoding == qs::Encoding::Channel) {
        StoreChannel(c.what);
      } else if (auto* field = qobject_cast<TextControl*>(source)) {
        const long n = qs::CheckData(field->Number(), f.min, f.max);
        field->SetText(QString::number(n));
        qs::SetDisplay(record, f, int(n));
      }
      break;
    case Kind::Check:
      if (c.what == "gcom"_4cc) {
        auto* local = findChild<QAbstractButton*>("ControlerLocal");
        auto* midi = findChild<QAbstractButton*>("ControlerMidi");
        if (!local || !midi) return;
        const unsigned stored = qs::RoutingToStored(local->isChecked(), midi->isChecked());
        qs::Write(record, f, stored);
        if (stored == 0) local->setChecked(true);  // one route is always on
      } else if (auto* box = qobject_cast<QAbstractButton*>(source)) {
        qs::Write(record, f, box->isChecked() ? 1u : 0u);
      }
      break;
    case Kind::Button:
    case Kind::Box:
    case Kind::Plain: return;
  }
  session_->Commit();
}

// The third radio, or a commit of its field: channel 1..16 stored as channel + 1.
// A commit does not select the radio.
void GlobalView::StoreChannel(qs::FourCC what) {
  TextControl* channel = ChannelField(what);
  if (!channel) return;
  const long n = qs::CheckData(channel->Number(), 1, 16);
  channel->SetText(QString::number(n));
  channel->setEnabled(true);
  qs::Write(session_->Record(), *qs::FindByCode(qs::kGlobal, what), qs::ChannelToStored(int(n)));
}

TextControl* GlobalView::ChannelField(qs::FourCC channelCode) const {
  for (const Control& c : kControls)
    if (c.kind == Kind::Field && c.what == channelCode) return findChild<TextControl*>(c.name);
  return nullptr;
}
