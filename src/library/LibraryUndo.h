#pragma once
// Undo of the library: the commands that the lists and items push on the library's
// undo stack, and the helpers that name and group them.
//
// A list's Append and Remove push their own command (see ItemList). An item whose
// record an editor changed pushes a record edit (through its edit session and
// RecordEdited): consecutive edits of the same fields of the same record merge while
// one mouse press lasts (a knob drag) or while they follow each other closely (wheel
// steps, arrow keys). Commands that change an item otherwise (rename, add or remove a
// record) go through ChangeItem, which keeps the item's state before and after.
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "library/LibraryItem.h"

class QUndoStack;
class ItemList;
namespace qs {
struct FieldChanges;
}

class QUndoCommand;
// The commands ItemList pushes: the items appended at the end of the list, the rows
// removed (kept by the command).
QUndoCommand* MakeAppendCommand(ItemList* list, std::vector<std::unique_ptr<LibraryItem>> items);
QUndoCommand* MakeRemoveCommand(ItemList* list, std::vector<int> rows);

// The stack of the list the item belongs to; nullptr when none.
QUndoStack* UndoStackOf(const LibraryItem& item);

// An editor changed the record of that kind from before to after; changes: the fields
// that differ, when the caller found them already.
void RecordEdited(LibraryItem& item, qs::RecordKind kind, const RecordBytes& before,
                  const RecordBytes& after, const qs::FieldChanges* changes = nullptr);

// Runs change on item and pushes it as one step called name.
void ChangeItem(LibraryItem* item, const QString& name, const std::function<void()>& change);

// "Program", "3 Programs": the noun of a list's items with their count.
QString CountedItems(int count, const char* singular, const char* plural);

// Whether a command is being undone or redone now (the views then refresh from the
// records without making new steps).
bool UndoReplaying();

// Appends made while one is alive merge into one step called name (the items a
// transfer gets from the instrument arrive one by one).
class MergedAppends {
 public:
  MergedAppends(std::initializer_list<ItemList*> lists, const QString& name);
  ~MergedAppends();
  MergedAppends(const MergedAppends&) = delete;
  MergedAppends& operator=(const MergedAppends&) = delete;

 private:
  std::vector<ItemList*> lists_;
};
