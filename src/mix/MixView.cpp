#include "mix/MixView.h"

#include <QCheckBox>
#include <QLabel>
#include <QPainter>
#include <QStringBuilder>
#include <QStyle>
#include <algorithm>
#include <map>
#include <vector>

#include "controls/CachedLook.h"
#include "controls/Frame.h"
#include "controls/MenuField.h"
#include "controls/NoteMenu.h"
#include "controls/Pot.h"
#include "controls/PotText.h"
#include "data/layout/FieldAccess.h"
#include "data/layout/MixLayout.h"

using qs::operator""_4cc;

namespace {

enum class Kind { Knob, Menu, ProgBox, Switch };

// The row's controls left to right, each bound to the channel field its code edits.
// A "Prog" box is bound by its code to the same field as the knob it switches off.
struct Column {
  Kind kind;
  Frame frame;  // a knob's origin is the frame's top left
  qs::FourCC what;
  const char* menuName = "";
};

constexpr Column kColumns[] = {
    {Kind::Knob, {85, 3, 100, 18}, "mivo"_4cc},
    {Kind::Menu, {107, 1, 155, 21}, "miou"_4cc, "Output"},
    {Kind::ProgBox, {160, 1, 170, 20}, "mpac"_4cc},
    {Kind::Knob, {175, 3, 190, 18}, "mipa"_4cc},
    {Kind::ProgBox, {195, 1, 205, 20}, "melc"_4cc},
    {Kind::Knob, {210, 3, 225, 18}, "mefl"_4cc},
    {Kind::Menu, {232, 1, 280, 21}, "mefb"_4cc, "EffectBus"},
    {Kind::Menu, {287, 1, 320, 21}, "mpio"_4cc, "PitchOctave"},
    {Kind::Menu, {327, 1, 365, 21}, "mpis"_4cc, "PitchSemitone"},
    {Kind::Menu, {372, 1, 427, 21}, "mlon"_4cc, "LowNote"},
    {Kind::Menu, {434, 1, 489, 21}, "mhin"_4cc, "HighNote"},
    {Kind::Switch, {495, 2, 510, 20}, "mmii"_4cc},
    {Kind::Switch, {515, 2, 530, 20}, "mmio"_4cc},
    {Kind::Switch, {535, 2, 550, 20}, "mike"_4cc},
    {Kind::Switch, {555, 2, 570, 20}, "miwh"_4cc},
    {Kind::Switch, {575, 2, 590, 20}, "miaf"_4cc},
    {Kind::Switch, {595, 2, 610, 20}, "misu"_4cc},
    {Kind::Switch, {615, 2, 630, 20}, "mico"_4cc},
};
constexpr Frame kDisplayFrame{20, 3, 81, 17};
constexpr int kGridLines[] = {18,  83,  103, 158, 193, 228, 283, 323, 368,
                              430, 492, 512, 532, 552, 572, 592, 612};

const qs::Field& FieldOf(qs::FourCC what) {
  const qs::Field* f = qs::FindByCode(qs::kMixChannel, what);
  Q_ASSERT(f);
  return *f;
}


}  // namespace

MixView::MixView(const std::uint8_t* block, int channel, QWidget* parent)
    : QWidget(parent), block_(block), channel_(channel) {
  setObjectName(QString("MixView%1").arg(channel));
}

void MixView::AttachedToWindow() {
  setAutoFillBackground(true);
  display_ = new QLabel(this);
  display_->setObjectName("ProgramDisplay");
  display_->setAlignment(Qt::AlignCenter);
  display_->setGeometry(kDisplayFrame.Rect());

  std::map<const qs::Field*, BPot*> knobs;
  struct Box {
    QCheckBox* box;
    qs::FourCC what;
    const qs::Field* prog;  // the field whose knob the box switches, or nullptr
  };
  std::vector<Box> boxes;
  for (const Column& c : kColumns) {
    const qs::Field& f = FieldOf(c.what);
    const unsigned stored = qs::Read(block_, f);
    switch (c.kind) {
      case Kind::Knob: {
        auto* pot = NewFieldPot(f, c.what, QPoint(c.frame.left, c.frame.top), this);
        // A sentinel leaves the knob at the middle of its range; the box disables it.
        if (!qs::IsSentinel(f, stored)) pot->SetValue(qs::ToDisplay(f, stored));
        connect(pot, &BPot::Invoked, this, [this, what = c.what](BPot* source) {
          emit Posted(MixMessage{.what = what, .source = source, .channel = channel_});
        });
        knobs[&f] = pot;
        break;
      }
      case Kind::Menu: {
        auto* menu = f.encoding == qs::Encoding::Note
                         ? new MenuField(c.menuName, NoteMenuItems(), NoteMenuGroups(), this)
                         : new MenuField(c.menuName, FieldMenuItems(f), this);
        menu->setObjectName(c.menuName);
        menu->setGeometry(c.frame.Rect());
        const int shown = qs::ToDisplay(f, stored);
        menu->Mark(f.encoding == qs::Encoding::Offset ? shown - f.min : shown);
        connect(menu, &MenuField::Chosen, this, [this, what = c.what](MenuField* source, int index) {
          emit Posted(MixMessage{.what = what, .source = source, .channel = channel_, .index = index});
        });
        break;
      }
      case Kind::ProgBox:
      case Kind::Switch: {
        auto* box = new CheckCell(this);
        // The narrow "Prog" columns are widened to the style's indicator, short of the
        // knob that follows.
        QRect r = c.frame.Rect();
        r.setWidth(std::max(r.width(), style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, box)));
        box->setGeometry(r);
        const bool prog = c.kind == Kind::ProgBox;
        box->setObjectName(prog ? QString("%1Prog").arg(f.name) : QString(f.name));
        box->setChecked(prog ? qs::IsSentinel(f, stored) : stored != 0);
        boxes.push_back({box, c.what, prog ? &f : nullptr});
        break;
      }
    }
  }
  // The knobs exist now: a "Prog" box carries its knob, and a ticked one disables it.
  for (const Box& b : boxes) {
    BPot* pot = b.prog ? knobs.at(b.prog) : nullptr;
    if (pot) pot->setEnabled(!b.box->isChecked());
    connect(b.box, &QCheckBox::clicked, this, [this, b, pot] {
      emit Posted(MixMessage{.what = b.what, .source = b.box, .channel = channel_, .pot = pot});
    });
  }

  const qs::Field& enabled = *qs::FindByName(qs::kMixChannel, "Channel", "Program enabled");
  if (qs::Read(block_, enabled) == 0) {
    QPalette red = display_->palette();
    red.setColor(QPalette::WindowText, QColor(255, 0, 0));
    display_->setPalette(red);
    display_->setText("Disable");
    return;
  }
  MixMessage m{.what = "impn"_4cc, .source = this};
  m.bank = int(qs::Read(block_, *qs::FindByName(qs::kMixChannel, "Channel", "Bank"))) + 1;
  m.channel = int(qs::Read(block_, *qs::FindByName(qs::kMixChannel, "Channel", "Program number")));
  m.display = display_;
  emit Posted(m);
}

void MixView::AddInfo(MixMessage& message) const {
  message.channel = channel_;
  message.display = display_;
}

void MixView::paintEvent(QPaintEvent*) {
  const QColor ink = palette().color(QPalette::WindowText);
  const QString number = QString::number(channel_);
  const QString look_name = u"mixrow|" % number % u'|' % ink.name(QColor::HexArgb);
  const QPixmap look = CachedLook(this, size(), look_name, [&](QPainter* p) {
    p->setPen(ink);
    p->drawText(channel_ > 9 ? 2 : 6, 14, number);
    for (int x : kGridLines) p->drawLine(x, 0, x, 21);
    p->drawLine(0, 0, 631, 0);
  });
  QPainter(this).drawPixmap(0, 0, look);
}
