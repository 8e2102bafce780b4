#pragma once
// A row of one of the library's lists: the text it shows. The list it belongs to
// (if any) is told when the text changes so that its views redraw the row.
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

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

 protected:
  // Sets the shown text and redraws the row ('refr').
  void SetDisplayedText(const QString& text);

 private:
  friend class ItemList;
  QString text_;
  ItemList* list_ = nullptr;
};

// A record of exactly size bytes: the given one (cut or zero-padded to size), or
// size zero bytes.
RecordBytes MakeRecord(std::optional<RecordBytes> given, std::size_t size);
// Shows an open editor or dialog in front of the others, restored when it was
// minimized (raising alone leaves a minimized window where it is).
void BringForward(QWidget* window);
// The name as the records store it: Latin-1, at most ten characters, others as '?'.
QByteArray RecordName(const QString& name);
