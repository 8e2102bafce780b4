#pragma once
// A pop-up menu made from a bank list, built the first time it is shown. A window
// that only names entries (the program names of the mix rows, the sample names of a
// program) reads them from the list and never pays for the menu's hundreds of items.
#include <QMenu>
#include <functional>
#include <memory>

#include "data/BankListFile.h"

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
