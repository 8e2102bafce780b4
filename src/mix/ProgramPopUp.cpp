/*
 * Builds the program menu from a bank list and answers lookups on it by submenu position and
 * program number. Building the menu and looking up a name apply the same limit, so a bank or
 * program past what the channel record can hold is neither offered nor named. The first action is
 * the extra one, so bank k sits at position k + 1, and the item lookup walks the finished menu by
 * that numbering.
 */
#include "mix/ProgramPopUp.h"

#include <QFile>
#include <algorithm>

#include "data/layout/FieldAccess.h"
#include "data/layout/MixLayout.h"
#include "ui/Mnemonics.h"

namespace {
// How many banks and programs the channel's fields can address.
std::size_t Addressable(const char* field) {
  // The maximum is the highest code, so a maximum of 15 gives 16 entries. The field must exist in
  // the layout, as the lookup's result is dereferenced directly.
  return std::size_t(qs::RangeOf(*qs::FindByName(qs::kMixChannel, "Channel", field)).max) + 1;
}
}  // namespace

std::unique_ptr<QMenu> CreatePopUp(const qs::BankList& banks) {
  auto popup = std::make_unique<QMenu>();
  popup->setObjectName("ProgramNamePopUp");
  popup->addAction("Disable")->setData(-1);
  const std::size_t nbanks = std::min(banks.groups.size(), Addressable("Bank"));
  for (std::size_t k = 0; k < nbanks; ++k) {
    const qs::BankGroup& g = banks.groups[k];
    QMenu* sub = popup->addMenu(mnemonics::Escaped(QString::fromLatin1(g.name)));
    const std::size_t n = std::min(g.entries.size(), Addressable("Program number"));
    // The data holds only the bank; the program number is the action's position in the submenu, so
    // the order of entries matters.
    for (std::size_t i = 0; i < n; ++i) sub->addAction(mnemonics::Escaped(QString::fromLatin1(g.entries[i])))->setData(int(k));
  }
  return popup;
}

std::unique_ptr<ListPopUp> ReadProgramPopUp(const QString& path) {
  if (path.isEmpty()) return nullptr;
  QFile file(path);
  // Opened only to prove the file readable: the reader below is given the path, not this handle.
  if (!file.open(QIODevice::ReadOnly)) return nullptr;
  file.close();
  return std::make_unique<ListPopUp>(qs::ReadBankListFile(path.toStdString()),
                                     [](const qs::BankList& banks) { return CreatePopUp(banks); });
}

// Item 0 is "Disable"; item k is bank k - 1, as in the menu.
QString ProgramName(const qs::BankList& banks, int item, int program) {
  const std::size_t nbanks = std::min(banks.groups.size(), Addressable("Bank"));
  if (item < 1 || std::size_t(item) > nbanks) return "Not Valid";
  const qs::BankGroup& g = banks.groups[std::size_t(item) - 1];
  const std::size_t n = std::min(g.entries.size(), Addressable("Program number"));
  if (program < 0 || std::size_t(program) >= n) return "Not Valid";
  return QString::fromLatin1(g.entries[std::size_t(program)]);
}

QAction* ProgramItem(QMenu* popup, int item, int program) {
  const QList<QAction*> top = popup ? popup->actions() : QList<QAction*>{};
  if (item < 0 || item >= top.size()) return nullptr;
  if (item == 0) return top[0];
  const QMenu* bank = top[item]->menu();
  if (!bank || program < 0 || program >= bank->actions().size()) return nullptr;
  return bank->actions()[program];
}
