#include "controls/MenuField.h"

#include <QActionGroup>
#include <QMenu>

MenuField::MenuField(const QString& menuName, const QStringList& items, QWidget* parent)
    : QPushButton(parent), menuName_(menuName), items_(items) {
  setFocusPolicy(Qt::NoFocus);
  connect(this, &QPushButton::clicked, this, [this] {
    QMenu* menu = Menu();
    const QList<QAction*> actions = menu->actions();
    menu->popup(mapToGlobal(QPoint(0, 0)), marked_ >= 0 ? actions[marked_] : nullptr);
  });
}

MenuField::~MenuField() = default;

QMenu* MenuField::Menu() const {
  if (!menu_) BuildMenu();
  return menu_;
}

void MenuField::SetItems(const QStringList& items) {
  items_ = items;
  marked_ = -1;
  setText(QString());
  delete menu_;  // built again from the new items when next needed
  delete group_;
  menu_ = nullptr;
  group_ = nullptr;
}

void MenuField::BuildMenu() const {
  auto* self = const_cast<MenuField*>(this);
  menu_ = new QMenu(self);
  menu_->setObjectName(menuName_);
  group_ = new QActionGroup(self);
  group_->setExclusive(true);
  for (int i = 0; i < items_.size(); ++i) {
    QAction* a = menu_->addAction(items_[i]);
    a->setCheckable(true);
    a->setChecked(i == marked_);
    group_->addAction(a);
    connect(a, &QAction::triggered, self, [self, i] {
      self->Mark(i);
      emit self->Chosen(self, i);
    });
  }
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
  if (menu_) menu_->actions()[index]->setChecked(true);
  setText(items_[index]);
}
