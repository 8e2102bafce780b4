#include "library/ItemList.h"

#include <algorithm>

ItemList::~ItemList() { Clear(); }

int ItemList::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Count(); }

QVariant ItemList::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= Count()) return {};
  if (role == Qt::DisplayRole) return items_[std::size_t(index.row())]->Text();
  return {};
}

LibraryItem* ItemList::At(int row) const {
  return row >= 0 && row < Count() ? items_[std::size_t(row)].get() : nullptr;
}

int ItemList::IndexOf(const LibraryItem* item) const {
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (items_[i].get() == item) return int(i);
  return -1;
}

void ItemList::Append(std::unique_ptr<LibraryItem> item) {
  if (!item) return;
  beginInsertRows(QModelIndex(), Count(), Count());
  item->list_ = this;
  items_.push_back(std::move(item));
  endInsertRows();
}

void ItemList::Append(std::vector<std::unique_ptr<LibraryItem>> items) {
  std::erase_if(items, [](const auto& i) { return !i; });
  if (items.empty()) return;
  beginInsertRows(QModelIndex(), Count(), Count() + int(items.size()) - 1);
  for (auto& item : items) {
    item->list_ = this;
    items_.push_back(std::move(item));
  }
  endInsertRows();
}

void ItemList::Remove(int row) {
  if (row < 0 || row >= Count()) return;
  beginRemoveRows(QModelIndex(), row, row);
  std::unique_ptr<LibraryItem> gone = std::move(items_[std::size_t(row)]);
  items_.erase(items_.begin() + row);
  gone->list_ = nullptr;
  endRemoveRows();
  gone.reset();
}

void ItemList::Remove(std::vector<int> rows) {
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) Remove(*it);
}

void ItemList::Clear() {
  if (items_.empty()) return;
  beginResetModel();
  std::vector<std::unique_ptr<LibraryItem>> gone;
  gone.swap(items_);
  for (auto& i : gone) i->list_ = nullptr;
  endResetModel();
  gone.clear();
}

void ItemList::ItemTextChanged(const LibraryItem* item) {
  const int row = IndexOf(item);
  if (row < 0) return;
  const QModelIndex i = index(row);
  emit dataChanged(i, i, {Qt::DisplayRole});
}

void ItemList::ItemModified(const LibraryItem* item) {
  if (IndexOf(item) >= 0) emit itemModified();
}
