#pragma once
// The commands of the lists: New, Add Effect, Rename, Remove, Copy and Paste of program
// items, Select All, Select and Remove Duplicates. Where a command acts on every
// selected item, it takes them in list order; each is one undo step, and removing more
// than one item, or every item of a list, is asked first.
#include <QPointer>
#include <vector>

#include "catalogue/Catalogue.h"
#include "library/Duplicates.h"
#include "window/BaseWindow.h"

class Library;
class WhereElseWindow;

class ListCommands {
 public:
  ListCommands(Library& library, BaseWindow& window) : library_(library), window_(window) {}

  // New puts its item after the list's current row (at the end without one), selects
  // it alone and scrolls to it.
  void NewProgram();
  void NewEffect();
  void NewMix();
  void NewGlobal();
  // The first selected item gets a blank effect, unless it has one.
  void AddEffect();
  void RenamePrograms();
  void RenameMixes();
  // Removes the program (or effect) of the selected items; items left with neither go.
  // Right after Select Duplicates, with its selection unchanged, removing the programs
  // removes the duplicate items whole instead (as Remove Duplicates does).
  void RemoveByRecord(bool program);
  void RemoveMixes();
  void RemoveGlobals();
  // Ctrl+C and Ctrl+V in the program list: the selected items (else the current one) go
  // to Tonaric's clipboard; pasting puts copies of them after the current row (at the
  // end when there is none) as one step, and selects them.
  void CopyPrograms();
  void PastePrograms();
  // Selects every row of the list (with a Find text, the rows shown).
  void SelectAll(BaseWindow::ListKind kind);
  // Selects the duplicates (BaseWindow::SelectDuplicates) and tells how many.
  std::vector<int> SelectDuplicates(BaseWindow::ListKind kind, bool withNames);
  // Selects the duplicates (names ignored) and removes those items whole, asked first,
  // as one undo step; what refers to a removed program turns to the copy that stays.
  void RemoveDuplicates(BaseWindow::ListKind kind);

 private:
  template <class Make>
  void New(BaseWindow::ListKind kind, const char* name, Make make);
  Duplicates FindDuplicates(BaseWindow::ListKind kind, bool withNames) const;
  // Selects them and tells how many in the status bar.
  Duplicates ShowDuplicates(BaseWindow::ListKind kind, bool withNames);
  void RemoveWhole(BaseWindow::ListKind kind, const Duplicates& found);
  // Whether rows are what Select Duplicates selected last in that list, unchanged; then
  // found holds those duplicates.
  bool SelectedDuplicates(BaseWindow::ListKind kind, const std::vector<int>& rows, Duplicates& found) const;
  ItemList& Items(BaseWindow::ListKind kind) const;
  std::vector<qs::catalogue::Sound> Sounds(BaseWindow::ListKind kind) const;
  void TellWhereElse(BaseWindow::ListKind kind);
  // The items Select Duplicates selected last, its list and how it compared.
  std::vector<const LibraryItem*> duplicate_items_;
  BaseWindow::ListKind duplicates_kind_ = BaseWindow::kPrograms;
  bool duplicates_with_names_ = false;
  // What the catalogue said of the list Select Duplicates looked at last.
  QPointer<WhereElseWindow> where_else_;
  BaseWindow::ListKind where_else_kind_ = BaseWindow::kPrograms;

  // question: a format with the count (%1) and a note when that is the whole list (%2).
  bool ConfirmRemove(BaseWindow::ListKind kind, const std::vector<int>& rows, const char* question);

  Library& library_;
  BaseWindow& window_;
};
