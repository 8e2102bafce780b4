#include "controls/MenuField.h"

#include <QActionGroup>
#include <QMenu>
#include <QStyleOptionButton>
#include <map>
#include <utility>

#include "controls/CachedLook.h"
#include "controls/ListPopUp.h"
#include "data/layout/FieldAccess.h"

QStringList FieldMenuItems(const qs::Field& field) {
  static std::map<const qs::Field*, QStringList> made;
  auto [it, added] = made.try_emplace(&field);
  if (added)
    for (const std::string& label : qs::MenuLabels(field)) it->second << QString::fromStdString(label);
  return it->second;
}

MenuField::MenuField(const QString& menuName, const QStringList& items, QWidget* parent)
    : MenuField(menuName, items, {}, parent) {}

MenuField::MenuField(const QString& menuName, const QStringList& items, std::vector<MenuGroup> groups,
                     QWidget* parent)
    : QPushButton(parent), menuName_(menuName), items_(items), groups_(std::move(groups)) {
  // Tab reaches it (Space opens its menu); a click leaves the focus where it was.
  setFocusPolicy(Qt::TabFocus);
  connect(this, &QPushButton::clicked, this, [this] {
    QMenu* menu = Menu();
    // A grouped menu opens at the group of the marked item.
    QAction* at = marked_ >= 0 ? actions_[marked_] : nullptr;
    if (at && !groups_.empty())
      for (QAction* a : menu->actions())
        if (a->menu() && a->menu()->actions().contains(at)) at = a;
    menu->popup(mapToGlobal(QPoint(0, 0)), at);
  });
}

// Many fields show the same item: their look comes from the pixmap cache.
void MenuField::paintEvent(QPaintEvent*) {
  QStyleOptionButton option;
  initStyleOption(&option);
  PaintButtonLook(this, option, QStyle::CE_PushButton);
}

QList<QAction*> MenuField::Items() const {
  if (!menu_) BuildMenu();
  return actions_;
}

MenuField::~MenuField() = default;

QMenu* MenuField::Menu() const {
  if (!menu_) BuildMenu();
  return menu_;
}

void MenuField::SetItems(const QStringList& items, std::vector<MenuGroup> groups) {
  items_ = items;
  groups_ = std::move(groups);
  marked_ = -1;
  setText(QString());
  delete menu_;  // built again from the new items when next needed
  delete group_;
  menu_ = nullptr;
  group_ = nullptr;
  actions_.clear();
}

void MenuField::BuildMenu() const {
  auto* self = const_cast<MenuField*>(this);
  menu_ = new QMenu(self);
  menu_->setObjectName(menuName_);
  group_ = new QActionGroup(self);
  group_->setExclusive(true);
  actions_ = BuildGroupedMenu(menu_, items_, groups_, group_);
  for (int i = 0; i < actions_.size(); ++i) {
    QAction* a = actions_[i];
    a->setChecked(i == marked_);
    connect(a, &QAction::triggered, self, [self, i] {
      self->Mark(i);
      emit self->Chosen(self, i);
    });
  }
  if (marked_ >= 0) MarkCurrent(menu_, actions_[marked_]);
}

void MenuField::Mark(int index) {
  if (index < 0 || index >= items_.size()) {
    marked_ = -1;
    if (group_)
      if (QAction* a = group_->checkedAction()) a->setChecked(false);
    setText(QString());
    return;
  }
  marked_ = index;
  // Checked, and in a grouped menu (the notes) its group's title in bold.
  if (menu_) MarkCurrent(menu_, actions_[index]);
  setText(items_[index]);
}
