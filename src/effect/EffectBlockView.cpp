/*
 * Builds one block of effect controls from a table and keeps them in step with the record.
 * AttachedToWindow creates one widget per table row, and Reshape relies on the same index to fill,
 * show or hide it. The row a control edits is looked up again at each use, because the block's
 * type decides which rows are in use. User input goes through Store into the session, while values
 * to show are read from the record's bytes.
 */
#include "effect/EffectBlockView.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QPainter>
#include <QRadioButton>
#include <map>
#include <string_view>

#include "controls/CachedLook.h"
#include "controls/MenuField.h"
#include "controls/PaintedText.h"
#include "controls/FieldTag.h"
#include "controls/Pot.h"
#include "controls/PotText.h"
#include "data/edit/EditSession.h"
#include "data/layout/FieldAccess.h"
#include "effect/MenuFieldBox.h"

using effect::BlockControl;
using effect::Kind;

namespace {

// A field with a tag answers to the tag alone; its name is then not tried.
bool Matches(const qs::Field& f, std::string_view key) {
  return f.tag ? key == f.tag : key == f.name;
}

// Among the rows of the block named by key, the one in use for the block's type, else
// the first.
const qs::Field* FindRow(const std::uint8_t* effect, const qs::Layout& layout, qs::FourCC code,
                         int instance, const char* key) {
  if (!key) return nullptr;
  const qs::Field* first = nullptr;
  for (const qs::Field& f : layout.fields) {
    if (f.code != code || f.index != instance || !Matches(f, key)) continue;
    if (!first) first = &f;
    if (qs::InUse(effect, layout, f)) return &f;
  }
  // The result may be a row that is out of use, so a caller that needs a used one tests InUse
  // again. Null means that no row matches.
  return first;
}

}  // namespace

EffectBlockView::EffectBlockView(const effect::BlockTable& table, int instance,
                                 qs::EditSession* session, const qs::Layout& layout,
                                 QPoint origin, QWidget* parent)
    : QWidget(parent), table_(table), instance_(instance), session_(session), effect_(session->Record()),
      layout_(layout) {
  setObjectName(table.className);
  setAutoFillBackground(true);
  setGeometry(Frame{origin.x(), origin.y(), origin.x() + 150, origin.y() + table.height}.Rect());
}

QString EffectBlockView::Title() const {
  // Instance 2 takes the second title, any other instance the first.
  return QString::fromLatin1(table_.titles[instance_ == 2 ? 1 : 0]);
}

// Tries the control's field, then its alternate, and accepts either only while it is in use. If
// neither is, the field's own row comes back unused, and Reshape hides the control. The result is
// null when the field has no row and no alternate is in use.
const qs::Field* EffectBlockView::Row(const BlockControl& c) const {
  const qs::Field* row = FindRow(effect_, layout_, table_.code, instance_, c.field);
  if (row && qs::InUse(effect_, layout_, *row)) return row;
  if (const qs::Field* alt = FindRow(effect_, layout_, table_.code, instance_, c.alternate))
    if (qs::InUse(effect_, layout_, *alt)) return alt;
  return row;
}

const qs::Field* EffectBlockView::StoreRow(const BlockControl& c) const {
  // The alternate is skipped here, so a value shown through the alternate's row is still written
  // to the field's row.
  if (c.storesField) return FindRow(effect_, layout_, table_.code, instance_, c.field);
  return Row(c);
}

QWidget* EffectBlockView::Control(const char* name) const {
  // The table index is used directly in controls_, so this needs AttachedToWindow to have run.
  for (std::size_t i = 0; i < table_.controls.size(); ++i)
    if (std::string_view(table_.controls[i].name) == name) return controls_[i];
  return nullptr;
}

int EffectBlockView::Type() const {
  const qs::Field* type = FindRow(effect_, layout_, table_.code, instance_, "type");
  return type ? qs::ToDisplay(*type, qs::Read(effect_, *type)) : 0;
}

// Call this once per view: it appends to controls_, and a second run would break the match with
// the table's indices.
void EffectBlockView::AttachedToWindow() {
  // The radios of one row exclude each other.
  std::map<std::string_view, QButtonGroup*> radios;
  const BlockControl* typeMenu = nullptr;
  // The handlers below capture c by reference. It refers to the table's own entry, not to a loop
  // copy, so the table must outlive the view.
  for (const BlockControl& c : table_.controls) {
    const qs::Field* row = Row(c);
    Q_ASSERT(row);  // every control of a table edits a row of its block
    QWidget* w = nullptr;
    switch (c.kind) {
      case Kind::Knob: {
        // The range 0 to 1 is provisional; SetFromRecord sets the real one when the knob's row is
        // in use.
        auto* pot = new BPot(QPoint(c.frame.left, c.frame.top), c.name, table_.code, 0, 1, this);
        // The row may change with the block's type: it is looked up when shown.
        pot->SetValueText([this, &c](int value) {
          const qs::Field* now = Row(c);
          return now ? FieldValueText(*now)(value) : QString::number(value);
        });
        connect(pot, &BPot::Invoked, this, [this, &c](BPot* source) { Store(c, source->Value()); });
        w = pot;
        break;
      }
      case Kind::Menu:
      case Kind::TypeMenu: {
        // The items come from the row found now. Later updates move only the mark, not the list.
        QStringList items;
        if (row)
          for (const char* text : row->labels) items << text;
        auto* menu = AddMenuField(this, c.frame, c.label ? c.label : "", c.divider, c.name, items);
        connect(menu, &MenuField::Chosen, this, [this, &c](MenuField*, int index) { Store(c, index); });
        // The parent of the field is kept as the control, so hiding it hides the field too.
        // SetFromRecord finds the MenuField again as its child.
        w = menu->parentWidget();
        if (c.kind == Kind::TypeMenu) typeMenu = &c;
        break;
      }
      case Kind::Radio: {
        auto* radio = new RadioCell(c.label ? c.label : "", this);
        radio->setObjectName(c.name);
        // The 55-pixel frames of the shape buttons hold "Square" only with a narrow gap
        // between the indicator and the text.
        radio->setStyleSheet("QRadioButton { spacing: 2px; }");
        radio->setGeometry(c.frame.Rect());
        // The first radio of a field finds a null entry and creates the group; the later ones join
        // it.
        QButtonGroup*& group = radios[c.field];
        if (!group) group = new QButtonGroup(this);
        group->addButton(radio);
        // Qt emits clicked for the user's action but not for setChecked, so filling the control
        // from the record does not store it again. The check box below relies on the same.
        connect(radio, &QRadioButton::clicked, this, [this, &c] { Store(c, c.value); });
        w = radio;
        break;
      }
      case Kind::Check: {
        auto* box = new CheckCell(c.label ? c.label : "", this);
        box->setObjectName(c.name);
        box->setGeometry(c.frame.Rect());
        connect(box, &QCheckBox::clicked, this, [this, &c, box] { Store(c, box->isChecked() ? 1 : 0); });
        w = box;
        break;
      }
    }
    controls_.push_back(w);
  }
  // This must follow the loop, because Reshape indexes controls_ for every table row.
  Reshape();
  // The window stores the marked type as if the user had chosen it: a type beyond the
  // list is written back as entry 0, and the block takes the type's shape.
  if (typeMenu)
    if (const qs::Field* row = Row(*typeMenu))
      Store(*typeMenu, qs::ToDisplay(*row, qs::Read(effect_, *row)));
}

void EffectBlockView::Reshape() {
  for (std::size_t i = 0; i < table_.controls.size(); ++i) {
    const BlockControl& c = table_.controls[i];
    const qs::Field* row = Row(c);
    const bool used = row && qs::InUse(effect_, layout_, *row);
    // The tag is renewed even for a hidden control, since a change of type can give the control
    // another row.
    if (row) TagField(controls_[i], *row);
    if (used) SetFromRecord(c, controls_[i]);
    controls_[i]->setVisible(used);
  }
  DeclareLabels();
}

void EffectBlockView::SetFromRecord(const BlockControl& c, QWidget* w) {
  const qs::Field& row = *Row(c);
  switch (c.kind) {
    case Kind::Knob: {
      auto* pot = static_cast<BPot*>(w);
      // The table's range applies only if its maximum exceeds its minimum. With both at 0, for
      // example, the row's own range is taken.
      const qs::Range r = c.max > c.min ? qs::Range{c.min, c.max} : qs::RangeOf(row);
      pot->SetValueRange(r.min, r.max);
      pot->SetValue(qs::GetDisplay(effect_, row));
      pot->update();
      break;
    }
    case Kind::Menu:
    case Kind::TypeMenu:
      w->findChild<MenuField*>()->Mark(qs::ToDisplay(row, qs::Read(effect_, row)));
      break;
    case Kind::Radio: {
      auto* radio = static_cast<QRadioButton*>(w);
      const bool on = qs::GetDisplay(effect_, row) == c.value;
      QButtonGroup* group = radio->group();
      // Qt does not let the checked button of an exclusive group be unchecked by
      // setChecked(false). Without lifting the rule for a moment, a value that matches none of the
      // radios would leave the old one checked.
      if (group) group->setExclusive(false);
      radio->setChecked(on);
      if (group) group->setExclusive(true);
      break;
    }
    case Kind::Check:
      static_cast<QCheckBox*>(w)->setChecked(qs::GetDisplay(effect_, row) != 0);
      break;
  }
}

void EffectBlockView::Store(const BlockControl& c, int value) {
  const qs::Field* row = StoreRow(c);
  if (!row) return;
  // The value is stored before Reshape runs, because Reshape reads the type back from the record.
  session_->Set(*row, 0, value);
  if (c.kind == effect::Kind::TypeMenu) Reshape();
}

namespace {

// Bit n of typeMask stands for type n: a mask of 6 (binary 110) draws the label for types 1 and 2
// but not for 0. A mask of 0 draws it for every type.
bool Drawn(const effect::BlockLabel& l, int type) { return l.typeMask == 0 || (l.typeMask >> type) & 1u; }

}  // namespace

void EffectBlockView::DeclareLabels() {
  QList<PaintedText> texts{{Title(), table_.titleAt}};
  const int type = Type();
  for (const effect::BlockLabel& l : table_.labels)
    if (Drawn(l, type)) texts.push_back({QString::fromLatin1(l.text), {l.x, l.y}});
  SetPaintedTexts(this, texts);
}

QStringList EffectBlockView::DrawnLabels() const {
  QStringList out;
  for (const PaintedText& t : PaintedTexts(this)) out << t.text;
  return out;
}

void EffectBlockView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setPen(Qt::black);
  DrawPaintedTexts(p, this);
  p.drawLine(0, 0, 150, 0);
  p.drawLine(150, 0, 150, table_.height);
}
