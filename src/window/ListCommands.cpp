/*
 * Carries out the main window's list commands: adding, renaming, copying, pasting and removing
 * items, and finding duplicates. A command takes its rows from the view, in the list's own
 * numbering, and groups changes that belong together into one undo step. ShowDuplicates remembers
 * the items it selected, and the remove commands compare the selection with them to decide whether
 * the removal is one of duplicates, which go in favour of their first copies. A search can also
 * ask the catalogue about the list and show the answer in a window that hides once that list's
 * rows change.
 */
#include "window/ListCommands.h"

#include <QStatusBar>

#include "catalogue/window/WhereElseWindow.h"
#include "library/Clipboard.h"
#include "library/Duplicates.h"
#include "library/Library.h"
#include "window/ReferenceCommands.h"
#include "ui/Alert.h"
#include "window/LibraryFilter.h"
#include "window/LibraryListView.h"
#include "window/LibraryUndo.h"
#include "window/RenameWindow.h"
#include "window/WindowCascade.h"

namespace {
// Runs what a command does as one undo step called name.
template <class F>
void AsOneStep(Library& library, const QString& name, F f) {
  // The library must have a history here. Steps pushed by f become parts of one group, so one Undo
  // takes them all back; the group must be closed before anything else is pushed.
  library.History()->BeginGroup(name);
  f();
  library.History()->EndGroup();
}

// Selects rows alone (a run of neighbours as one range) and brings the first into view.
void SelectRows(LibraryListView* list, const std::vector<int>& rows) {
  const QAbstractItemModel* model = list->ListModel();
  QItemSelection selection;
  // Rows must be lowest first without repeats. Rows 1, 2, 3, 7 give the ranges 1 to 3 and 7 to 7,
  // which keeps the selection small when many neighbours are selected.
  for (std::size_t i = 0; i < rows.size();) {
    std::size_t j = i;
    while (j + 1 < rows.size() && rows[j + 1] == rows[j] + 1) ++j;
    selection.select(model->index(rows[i], 0), model->index(rows[j], 0));
    i = j + 1;
  }
  // With no rows this still clears the old selection.
  list->SelectInList(selection, QItemSelectionModel::ClearAndSelect);
  if (!rows.empty()) list->ScrollToRow(rows.front());
}

// Indexed by the list kind, then 0 for one item and 1 for the plural, so the pairs must keep the
// order of the kinds.
const char* const kDuplicateNouns[3][2] = {{"program item", "program items"}, {"mix", "mixes"}, {"global set", "global sets"}};

}  // namespace

// Puts a new item below the current row, or at the end when no row is current: current row 4 gives
// row 5, and a list of 10 without one gives row 10. make must put its item at the row it is given,
// as that row is selected afterwards.
template <class Make>
void ListCommands::New(BaseWindow::ListKind kind, const char* name, Make make) {
  LibraryListView* list = window_.List(kind);
  const int current = list->CurrentRow();
  const int at = current >= 0 ? current + 1 : list->ListModel()->rowCount();
  AsOneStep(library_, name, [&] { make(at); });
  list->SetCurrentRow(at, QItemSelectionModel::ClearAndSelect);
  list->ScrollToRow(at);
}

void ListCommands::NewProgram() { New(BaseWindow::kPrograms, "New Program", [this](int at) { library_.NewProgram(at); }); }
// An item with only an effect lives in the program list too.
void ListCommands::NewEffect() { New(BaseWindow::kPrograms, "New Effect", [this](int at) { library_.NewEffect(at); }); }
void ListCommands::NewMix() { New(BaseWindow::kMixes, "New Mix", [this](int at) { library_.NewMix(at); }); }
void ListCommands::NewGlobal() {
  New(BaseWindow::kGlobals, "New Global Set", [this](int at) { library_.NewGlobal(std::nullopt, at); });
}

// Acts on the first selected row only, however many are selected.
void ListCommands::AddEffect() {
  const std::vector<int> rows = window_.Selected(BaseWindow::kPrograms);
  if (rows.empty()) return;
  // An item that has an effect keeps it: a blank one in its place would lose the
  // user's effect (and close its editor) without a word.
  MyProgramItem* item = library_.Programs().at(rows.front());
  if (!item->GetEffect()) ChangeItem(item, "Add Effect", [item] { item->AddEffect(); });
}

void ListCommands::RenamePrograms() {
  for (int row : window_.Selected(BaseWindow::kPrograms)) {
    // One window for each selected item, all open together, as show does not wait. Each is given
    // the item and not its row, which may change while the window is open.
    auto* dialog = new RenameProgramWindow(library_.Programs().at(row), &window_);
    PlaceCascaded(dialog);
    dialog->show();
  }
}

void ListCommands::RenameMixes() {
  for (int row : window_.Selected(BaseWindow::kMixes)) {
    auto* dialog = new RenameMixWindow(library_.Mixes().at(row), &window_);
    PlaceCascaded(dialog);
    dialog->show();
  }
}

bool ListCommands::ConfirmRemove(BaseWindow::ListKind kind, const std::vector<int>& rows, const char* what) {
  const int count = int(rows.size());
  if (count == 0) return false;
  const int all = window_.List(kind)->ListModel()->rowCount();
  // One item out of several goes without a question, but the last one of a list does not, since
  // that empties it.
  if (count == 1 && all > 1) return true;
  // The text needs both places: %1 takes the count and %2 the note, which is empty unless the
  // whole list goes.
  const QString text = QString(what).arg(count).arg(count == all ? " (every item of the list)" : "");
  return AskQuestion(text, {"Remove", "Cancel"}) == 0;
}

// Takes the program or the effect out of the selected items; an item left with neither goes from
// the list. A selection that is still the result of a duplicate search is removed whole instead,
// but only by the program command.
void ListCommands::RemoveByRecord(bool program) {
  const std::vector<int> rows = window_.Selected(BaseWindow::kPrograms);
  if (Duplicates found; program && SelectedDuplicates(BaseWindow::kPrograms, rows, found))
    return RemoveWhole(BaseWindow::kPrograms, found);
  // The slots that lose their program, and the items that go whole: when mixes play
  // them, one question asks what their channels do, and stands for the confirmation.
  std::vector<int> going, removed, staying;
  // Removing programs, an item with both records is in going and staying, one with a program alone
  // in removed and going, and one with an effect alone in none. Removing effects, only items
  // without a program are listed, in removed and going.
  for (int row : rows) {
    const MyProgramItem* item = library_.Programs().at(row);
    const bool whole = program ? !item->GetEffect() : !item->GetProgram();
    if (whole) removed.push_back(row);
    if (program && item->GetProgram()) going.push_back(row);
    if (!whole && program && item->GetProgram()) staying.push_back(row);
    if (whole && !program) going.push_back(row);
  }
  MixReferences& references = library_.References();
  std::optional<qs::Orphans> orphans = qs::Orphans::Disable;
  if (!references.MixesUsing(going).empty()) {
    orphans = window_.References()->AskAboutUsers(going, removed);
    // No answer means the question was cancelled, and nothing has been changed yet.
    if (!orphans) return;
  } else if (!ConfirmRemove(BaseWindow::kPrograms, rows, program ? "Remove the program of %1 item(s)%2?" : "Remove the effect of %1 item(s)%2?")) {
    return;
  }
  const QString name = QString("Remove ") +
                       CountedItems(int(rows.size()), program ? "Program" : "Effect",
                                    program ? "Programs" : "Effects");
  // The choice is kept in the references, outside this command, so it is set just before the
  // removal and put back to Disable after it.
  references.SetOrphans(*orphans);
  AsOneStep(library_, name, [&] {
    // These items keep their effect and so their row. Removing them from the list cannot reach the
    // mixes that play them, so those are dealt with here, inside the same step.
    if (*orphans == qs::Orphans::Disable) references.DisableUsersOf(staying);
    std::vector<int> empty;
    for (int row : rows) {
      MyProgramItem* item = library_.Programs().at(row);
      bool none = false;
      ChangeItem(item, name, [&] { none = program ? item->RemoveProgram() : item->RemoveEffect(); });
      // Rows to drop are only gathered here: removing one at once would shift the numbers of the
      // rows still to come.
      if (none) empty.push_back(row);
    }
    library_.Programs().Remove(empty);
  });
  references.SetOrphans(qs::Orphans::Disable);
}

void ListCommands::RemoveMixes() {
  const std::vector<int> rows = window_.Selected(BaseWindow::kMixes);
  // Deleting an untouched search result removes each copy in favour of its first one; any other
  // selection is a plain removal.
  if (Duplicates found; SelectedDuplicates(BaseWindow::kMixes, rows, found)) return RemoveWhole(BaseWindow::kMixes, found);
  if (ConfirmRemove(BaseWindow::kMixes, rows, "Remove %1 mix item(s)%2?")) library_.Mixes().Remove(rows);
}

void ListCommands::RemoveGlobals() {
  const std::vector<int> rows = window_.Selected(BaseWindow::kGlobals);
  if (Duplicates found; SelectedDuplicates(BaseWindow::kGlobals, rows, found))
    return RemoveWhole(BaseWindow::kGlobals, found);
  if (ConfirmRemove(BaseWindow::kGlobals, rows, "Remove %1 global item(s)%2?")) library_.Globals().Remove(rows);
}

ItemList& ListCommands::Items(BaseWindow::ListKind kind) const {
  // The three lists have different types, so each is cast to their common base for the conditional
  // to have one type.
  return kind == BaseWindow::kPrograms ? static_cast<ItemList&>(library_.Programs())
         : kind == BaseWindow::kMixes  ? static_cast<ItemList&>(library_.Mixes())
                                       : static_cast<ItemList&>(library_.Globals());
}

// Tells whether rows are still what the last search selected. Items are compared as well as rows,
// because after a move the same rows may hold others. The remembered pointers are only compared,
// never followed, as their items may be gone. found is meant for use only when this returns true.
bool ListCommands::SelectedDuplicates(BaseWindow::ListKind kind, const std::vector<int>& rows, Duplicates& found) const {
  if (kind != duplicates_kind_ || rows.empty() || rows.size() != duplicate_items_.size()) return false;
  const ItemList& list = Items(kind);
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (list.At(rows[i]) != duplicate_items_[i]) return false;
  // The same items, and still each a copy of an earlier one.
  found = FindDuplicates(kind, duplicates_with_names_);
  return found.rows == rows;
}

void ListCommands::CopyPrograms() {
  LibraryListView* list = window_.List(BaseWindow::kPrograms);
  std::vector<int> rows = window_.Selected(BaseWindow::kPrograms);
  // With nothing selected the current row is copied.
  if (rows.empty() && list->CurrentRow() >= 0) rows.push_back(list->CurrentRow());
  std::vector<MyProgramItem*> items;
  for (int row : rows)
    if (MyProgramItem* item = library_.Programs().at(row)) items.push_back(item);
  // Leaves the clipboard as it was when there is nothing to copy.
  if (items.empty()) return;
  TonaricClipboard().SetPrograms(items);
  window_.statusBar()->showMessage(
      QString("%1 copied.").arg(CountedItems(int(items.size()), "Program item", "program items")), 4000);
}

void ListCommands::PastePrograms() {
  std::vector<std::unique_ptr<LibraryItem>> items = TonaricClipboard().MakePrograms();
  if (items.empty()) return;
  LibraryListView* list = window_.List(BaseWindow::kPrograms);
  // Counted before the items are moved into the list, as the rows to select depend on it.
  const int count = int(items.size());
  // With row 2 current, three items go to rows 3 to 5.
  const int at = list->CurrentRow() >= 0 ? list->CurrentRow() + 1 : library_.Programs().Count();
  AsOneStep(library_, "Paste " + CountedItems(count, "Program", "Programs"),
            [&] { library_.Programs().Insert(at, std::move(items)); });
  QItemSelection pasted;
  pasted.select(list->ListModel()->index(at, 0), list->ListModel()->index(at + count - 1, 0));
  list->SelectInList(pasted, QItemSelectionModel::ClearAndSelect);
  // The last pasted row becomes current without touching the selection, so that pasting again puts
  // the next items below these.
  list->SetCurrentRow(at + count - 1, QItemSelectionModel::NoUpdate);
  list->ScrollToRow(at);
}

// With a Find text, the rows shown (the only ones the view has).
void ListCommands::SelectAll(BaseWindow::ListKind kind) {
  LibraryListView* list = window_.List(kind);
  list->selectAll();
  list->setFocus();
}

// For global sets withNames makes no difference.
Duplicates ListCommands::FindDuplicates(BaseWindow::ListKind kind, bool withNames) const {
  return kind == BaseWindow::kPrograms ? DuplicatePrograms(library_.Programs(), withNames)
         : kind == BaseWindow::kMixes  ? DuplicateMixes(library_.Mixes(), withNames)
                                       : DuplicateGlobals(library_.Globals());
}

std::vector<int> ListCommands::SelectDuplicates(BaseWindow::ListKind kind, bool withNames) {
  // This comes first, as TellWhereElse adds its sentence to the status message left here.
  std::vector<int> rows = ShowDuplicates(kind, withNames).rows;
  TellWhereElse(kind);
  return rows;
}

// The list's records as the catalogue is asked about them: a program item by its
// program (an effect-only item by its effect).
std::vector<qs::catalogue::Sound> ListCommands::Sounds(BaseWindow::ListKind kind) const {
  using qs::catalogue::Kind;
  // One entry for each row in list order. An item with neither record adds an empty entry, so that
  // the entries after it still match their rows.
  std::vector<qs::catalogue::Sound> sounds;
  if (kind == BaseWindow::kPrograms) {
    for (int row = 0; row < library_.Programs().Count(); ++row) {
      const MyProgramItem* item = library_.Programs().at(row);
      if (const std::uint8_t* p = item->GetProgram())
        sounds.push_back({Kind::Program, {p, qs::kProgramSize}});
      else if (const std::uint8_t* e = item->GetEffect())
        sounds.push_back({Kind::Effect, {e, qs::kEffectSize}});
      else
        sounds.push_back({});
    }
  } else if (kind == BaseWindow::kMixes) {
    for (int row = 0; row < library_.Mixes().Count(); ++row)
      sounds.push_back({Kind::Mix, {library_.Mixes().at(row)->GetMix(), qs::kMixSize}});
  } else {
    for (int row = 0; row < library_.Globals().Count(); ++row)
      sounds.push_back({Kind::Global, {library_.Globals().at(row)->GetGlobal(), qs::kGlobalSize}});
  }
  return sounds;
}

// With a catalogue, where else the list's sounds occur: a sentence after the count and
// the Where Else window. Without one (or with one that cannot be read) nothing is asked.
void ListCommands::TellWhereElse(BaseWindow::ListKind kind) {
  // The records are passed as a function, so they are gathered only if Ask calls it.
  auto found = WhereElseWindow::Ask([&] { return Sounds(kind); });
  if (found.empty()) {
    // An answer to an earlier search must not stay up beside this one.
    if (where_else_) where_else_->hide();
    return;
  }
  if (!where_else_) {
    where_else_ = new WhereElseWindow(&window_);
    // Its lines name rows: once the list they were asked of changes, they go.
    for (BaseWindow::ListKind k : {BaseWindow::kPrograms, BaseWindow::kMixes, BaseWindow::kGlobals}) {
      const QAbstractItemModel* model = window_.List(k)->ListModel();
      // Each list has its own k, while the kind shown is read when the signal comes, so a change
      // hides the window only if it shows that list.
      auto changed = [this, k] {
        if (where_else_ && k == where_else_kind_) where_else_->hide();
      };
      for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        QObject::connect(model, signal, where_else_, changed);
      // These two signals have other parameters than the pair above, so they cannot share its
      // loop.
      QObject::connect(model, &QAbstractItemModel::rowsMoved, where_else_, changed);
      QObject::connect(model, &QAbstractItemModel::modelReset, where_else_, changed);
    }
    QObject::connect(where_else_, &WhereElseWindow::rowChosen, &window_, [this](int row) {
      LibraryListView* list = window_.List(where_else_kind_);
      if (row < 0 || row >= list->ListModel()->rowCount()) return;
      list->SetCurrentRow(row, QItemSelectionModel::ClearAndSelect);
      list->ScrollToRow(row);
      window_.activateWindow();
      list->setFocus();
    });
  }
  // Set before the window is shown, as the handlers above read it to know which list a row belongs
  // to.
  where_else_kind_ = kind;
  const ItemList& items = Items(kind);
  const char* lists[3] = {"program list", "mix list", "global list"};
  // Read now because found is moved into the window below.
  const std::size_t count = found.size();
  where_else_->Show(lists[kind], [&items](int row) { return items.At(row)->Text(); }, std::move(found));
  // The list keeps the keys, wherever the window system puts the new window.
  window_.activateWindow();
  window_.List(kind)->setFocus();
  window_.statusBar()->showMessage(window_.statusBar()->currentMessage() +
                                       QString(" The catalogue holds %1 of the list's sounds (see Where Else).")
                                           .arg(count),
                                   6000);
}

Duplicates ListCommands::ShowDuplicates(BaseWindow::ListKind kind, bool withNames) {
  Duplicates found = FindDuplicates(kind, withNames);
  const std::vector<int>& rows = found.rows;
  LibraryListView* list = window_.List(kind);
  SelectRows(list, rows);
  list->setFocus();
  // Remembered in the order of rows, which SelectedDuplicates relies on when it compares them one
  // by one.
  duplicate_items_.clear();
  for (int row : rows) duplicate_items_.push_back(Items(kind).At(row));
  duplicates_kind_ = kind;
  duplicates_with_names_ = withNames;
  window_.statusBar()->showMessage(
      rows.empty() ? QString("No duplicate %1.").arg(kDuplicateNouns[kind][1])
                   : QString("%1 duplicate %2 selected%3: Delete removes them.")
                         .arg(rows.size())
                         .arg(kDuplicateNouns[kind][rows.size() == 1 ? 0 : 1])
                         .arg(withNames ? "" : " (names ignored)"),
      6000);
  return found;
}

void ListCommands::RemoveDuplicates(BaseWindow::ListKind kind) {
  // Names are ignored here, and the copies are selected before the question, so they can be seen
  // while it is open.
  const Duplicates found = ShowDuplicates(kind, false);
  if (!found.rows.empty()) RemoveWhole(kind, found);
}

// Each duplicate goes in favour of the first copy of its records, which stays.
void ListCommands::RemoveWhole(BaseWindow::ListKind kind, const Duplicates& found) {
  // After a Cancel the remembered items stay, so Delete on the same selection still counts as
  // removing duplicates.
  if (!ConfirmRemove(kind, found.rows, "Remove %1 duplicate item(s)%2? The first copy of each stays.")) return;
  ItemList& list = Items(kind);
  const int count = int(found.rows.size());
  AsOneStep(library_, "Remove " + CountedItems(count, "Duplicate", "Duplicates"),
            [&] { list.Remove(found.rows, found.firsts); });
  // The items have left the list, so no later selection may be taken for this search's result.
  duplicate_items_.clear();
  window_.statusBar()->showMessage(
      QString("%1 duplicate %2 removed.").arg(count).arg(kDuplicateNouns[kind][count == 1 ? 0 : 1]), 6000);
}
