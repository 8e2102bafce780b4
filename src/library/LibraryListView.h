#pragma once
// The three list views of the main window. Each shows one list of the library with
// multiple selection; the secondary button opens the list's context menu ("EditMenu")
// without touching the selection.
#include <QListView>
#include <vector>

class QMenu;

class LibraryListView : public QListView {
  Q_OBJECT
 public:
  explicit LibraryListView(QWidget* parent = nullptr);

  QMenu* ContextMenu() const { return menu_; }
  // Positions of the selected rows, lowest first.
  std::vector<int> SelectedRows() const;
  int CountSelectedItem() const;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  QMenu* menu_;
};

class MyListProgram : public LibraryListView {
  Q_OBJECT
 public:
  using LibraryListView::LibraryListView;
};

class MyListMix : public LibraryListView {
  Q_OBJECT
 public:
  using LibraryListView::LibraryListView;
};

class MyListGlobal : public LibraryListView {
  Q_OBJECT
 public:
  using LibraryListView::LibraryListView;
};
