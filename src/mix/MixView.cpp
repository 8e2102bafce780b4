/*
 * Lays out one channel's row, fills its controls from the mix record and ties them to the edit
 * session. The constructor only names and numbers the row; AttachedToWindow has to follow, as it
 * creates the display that ShowProgram and SetProgram write to. Knobs, menus and boxes come from
 * kColumns and pass their edits on through their bindings, while a program choice goes through
 * SetProgram, which writes the record itself and then commits.
 */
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
#include "controls/StateColours.h"
#include "controls/FieldBinding.h"
#include "controls/Frame.h"
#include "controls/MenuField.h"
#include "controls/NoteMenu.h"
#include "controls/PaintedText.h"
#include "controls/Pot.h"
#include "controls/PotText.h"
#include "data/edit/EditSession.h"
#include "data/layout/FieldAccess.h"
#include "data/layout/MixLayout.h"

using qs::operator""_4cc;

namespace {

// ProgBox and Switch are both check boxes. A ProgBox is ticked when its field holds the sentinel,
// a Switch when its field is not zero.
enum class Kind { Knob, Menu, ProgBox, Switch };

// The row's controls left to right, each bound to the channel row it edits, found by
// the row's control code. A "Prog" box edits the same row as the knob it switches off.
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

// Each code in kColumns has to be in kMixChannel; Q_ASSERT checks this in debug builds only.
const qs::Field& FieldOf(qs::FourCC what) {
  const qs::Field* f = qs::FindByCode(qs::kMixChannel, what);
  Q_ASSERT(f);
  return *f;
}

const qs::Field& Row(const char* name) { return *qs::FindByName(qs::kMixChannel, "Channel", name); }

void SetTextColour(QLabel* label, QColor colour) {
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, colour);
  label->setPalette(p);
}

}  // namespace

// The object name is the key by which MixWindow::Row finds the row, so the two patterns have to
// stay the same.
MixView::MixView(qs::EditSession* session, int channel, QWidget* parent)
    : QWidget(parent), session_(session), channel_(channel) {
  setObjectName(QString("MixView%1").arg(channel));
  // The channel's number at the row's start, two digits starting further left.
  SetPaintedTexts(this, {{QString::number(channel), {channel > 9 ? 2 : 6, 14}}});
}

const std::uint8_t* MixView::Block() const {
  return session_->Record() + qs::MixChannelOffset(channel_);
}

void MixView::AttachedToWindow(const ProgramNamer& name) {
  const std::uint8_t* block = Block();
  const FieldSlot at{session_, nullptr, qs::MixChannelOffset(channel_)};
  auto slot = [&](const qs::Field& f) { return FieldSlot{at.session, &f, at.offset}; };
  setAutoFillBackground(true);
  display_ = new QLabel(this);
  display_->setObjectName("ProgramDisplay");
  display_->setAlignment(Qt::AlignCenter);
  display_->setGeometry(kDisplayFrame.Rect());

  // Keyed by the field's address: a "Prog" box finds its knob because both control codes lead to
  // the same row of kMixChannel.
  std::map<const qs::Field*, BPot*> knobs;
  struct Box {
    QCheckBox* box;
    const qs::Field* field;
    bool prog;  // switches the field's knob
  };
  // Boxes are bound after the loop because the table puts each "Prog" box before its knob: "mpac"
  // comes just ahead of "mipa".
  std::vector<Box> boxes;
  for (const Column& c : kColumns) {
    const qs::Field& f = FieldOf(c.what);
    const unsigned stored = qs::Read(block, f);
    switch (c.kind) {
      case Kind::Knob: {
        auto* pot = NewFieldPot(f, c.what, QPoint(c.frame.left, c.frame.top), this);
        // A sentinel leaves the knob at the middle of its range; the box disables it.
        if (!qs::IsSentinel(f, stored)) pot->SetValue(qs::ToDisplay(f, stored));
        Bind(pot, slot(f));
        knobs[&f] = pot;
        break;
      }
      case Kind::Menu: {
        auto* menu = f.encoding == qs::Encoding::Note
                         ? new MenuField(c.menuName, NoteMenuItems(), NoteMenuGroups(), this)
                         : new MenuField(c.menuName, FieldMenuItems(f), this);
        menu->setObjectName(c.menuName);
        menu->setGeometry(c.frame.Rect());
        // Mark takes a position in the menu. The displayed values of an Offset field start at
        // f.min, so with a minimum of -2 a displayed 0 marks entry 2; for other encodings the
        // displayed value is the position.
        const int shown = qs::ToDisplay(f, stored);
        menu->Mark(f.encoding == qs::Encoding::Offset ? shown - f.min : shown);
        Bind(menu, slot(f));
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
        boxes.push_back({box, &f, prog});
        break;
      }
    }
  }
  // The knobs exist now: a "Prog" box carries its knob, and a ticked one disables it.
  for (const Box& b : boxes) {
    // at() throws when no knob was made for the box's field, so a "Prog" column cannot stay in the
    // table without its knob's column.
    if (b.prog)
      BindSentinel(b.box, knobs.at(b.field), slot(*b.field));
    else
      Bind(b.box, slot(*b.field));
  }

  ShowProgram(name);
}

// Enable is tested before the name is looked up, because a disabled channel still holds a bank and
// a program number. An empty namer gives an empty display.
void MixView::ShowProgram(const ProgramNamer& name) {
  const std::uint8_t* block = Block();
  if (qs::Read(block, Row("Program enabled")) == 0) {
    SetTextColour(display_, kOffColour);
    display_->setText("Disable");
    display_->setToolTip({});
    return;
  }
  SetTextColour(display_, QColor(0, 0, 0, 255));
  // The namer counts the pop-up's top entries, where 0 is "Disable", so stored bank 0 is asked for
  // as item 1.
  const QString text = name ? name(int(qs::Read(block, Row("Bank"))) + 1,
                                   int(qs::Read(block, Row("Program number"))))
                            : QString();
  display_->setText(text);
  // A name wider than the column is cut; the tooltip holds it whole.
  display_->setToolTip(text);
}

// The fields are written straight into the session's record, not through a binding, so Commit has
// to follow, after the last write, to cover the whole choice.
void MixView::SetProgram(int bank, int program, const QString& text) {
  const std::size_t offset = qs::MixChannelOffset(channel_);
  std::uint8_t* block = session_->Record() + offset;
  if (bank == -1) {
    // Only the enable field is cleared; the bank and program number stay in the record.
    qs::Write(block, Row("Program enabled"), 0);
  } else {
    qs::SetDisplay(block, Row("Bank"), bank);
    qs::SetDisplay(block, Row("Program number"), program);
    qs::Write(block, Row("Program enabled"), 1);
  }
  session_->Commit();
  SetTextColour(display_, bank == -1 ? kOffColour : QColor(0, 0, 0, 255));
  display_->setText(text);
}

// Matches the pop-up's layout, with "Disable" as entry 0 and the banks after it: an enabled
// channel on bank 0, program 5 gives {1, 5}.
std::pair<int, int> MixView::ProgramItem() const {
  const std::uint8_t* block = Block();
  if (qs::Read(block, Row("Program enabled")) == 0) return {0, 0};
  return {int(qs::Read(block, Row("Bank"))) + 1, int(qs::Read(block, Row("Program number")))};
}

void MixView::paintEvent(QPaintEvent*) {
  const QColor ink = palette().color(QPalette::WindowText);
  const QString number = QString::number(channel_);
  // The name carries what the picture depends on besides its size: the channel number and the ink
  // with its alpha. Anything else that varies in the drawing below has to join it, or rows that
  // differ would share a name.
  const QString look_name = u"mixrow|" % number % u'|' % ink.name(QColor::HexArgb);
  const QPixmap look = CachedLook(this, size(), look_name, [&](QPainter* p) {
    p->setPen(ink);
    DrawPaintedTexts(*p, this);
    for (int x : kGridLines) p->drawLine(x, 0, x, 21);
    p->drawLine(0, 0, 631, 0);
  });
  QPainter(this).drawPixmap(0, 0, look);
}
