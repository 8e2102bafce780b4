#include "library/ItemList.h"

#include <algorithm>

#include "library/LibraryHistory.h"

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
  std::vector<std::unique_ptr<LibraryItem>> items;
  items.push_back(std::move(item));
  Append(std::move(items));
}

void ItemList::Append(std::vector<std::unique_ptr<LibraryItem>> items) {
  std::erase_if(items, [](const auto& i) { return !i; });
  if (items.empty()) return;
  if (!history_) return AppendNow(std::move(items));
  history_->Append(*this, std::move(items));
}

void ItemList::AppendNow(std::vector<std::unique_ptr<LibraryItem>> items) {
  beginInsertRows(QModelIndex(), Count(), Count() + int(items.size()) - 1);
  for (auto& item : items) {
    item->list_ = this;
    items_.push_back(std::move(item));
  }
  endInsertRows();
}

std::unique_ptr<LibraryItem> ItemList::TakeAt(int row) {
  if (row < 0 || row >= Count()) return nullptr;
  beginRemoveRows(QModelIndex(), row, row);
  std::unique_ptr<LibraryItem> gone = std::move(items_[std::size_t(row)]);
  items_.erase(items_.begin() + row);
  gone->list_ = nullptr;
  endRemoveRows();
  return gone;
}

void ItemList::InsertAt(int row, std::unique_ptr<LibraryItem> item) {
  if (!item) return;
  row = std::clamp(row, 0, Count());
  beginInsertRows(QModelIndex(), row, row);
  item->list_ = this;
  items_.insert(items_.begin() + row, std::move(item));
  endInsertRows();
}

void ItemList::Remove(int row) { Remove(std::vector<int>{row}); }

void ItemList::Remove(std::vector<int> rows) {
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  std::erase_if(rows, [this](int r) { return r < 0 || r >= Count(); });
  if (rows.empty()) return;
  if (history_) return history_->Remove(*this, std::move(rows));
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) TakeAt(*it).reset();
}

void ItemList::SetNouns(const char* singular, const char* plural) {
  singular_ = singular;
  plural_ = plural;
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
