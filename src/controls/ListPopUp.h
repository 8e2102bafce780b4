#pragma once
// A pop-up menu made from a bank list, built the first time it is shown. A window
// that only names entries (the program names of the mix rows, the sample names of a
// program) reads them from the list and never pays for the menu's hundreds of items.
#include <QAction>
#include <QFont>
#include <QMenu>
#include <functional>
#include <memory>

#include "data/BankListFile.h"

// Marks `current` (may be null) as the pop-up's current value: checked, and the
// submenu that holds it in bold; every other item unmarked. Returns the item of the
// top menu to open the pop-up at: the submenu's, or current itself.
inline QAction* MarkCurrent(QMenu* popup, QAction* current) {
  QAction* at = nullptr;
  for (QAction* top : popup->actions()) {
    bool holds = top == current;
    if (QMenu* sub = top->menu()) {
      for (QAction* a : sub->actions()) {
        a->setCheckable(true);
        a->setChecked(a == current);
        holds = holds || a == current;
      }
    } else {
      top->setCheckable(true);
      top->setChecked(top == current);
    }
    QFont font = top->font();
    font.setBold(holds && top->menu());
    top->setFont(font);
    if (holds) at = top;
  }
  return at;
}

class ListPopUp {
 public:
  using Build = std::function<std::unique_ptr<QMenu>(const qs::BankList&)>;
  ListPopUp(qs::BankList list, Build build) : list_(std::move(list)), build_(std::move(build)) {}

  const qs::BankList& List() const { return list_; }
  QMenu* Menu() {
    if (!menu_) menu_ = build_(list_);
    return menu_.get();
  }

 private:
  qs::BankList list_;
  Build build_;
  std::unique_ptr<QMenu> menu_;
};
