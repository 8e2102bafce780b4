#include "window/LibraryFilter.h"

#include <QKeyEvent>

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
  lists_.push_back(list);
  // Without a text every row is shown without a look at it: a large list loads quickly.
  list->SetRowFilter([wanted = wanted_, name = std::move(name)](int row) {
    return wanted->isEmpty() || NameMatches(name(row), *wanted);
  });
}

void LibraryFilter::Apply() {
  *wanted_ = text();
  for (LibraryListView* list : lists_) list->Refilter();
}

std::vector<int> LibraryFilter::ShownRows(const LibraryListView* list) const { return list->ShownListRows(); }

void LibraryFilter::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && !text().isEmpty()) {
    clear();
    return;
  }
  QLineEdit::keyPressEvent(event);
}
