#include "window/ShownRows.h"

ShownRows::ShownRows(QAbstractItemModel* list, QObject* parent) : QSortFilterProxyModel(parent) {
  setSourceModel(list);
}

void ShownRows::SetAccepts(Accepts accepts) {
  accepts_ = std::move(accepts);
  invalidateFilter();
}

bool ShownRows::filterAcceptsRow(int row, const QModelIndex&) const { return !accepts_ || accepts_(row); }

ShownSelection::ShownSelection(ShownRows* shown, QObject* parent)
    : QItemSelectionModel(shown, parent), shown_(shown), whole_(shown->sourceModel(), this) {
  // Rows shown again (a changed row the filter accepts now) take their selection back;
  // a filter asked again is followed by a Restore of its own.
  connect(shown, &QAbstractItemModel::rowsInserted, this, [this] {
    if (whole_.hasSelection()) Restore();
  });
}

void ShownSelection::Restore() {
  QItemSelectionModel::select(shown_->mapSelectionFromSource(whole_.selection()), ClearAndSelect);
  const QModelIndex current = shown_->mapFromSource(whole_.currentIndex());
  if (current != currentIndex()) QItemSelectionModel::setCurrentIndex(current, NoUpdate);
}

void ShownSelection::select(const QModelIndex& index, SelectionFlags command) {
  select(QItemSelection(index, index), command);
}

void ShownSelection::select(const QItemSelection& selection, SelectionFlags command) {
  // The whole list's selection first: what listens to it sees the change done.
  whole_.select(shown_->mapSelectionToSource(selection), command);
  QItemSelectionModel::select(selection, command);
}

void ShownSelection::setCurrentIndex(const QModelIndex& index, SelectionFlags command) {
  whole_.setCurrentIndex(shown_->mapToSource(index), NoUpdate);
  QItemSelectionModel::setCurrentIndex(index, command);
}

void ShownSelection::clearCurrentIndex() {
  whole_.clearCurrentIndex();
  QItemSelectionModel::clearCurrentIndex();
}
