/*
 * Collects the selected rows for callers and opens the list's menu from the mouse or the keyboard.
 * A right press runs the menu at once and does not reach QListView, which could otherwise change
 * the selection; the context menu event is then left to the menu key.
 */
#include "library/LibraryListView.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <algorithm>

LibraryListView::LibraryListView(QWidget* parent) : QListView(parent), menu_(new QMenu(this)) {
  menu_->setObjectName("EditMenu");
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setUniformItemSizes(true);
}

std::vector<int> LibraryListView::SelectedRows() const {
  std::vector<int> rows;
  // A view without a model has no selection model yet; the result is then empty.
  if (!selectionModel()) return rows;
  for (const QModelIndex& i : selectionModel()->selectedIndexes()) rows.push_back(i.row());
  std::sort(rows.begin(), rows.end());
  // The selected indexes come in no fixed order; sorting first puts equal rows side by side for
  // unique, so 4, 1, 4 gives 1, 4.
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  return rows;
}

int LibraryListView::CountSelectedItem() const { return int(SelectedRows().size()); }

void LibraryListView::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    event->accept();
    menu_->exec(event->globalPosition().toPoint());
    return;
  }
  QListView::mousePressEvent(event);
}

void LibraryListView::contextMenuEvent(QContextMenuEvent* event) {
  // The mouse opens the menu on press; this is the keyboard's menu key.
  if (event->reason() != QContextMenuEvent::Keyboard) return;
  event->accept();
  menu_->exec(event->globalPos());
}
