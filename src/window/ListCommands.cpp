#include "window/ListCommands.h"

#include <QStatusBar>

#include "library/Duplicates.h"
#include "library/Library.h"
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
  library.History()->BeginGroup(name);
  f();
  library.History()->EndGroup();
}
}  // namespace

void ListCommands::NewProgram() { AsOneStep(library_, "New Program", [this] { library_.NewProgram(); }); }
void ListCommands::NewEffect() { AsOneStep(library_, "New Effect", [this] { library_.NewEffect(); }); }
void ListCommands::NewMix() { AsOneStep(library_, "New Mix", [this] { library_.NewMix(); }); }
void ListCommands::NewGlobal() { AsOneStep(library_, "New Global Set", [this] { library_.NewGlobal(); }); }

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
  const int all = window_.List(kind)->model()->rowCount();
  if (count == 1 && all > 1) return true;
  const QString text = QString(what).arg(count).arg(count == all ? " (every item of the list)" : "");
  return AskQuestion(text, {"Remove", "Cancel"}) == 0;
}

void ListCommands::RemoveByRecord(bool program) {
  const std::vector<int> rows = window_.Selected(BaseWindow::kPrograms);
  if (!ConfirmRemove(BaseWindow::kPrograms, rows, program ? "Remove the program of %1 item(s)%2?" : "Remove the effect of %1 item(s)%2?")) return;
  const QString name = QString("Remove ") +
                       CountedItems(int(rows.size()), program ? "Program" : "Effect",
                                    program ? "Programs" : "Effects");
  AsOneStep(library_, name, [&] {
    std::vector<int> empty;
    for (int row : rows) {
      MyProgramItem* item = library_.Programs().at(row);
      bool none = false;
      ChangeItem(item, name, [&] { none = program ? item->RemoveProgram() : item->RemoveEffect(); });
      if (none) empty.push_back(row);
    }
    library_.Programs().Remove(empty);
  });
}

void ListCommands::RemoveMixes() {
  const std::vector<int> rows = window_.Selected(BaseWindow::kMixes);
  if (ConfirmRemove(BaseWindow::kMixes, rows, "Remove %1 mix item(s)%2?")) library_.Mixes().Remove(rows);
}

void ListCommands::RemoveGlobals() {
  const std::vector<int> rows = window_.Selected(BaseWindow::kGlobals);
  if (ConfirmRemove(BaseWindow::kGlobals, rows, "Remove %1 global item(s)%2?")) library_.Globals().Remove(rows);
}

// With a Find text, the rows shown.
void ListCommands::SelectAll(BaseWindow::ListKind kind) {
  LibraryListView* list = window_.List(kind);
  if (window_.FindField()->Active()) {
    QItemSelection all;
    for (int row : window_.FindField()->ShownRows(list)) {
      const QModelIndex i = list->model()->index(row, 0);
      all.select(i, i);
    }
    list->selectionModel()->select(all, QItemSelectionModel::ClearAndSelect);
  } else {
    list->selectAll();
  }
  list->setFocus();
}

std::vector<int> ListCommands::SelectDuplicates(BaseWindow::ListKind kind, bool withNames) {
  const std::vector<int> rows = kind == BaseWindow::kPrograms ? DuplicatePrograms(library_.Programs(), withNames)
                                : kind == BaseWindow::kMixes  ? DuplicateMixes(library_.Mixes(), withNames)
                                                  : DuplicateGlobals(library_.Globals());
  LibraryListView* list = window_.List(kind);
  QItemSelection selection;
  for (int row : rows) {
    const QModelIndex i = list->model()->index(row, 0);
    selection.select(i, i);
  }
  list->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
  if (!rows.empty()) list->scrollTo(list->model()->index(rows.front(), 0));
  list->setFocus();
  const char* what[3][2] = {{"program item", "program items"}, {"mix", "mixes"}, {"global set", "global sets"}};
  window_.statusBar()->showMessage(
      rows.empty() ? QString("No duplicate %1.").arg(what[kind][1])
                   : QString("%1 duplicate %2 selected%3: %4.")
                         .arg(rows.size())
                         .arg(what[kind][rows.size() == 1 ? 0 : 1])
                         .arg(withNames ? "" : " (names ignored)")
                         .arg(kind == BaseWindow::kPrograms ? "Delete and Shift+Delete remove them" : "Delete removes them"),
      6000);
  return rows;
}
