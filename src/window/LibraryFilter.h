#pragma once
// Find: the field above the lists that narrows the three lists to the rows whose name
// holds its text (case ignored). Rows are only hidden: selections, counts and slot
// numbers still refer to the whole lists. Rows that come or change are found or hidden
// as they come.
#include <QLineEdit>
#include <functional>
#include <memory>
#include <vector>

class LibraryListView;

class LibraryFilter : public QLineEdit {
  Q_OBJECT
 public:
  // name: the name a row of that list is found by (the program list's rows carry their
  // marks before it).
  using NameOf = std::function<QString(int row)>;
  explicit LibraryFilter(QWidget* parent = nullptr);

  void AddList(LibraryListView* list, NameOf name);
  // Rows of the list the filter shows, lowest first.
  std::vector<int> ShownRows(const LibraryListView* list) const;
  bool Active() const { return !text().isEmpty(); }

 protected:
  // Escape clears the field.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Apply();
  // The text the lists' filters look for (theirs to keep, as they may outlive the field).
  std::shared_ptr<QString> wanted_ = std::make_shared<QString>();
  std::vector<LibraryListView*> lists_;
};
