#include "window/LibraryFilter.h"

#include <QKeyEvent>
#include <algorithm>

#include "library/NameMatch.h"
#include "window/LibraryListView.h"

LibraryFilter::LibraryFilter(QWidget* parent) : QLineEdit(parent) {
  setObjectName("FindField");
  setPlaceholderText("Find (Ctrl+F): names containing…");
  // The clear button shows only while there is text. It is made with the first text:
  // its icon is looked up in the desktop's icon themes, which would cost every start
  // a tenth of its time.
  connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
    if (!text.isEmpty() && !isClearButtonEnabled()) setClearButtonEnabled(true);
  });
  // Reached by a click or Ctrl+F: the lists keep the focus the window opens with.
  setFocusPolicy(Qt::ClickFocus);
  connect(this, &QLineEdit::textChanged, this, &LibraryFilter::Apply);
}

void LibraryFilter::AddList(LibraryListView* list, NameOf name) {
  lists_.push_back({list, std::move(name)});
  const std::size_t i = lists_.size() - 1;
  QAbstractItemModel* model = list->model();
  // Rows that come or change are checked; hidden rows move with their neighbours.
  connect(model, &QAbstractItemModel::rowsInserted, this,
          [this, i](const QModelIndex&, int first, int last) { ApplyTo(i, first, last); });
  connect(model, &QAbstractItemModel::dataChanged, this,
          [this, i](const QModelIndex& from, const QModelIndex& to) { ApplyTo(i, from.row(), to.row()); });
  connect(model, &QAbstractItemModel::modelReset, this, [this, i] { ApplyTo(i); });
  ApplyTo(i);
}

void LibraryFilter::Apply() {
  for (std::size_t i = 0; i < lists_.size(); ++i) ApplyTo(i);
}

void LibraryFilter::ApplyTo(std::size_t i, int first, int last) {
  Entry& e = lists_[i];
  const QString wanted = text();
  // Without a text nothing is hidden: a large list loads without a look at its rows.
  if (wanted.isEmpty() && !e.anyHidden) return;
  const int rows = e.list->model()->rowCount();
  last = last < 0 ? rows - 1 : std::min(last, rows - 1);
  for (int r = std::max(first, 0); r <= last; ++r)
    e.list->setRowHidden(r, !NameMatches(e.name(r), wanted));
  if (wanted.isEmpty() && first <= 0 && last == rows - 1) e.anyHidden = false;
  if (!wanted.isEmpty()) e.anyHidden = true;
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
