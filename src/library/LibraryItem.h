#pragma once
// A row of one of the library's lists: the text it shows. The list it belongs to
// (if any) is told when the text changes so that its views redraw the row.
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "data/SysExCatalogue.h"

class ItemList;
class QWidget;

using RecordBytes = std::vector<std::uint8_t>;

class LibraryItem {
 public:
  LibraryItem() = default;
  LibraryItem(const LibraryItem&) = delete;
  LibraryItem& operator=(const LibraryItem&) = delete;
  virtual ~LibraryItem() = default;

  const QString& Text() const { return text_; }
  ItemList* List() const { return list_; }

  // Tells the library that this item's records changed, so that it counts as changed
  // since it was last loaded or saved. Every editor calls it from its store path,
  // after it wrote into the record.
  void MarkModified();

  // What undo needs of an item. Its records by kind (nullptr for a kind it does not
  // hold), and all that makes the item: its text, kind marks and records.
  virtual std::uint8_t* RecordOf(qs::RecordKind kind) = 0;
  struct State {
    QString text;
    int what = 0;
    std::array<std::optional<RecordBytes>, 4> records;  // by RecordKind
  };
  virtual State Capture();
  // Puts a captured state back: records that come or go close their editors, the
  // others keep theirs, which show the restored bytes.
  virtual void Restore(const State& state) = 0;
  // Closes the item's editors (the item leaves its list but may come back).
  virtual void CloseEditors() = 0;
  // The open editors show the records again, after undo wrote into them, and tell
  // the instrument what changed when they edit live.
  virtual void RecordsReplaced() = 0;
  // Takes the records as they are now as the base of the next edit's undo step;
  // called when an editor opens and after undo changed them.
  void TakeSnapshot();
  const std::optional<RecordBytes>& Snapshot(qs::RecordKind kind) const {
    return snapshots_[std::size_t(kind)];
  }

 protected:
  // Sets the shown text and redraws the row ('refr').
  void SetDisplayedText(const QString& text);

 private:
  friend class ItemList;
  QString text_;
  ItemList* list_ = nullptr;
  std::array<std::optional<RecordBytes>, 4> snapshots_;
};

// A record of exactly size bytes: the given one (cut or zero-padded to size), or
// size zero bytes.
RecordBytes MakeRecord(std::optional<RecordBytes> given, std::size_t size);
// Shows an open editor or dialog in front of the others, restored when it was
// minimized (raising alone leaves a minimized window where it is).
void BringForward(QWidget* window);
// The name as the records store it: Latin-1, at most ten characters, others as '?'.
QByteArray RecordName(const QString& name);
