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

void ItemList::Append(std::vector<std::unique_ptr<LibraryItem>> items) { Insert(Count(), std::move(items)); }

void ItemList::Insert(int row, std::vector<std::unique_ptr<LibraryItem>> items) {
  std::erase_if(items, [](const auto& i) { return !i; });
  if (items.empty()) return;
  row = std::clamp(row, 0, Count());
  if (!history_) return InsertAt(row, std::move(items));
  history_->Insert(*this, row, std::move(items));
}

std::unique_ptr<LibraryItem> ItemList::TakeAt(int row, int standIn) {
  if (row < 0 || row >= Count()) return nullptr;
  if (standIn >= 0 && standIn < row) emit rowStandsIn(row, standIn);
  beginRemoveRows(QModelIndex(), row, row);
  std::unique_ptr<LibraryItem> gone = std::move(items_[std::size_t(row)]);
  items_.erase(items_.begin() + row);
  gone->list_ = nullptr;
  endRemoveRows();
  return gone;
}

void ItemList::InsertAt(int row, std::unique_ptr<LibraryItem> item) {
  std::vector<std::unique_ptr<LibraryItem>> items;
  items.push_back(std::move(item));
  InsertAt(row, std::move(items));
}

// One block of rows, with one signal: a view lays out and counts once however many come.
void ItemList::InsertAt(int row, std::vector<std::unique_ptr<LibraryItem>> items) {
  std::erase_if(items, [](const auto& i) { return !i; });
  if (items.empty()) return;
  row = std::clamp(row, 0, Count());
  beginInsertRows(QModelIndex(), row, row + int(items.size()) - 1);
  for (auto& item : items) item->list_ = this;
  items_.insert(items_.begin() + row, std::make_move_iterator(items.begin()),
                std::make_move_iterator(items.end()));
  endInsertRows();
}

void ItemList::Remove(int row) { Remove(std::vector<int>{row}); }

void ItemList::Remove(std::vector<int> rows, std::vector<int> standIns) {
  // Rows sorted and made distinct, their stand-ins following them.
  std::vector<std::pair<int, int>> gone;
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (rows[i] >= 0 && rows[i] < Count())
      gone.emplace_back(rows[i], i < standIns.size() && standIns[i] < rows[i] ? standIns[i] : -1);
  std::sort(gone.begin(), gone.end());
  gone.erase(std::unique(gone.begin(), gone.end(), [](auto a, auto b) { return a.first == b.first; }), gone.end());
  if (gone.empty()) return;
  rows.clear();
  standIns.clear();
  bool anyStandIn = false;
  for (auto [row, standIn] : gone) {
    rows.push_back(row);
    standIns.push_back(standIn);
    anyStandIn = anyStandIn || standIn >= 0;
  }
  if (!anyStandIn) standIns.clear();
  if (history_) return history_->Remove(*this, std::move(rows), std::move(standIns));
  for (std::size_t i = rows.size(); i-- > 0;) TakeAt(rows[i], standIns.empty() ? -1 : standIns[i]).reset();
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
