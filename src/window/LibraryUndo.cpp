/*
 * Turns changes to the library into commands on one QUndoStack. A list operation is carried out by
 * the redo that push runs at once, while a record or item edit arrives already made, so its first
 * redo does nothing. Commands that write to the model raise a shared counter while they do, and
 * RecordEdited and ChangeItem read it so that such a write adds no step of its own. Items out of
 * their list are held by the command that took them, until it puts them back.
 */
#include "window/LibraryUndo.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QUndoStack>
#include <algorithm>
#include <cstring>

#include "data/edit/FieldDiff.h"
#include "library/ItemList.h"
#include "library/Library.h"

namespace {

// A depth rather than a flag, so that a replay inside another does not end the state early.
int replaying = 0;

// Marks a command's undo or redo, during which views refresh from the records.
struct Replay {
  Replay() { ++replaying; }
  ~Replay() { --replaying; }
};

// Counts mouse presses in the whole application, so that the edits of one knob drag
// make one step however long the drag lasts.
class PressCounter : public QObject {
 public:
  // Made at the first call and owned by the application object, whose event filters see events
  // before their receivers do.
  static PressCounter& Get() {
    static PressCounter* counter = [] {
      auto* c = new PressCounter;
      if (QCoreApplication* app = QCoreApplication::instance()) {
        c->setParent(app);
        app->installEventFilter(c);
      }
      return c;
    }();
    return *counter;
  }
  // The press under way, or 0 when no button is down.
  quint64 Current() const { return down_ ? serial_ : 0; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonPress) {
      // The filter sees one press several times, as Qt passes it from the window to the widgets,
      // and further buttons may follow. Only a press with no button down raises the serial; the
      // first is 1, which leaves 0 for none.
      if (!down_) ++serial_;
      down_ = true;
    } else if (event->type() == QEvent::MouseButtonRelease) {
      down_ = false;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  quint64 serial_ = 0;
  bool down_ = false;
};

// Edits closer than this to the one before, on the same fields, are one step.
constexpr qint64 kBurstMs = 1000;

qint64 NowMs() {
  // The clock starts at the first call, so only the difference of two values means anything.
  static QElapsedTimer clock = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();
  return clock.elapsed();
}

// The fields that differ, one path a line ("Sound 1 / Filter / Cutoff"), and the
// step's name: the field and its new value ("Filter Cutoff 64") when one changed.
struct Difference {
  QString key;
  QString name;
};

Difference Describe(qs::RecordKind kind, const RecordBytes& before, const RecordBytes& after,
                    const qs::FieldChanges* changes) {
  qs::FieldChanges found;
  // Both images must be whole records of this kind when the fields have to be compared here.
  if (!changes) {
    found = qs::DiffFields(kind, before.data(), after.data());
    changes = &found;
  }
  return {QString::fromStdString(qs::EditKey(*changes)),
          QString::fromStdString(qs::EditName(kind, *changes, after.data()))};
}

void WriteRecord(LibraryItem* item, qs::RecordKind kind, const RecordBytes& bytes) {
  std::uint8_t* r = item->RecordOf(kind);
  // The size is checked before the copy, which would otherwise run past the record or leave part
  // of it old. An item without this record now is left alone.
  if (!r || bytes.size() != qs::RecordSize(kind)) return;
  Replay replay;
  std::memcpy(r, bytes.data(), bytes.size());
  item->TakeSnapshot();
  item->RecordsReplaced();
  if (item->List()) item->List()->ItemModified(item);
}

class RecordEditCommand : public QUndoCommand {
 public:
  RecordEditCommand(LibraryItem* item, qs::RecordKind kind, RecordBytes before, RecordBytes after,
                    Difference d)
      : QUndoCommand(d.name), item_(item), kind_(kind), before_(std::move(before)),
        after_(std::move(after)), key_(d.key), press_(PressCounter::Get().Current()),
        time_(NowMs()) {}
  // QUndoStack offers a new command to mergeWith only when the ids are equal, which is what makes
  // the cast there valid. Another command class that merges needs an id of its own.
  int id() const override { return 1; }
  bool mergeWith(const QUndoCommand* other) override {
    const auto* o = static_cast<const RecordEditCommand*>(other);
    if (replayed_ || o->item_ != item_ || o->kind_ != kind_ || o->key_ != key_) return false;
    // Two edits made with no button down both carry 0, which must not count as the same press.
    const bool samePress = press_ != 0 && o->press_ == press_;
    if (!samePress && o->time_ - time_ > kBurstMs) return false;
    after_ = o->after_;
    // The limit runs from the latest edit, not the first: edits at 0, 800 and 1600 ms are one
    // step, and one at 2700 ms, 1100 after the last, starts another.
    time_ = o->time_;
    setText(o->text());  // the value the burst ended at
    // A burst that ends where it began, as 64 to 70 and back to 64, changes nothing, and the stack
    // drops the step.
    setObsolete(after_ == before_);
    return true;
  }
  // A step once undone takes no further edits: a new edit is a step of its own.
  void undo() override {
    replayed_ = true;
    WriteRecord(item_, kind_, before_);
  }
  void redo() override {
    if (first_) {
      first_ = false;  // the editor wrote it already
      return;
    }
    WriteRecord(item_, kind_, after_);
  }

 private:
  LibraryItem* item_;
  qs::RecordKind kind_;
  RecordBytes before_;
  RecordBytes after_;
  QString key_;
  quint64 press_;
  qint64 time_;
  bool first_ = true;
  bool replayed_ = false;
};

// Keeps the item's whole state on both sides of a change. It sets no id, so these steps do not
// merge.
class ItemStateCommand : public QUndoCommand {
 public:
  ItemStateCommand(LibraryItem* item, const QString& name, LibraryItem::State before,
                   LibraryItem::State after)
      : QUndoCommand(name), item_(item), before_(std::move(before)), after_(std::move(after)) {}
  void undo() override { Apply(before_); }
  void redo() override {
    // push calls redo at once, but ChangeItem has already made the change.
    if (first_) {
      first_ = false;
      return;
    }
    Apply(after_);
  }

 private:
  void Apply(const LibraryItem::State& s) {
    Replay replay;
    item_->Restore(s);
    item_->TakeSnapshot();
    if (item_->List()) item_->List()->ItemModified(item_);
  }
  LibraryItem* item_;
  LibraryItem::State before_;
  LibraryItem::State after_;
  bool first_ = true;
};

// Items put into a list from a row on (appended: from its end).
class InsertCommand : public QUndoCommand {
 public:
  // The items wait in held until redo puts them into the list. A merge name set on the list both
  // names the step and lets it merge; it is read here, so clearing it later does not matter.
  InsertCommand(ItemList* list, int row, std::vector<std::unique_ptr<LibraryItem>> items)
      : QUndoCommand(list->merge_name.isEmpty()
                         ? "Add " + CountedItems(int(items.size()), list->Singular(), list->Plural())
                         : list->merge_name),
        merge_(!list->merge_name.isEmpty()) {
    Part& p = parts_.emplace_back();
    p.list = list;
    p.first = row;
    p.held = std::move(items);
  }
  int id() const override { return 2; }
  bool mergeWith(const QUndoCommand* other) override {
    auto* o = const_cast<InsertCommand*>(static_cast<const InsertCommand*>(other));
    if (!merge_ || !o->merge_ || o->text() != text()) return false;
    // Parts may belong to different lists: a program added at row 5 and then a mix at row 2 become
    // one step with two parts.
    for (Part& p : o->parts_) {
      // The other command has run: its items are in their list.
      Part& mine = parts_.emplace_back();
      mine.list = p.list;
      mine.first = p.first;
      mine.count = p.count;
    }
    o->parts_.clear();
    return true;
  }
  void redo() override {
    Replay replay;
    for (Part& p : parts_) {
      // The move below empties held, so the count is kept for undo to know how many items to take
      // back.
      p.count = std::max(p.count, int(p.held.size()));
      p.list->InsertAt(p.first, std::move(p.held));
      p.held.clear();
    }
  }
  void undo() override {
    Replay replay;
    // The last part goes first, since its row was counted with the earlier parts in place.
    for (auto it = parts_.rbegin(); it != parts_.rend(); ++it) {
      Part& p = *it;
      std::vector<std::unique_ptr<LibraryItem>> taken(std::size_t(p.count));
      // From the last row down, so that the rows still to take keep their numbers: first 4 and
      // count 3 takes 6, 5, 4.
      for (int i = p.count - 1; i >= 0; --i) {
        taken[std::size_t(i)] = p.list->TakeAt(p.first + i);
        if (taken[std::size_t(i)]) taken[std::size_t(i)]->Withdraw();
      }
      p.held = std::move(taken);
    }
  }

 private:
  struct Part {
    ItemList* list = nullptr;
    int first = 0;
    std::vector<std::unique_ptr<LibraryItem>> held;  // while undone (or not yet done)
    int count = 0;
  };
  std::vector<Part> parts_;
  bool merge_;
};

class RemoveCommand : public QUndoCommand {
 public:
  RemoveCommand(ItemList* list, std::vector<int> rows, std::vector<int> standIns)
      : QUndoCommand("Remove " + CountedItems(int(rows.size()), list->Singular(), list->Plural())),
        list_(list), rows_(std::move(rows)), stand_ins_(std::move(standIns)) {}
  void redo() override {
    Replay replay;
    held_.clear();
    held_.resize(rows_.size());
    for (std::size_t i = rows_.size(); i-- > 0;) {
      held_[i] = list_->TakeAt(rows_[i], stand_ins_.empty() ? -1 : stand_ins_[i]);
      if (held_[i]) held_[i]->Withdraw();
    }
  }
  void undo() override {
    Replay replay;
    // Lowest first, the reverse of redo, so each item returns to the very row it had.
    for (std::size_t i = 0; i < rows_.size(); ++i) list_->InsertAt(rows_[i], std::move(held_[i]));
    held_.clear();
  }

 private:
  ItemList* list_;
  std::vector<int> rows_;  // lowest first
  std::vector<int> stand_ins_;  // empty, or one per row
  std::vector<std::unique_ptr<LibraryItem>> held_;
};

class ReorderCommand : public QUndoCommand {
 public:
  ReorderCommand(ItemList* list, std::vector<int> order, const QString& name)
      : QUndoCommand(name), list_(list), order_(std::move(order)), back_(order_.size()) {
    // The order must hold each row from 0 to size - 1 once. Order 2, 0, 1 gives back 1, 2, 0: the
    // item that went from row 2 to row 0 is fetched from row 0 again.
    for (std::size_t n = 0; n < order_.size(); ++n) back_[std::size_t(order_[n])] = int(n);
  }
  void redo() override {
    Replay replay;
    list_->ReorderNow(order_);
  }
  void undo() override {
    Replay replay;
    list_->ReorderNow(back_);
  }

 private:
  ItemList* list_;
  std::vector<int> order_;  // row n takes the item of row order_[n]
  std::vector<int> back_;   // the inverse
};

}  // namespace

LibraryUndo::LibraryUndo(Library& library) : library_(&library) { library.SetHistory(this); }

LibraryUndo::~LibraryUndo() {
  // The pointer is null when the library went first, and a history installed since by someone else
  // is left in place.
  if (library_ && library_->History() == this) library_->SetHistory(nullptr);
}

void LibraryUndo::Insert(ItemList& list, int row, std::vector<std::unique_ptr<LibraryItem>> items) {
  stack_.push(new InsertCommand(&list, row, std::move(items)));
}

void LibraryUndo::Remove(ItemList& list, std::vector<int> rows, std::vector<int> standIns) {
  stack_.push(new RemoveCommand(&list, std::move(rows), std::move(standIns)));
}

void LibraryUndo::Reorder(ItemList& list, std::vector<int> order, const QString& name) {
  stack_.push(new ReorderCommand(&list, std::move(order), name));
}

void LibraryUndo::RecordEdited(LibraryItem& item, qs::RecordKind kind, const RecordBytes& before,
                               const RecordBytes& after, const qs::FieldChanges* changes) {
  // A push during a replay would make a new step out of an undo and discard the steps that could
  // still be redone.
  if (replaying) return;
  stack_.push(new RecordEditCommand(&item, kind, before, after, Describe(kind, before, after, changes)));
}

QUndoStack* UndoStackOf(const Library& library) {
  auto* undo = dynamic_cast<LibraryUndo*>(library.History());
  return undo ? &undo->Stack() : nullptr;
}

QUndoStack* UndoStackOf(const LibraryItem& item) {
  auto* undo = item.List() ? dynamic_cast<LibraryUndo*>(item.List()->History()) : nullptr;
  return undo ? &undo->Stack() : nullptr;
}

bool UndoReplaying() { return replaying > 0; }

void ChangeItem(LibraryItem* item, const QString& name, const std::function<void()>& change) {
  QUndoStack* stack = item ? UndoStackOf(*item) : nullptr;
  // Without a stack, or inside a replay, the change still runs but leaves no step; without an item
  // it does not run.
  if (!stack || replaying) {
    if (item) change();
    return;
  }
  LibraryItem::State before = item->Capture();
  change();
  item->TakeSnapshot();
  stack->push(new ItemStateCommand(item, name, std::move(before), item->Capture()));
}

QString CountedItems(int count, const char* singular, const char* plural) {
  return count == 1 ? QString(singular) : QString("%1 %2").arg(count).arg(plural);
}

MergedAppends::MergedAppends(std::initializer_list<ItemList*> lists, const QString& name)
    : lists_(lists) {
  for (ItemList* l : lists_) l->merge_name = name;
}

MergedAppends::~MergedAppends() {
  // The name is cleared, not put back, so two of these must not overlap on the same list.
  for (ItemList* l : lists_) l->merge_name.clear();
}
