#pragma once
// The catalogue's search results as a table: the ids of the matching records are
// found at once (a few bytes each), their rows are read from the database in pages
// as the view shows them, so a window over 100,000 records opens without reading
// them all.
#include <QAbstractTableModel>
#include <cstdint>
#include <map>
#include <vector>

#include "catalogue/Catalogue.h"

class CatalogueModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum Column { kName, kKind, kType, kCategory, kRating, kFavourite, kFiles, kTags, kColumns };
  static constexpr int kIdRole = Qt::UserRole + 1;
  // The drag of rows carries them as a bank file (the records in the rows' order).
  static constexpr const char* kBankMime = "application/x-tonaric-bank";

  explicit CatalogueModel(qs::catalogue::Catalogue& catalogue, QObject* parent = nullptr);

  // Runs the query (keeping its sort) and shows its rows.
  void SetQuery(const qs::catalogue::Query& query);
  const qs::catalogue::Query& CurrentQuery() const { return query_; }
  // Shows these records in this order ("Similar to this").
  void ShowIds(std::vector<std::int64_t> ids);
  // Runs the query again, after an import or an edit of the musician's data.
  void Refresh();
  std::int64_t IdAt(int row) const;
  const qs::catalogue::Row* RowAt(int row) const;
  const std::vector<std::int64_t>& Ids() const { return ids_; }
  // The rows read from the database so far (pages of kPage).
  int RowsRead() const { return int(pages_.size()) * kPage; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  void sort(int column, Qt::SortOrder order) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QStringList mimeTypes() const override;
  QMimeData* mimeData(const QModelIndexList& indexes) const override;

 private:
  static constexpr int kPage = 128;
  static constexpr std::size_t kPagesKept = 32;
  qs::catalogue::Catalogue& catalogue_;
  qs::catalogue::Query query_;
  std::vector<std::int64_t> ids_;
  mutable std::map<int, std::vector<qs::catalogue::Row>> pages_;
};
