#pragma once
// The commands of the lists: New, Add Effect, Rename, Remove, Select All and Select
// Duplicates. Where a command acts on every selected item, it takes them in list order;
// each is one undo step, and removing more than one item, or every item of a list,
// is asked first.
#include <vector>

#include "window/BaseWindow.h"

class Library;

class ListCommands {
 public:
  ListCommands(Library& library, BaseWindow& window) : library_(library), window_(window) {}

  void NewProgram();
  void NewEffect();
  void NewMix();
  void NewGlobal();
  // The first selected item gets a blank effect, unless it has one.
  void AddEffect();
  void RenamePrograms();
  void RenameMixes();
  // Removes the program (or effect) of the selected items; items left with neither go.
  void RemoveByRecord(bool program);
  void RemoveMixes();
  void RemoveGlobals();
  // Selects every row of the list (with a Find text, the rows shown).
  void SelectAll(BaseWindow::ListKind kind);
  // Selects the duplicates (BaseWindow::SelectDuplicates) and tells how many.
  std::vector<int> SelectDuplicates(BaseWindow::ListKind kind, bool withNames);

 private:
  // question: a format with the count (%1) and a note when that is the whole list (%2).
  bool ConfirmRemove(BaseWindow::ListKind kind, const std::vector<int>& rows, const char* question);

  Library& library_;
  BaseWindow& window_;
};
