/*
 * Tracks the open editor windows with one entry per item and kind of record, and acts as the
 * item's watcher while it has an entry. Open looks for an existing entry, then checks the limit,
 * builds the windows on the item's record bytes and hands them to Track, which installs the event
 * filter and the watcher. Entries go through Forget when a window closes, when the item reports a
 * lost record or its leaving, or when Prune finds no window left. Lookups prune first, so indexes
 * and entry pointers hold only until the next change of entries_.
 */
#include "window/EditorRegistry.h"

#include <QEvent>
#include <algorithm>

#include "controls/DirectEdit.h"
#include "controls/EditorChrome.h"
#include "data/Constante.h"
#include "effect/EffectWindow.h"
#include "global/GlobalWindow.h"
#include "library/MyGlobalItem.h"
#include "library/MyMixItem.h"
#include "library/MyProgramItem.h"
#include "mix/MixWindow.h"
#include "program/ProgramWindow.h"
#include "window/DesignCommands.h"
#include "window/LibraryUndo.h"
#include "window/WindowCascade.h"

namespace {
constexpr std::size_t kSoundOffset = 10;
constexpr std::size_t kSoundSize = 85;

// Sounds count from 0 in the code and from 1 in the title: n = 0 gives "[1]".
QString ProgramTitle(const QString& name, std::size_t n) { return name + QString(" [%1]").arg(n + 1); }

// The casts are unchecked, so kind must be the one the window was opened for in Open.
DirectEdit* DirectOf(QWidget* w, qs::RecordKind kind) {
  switch (kind) {
    case qs::RecordKind::Program: return static_cast<ProgramWindow*>(w)->Direct();
    case qs::RecordKind::Effect: return static_cast<EffectWindow*>(w)->Direct();
    case qs::RecordKind::Mix: return static_cast<MixWindow*>(w)->Direct();
    case qs::RecordKind::Global: return static_cast<GlobalWindow*>(w)->Direct();
  }
  return nullptr;
}
}  // namespace

EditorRegistry::EditorRegistry(QObject* parent) : QObject(parent) {}

// Items that live longer than the registry would otherwise report to a watcher that is gone.
EditorRegistry::~EditorRegistry() {
  // The windows may outlive the application object; only the items are let go.
  for (Entry& e : entries_) e.item->SetWatcher(nullptr);
}

// One remaining window is enough: a program's set counts as open until all its windows are
// destroyed.
bool EditorRegistry::Entry::Live() const {
  return std::any_of(windows.begin(), windows.end(), [](const QPointer<QWidget>& w) { return !w.isNull(); });
}

void EditorRegistry::Prune() const {
  // Runs from the end because Forget erases the entry at i; the lower indexes still to be visited
  // keep their places.
  for (std::size_t i = entries_.size(); i-- > 0;)
    if (!entries_[i].Live()) const_cast<EditorRegistry*>(this)->Forget(i);
}

void EditorRegistry::Forget(std::size_t i) {
  // Copied out first, since the entry is destroyed by the erase below while the item is still
  // needed.
  LibraryItem* item = entries_[i].item;
  for (const QPointer<QWidget>& w : entries_[i].windows)
    if (w) w->removeEventFilter(this);
  entries_.erase(entries_.begin() + std::ptrdiff_t(i));
  const bool more = std::any_of(entries_.begin(), entries_.end(), [item](const Entry& e) { return e.item == item; });
  // The item is released only with its last entry: closing a program's windows while its effect
  // editor is open keeps the watcher. A different watcher is left in place.
  if (!more && item->Watcher() == this) item->SetWatcher(nullptr);
}

// The result points into entries_, so it must not be kept across anything that adds or removes
// entries.
const EditorRegistry::Entry* EditorRegistry::Find(const LibraryItem* item, qs::RecordKind kind) const {
  Prune();
  for (const Entry& e : entries_)
    if (e.item == item && e.kind == kind) return &e;
  return nullptr;
}

bool EditorRegistry::IsOpen(const LibraryItem* item, qs::RecordKind kind) const {
  return Find(item, kind) != nullptr;
}

int EditorRegistry::OpenCount(qs::RecordKind kind) const {
  Prune();
  return int(std::count_if(entries_.begin(), entries_.end(), [kind](const Entry& e) { return e.kind == kind; }));
}

int EditorRegistry::Limit(qs::RecordKind kind) {
  // Program sets take four windows each.
  return kind == qs::RecordKind::Program ? 3 : 6;
}

QWidget* EditorRegistry::Window(const LibraryItem* item, qs::RecordKind kind, std::size_t n) const {
  const Entry* e = Find(item, kind);
  return e && n < e->windows.size() ? e->windows[n].data() : nullptr;
}

std::array<ProgramWindow*, 4> EditorRegistry::ProgramWindows(const MyProgramItem* item) const {
  std::array<ProgramWindow*, 4> out{};
  for (std::size_t n = 0; n < out.size(); ++n)
    out[n] = static_cast<ProgramWindow*>(Window(item, qs::RecordKind::Program, n));
  return out;
}

EffectWindow* EditorRegistry::EffectEditor(const MyProgramItem* item) const {
  return static_cast<EffectWindow*>(Window(item, qs::RecordKind::Effect));
}

MixWindow* EditorRegistry::EditorOf(const MyMixItem* item) const {
  return static_cast<MixWindow*>(Window(item, qs::RecordKind::Mix));
}

GlobalWindow* EditorRegistry::EditorOf(const MyGlobalItem* item) const {
  return static_cast<GlobalWindow*>(Window(item, qs::RecordKind::Global));
}

bool EditorRegistry::EditProgram(MyProgramItem* item) { return Open(item, qs::RecordKind::Program); }
bool EditorRegistry::EditEffect(MyProgramItem* item) { return Open(item, qs::RecordKind::Effect); }
bool EditorRegistry::Edit(MyMixItem* item) { return Open(item, qs::RecordKind::Mix); }
bool EditorRegistry::Edit(MyGlobalItem* item) { return Open(item, qs::RecordKind::Global); }

bool EditorRegistry::Open(LibraryItem* item, qs::RecordKind kind) {
  if (!item || !item->RecordOf(kind)) return false;
  if (const Entry* e = Find(item, kind)) {
    // The last of a program's windows comes up first, so that the first ends on top.
    for (std::size_t n = e->windows.size(); n-- > 0;)
      if (e->windows[n]) BringForward(e->windows[n]);
    return true;
  }
  // Checked after the search for an open editor, so one that is already open can still be brought
  // forward at the limit.
  if (Full(kind)) return false;
  item->TakeSnapshot();
  // The windows work on this raw pointer into the item, which is why they are closed as soon as
  // the item reports the record gone.
  std::uint8_t* record = item->RecordOf(kind);
  std::vector<QWidget*> windows;
  switch (kind) {
    case qs::RecordKind::Program: {
      auto* program = static_cast<MyProgramItem*>(item);
      windows.resize(4);
      // Built from the last to the first so that the first sound's window ends on top, while
      // windows[n] stays indexed by sound. The sound's bytes start at 10 + 85 * n: 265 for n = 3,
      // 10 for n = 0.
      for (std::size_t n = 4; n-- > 0;) {
        auto* w = new ProgramWindow(program, record + kSoundOffset + kSoundSize * n, int(n),
                                    ProgramTitle(program->Name(), n), line_);
        windows[n] = w;
        AddCompareWithQS(*w);
        PlaceCascaded(w);
        w->show();
      }
      break;
    }
    case qs::RecordKind::Effect: {
      auto* program = static_cast<MyProgramItem*>(item);
      // Titled with the item's name: the effect of a bank-file join keeps its own
      // bytes, and a factory bank's effects carry no name.
      windows.push_back(new EffectWindow(program, record, QPoint(100, 100), program->Name(), line_));
      break;
    }
    case qs::RecordKind::Mix:
      windows.push_back(new MixWindow(static_cast<MyMixItem*>(item), record, line_));
      windows.back()->setWindowTitle(item->Text());
      break;
    case qs::RecordKind::Global:
      windows.push_back(new GlobalWindow(static_cast<MyGlobalItem*>(item), record, line_));
      windows.back()->setWindowTitle(item->Text());
      break;
  }
  // A program's windows were already placed and shown in their loop.
  if (kind != qs::RecordKind::Program) {
    PlaceCascaded(windows.front());
    windows.front()->show();
  }
  Track(item, kind, windows);
  return true;
}

void EditorRegistry::Track(LibraryItem* item, qs::RecordKind kind, std::vector<QWidget*> windows) {
  Entry& e = entries_.emplace_back();
  e.item = item;
  e.kind = kind;
  for (QWidget* w : windows) {
    e.windows.emplace_back(w);
    w->installEventFilter(this);
    // The editor's Edit menu undoes and redoes the library's history.
    if (EditorChrome* chrome = EditorChrome::Of(w)) chrome->SetUndoStack(UndoStackOf(*item));
  }
  item->SetWatcher(this);
  if (kind != qs::RecordKind::Program) return;
  // The four windows share their refresh setting and Compare.
  auto* program = static_cast<MyProgramItem*>(item);
  for (QWidget* w : windows) {
    DirectEdit* direct = DirectOf(w, kind);
    // A choice made in one window goes through the registry to the whole set. The captured item
    // pointer stays usable because the item's leaving closes these windows.
    direct->SetRefreshChooser([this, program](long microseconds, int index) {
      ChangeRefreshRate(program, microseconds, index);
    });
    direct->SetCompareChooser([this, program](bool on) { Compare(program, on); });
  }
}

void EditorRegistry::Close(LibraryItem* item, qs::RecordKind kind) {
  Prune();
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].item != item || entries_[i].kind != kind) continue;
    // The guarded pointers are copied because Forget erases the entry. Forgetting before deleting
    // also removes the event filter, so the deletion is not handled as a user's close. A window
    // already destroyed is null here, and deleting null does nothing.
    const std::vector<QPointer<QWidget>> windows = entries_[i].windows;
    Forget(i);
    for (const QPointer<QWidget>& w : windows) delete w.data();
    return;
  }
}

void EditorRegistry::CloseAll(LibraryItem* item) {
  for (auto kind : {qs::RecordKind::Program, qs::RecordKind::Effect, qs::RecordKind::Mix, qs::RecordKind::Global})
    Close(item, kind);
}

// The window being closed is only forgotten, not deleted, as it is still handling its own close
// event.
void EditorRegistry::EditorClosed(QWidget* window) {
  if (!window) return;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const auto& ws = entries_[i].windows;
    if (std::find(ws.begin(), ws.end(), window) == ws.end()) continue;
    const std::vector<QPointer<QWidget>> windows = ws;
    Forget(i);
    // The closing window may be inside a handler of a sibling: the siblings go once
    // the event loop is back, without their own close notification.
    for (const QPointer<QWidget>& w : windows)
      if (w && w != window) {
        w->hide();
        w->deleteLater();
      }
    return;
  }
}

bool EditorRegistry::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Close && watched->isWidgetType()) EditorClosed(static_cast<QWidget*>(watched));
  // The close is observed, not consumed: the event goes on to the window.
  return QObject::eventFilter(watched, event);
}

void EditorRegistry::ChangeRefreshRate(const MyProgramItem* item, long microseconds, int index) {
  const auto windows = ProgramWindows(item);
  for (std::size_t n = 0; n < windows.size(); ++n) {
    if (!windows[n]) continue;
    if (n == 0) windows[n]->SetRefreshPeriod(microseconds);
    windows[n]->MarkRefreshItem(index);
  }
}

void EditorRegistry::Compare(const MyProgramItem* item, bool on) {
  // One reload rebuilds all four windows.
  bool reloaded = false;
  for (ProgramWindow* w : ProgramWindows(item))
    if (w) {
      // Only the first window present is told to reload: with all four open the flags are true,
      // false, false, false.
      w->Direct()->SetComparing(on, !reloaded);
      reloaded = true;
    }
}

// Program and effect records both belong to a MyProgramItem, which makes the cast below valid; the
// other kinds take their title from Text().
void EditorRegistry::Retitle(const Entry& e) const {
  if (e.kind == qs::RecordKind::Program || e.kind == qs::RecordKind::Effect) {
    const QString name = static_cast<MyProgramItem*>(e.item)->Name();
    for (std::size_t n = 0; n < e.windows.size(); ++n)
      if (e.windows[n])
        e.windows[n]->setWindowTitle(e.kind == qs::RecordKind::Effect ? name : ProgramTitle(name, n));
    return;
  }
  for (const QPointer<QWidget>& w : e.windows)
    if (w) w->setWindowTitle(e.item->Text());
}

void EditorRegistry::ShowRecords(const Entry& e) const {
  // Each program window tells the instrument about its own sound; the reloader of one
  // rebuilds all four.
  bool reloaded = false;
  for (const QPointer<QWidget>& w : e.windows)
    if (w) {
      DirectOf(w, e.kind)->RecordReplaced(!reloaded);
      reloaded = true;
    }
}

void EditorRegistry::ItemChanged(LibraryItem& item, Change change, qs::RecordKind kind) {
  switch (change) {
    case Change::Text:
      Prune();
      for (const Entry& e : entries_)
        if (e.item == &item) Retitle(e);
      break;
    case Change::Records: {
      Prune();
      // Program first, as the items did: its reload may send, then the effect's.
      std::vector<Entry> mine;
      // Copies are collected so that the loop below does not depend on entries_ staying unchanged
      // while records reload.
      for (const Entry& e : entries_)
        if (e.item == &item) mine.push_back(e);
      // The order rests on the enumerator values of RecordKind, so Program has to stay below
      // Effect there.
      std::sort(mine.begin(), mine.end(), [](const Entry& a, const Entry& b) { return a.kind < b.kind; });
      for (const Entry& e : mine) ShowRecords(e);
      break;
    }
    case Change::RecordGone: Close(&item, kind); break;
    // Forget still calls into the item, so this notice has to come while the item exists.
    case Change::Leaving: CloseAll(&item); break;
  }
}

EditorRegistry& Editors() {
  // Built at the first call and destroyed at program exit.
  static EditorRegistry registry;
  return registry;
}
