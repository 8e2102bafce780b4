#pragma once
// A row of one of the library's lists: the text it shows and its records. The list it
// belongs to (if any) is told when the text changes so that its views redraw the row;
// its watcher (the editors open on it, if any) is told of every change they show.
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "data/SysExCatalogue.h"

class ItemList;
class LibraryItem;
namespace qs {
class EditSession;
}

using RecordBytes = std::vector<std::uint8_t>;

// Whoever shows an item beside its list: the editor registry of the windows.
class ItemWatcher {
 public:
  enum class Change {
    Text,        // the shown text changed
    Records,     // undo wrote into the records: show them again
    RecordGone,  // the record of that kind was dropped or is being replaced
    Leaving,     // the item left its list or is being deleted
  };
  virtual void ItemChanged(LibraryItem& item, Change change, qs::RecordKind kind) = 0;

 protected:
  ~ItemWatcher() = default;
};

class LibraryItem {
 public:
  LibraryItem() = default;
  LibraryItem(const LibraryItem&) = delete;
  LibraryItem& operator=(const LibraryItem&) = delete;
  virtual ~LibraryItem() = default;

  const QString& Text() const { return text_; }
  ItemList* List() const { return list_; }

  // The edit session of the record of that kind, made when the first editor asks and
  // shared by every editor open on it (nullptr for a kind the item does not hold).
  // Each edit it commits is an undo step named after the fields it changed, and
  // counts the item as changed since it was last loaded or saved.
  std::shared_ptr<qs::EditSession> EditSessionOf(qs::RecordKind kind);
  // Commits what was written into the records behind the sessions' backs.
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
  // The item leaves its list but may come back: its editors close.
  void Withdraw() { Tell(ItemWatcher::Change::Leaving); }
  // The open editors show the records again, after undo wrote into them, and tell
  // the instrument what changed when they edit live.
  void RecordsReplaced() { Tell(ItemWatcher::Change::Records); }

  void SetWatcher(ItemWatcher* watcher) { watcher_ = watcher; }
  ItemWatcher* Watcher() const { return watcher_; }
  // Takes the records as they are now as the base of the next edit's undo step;
  // called after undo or a command changed them.
  void TakeSnapshot();

 protected:
  // Sets the shown text and redraws the row ('refr').
  void SetDisplayedText(const QString& text);
  void Tell(ItemWatcher::Change change, qs::RecordKind kind = qs::RecordKind::Program) {
    if (watcher_) watcher_->ItemChanged(*this, change, kind);
  }

 private:
  friend class ItemList;
  QString text_;
  ItemList* list_ = nullptr;
  ItemWatcher* watcher_ = nullptr;
  std::array<std::weak_ptr<qs::EditSession>, 4> sessions_;
};

// A record of exactly size bytes: the given one (cut or zero-padded to size), or
// size zero bytes.
RecordBytes MakeRecord(std::optional<RecordBytes> given, std::size_t size);
// The name as the records store it: Latin-1, at most ten characters, others as '?'.
QByteArray RecordName(const QString& name);
