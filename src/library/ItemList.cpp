/*
 * Changes to a list run in two layers. The commands (Insert, Remove, MoveRows, ShiftRows) tidy
 * their rows, open an OrderChange, and then either hand the work to the history or do it at once.
 * The lower layer (InsertAt, TakeAt, ReorderNow) moves the owning pointers and emits the model
 * signals without asking the watcher. The OrderChange lives until its command returns, so its
 * destructor reports to the watcher when the rows already stand in their new order.
 */
#include "library/ItemList.h"

#include <algorithm>

#include "library/LibraryHistory.h"

// A command that changes the order of a list's rows from firstRow on: when its watcher
// follows those rows, the change and what the watcher writes are one step called name.
class OrderChange {
 public:
  // Must be built before the rows change, since it copies their order. If the watcher has no
  // interest, active_ stays false and the other members do nothing.
  OrderChange(ItemList& list, int firstRow, const QString& name) : list_(list) {
    // Rows added at the end move nothing: the watcher is not asked.
    if (!list.watcher_ || firstRow >= list.Count() || !list.watcher_->Watches(list, firstRow)) return;
    active_ = true;
    before_.reserve(list.items_.size());
    // Plain pointers that own nothing: without a history the removed items are already deleted
    // when the watcher gets them, so those may be compared but not followed.
    for (const auto& i : list.items_) before_.push_back(i.get());
    if (list.history_) list.history_->BeginGroup(name);
  }
  // rows are removed in favour of standIns (-1: none), see ItemList::Remove.
  void StandIns(const std::vector<int>& rows, const std::vector<int>& standIns) {
    if (!active_ || standIns.empty()) return;
    // Indexed by the row before the change: rows {5} with standIns {2} puts the item of row 2 in
    // standIns_[5].
    standIns_.assign(before_.size(), nullptr);
    for (std::size_t i = 0; i < rows.size() && i < standIns.size(); ++i)
      if (standIns[i] >= 0) standIns_[std::size_t(rows[i])] = before_[std::size_t(standIns[i])];
  }
  ~OrderChange() {
    if (!active_) return;
    // The watcher writes before EndGroup, which keeps its changes in the same undo step as the
    // move itself.
    list_.watcher_->OrderChanged(list_, before_, standIns_);
    if (list_.history_) list_.history_->EndGroup();
  }
  OrderChange(const OrderChange&) = delete;
  OrderChange& operator=(const OrderChange&) = delete;

 private:
  ItemList& list_;
  bool active_ = false;
  std::vector<const LibraryItem*> before_;
  std::vector<const LibraryItem*> standIns_;
};

namespace {
QString Counted(int count, const char* singular, const char* plural) {
  // Gives "Program" for 1 and "3 Programs" for 3.
  return count == 1 ? QString(singular) : QString("%1 %2").arg(count).arg(plural);
}
}  // namespace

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
  // An append passes a row beyond the end, which leaves the OrderChange inactive.
  OrderChange change(*this, row < Count() ? row : Count() + 1,
                     "Add " + Counted(int(items.size()), singular_, plural_));
  if (!history_) return InsertAt(row, std::move(items));
  history_->Insert(*this, row, std::move(items));
}

std::unique_ptr<LibraryItem> ItemList::TakeAt(int row, int standIn) {
  if (row < 0 || row >= Count()) return nullptr;
  if (standIn >= 0 && standIn < row) emit rowStandsIn(row, standIn);
  beginRemoveRows(QModelIndex(), row, row);
  std::unique_ptr<LibraryItem> gone = std::move(items_[std::size_t(row)]);
  items_.erase(items_.begin() + row);
  // From here the caller owns the item, which no longer belongs to a list.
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
  // Qt takes the last row inclusively: three items at row 2 are announced as 2 to 4.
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
  OrderChange change(*this, rows.front(), "Remove " + Counted(int(rows.size()), singular_, plural_));
  // Has to come before rows and standIns are moved into the history.
  change.StandIns(rows, standIns);
  if (history_) return history_->Remove(*this, std::move(rows), std::move(standIns));
  for (std::size_t i = rows.size(); i-- > 0;) TakeAt(rows[i], standIns.empty() ? -1 : standIns[i]).reset();
}

std::vector<int> ItemList::MovedOrder(int count, std::vector<int> rows, int to) {
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  std::erase_if(rows, [count](int r) { return r < 0 || r >= count; });
  to = std::clamp(to, 0, count);
  std::vector<bool> moving(std::size_t(count), false);
  for (int r : rows) moving[std::size_t(r)] = true;
  std::vector<int> order;
  order.reserve(std::size_t(count));
  // Runs one past the last row so that to == count puts the block at the end. With count 5, rows
  // {1, 3} and to 4 the order becomes 0, 2, 1, 3, 4.
  for (int r = 0; r <= count; ++r) {
    if (r == to) order.insert(order.end(), rows.begin(), rows.end());
    if (r < count && !moving[std::size_t(r)]) order.push_back(r);
  }
  // A move that lands where it began, such as rows {1, 2} to 3, comes back as an empty order.
  for (int r = 0; r < count; ++r)
    if (order[std::size_t(r)] != r) return order;
  return {};
}

std::vector<int> ItemList::ShiftedOrder(int count, std::vector<int> rows, int delta) {
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  std::erase_if(rows, [count](int r) { return r < 0 || r >= count; });
  std::vector<int> order(static_cast<std::size_t>(count));
  for (int r = 0; r < count; ++r) order[std::size_t(r)] = r;
  bool moved = false;
  // Each run of adjacent rows swaps places with the row beyond it.
  for (std::size_t i = 0; i < rows.size();) {
    // j ends on the last row of the run that starts at i. Runs have at least one other row between
    // them, so their rotations touch separate parts of order.
    std::size_t j = i;
    while (j + 1 < rows.size() && rows[j + 1] == rows[j] + 1) ++j;
    const int first = rows[i], last = rows[j];
    if (delta < 0 && first > 0) {
      // Moving run 2 to 3 of five rows up turns 0, 1, 2, 3, 4 into 0, 2, 3, 1, 4.
      std::rotate(order.begin() + first - 1, order.begin() + first, order.begin() + last + 1);
      moved = true;
    } else if (delta > 0 && last + 1 < count) {
      // The same run moved down gives 0, 1, 4, 2, 3.
      std::rotate(order.begin() + first, order.begin() + last + 1, order.begin() + last + 2);
      moved = true;
    }
    i = j + 1;
  }
  return moved ? order : std::vector<int>{};
}

void ItemList::MoveRows(std::vector<int> rows, int to) {
  const int n = int(rows.size());
  Reorder(MovedOrder(Count(), std::move(rows), to), "Move " + Counted(n, singular_, plural_));
}

void ItemList::ShiftRows(std::vector<int> rows, int delta) {
  const int n = int(rows.size());
  Reorder(ShiftedOrder(Count(), std::move(rows), delta),
          "Move " + Counted(n, singular_, plural_) + (delta < 0 ? " Up" : " Down"));
}

void ItemList::Reorder(std::vector<int> order, const QString& name) {
  // Also catches the empty order that MovedOrder and ShiftedOrder return when nothing moves.
  if (order.size() != items_.size()) return;
  // Finds the first row that changes, which is what the watcher is asked about; an order that
  // changes nothing makes no step.
  int first = 0;
  while (first < Count() && order[std::size_t(first)] == first) ++first;
  if (first == Count()) return;
  OrderChange change(*this, first, name);
  if (history_) return history_->Reorder(*this, std::move(order), name);
  ReorderNow(order);
}

// The order must name every row exactly once: a repeated row would move the same pointer twice and
// leave an empty place in the list.
void ItemList::ReorderNow(const std::vector<int>& order) {
  if (order.size() != items_.size()) return;
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  // The inverse of order, giving the new row of an old one: order {2, 0, 1} gives where {1, 2, 0}.
  std::vector<int> where(order.size());
  for (std::size_t n = 0; n < order.size(); ++n) where[std::size_t(order[n])] = int(n);
  std::vector<std::unique_ptr<LibraryItem>> items(items_.size());
  for (std::size_t n = 0; n < order.size(); ++n) items[n] = std::move(items_[std::size_t(order[n])]);
  items_.swap(items);
  // Read after layoutAboutToBeChanged, because views may make persistent indexes in answer to that
  // signal.
  const QModelIndexList from = persistentIndexList();
  QModelIndexList to;
  to.reserve(from.size());
  for (const QModelIndex& i : from) to.push_back(index(where[std::size_t(i.row())]));
  changePersistentIndexList(from, to);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void ItemList::SetNouns(const char* singular, const char* plural) {
  singular_ = singular;
  plural_ = plural;
}

// Bypasses the history and the watcher, so it cannot be undone.
void ItemList::Clear() {
  if (items_.empty()) return;
  beginResetModel();
  std::vector<std::unique_ptr<LibraryItem>> gone;
  gone.swap(items_);
  for (auto& i : gone) i->list_ = nullptr;
  endResetModel();
  // The items are deleted only now, when the model is already empty and its reset finished, so
  // nothing their destructors set off finds them in the list.
  gone.clear();
}

void ItemList::ItemTextChanged(const LibraryItem* item) {
  const int row = IndexOf(item);
  if (row < 0) return;
  const QModelIndex i = index(row);
  emit dataChanged(i, i, {Qt::DisplayRole});
}

void ItemList::ItemModified(const LibraryItem* item) {
  // Separate from dataChanged because the displayed text need not have changed.
  if (IndexOf(item) >= 0) emit itemModified();
}
