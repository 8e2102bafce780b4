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
  lists_.push_back({list, std::move(name), false, {}});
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
  const bool whole = first <= 0 && last == rows - 1;
  if (wanted.isEmpty() && whole && ShowAll(e)) {
    e.anyHidden = false;
    return;
  }
  for (int r = std::max(first, 0); r <= last; ++r) {
    const bool hide = !NameMatches(e.name(r), wanted);
    e.list->setRowHidden(r, hide);
    if (hide && !e.hidden.isValid()) e.hidden = e.list->model()->index(r, 0);
  }
  if (wanted.isEmpty() && whole) e.anyHidden = false;
  if (!wanted.isEmpty()) e.anyHidden = true;
}

// A list view forgets its hidden rows when its root is set (the same root: selection,
// current row and scrolling stay), at once instead of row by row; a view that would
// not is shown row by row.
bool LibraryFilter::ShowAll(Entry& e) {
  e.list->setRootIndex(e.list->rootIndex());
  const bool shown = !e.hidden.isValid() || !e.list->isRowHidden(e.hidden.row());
  if (shown) e.hidden = QPersistentModelIndex();
  return shown;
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
