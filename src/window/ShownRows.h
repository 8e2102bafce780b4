#pragma once
// What a library list view shows of its list: the rows a filter (Find) accepts, in the
// list's order, and their selection. The selection of the whole list is kept apart, so
// that rows the filter hides keep their selection and the current row stays where it
// was until they are shown again; every selection command given to the shown rows is
// given to the list's selection too.
#include <QItemSelectionModel>
#include <QSortFilterProxyModel>
#include <functional>

class ShownRows : public QSortFilterProxyModel {
 public:
  // Whether the list's row is shown; empty: every row.
  using Accepts = std::function<bool(int row)>;
  explicit ShownRows(QAbstractItemModel* list, QObject* parent = nullptr);
  void SetAccepts(Accepts accepts);
  // Asks the filter of every row again.
  void Refilter() { invalidateFilter(); }

 protected:
  bool filterAcceptsRow(int row, const QModelIndex& parent) const override;

 private:
  Accepts accepts_;
};

class ShownSelection : public QItemSelectionModel {
 public:
  explicit ShownSelection(ShownRows* shown, QObject* parent = nullptr);
  // The selection and current row in the whole list's rows.
  QItemSelectionModel* Whole() { return &whole_; }
  const QItemSelectionModel* Whole() const { return &whole_; }
  // Makes the shown rows' selection and current row those of the whole list again.
  void Restore();

  void select(const QModelIndex& index, SelectionFlags command) override;
  void select(const QItemSelection& selection, SelectionFlags command) override;
  void setCurrentIndex(const QModelIndex& index, SelectionFlags command) override;
  void clearCurrentIndex() override;

 private:
  ShownRows* shown_;
  QItemSelectionModel whole_;
};
