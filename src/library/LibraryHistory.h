#pragma once
// What keeps the library's changes to undo them. The lists and items hand it their
// changes instead of making them when one is installed (Library::SetHistory); without
// one they change at once and nothing is kept. The undo stack over it lives with the
// windows (window/LibraryUndo).
#include <QString>
#include <memory>
#include <vector>

#include "library/LibraryItem.h"

class ItemList;
namespace qs {
struct FieldChanges;
}

class LibraryHistory {
 public:
  virtual ~LibraryHistory() = default;
  // Puts the items into the list from row on (ItemList::Insert; Append inserts at the end).
  virtual void Insert(ItemList& list, int row, std::vector<std::unique_ptr<LibraryItem>> items) = 0;
  // Removes the rows (distinct, lowest first) from the list (ItemList::Remove). standIns
  // is empty or holds, for each row, the row that takes over its place in what refers
  // to it (see ItemList::Remove), or -1.
  virtual void Remove(ItemList& list, std::vector<int> rows, std::vector<int> standIns) = 0;
  // Puts the list's items in the order given (ItemList::ReorderNow); name: the step's.
  virtual void Reorder(ItemList& list, std::vector<int> order, const QString& name) = 0;
  // An editor changed the record of that kind from before to after (through the
  // item's edit session); changes: the fields that differ, when the caller found them.
  virtual void RecordEdited(LibraryItem& item, qs::RecordKind kind, const RecordBytes& before,
                            const RecordBytes& after, const qs::FieldChanges* changes) = 0;
  // Changes made between the two are one step called name.
  virtual void BeginGroup(const QString& name) = 0;
  virtual void EndGroup() = 0;
};
