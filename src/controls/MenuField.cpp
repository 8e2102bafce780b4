#include "controls/MenuField.h"

#include <QActionGroup>
#include <QMenu>

MenuField::MenuField(const QString& menuName, const QStringList& items, QWidget* parent)
    : QPushButton(parent), menu_(new QMenu(this)), group_(new QActionGroup(this)) {
  menu_->setObjectName(menuName);
  group_->setExclusive(true);
  for (int i = 0; i < items.size(); ++i) {
    QAction* a = menu_->addAction(items[i]);
    a->setCheckable(true);
    group_->addAction(a);
    connect(a, &QAction::triggered, this, [this, i] {
      Mark(i);
      emit Chosen(this, i);
    });
  }
  setFocusPolicy(Qt::NoFocus);
  connect(this, &QPushButton::clicked, this, [this] {
    const QList<QAction*> actions = menu_->actions();
    const int marked = Marked();
    menu_->popup(mapToGlobal(QPoint(0, 0)), marked >= 0 ? actions[marked] : nullptr);
  });
}

MenuField::~MenuField() = default;

void MenuField::Mark(int index) {
  const QList<QAction*> actions = menu_->actions();
  if (index < 0 || index >= actions.size()) {
    if (QAction* a = group_->checkedAction()) a->setChecked(false);
    setText(QString());
    return;
  }
  actions[index]->setChecked(true);
  setText(actions[index]->text());
}

int MenuField::Marked() const {
  QAction* a = group_->checkedAction();
  return a ? int(menu_->actions().indexOf(a)) : -1;
}
