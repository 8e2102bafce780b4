#pragma once
// Audition: hearing a program or mix item of the main window's lists without opening
// it. The item's records go to the instrument's edit buffers (the program edit dump
// and the effect edit dump, or the mix to number 100), then the test note sounds on
// the test note channel; nothing goes to the user memory.
//
//   Space in the program or mix list, "Audition" in the Edit and context menus:
//       the list's current item (else its first selected one).
//   "Audition While Browsing" (Edit menu, remembered): a move of the selection by the
//       keys auditions the item moved to, once the keys pause.
//
// An audition is one keyed task of the line's queue: one still waiting when the next
// is asked is replaced by it, so browsing faster than the line sends only the latest,
// and the GUI thread never waits. Its note is held for the test note's hold, cut short
// by a newer audition, and a note-on always gets its note-off. The hold and the pause
// of browsing run on the line's clock. A failed send shows the transmission alert;
// while browsing, once until an audition goes through.
#include <QObject>
#include <QPersistentModelIndex>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "data/edit/Clock.h"

class QAction;
class QMenu;
class Library;
class LibraryListView;
class SynthLine;

class Audition : public QObject {
  Q_OBJECT
 public:
  // Pause after the last move key before browsing auditions: a held key sends
  // nothing until it is let go.
  static constexpr std::chrono::milliseconds kBrowsePause{60};

  // Follows both lists (Space, move keys). current tells which list the Edit menu
  // acts on.
  Audition(Library& library, SynthLine& line, LibraryListView* programs, LibraryListView* mixes,
           std::function<LibraryListView*()> current, QObject* parent);
  ~Audition() override;

  // Adds "Audition" and "Audition While Browsing" to the menu; "Audition" is greyed
  // when the menu opens over a list it does not apply to.
  void AddTo(QMenu* edit);
  QAction* PlayItem() const { return play_; }
  QAction* BrowseItem() const { return browse_; }

  // Auditions the item of list (the current list when nullptr). False when there is
  // none to audition.
  bool Play(LibraryListView* list = nullptr);
  // Auditions records that are in no list (a catalogue result): a program with its
  // effect, an effect alone, or a mix; empty arrays are left out. False when all are.
  bool PlayRecords(const QByteArray& program, const QByteArray& effect, const QByteArray& mix);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Shared;
  bool Play(LibraryListView* list, bool browsing);
  void Send(std::vector<std::vector<std::uint8_t>> dumps, bool browsing);
  void Finished(std::uint64_t number, bool sent, bool browsing);
  // Ends the note of that audition or an older one, once what was posted before went.
  void EndNotes(std::uint64_t upTo);
  void Browse();

  Library& library_;
  SynthLine& line_;
  LibraryListView* programs_;
  LibraryListView* mixes_;
  std::function<LibraryListView*()> current_;
  std::shared_ptr<Shared> shared_;
  QAction* play_ = nullptr;
  QAction* browse_ = nullptr;
  std::unique_ptr<qs::Clock::Timer> pause_;
  std::unique_ptr<qs::Clock::Timer> hold_;
  std::uint64_t held_ = 0;  // the audition whose note the hold ends
  LibraryListView* browsed_ = nullptr;  // the list the last move key went to
  QPersistentModelIndex last_;          // the item last auditioned
  bool alerted_ = false;
};
