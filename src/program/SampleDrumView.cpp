/*
 * Shows one drum as a narrow column of controls, built from the table kControls. AttachedToWindow
 * creates them: each entry's code finds a row of the drum layout, the stored value is turned into
 * the displayed one, and a handler on the control's signal writes changes back. paintEvent adds
 * the rules and the texts, which are painted rather than made as labels.
 */
#include "program/SampleDrumView.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <algorithm>

#include "controls/CachedLook.h"
#include "controls/ElidedLabel.h"
#include "controls/FieldTag.h"
#include "controls/Frame.h"
#include "controls/PaintedText.h"
#include "controls/MenuField.h"
#include "controls/NoteMenu.h"
#include "controls/Pot.h"
#include "controls/PotText.h"
#include "data/layout/FieldAccess.h"
#include "data/layout/ProgramLayout.h"
#include "program/VelocityCurveView.h"

using qs::operator""_4cc;

namespace {

enum class Kind { Knob, Menu, Gated, Curve };

// The column's controls top to bottom, each bound to the drum row its code edits. A
// knob's origin and the curve's top left are the frame's top left; a menu field's
// label takes `divider` pixels (-1: the label's width), or its text's width when that is
// wider, before its menu.
struct Control {
  Kind kind;
  Frame frame;
  qs::FourCC what;
  const char* label = "";
  int divider = -1;
  const char* menuName = "";
};

// Frames are in the column's own coordinates, so one table serves all ten drums.
constexpr Control kControls[] = {
    {Kind::Menu, {1, 35, 69, 55}, "dnnu"_4cc, "#", 13, "Note"},
    {Kind::Menu, {1, 60, 69, 80}, "dnra"_4cc, "Range", -1, "Range"},
    {Kind::Knob, {50, 100, 65, 115}, "drpi"_4cc},
    {Kind::Knob, {50, 120, 65, 135}, "dvtp"_4cc},
    {Kind::Knob, {50, 140, 65, 155}, "dpid"_4cc},
    {Kind::Gated, {50, 160, 65, 175}, "dpdg"_4cc},
    {Kind::Curve, {5, 195, 64, 254}, "dvec"_4cc},
    {Kind::Knob, {50, 260, 65, 275}, "dvef"_4cc},
    {Kind::Knob, {50, 295, 65, 310}, "pefl"_4cc},
    {Kind::Menu, {1, 315, 69, 335}, "pefb"_4cc, "Bus", -1, "Bus"},
    {Kind::Knob, {50, 360, 65, 375}, "prpa"_4cc},
    {Kind::Knob, {50, 380, 65, 395}, "prvo"_4cc},
    {Kind::Menu, {1, 400, 69, 420}, "prou"_4cc, "Out", 22, "Out"},
    {Kind::Menu, {1, 425, 69, 445}, "dmug"_4cc, "Mute", 27, "Mute"},
};
constexpr Frame kDisplayFrame{1, 5, 69, 20};

struct Text {
  const char* text;
  int x, y;
};
constexpr Text kHeadings[] = {{"Note", 5, 32}, {"Pitch", 5, 95}, {"Velocity", 5, 190},
                              {"Effect", 5, 290}, {"Volume", 5, 350}};
// Where each heading's rule starts in column 0; the other columns rule the full width.
constexpr int kRuleY[] = {30, 90, 185, 285, 345};
// Paired with kRuleY by index: the first rule starts at x 35 at height 30, to the right of the
// word "Note".
constexpr int kRuleX[] = {35, 40, 55, 45, 50};
constexpr Text kLabels[] = {{"Tune", 5, 112},   {"Vel>Pch", 5, 132}, {"Decay", 5, 152},
                            {"Gated", 5, 172},  {"Vel>Fil", 5, 272}, {"Level", 5, 307},
                            {"Pan", 5, 372},    {"Volume", 5, 392}};
constexpr int kRight = 69;

const qs::Field& FieldOf(qs::FourCC what) {
  const qs::Field* f = qs::FindByCode(qs::kDrum, what);
  Q_ASSERT(f);
  return *f;
}

}  // namespace

SampleDrumView::SampleDrumView(qs::EditSession* session, std::size_t offset, int number,
                               const QImage* velocity, QWidget* parent)
    : SoundView(session, offset, parent), drum_(Block()), number_(number), velocity_(velocity) {
  setObjectName(QString("SampleVue%1").arg(number));
  // Drum 3 gets x 210 to 279, and the next column starts at 280.
  setGeometry(Frame{70 * number, 20, 70 * number + 69, 470}.Rect());
}

void SampleDrumView::AttachedToWindow(const SampleShower& show) {
  setAutoFillBackground(true);
  // Column 0 heads the rows in bold; every column names its knobs, in a font small
  // enough that the names end before the knobs at x = 50 ("Vel>Pch").
  QList<PaintedText> texts;
  if (number_ == 0)
    for (const Text& t : kHeadings) texts.push_back({t.text, {t.x, t.y}, true});
  // A font sized in points reports a pixel size of -1 and counts as 11 here; the limit then makes
  // it 10, while a 9 pixel font stays at 9.
  const int small = std::min(font().pixelSize() > 0 ? font().pixelSize() : 11, 10);
  for (const Text& t : kLabels) texts.push_back({t.text, {t.x, t.y}, false, small});
  SetPaintedTexts(this, texts);
  display_ = new ElidedLabel(this);
  display_->setObjectName("NomDuSample");
  display_->setAlignment(Qt::AlignCenter);
  display_->setGeometry(kDisplayFrame.Rect());

  for (const Control& c : kControls) {
    // f refers to the row in the layout table and not to a copy made in the loop, so the handlers
    // that capture it by reference can use it after the loop has ended.
    const qs::Field& f = FieldOf(c.what);
    const unsigned stored = qs::Read(drum_, f);
    switch (c.kind) {
      case Kind::Knob: {
        auto* pot = NewFieldPot(f, c.what, QPoint(c.frame.left, c.frame.top), this);
        pot->SetValue(qs::ToDisplay(f, stored));
        if (c.what == "dpid"_4cc)  // the decay is stored gated while "Gated" is ticked
          connect(pot, &BPot::Invoked, this, [this, &f](BPot* source) {
            // The box is made after this knob, as its entry comes later in the table, so gated_ is
            // looked at when the knob is turned and not when the handler is connected.
            SetStored(f, qs::GatedDecayToStored(source->Value(), gated_ && gated_->isChecked()));
          });
        else
          connect(pot, &BPot::Invoked, this, [this, &f](BPot* source) { Put(f, source->Value()); });
        break;
      }
      case Kind::Gated: {
        gated_ = new CheckCell(this);
        gated_->setObjectName("CB Gated");
        gated_->setGeometry(c.frame.Rect());
        gated_->setChecked(qs::IsGated(stored));
        // The box converts the stored decay and leaves the knob where it is.
        connect(gated_, &QCheckBox::clicked, this, [this, &f] {
          // The value is read again at the click, since the knob may have changed it after
          // `stored` was taken.
          SetStored(f, qs::ToggleGated(qs::Read(drum_, f), gated_->isChecked()));
        });
        break;
      }
      case Kind::Curve: {
        auto* curve = new VelocityCurveView(QPoint(c.frame.left, c.frame.top), number_,
                                            qs::ToDisplay(f, stored), velocity_, this);
        connect(curve, &VelocityCurveView::Stepped, this, [this, &f](int curve) { Set(f, curve); });
        TagField(curve, f);
        break;
      }
      case Kind::Menu: {
        auto* label = new QLabel(c.label, this);
        // A given divider never cuts its label.
        const int text = label->fontMetrics().horizontalAdvance(c.label);
        // With a divider of 22, a text 25 pixels wide moves the menu to 25; with -1 the same text
        // gives 29.
        const int divider = c.divider >= 0 ? std::max(c.divider, text) : text + 4;
        QRect r = c.frame.Rect();
        label->setGeometry(r.left(), r.top(), divider, r.height());
        // A note field takes the shared note items with their groups; other fields get their items
        // from the row itself.
        auto* menu = f.encoding == qs::Encoding::Note
                         ? new MenuField(c.menuName, NoteMenuItems(), NoteMenuGroups(), this)
                         : new MenuField(c.menuName, FieldMenuItems(f), this);
        menu->setObjectName(c.menuName);
        menu->setGeometry(r.adjusted(divider, 0, 0, 0));
        menu->Mark(qs::ToDisplay(f, stored));
        TagField(menu, f);
        connect(menu, &MenuField::Chosen, this, [this, &f](MenuField*, int index) {
          // The index counts as the displayed value, the same kind Mark was given above, and a
          // negative one stores nothing.
          if (index >= 0) Set(f, index);
        });
        break;
      }
    }
  }

  // The display stands for two fields, group and number, so both are tagged: a secondary click on
  // it can then offer Hold for each.
  TagField(display_, SampleRow(false));
  TagField(display_, SampleRow(true));
  if (show) show(display_, int(qs::Read(drum_, SampleRow(false))), int(qs::Read(drum_, SampleRow(true))));
}

const qs::Field& SampleDrumView::SampleRow(bool number) const {
  // Both names must be in the drum table, since the result is dereferenced at once.
  return *qs::FindByName(qs::kDrum, "Drum", number ? "Sample number" : "Sample group");
}

void SampleDrumView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setPen(palette().color(QPalette::WindowText));
  if (number_ == 0) {
    for (std::size_t i = 0; i < std::size(kRuleY); ++i) p.drawLine(kRuleX[i], kRuleY[i], kRight, kRuleY[i]);
  } else {
    // Columns after the first have no headings to leave room for; the vertical line at x 0 parts
    // them from the column on their left.
    for (int y : kRuleY) p.drawLine(0, y, kRight, y);
    p.drawLine(0, 0, 0, 449);
  }
  DrawPaintedTexts(p, this);
}
