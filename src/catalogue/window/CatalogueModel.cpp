/*
 * Serves the results table from two stores: ids_, the whole ordered list of matches, and pages_, a
 * small cache of full rows keyed by position in that list. SetQuery, sort and Refresh refill ids_
 * from the catalogue, while ShowIds sets it directly; all of them drop pages_, as a page number
 * means nothing once the order changes. The view then asks data, which loads missing pages through
 * RowAt.
 */
#include "catalogue/window/CatalogueModel.h"

#include <QMimeData>
#include <algorithm>

using namespace qs::catalogue;

namespace {

// Both tables are indexed by Column, so a new column needs an entry in each at the same place.
// Type sorts as Kind does, and Tags sorts by name.
constexpr const char* kHeaders[] = {"Name", "Kind", "Type", "Category", "Rating", "Fav", "Files", "Tags"};
constexpr SortBy kSortOf[] = {SortBy::Name,   SortBy::Kind,      SortBy::Kind,        SortBy::Category,
                              SortBy::Rating, SortBy::Favourite, SortBy::Occurrences, SortBy::Name};

QString Stars(int n) { return QString(n, QChar(0x2605)); }

}  // namespace

CatalogueModel::CatalogueModel(Catalogue& catalogue, QObject* parent)
    : QAbstractTableModel(parent), catalogue_(catalogue) {}

void CatalogueModel::SetQuery(const Query& query) {
  query_ = query;
  Refresh();
}

void CatalogueModel::Refresh() {
  beginResetModel();
  pages_.clear();
  // A catalogue that is not open gives an empty table instead of a query.
  ids_ = catalogue_.IsOpen() ? catalogue_.Find(query_) : std::vector<std::int64_t>{};
  endResetModel();
}

// query_ stays as it was, so the next Refresh or a click on a header replaces these records with
// the last search's results.
void CatalogueModel::ShowIds(std::vector<std::int64_t> ids) {
  beginResetModel();
  pages_.clear();
  ids_ = std::move(ids);
  endResetModel();
}

std::int64_t CatalogueModel::IdAt(int row) const {
  return row >= 0 && std::size_t(row) < ids_.size() ? ids_[std::size_t(row)] : 0;
}

// The pointer leads into the page cache: a reset, or a later call that drops its page, ends its
// life. Row 300 is on page 2 (300 / 128), which starts at id 256, and is entry 44 there; with 310
// ids that page asks for only 54 rows.
const Row* CatalogueModel::RowAt(int row) const {
  if (row < 0 || std::size_t(row) >= ids_.size()) return nullptr;
  const int page = row / kPage;
  auto it = pages_.find(page);
  if (it == pages_.end()) {
    // At most 32 pages of 128 rows stay in memory, 4096 rows, however far the view scrolls.
    if (pages_.size() >= kPagesKept) {
      // Forget the page farthest from this one.
      auto far = std::max_element(pages_.begin(), pages_.end(), [page](const auto& a, const auto& b) {
        return std::abs(a.first - page) < std::abs(b.first - page);
      });
      pages_.erase(far);
    }
    const std::size_t first = std::size_t(page) * kPage;
    const std::size_t n = std::min<std::size_t>(kPage, ids_.size() - first);
    it = pages_.emplace(page, catalogue_.Rows(std::span(ids_).subspan(first, n))).first;
  }
  const std::size_t at = std::size_t(row % kPage);
  return at < it->second.size() ? &it->second[at] : nullptr;
}

int CatalogueModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(ids_.size());
}

int CatalogueModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumns; }

QVariant CatalogueModel::data(const QModelIndex& index, int role) const {
  // Answered from ids_ before RowAt, so asking for an id reads no page.
  if (role == kIdRole) return qlonglong(IdAt(index.row()));
  if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
  const Row* r = RowAt(index.row());
  if (!r) return {};
  switch (index.column()) {
    case kName: return QString::fromStdString(r->name);
    case kKind: return QString::fromLatin1(KindName(r->kind));
    case kType: return r->kind == Kind::Program ? QString(r->drum ? "drum" : "keyboard") : QString();
    case kCategory:
      if (role == Qt::ToolTipRole && r->kind == Kind::Program)
        return r->categoryByUser ? "Set by you" : "From the samples the sounds play";
      return QString::fromStdString(r->category);
    case kRating: return Stars(r->rating);
    case kFavourite: return r->favourite ? QString(QChar(0x2665)) : QString();
    case kFiles: return r->occurrences;
    case kTags: return QString::fromStdString(r->tags);
    default: return {};
  }
}

QVariant CatalogueModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kColumns) return {};
  return QString::fromLatin1(kHeaders[section]);
}

void CatalogueModel::sort(int column, Qt::SortOrder order) {
  if (column < 0 || column >= kColumns) return;
  query_.sort = kSortOf[column];
  query_.descending = order == Qt::DescendingOrder;
  Refresh();
}

Qt::ItemFlags CatalogueModel::flags(const QModelIndex& index) const {
  const Qt::ItemFlags f = QAbstractTableModel::flags(index);
  return index.isValid() ? f | Qt::ItemIsDragEnabled : f;
}

QStringList CatalogueModel::mimeTypes() const { return {kBankMime}; }

QMimeData* CatalogueModel::mimeData(const QModelIndexList& indexes) const {
  std::vector<int> rows;
  // A selected row arrives as one index per column, so the row numbers are sorted and made unique
  // to export each record once, in table order.
  for (const QModelIndex& i : indexes) rows.push_back(i.row());
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  std::vector<std::int64_t> ids;
  for (int r : rows) ids.push_back(IdAt(r));
  const std::vector<std::uint8_t> bank = catalogue_.Export(ids);
  auto* mime = new QMimeData;
  mime->setData(kBankMime, QByteArray(reinterpret_cast<const char*>(bank.data()), qsizetype(bank.size())));
  return mime;
}
