#pragma once
// Undo of the library: the undo stack that keeps the library's history, its commands
// over the model's operations, and the helpers that name and group them.
//
// A list's Insert (and Append) and Remove push their own command (see ItemList). An item whose
// record an editor changed pushes a record edit (through its edit session and
// RecordEdited): consecutive edits of the same fields of the same record merge while
// one mouse press lasts (a knob drag) or while they follow each other closely (wheel
// steps, arrow keys). Commands that change an item otherwise (rename, add or remove a
// record) go through ChangeItem, which keeps the item's state before and after.
#include <QPointer>
#include <QString>
#include <QUndoStack>
#include <functional>
#include <memory>
#include <vector>

#include "library/LibraryHistory.h"
#include "library/LibraryItem.h"

class ItemList;
class Library;

// The undo stack of a library, installed on it while both live.
class LibraryUndo final : public LibraryHistory {
 public:
  explicit LibraryUndo(Library& library);
  ~LibraryUndo() override;
  LibraryUndo(const LibraryUndo&) = delete;
  LibraryUndo& operator=(const LibraryUndo&) = delete;

  QUndoStack& Stack() { return stack_; }

  void Insert(ItemList& list, int row, std::vector<std::unique_ptr<LibraryItem>> items) override;
  void Remove(ItemList& list, std::vector<int> rows, std::vector<int> standIns) override;
  void Reorder(ItemList& list, std::vector<int> order, const QString& name) override;
  void RecordEdited(LibraryItem& item, qs::RecordKind kind, const RecordBytes& before,
                    const RecordBytes& after, const qs::FieldChanges* changes) override;
  void BeginGroup(const QString& name) override { stack_.beginMacro(name); }
  void EndGroup() override { stack_.endMacro(); }

 private:
  QPointer<Library> library_;
  QUndoStack stack_;
};

// The undo stack installed on the library, or on the list the item belongs to;
// nullptr when none.
QUndoStack* UndoStackOf(const Library& library);
QUndoStack* UndoStackOf(const LibraryItem& item);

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
