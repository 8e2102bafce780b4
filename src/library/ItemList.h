#pragma once
// One list of the library as a model: it owns its items in list order; the list
// views display it and every change goes through it.
#include <QAbstractListModel>
#include <QString>
#include <memory>
#include <vector>

#include "library/LibraryItem.h"

class LibraryHistory;
class ItemList;

// What follows the items of a list wherever they go (the mixes' references to the
// programs). Told of the changes of order that the list's commands make (Insert,
// Remove, MoveRows, ShiftRows), not of undo and redo, which put back what it wrote itself.
class ListOrderWatcher {
 public:
  // Whether a change of the rows from firstRow on concerns it; then the change and what
  // OrderChanged writes are one undo step.
  virtual bool Watches(const ItemList& list, int firstRow) const = 0;
  // The list's items were before (in their order then) and are now as the list has them.
  // standIns is empty or holds, for each row of before that was removed in favour of
  // another item, that item (nullptr for the others).
  virtual void OrderChanged(ItemList& list, const std::vector<const LibraryItem*>& before,
                            const std::vector<const LibraryItem*>& standIns) = 0;

 protected:
  ~ListOrderWatcher() = default;
};

class ItemList : public QAbstractListModel {
  Q_OBJECT
 public:
  explicit ItemList(QObject* parent = nullptr) : QAbstractListModel(parent) {}
  ~ItemList() override;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;

  int Count() const { return int(items_.size()); }
  LibraryItem* At(int row) const;
  int IndexOf(const LibraryItem* item) const;

  // With a history (SetHistory), Insert, Append and Remove go through it (undo steps: a
  // removed item closes its editors and is kept by the step, to come back at its place).
  void Append(std::unique_ptr<LibraryItem> item);
  void Append(std::vector<std::unique_ptr<LibraryItem>> items);
  // Puts the items at row (clamped to the list), the first of them there.
  void Insert(int row, std::vector<std::unique_ptr<LibraryItem>> items);
  // Removes the row and deletes its item (which closes the item's editors).
  void Remove(int row);
  // Removes every row in rows (any order, duplicates ignored). standIns, when given,
  // holds one row per row of rows, in the same order: an earlier row, not removed, whose
  // item takes the removed one's place in whatever refers to it (a duplicate removed in
  // favour of the copy that stays), or -1.
  void Remove(std::vector<int> rows, std::vector<int> standIns = {});
  void Clear();
  // Moves the rows (any order) so that they stand together, in list order, before the
  // row to (Count(): at the end); one undo step.
  void MoveRows(std::vector<int> rows, int to);
  // Moves each run of adjacent rows one place up (delta -1) or down (+1); a run that
  // reaches the list's end stays. One undo step.
  void ShiftRows(std::vector<int> rows, int delta);
  // Where each row is after such a move: the order's row n holds the item of row
  // order[n] before. An empty order when nothing moves.
  static std::vector<int> MovedOrder(int count, std::vector<int> rows, int to);
  static std::vector<int> ShiftedOrder(int count, std::vector<int> rows, int delta);
  void SetOrderWatcher(ListOrderWatcher* watcher) { watcher_ = watcher; }

  void SetHistory(LibraryHistory* history) { history_ = history; }
  LibraryHistory* History() const { return history_; }
  // The noun of the list's items, one and many ("Program", "Programs").
  void SetNouns(const char* singular, const char* plural);
  const char* Singular() const { return singular_; }
  const char* Plural() const { return plural_; }
  // What the history's steps do: the row's item taken out (not deleted; standIn: see
  // Remove), items put from row on.
  std::unique_ptr<LibraryItem> TakeAt(int row, int standIn = -1);
  void InsertAt(int row, std::unique_ptr<LibraryItem> item);
  void InsertAt(int row, std::vector<std::unique_ptr<LibraryItem>> items);
  // Puts the items in the order given (row n takes the item of row order[n]); the
  // views' selections and hidden rows follow their items.
  void ReorderNow(const std::vector<int>& order);
  // Set while appends merge into one step (MergedAppends).
  QString merge_name;

  // Called by an item whose text changed.
  void ItemTextChanged(const LibraryItem* item);
  // Called by an item whose records an editor changed.
  void ItemModified(const LibraryItem* item);

 signals:
  void itemModified();
  // Just before row is taken out in favour of standIn (see Remove): what refers to row
  // is to refer to standIn's item from then on.
  void rowStandsIn(int row, int standIn);

 private:
  void Reorder(std::vector<int> order, const QString& name);
  friend class OrderChange;
  ListOrderWatcher* watcher_ = nullptr;
  std::vector<std::unique_ptr<LibraryItem>> items_;
  LibraryHistory* history_ = nullptr;
  const char* singular_ = "Item";
  const char* plural_ = "Items";
};

// The same list typed for its kind of item.
template <class Item>
class LibraryList : public ItemList {
 public:
  using ItemList::Append;
  using ItemList::ItemList;
  Item* at(int row) const { return static_cast<Item*>(At(row)); }
  Item* Append(std::unique_ptr<Item> item) {
    Item* raw = item.get();
    ItemList::Append(std::unique_ptr<LibraryItem>(std::move(item)));
    return raw;
  }
};
