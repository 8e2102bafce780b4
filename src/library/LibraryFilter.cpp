/*
 * Hides the rows of the registered list views whose name does not contain the typed text, ignoring
 * case. AddList stores a list with its name function, and from then on a text change or a model
 * change runs ApplyTo, which sets the hidden state of the rows anew. ShownRows reads that state
 * back from the view, so the views themselves hold the result.
 */
#include "library/LibraryFilter.h"

#include <QKeyEvent>

#include "library/LibraryListView.h"

LibraryFilter::LibraryFilter(QWidget* parent) : QLineEdit(parent) {
  setObjectName("FindField");
  setPlaceholderText("Find (Ctrl+F): names containing…");
  setClearButtonEnabled(true);
  connect(this, &QLineEdit::textChanged, this, &LibraryFilter::Apply);
}

void LibraryFilter::AddList(LibraryListView* list, NameOf name) {
  lists_.push_back({list, std::move(name)});
  // The slots keep the index, since a later push_back can move the entries; it stays right as long
  // as entries are only appended.
  const std::size_t i = lists_.size() - 1;
  // The list needs its model before this call; one set later is not connected here.
  QAbstractItemModel* model = list->model();
  for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
    connect(model, signal, this, [this, i] { ApplyTo(i); });
  connect(model, &QAbstractItemModel::modelReset, this, [this, i] { ApplyTo(i); });
  connect(model, &QAbstractItemModel::dataChanged, this, [this, i] { ApplyTo(i); });
  ApplyTo(i);
}

void LibraryFilter::Apply() {
  for (std::size_t i = 0; i < lists_.size(); ++i) ApplyTo(i);
}

void LibraryFilter::ApplyTo(std::size_t i) {
  const Entry& e = lists_[i];
  const int rows = e.list->model()->rowCount();
  const QString wanted = text();
  for (int r = 0; r < rows; ++r)
    e.list->setRowHidden(r, !wanted.isEmpty() && !e.name(r).contains(wanted, Qt::CaseInsensitive));
}

std::vector<int> LibraryFilter::ShownRows(const LibraryListView* list) const {
  std::vector<int> out;
  for (int r = 0; r < list->model()->rowCount(); ++r)
    if (!list->isRowHidden(r)) out.push_back(r);
  return out;
}

void LibraryFilter::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && !text().isEmpty()) {
    clear();
    return;
  }
  QLineEdit::keyPressEvent(event);
}
