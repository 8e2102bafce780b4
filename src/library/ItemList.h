#pragma once
// One list of the library as a model: it owns its items in list order; the list
// views display it and every change goes through it.
#include <QAbstractListModel>
#include <memory>
#include <vector>

#include "library/LibraryItem.h"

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

  void Append(std::unique_ptr<LibraryItem> item);
  void Append(std::vector<std::unique_ptr<LibraryItem>> items);
  // Removes the row and deletes its item (which closes the item's editors).
  void Remove(int row);
  // Removes every row in rows (any order, duplicates ignored).
  void Remove(std::vector<int> rows);
  void Clear();

  // Called by an item whose text changed.
  void ItemTextChanged(const LibraryItem* item);
  // Called by an item whose records an editor changed.
  void ItemModified(const LibraryItem* item);

 signals:
  void itemModified();

 private:
  std::vector<std::unique_ptr<LibraryItem>> items_;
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
