#pragma once
// The editors open on the library's items, by item and kind of record: a program's
// four windows (one per sound), an effect's, a mix's or a global set's window. The
// registry opens them (or brings them forward), places them in the cascade, keeps how
// many of each kind may be open at once, retitles them, shows records that undo wrote
// and closes them when their record or their item goes (the items tell it as their
// watcher). Editors never find each other but through it.
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <array>
#include <vector>

#include "library/LibraryItem.h"

class EffectWindow;
class GlobalWindow;
class MixWindow;
class MyGlobalItem;
class MyMixItem;
class MyProgramItem;
class ProgramWindow;
class SynthLine;

class EditorRegistry : public QObject, private ItemWatcher {
 public:
  explicit EditorRegistry(QObject* parent = nullptr);
  ~EditorRegistry() override;

  // Opens the editor of that kind of record (or brings it forward). False when the
  // item has no such record or the limit of that kind is reached.
  bool Open(LibraryItem* item, qs::RecordKind kind);
  bool EditProgram(MyProgramItem* item);
  bool EditEffect(MyProgramItem* item);
  bool Edit(MyMixItem* item);
  bool Edit(MyGlobalItem* item);

  bool IsOpen(const LibraryItem* item, qs::RecordKind kind) const;
  // Open editors of that kind; a program's four windows count as one.
  int OpenCount(qs::RecordKind kind) const;
  // How many of that kind may be open at once.
  static int Limit(qs::RecordKind kind);
  bool Full(qs::RecordKind kind) const { return OpenCount(kind) >= Limit(kind); }

  // The open windows (nullptr when closed); a program's by sound.
  std::array<ProgramWindow*, 4> ProgramWindows(const MyProgramItem* item) const;
  EffectWindow* EffectEditor(const MyProgramItem* item) const;
  MixWindow* EditorOf(const MyMixItem* item) const;
  GlobalWindow* EditorOf(const MyGlobalItem* item) const;

  // The line the editors it opens send through (nullptr: nowhere): the main window's.
  void SetLine(SynthLine* line) { line_ = line; }
  SynthLine* Line() const { return line_; }

  // Closes the editors of that kind (all of them), without their close notification.
  void Close(LibraryItem* item, qs::RecordKind kind);
  void CloseAll(LibraryItem* item);
  // What a window's closing tells (it is installed to see the close events): the
  // window is forgotten, and the other windows of a program's set close with it. A
  // window it does not know is ignored.
  void EditorClosed(QWidget* window);

  // A refresh setting shared by a program's four windows: the period (µs, 0 never)
  // drives the first window's pulse, the index is marked in every window's menu.
  void ChangeRefreshRate(const MyProgramItem* item, long microseconds, int index);
  // Compare on or off in a program's four windows, each for its own sound.
  void Compare(const MyProgramItem* item, bool on);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Entry {
    LibraryItem* item;
    qs::RecordKind kind;
    std::vector<QPointer<QWidget>> windows;  // a program's by sound
    bool Live() const;
  };
  void ItemChanged(LibraryItem& item, Change change, qs::RecordKind kind) override;
  const Entry* Find(const LibraryItem* item, qs::RecordKind kind) const;
  QWidget* Window(const LibraryItem* item, qs::RecordKind kind, std::size_t n = 0) const;
  void Track(LibraryItem* item, qs::RecordKind kind, std::vector<QWidget*> windows);
  void Forget(std::size_t entry);
  void Retitle(const Entry& entry) const;
  void ShowRecords(const Entry& entry) const;
  void Prune() const;
  mutable std::vector<Entry> entries_;
  SynthLine* line_ = nullptr;
};

// The registry of the application's editors.
EditorRegistry& Editors();
