#pragma once
// Find: the field above the lists that narrows the three lists to the rows whose name
// holds its text (case ignored). Rows are only hidden: selections, counts and slot
// numbers still refer to the whole lists. The lists follow their models' changes.
#include <QLineEdit>
#include <QPersistentModelIndex>
#include <functional>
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
  // Rows first..last of the list (-1: to its end).
  void ApplyTo(std::size_t list, int first = 0, int last = -1);
  struct Entry {
    LibraryListView* list;
    NameOf name;
    bool anyHidden = false;
    QPersistentModelIndex hidden;  // a row hidden, if any (it follows the rows' moves)
  };
  // Shows every row of the list at once; false when the view kept a row hidden.
  static bool ShowAll(Entry& e);
  std::vector<Entry> lists_;
};
