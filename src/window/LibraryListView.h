#pragma once
// The three list views of the main window. Each shows one list of the library with
// multiple selection; the secondary button opens the list's context menu ("EditMenu"),
// first selecting the item under it when that item is not selected. Program and mix
// rows show their slot (the place they are saved and sent to) before the name; names
// are shown whole, the list scrolling sideways when one is wider than the list.
// A view shows its list through a filter (Find): rows, selections and the current row
// it takes and gives are the list's, shown or not; model() is the rows shown.
#include <QItemSelectionModel>
#include <QListView>
#include <functional>
#include <vector>

class QMenu;
class ShownRows;
class ShownSelection;

class LibraryListView : public QListView {
  Q_OBJECT
 public:
  explicit LibraryListView(QWidget* parent = nullptr);

  QMenu* ContextMenu() const { return menu_; }
  // The list shown, through the view's filter.
  void setModel(QAbstractItemModel* list) override;
  QAbstractItemModel* ListModel() const;
  // The selection and current row in the list's rows.
  QItemSelectionModel* ListSelection() const;
  // Positions of the selected rows, lowest first (rows the filter hides included).
  std::vector<int> SelectedRows() const;
  int CountSelectedItem() const;
  // The current row of the list, or -1.
  int CurrentRow() const;
  // Selection commands in the list's rows (hidden rows take them too).
  void SelectInList(const QItemSelection& rows, QItemSelectionModel::SelectionFlags command);
  void SetCurrentRow(int row, QItemSelectionModel::SelectionFlags command);
  // Scrolls to the row when it is shown.
  void ScrollToRow(int row);
  // The view's index of a list row (invalid when the filter hides it), and back.
  QModelIndex IndexOf(int row) const;
  int RowOf(const QModelIndex& shown) const;

  // The filter: which rows of the list are shown (empty: all); Refilter asks it again
  // of every row, as after its text changed.
  void SetRowFilter(std::function<bool(int row)> shown);
  void Refilter();
  // Rows of the list shown, lowest first.
  std::vector<int> ShownListRows() const;

  // Rows below count show their slot number (0..count-1) before the text; rows
  // beyond have none and say why in their tooltip. 0: no slot numbers.
  void SetSlotCount(int count);
  int SlotCount() const { return slot_count_; }
  // The text a row shows: its slot (if any) and its whole text.
  QString ShownText(int row) const;
  QString ToolTipText(int row) const;

 signals:
  // Double-click on a row: the window opens the row's editor.
  void openRequested(int row);

 protected:
  // What the tooltip says beside the row's text (the program list explains its marks).
  virtual QString RowHint(int row) const;
  bool viewportEvent(QEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  QMenu* menu_;
  ShownRows* shown_ = nullptr;
  ShownSelection* selection_ = nullptr;
  int slot_count_ = 0;
};

// Program rows are reordered by dragging them within the list: a line shows where
// they go, and the move handler moves them there.
class MyListProgram : public LibraryListView {
  Q_OBJECT
 public:
  using LibraryListView::LibraryListView;
  using MoveHandler = std::function<void(const std::vector<int>& rows, int to)>;
  void SetMoveHandler(MoveHandler handler) { move_ = std::move(handler); }
  // Where a drag now would put its rows (before that row), or -1 when none is under way.
  int DropRow() const { return dragging_ ? drop_ : -1; }

 protected:
  QString RowHint(int row) const override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  int DropAt(QPoint pos) const;
  MoveHandler move_;
  QPoint press_;
  int pressed_ = -1;  // the selected row pressed, which a drag may move with the others
  bool dragging_ = false;
  int drop_ = -1;
};

// A mix row's tooltip lists what its channels play.
class MyListMix : public LibraryListView {
  Q_OBJECT
 public:
  using LibraryListView::LibraryListView;
  void SetChannelsHint(std::function<QString(int row)> hint) { hint_ = std::move(hint); }

 protected:
  QString RowHint(int row) const override;

 private:
  std::function<QString(int row)> hint_;
};

class MyListGlobal : public LibraryListView {
  Q_OBJECT
 public:
  using LibraryListView::LibraryListView;
};
