/*
 * Shows a library list with hidden rows left out, slot numbers drawn before the names, and
 * programs moved by dragging. Two kinds of row number are in play: list rows, which count the
 * whole list, and shown rows, which count what the filter lets through. RowOf and IndexOf convert
 * between them, and selections, hints, signals and moves speak in list rows. The selection is kept
 * for the whole list, and Restore brings the view's own selection back in line after a change of
 * rows or filter.
 */
#include "window/LibraryListView.h"

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QMenu>
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <algorithm>

#include "window/ShownRows.h"

namespace {

// Draws a row as its list shows it: the slot number, then the whole text.
class SlotDelegate : public QStyledItemDelegate {
 public:
  explicit SlotDelegate(LibraryListView* list) : QStyledItemDelegate(list), list_(list) {}

 protected:
  // The index counts shown rows, so it is turned into a list row first: a row keeps its slot
  // number while others are hidden.
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    option->text = list_->ShownText(list_->RowOf(index));
  }

 private:
  LibraryListView* list_;
};

}  // namespace

LibraryListView::LibraryListView(QWidget* parent) : QListView(parent), menu_(new QMenu(this)) {
  menu_->setObjectName("EditMenu");
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setTextElideMode(Qt::ElideNone);
  setUniformItemSizes(true);
  setItemDelegate(new SlotDelegate(this));
}

// The view gets a ShownRows around the list, never the list itself. The old objects are deleted
// last, once the view has let go of them, and the selection before the rows it was built on. A row
// filter belongs to the old ShownRows, so it has to be set again after this.
void LibraryListView::setModel(QAbstractItemModel* list) {
  ShownRows* old = shown_;
  ShownSelection* oldSelection = selection_;
  shown_ = list ? new ShownRows(list, this) : nullptr;
  selection_ = shown_ ? new ShownSelection(shown_, this) : nullptr;
  QListView::setModel(shown_);
  // The view makes a selection model of its own with a model; this one takes its place.
  QItemSelectionModel* made = selectionModel();
  if (selection_) setSelectionModel(selection_);
  // The view does not delete a selection model that is replaced. With a null list there is no
  // replacement, and the view keeps the one it made.
  if (selection_ && made != selection_) delete made;
  delete oldSelection;
  delete old;
}

QAbstractItemModel* LibraryListView::ListModel() const { return shown_ ? shown_->sourceModel() : nullptr; }

QItemSelectionModel* LibraryListView::ListSelection() const { return selection_ ? selection_->Whole() : nullptr; }

// A list row, which the filter may be hiding; -1 when there is no current row.
int LibraryListView::CurrentRow() const {
  const QModelIndex current = selection_ ? selection_->Whole()->currentIndex() : QModelIndex();
  return current.isValid() ? current.row() : -1;
}

// Changes the whole list's selection, then has the shown one follow. Selecting through the view
// would reach shown rows only.
void LibraryListView::SelectInList(const QItemSelection& rows, QItemSelectionModel::SelectionFlags command) {
  if (!selection_) return;
  selection_->Whole()->select(rows, command);
  selection_->Restore();
}

void LibraryListView::SetCurrentRow(int row, QItemSelectionModel::SelectionFlags command) {
  if (!selection_) return;
  selection_->Whole()->setCurrentIndex(ListModel()->index(row, 0), command);
  selection_->Restore();
}

void LibraryListView::ScrollToRow(int row) {
  const QModelIndex shown = IndexOf(row);
  if (shown.isValid()) scrollTo(shown);
}

// Invalid for a row the filter hides, which is why ScrollToRow does nothing for such a row.
QModelIndex LibraryListView::IndexOf(int row) const {
  return shown_ ? shown_->mapFromSource(ListModel()->index(row, 0)) : QModelIndex();
}

int LibraryListView::RowOf(const QModelIndex& shown) const {
  return shown_ && shown.isValid() ? shown_->mapToSource(shown).row() : -1;
}

// Needs a model: a filter given before setModel is dropped.
void LibraryListView::SetRowFilter(std::function<bool(int row)> shown) {
  if (!shown_) return;
  shown_->SetAccepts(std::move(shown));
  selection_->Restore();
}

void LibraryListView::Refilter() {
  if (!shown_) return;
  shown_->Refilter();
  selection_->Restore();
}

// If the filter leaves rows 0, 3 and 5, the shown rows 0, 1 and 2 give {0, 3, 5}.
std::vector<int> LibraryListView::ShownListRows() const {
  std::vector<int> rows;
  if (!shown_) return rows;
  const int n = shown_->rowCount();
  rows.reserve(std::size_t(n));
  for (int r = 0; r < n; ++r) rows.push_back(RowOf(shown_->index(r, 0)));
  return rows;
}

// A count of 0 draws no numbers. The numbers are part of the drawn text, not of the model, so the
// view must be repainted here.
void LibraryListView::SetSlotCount(int count) {
  slot_count_ = count;
  viewport()->update();
}

QString LibraryListView::ShownText(int row) const {
  const QString text = ListModel() ? ListModel()->index(row, 0).data().toString() : QString();
  if (slot_count_ <= 0) return text;
  // Figure spaces keep the numbers right-aligned in every font with even digits.
  const int width = int(QString::number(slot_count_ - 1).size());
  const QString slot = row < slot_count_ ? QString("%1").arg(row, width, 10, QChar(0x2007))
                                         : QString(width, QChar(0x2013));
  return slot + "  " + text;
}

QString LibraryListView::RowHint(int row) const {
  // Slots count from 0: with 128 slots row 127 is the last inside and row 128 the first beyond.
  if (slot_count_ > 0 && row >= slot_count_)
    return QString("Beyond the %1 slots of the QS: not saved in a standard bank file or sent.")
        .arg(slot_count_);
  if (slot_count_ > 0) return QString("Slot %1 when the library is saved or sent whole").arg(row);
  return {};
}

// RowOf gives -1 for the empty space below the rows, which ends here as an empty text and hides
// the tip.
QString LibraryListView::ToolTipText(int row) const {
  if (!ListModel() || row < 0 || row >= ListModel()->rowCount()) return {};
  const QString text = ListModel()->index(row, 0).data().toString();
  const QString hint = RowHint(row);
  return hint.isEmpty() ? text : text + "\n" + hint;
}

bool LibraryListView::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    const QString tip = ToolTipText(RowOf(indexAt(help->pos())));
    if (tip.isEmpty())
      QToolTip::hideText();
    else
      QToolTip::showText(help->globalPos(), tip, viewport());
    return true;
  }
  return QListView::viewportEvent(event);
}

// Only a left double click on a row opens it; the signal carries the list row.
void LibraryListView::mouseDoubleClickEvent(QMouseEvent* event) {
  const QModelIndex index = indexAt(event->position().toPoint());
  if (event->button() != Qt::LeftButton || !index.isValid())
    return QListView::mouseDoubleClickEvent(event);
  event->accept();
  emit openRequested(RowOf(index));
}

QString MyListProgram::RowHint(int row) const {
  QString hint = LibraryListView::RowHint(row);
  if (!hint.isEmpty()) hint += "\n";
  return hint + "P: holds a program (sounds)   E: holds an effect   /: not held";
}

// Includes selected rows that the filter hides. Sorted lowest first and without duplicates, so
// callers can count them or work through them in order.
std::vector<int> LibraryListView::SelectedRows() const {
  std::vector<int> rows;
  if (!selection_) return rows;
  for (const QModelIndex& i : selection_->Whole()->selectedIndexes()) rows.push_back(i.row());
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  return rows;
}

int LibraryListView::CountSelectedItem() const { return int(SelectedRows().size()); }

void LibraryListView::mousePressEvent(QMouseEvent* event) {
  // Handled here without the base class, which would apply its own selection rules to the press. A
  // click on empty space leaves the selection as it is.
  if (event->button() == Qt::RightButton) {
    event->accept();
    // The menu's commands act on the selection: an item clicked outside it becomes the
    // selection first, so that what the menu does is done to what was clicked.
    // An item clicked inside it becomes the current one, which a command on one item
    // (Audition) takes.
    const QModelIndex clicked = indexAt(event->position().toPoint());
    if (clicked.isValid() && selectionModel())
      selectionModel()->setCurrentIndex(clicked, selectionModel()->isSelected(clicked)
                                                     ? QItemSelectionModel::NoUpdate
                                                     : QItemSelectionModel::ClearAndSelect);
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

QString MyListMix::RowHint(int row) const {
  QString hint = LibraryListView::RowHint(row);
  if (!hint_) return hint;
  const QString channels = hint_(row);
  return hint.isEmpty() ? channels : hint + "\n" + channels;
}

// Gives the list row to insert before. The upper half of row 4 gives 4, the lower half 5, even if
// the next row shown is 9: the drop lands right behind the row pointed at. Below the last row it
// is the end of the whole list.
int MyListProgram::DropAt(QPoint pos) const {
  const QModelIndex at = indexAt(pos);
  if (!at.isValid()) return pos.y() < 0 ? 0 : ListModel()->rowCount();
  const QRect r = visualRect(at);
  return pos.y() < r.center().y() ? RowOf(at) : RowOf(at) + 1;
}

// A press only arms a drag; moving far enough starts it. Ctrl and Shift presses are left to the
// base class, which extends the selection with them.
void MyListProgram::mousePressEvent(QMouseEvent* event) {
  const QModelIndex at = indexAt(event->position().toPoint());
  dragging_ = false;
  pressed_ = -1;
  if (move_ && event->button() == Qt::LeftButton && event->modifiers() == Qt::NoModifier && at.isValid()) {
    press_ = event->position().toPoint();
    // A shown row, not a list row: the release turns it back into an index of the view's model.
    pressed_ = at.row();
    // A press on a row of a selection of several keeps it, for a drag to move whole.
    if (selectionModel()->isSelected(at) && selectionModel()->selectedIndexes().size() > 1) {
      event->accept();
      return;
    }
  }
  LibraryListView::mousePressEvent(event);
}

void MyListProgram::mouseMoveEvent(QMouseEvent* event) {
  if (pressed_ < 0 || !(event->buttons() & Qt::LeftButton)) return LibraryListView::mouseMoveEvent(event);
  const QPoint pos = event->position().toPoint();
  // Until the pointer has moved the system's drag distance, the press still counts as a click.
  if (!dragging_ && (pos - press_).manhattanLength() < QApplication::startDragDistance()) return;
  dragging_ = true;
  drop_ = DropAt(pos);
  viewport()->update();
  event->accept();
}

void MyListProgram::mouseReleaseEvent(QMouseEvent* event) {
  // The drag state is copied and cleared before anything else, so that the repaint drops the line
  // and the move callback finds no drag under way.
  const int pressed = pressed_;
  const bool dragged = dragging_;
  pressed_ = -1;
  dragging_ = false;
  viewport()->update();
  if (dragged) {
    event->accept();
    // The whole selection moves, hidden rows included; without one, the pressed row moves alone.
    std::vector<int> rows = SelectedRows();
    if (rows.empty()) rows.push_back(RowOf(model()->index(pressed, 0)));
    if (move_) move_(rows, drop_);
    return;
  }
  // A click on a selected row, not dragged, selects that row alone, as a click does.
  if (pressed >= 0 && selectionModel()->selectedIndexes().size() > 1 &&
      selectionModel()->isSelected(model()->index(pressed, 0)) && event->button() == Qt::LeftButton) {
    selectionModel()->setCurrentIndex(model()->index(pressed, 0), QItemSelectionModel::ClearAndSelect);
    event->accept();
    return;
  }
  LibraryListView::mouseReleaseEvent(event);
}

void MyListProgram::paintEvent(QPaintEvent* event) {
  // The rows are painted first so that the drop line lies over them.
  LibraryListView::paintEvent(event);
  if (!dragging_ || drop_ < 0) return;
  // The line goes above the row it is before, or below the row shown before it.
  int y = 0;
  // With rows 2, 4 and 9 shown and a drop before row 5, row 5 has no index, so the line goes under
  // row 4.
  if (const QModelIndex before = IndexOf(drop_); before.isValid())
    y = visualRect(before).top();
  else if (const QModelIndex after = IndexOf(drop_ - 1); after.isValid())
    y = visualRect(after).bottom() + 1;
  QPainter p(viewport());
  p.setPen(QPen(palette().color(QPalette::Highlight), 2));
  p.drawLine(0, y, viewport()->width(), y);
}
