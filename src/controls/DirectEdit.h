#pragma once
// DirectEdit: the "Direct Edit" menu that every editor window carries, a view of the
// record's edit session, of the window's refresh (qs::RefreshPulse) and of the line's
// test note (SynthLine::Note); what it remembers is in ui/Settings.
//
//   "Direct Edit"
//     "Now"                      sends the window's whole record once
//     "Set Refresh Time"  (one item marked)
//        "Never", "Every 1 second", "Every 5 second(s)", "Every 10 second(s)"
//
// The window gives a sender that puts its whole record on the line (0 sent, -1
// failed). "Now" and every tick of the refresh call it. A failed "Now" shows the
// transmission alert; a failed tick shows it once and stops the refresh ("Never" is
// marked again), so that a lost connection does not raise an alert at every tick.
//
// Sharing one refresh setting among several windows (the four windows of a program):
// each window's DirectEdit gets a chooser through SetRefreshChooser; a period chosen in
// any of them, or a stop after a failed tick, goes to the chooser, which calls
// SetPulsePeriod on the one window that pulses and MarkRefresh on all of them. Without
// a chooser a DirectEdit pulses and marks itself.
//
// The window's record is edited through its edit session (Attach): the session holds
// the record's Live state, its Compare and its Get from QS, and this menu shows them.
// Several windows open on one record (a program's four sound windows) share its
// session, so that Live sends the record once and Compare swaps it once.
//
// Live editing, once attached to a session with a sender:
//     "Live"  (beside "Never" and the periods in "Set Refresh Time")
//        every edit the session commits sends at once the parameter edit of each
//        field it changed; a changed field without a direct-edit address sends the
//        whole edit-buffer dump instead. Turning it on sends the dump once, so that
//        the QS starts from the record. Remembered per record kind across runs.
//     "Get from QS"  (program, effect and mix editors)
//        requests the QS edit buffer and loads the answer into the record as one
//        edit; the window's reloader refreshes its views. No answer: an alert, and
//        the record untouched.
//     "Play Test Note"  (Ctrl+T) and "Test Note Channel" > "1".."16"
//        the line's test note: note-on, a short hold on the line's clock, note-off.
//     "Compare"  (Ctrl+K)
//        switches the record between what it held when the session began and the
//        current edit, as the instrument's Compare button does; the views and, while
//        Live, the instrument follow. An edit while comparing is refused: the record
//        stays as it was and a tooltip says why (editRefused). Closing the window, or
//        undo writing into the record, ends comparing with the current edit back in
//        the record.
// Sending never blocks the GUI thread: everything goes through the line's queue.
#include <QObject>
#include <cstddef>
#include <functional>
#include <iterator>
#include <memory>

#include "data/SysExCatalogue.h"
#include "data/edit/Clock.h"

namespace qs {
class EditSession;
class RefreshPulse;
}  // namespace qs
class SynthLine;

class QAction;
class QActionGroup;
class QMenu;
class QMenuBar;
class QWidget;

class DirectEdit : public QObject {
  Q_OBJECT
 public:
  using Sender = std::function<int()>;
  using Alert = std::function<void()>;
  using RefreshChooser = std::function<void(long microseconds, int index)>;

  // Both wordings now read "Every 5 seconds"; the choice stays for the windows that
  // pass it.
  enum class Wording { Second, Seconds };

  struct Period {
    const char* second;
    const char* seconds;
    long microseconds;  // 0: never
  };
  static constexpr Period kPeriods[] = {{"&Never", "&Never", 0},
                                        {"Every &1 second", "Every &1 second", 1000000},
                                        {"Every &5 seconds", "Every &5 seconds", 5000000},
                                        {"Every 1&0 seconds", "Every 1&0 seconds", 10000000}};
  static constexpr int kPeriodCount = int(std::size(kPeriods));
  // "Live" follows the periods in the same group: the refresh chooser and MarkRefresh
  // take its index like a period's.
  static constexpr int kLiveIndex = kPeriodCount;

  // Adds the "Direct Edit" menu to bar; the window owns this object (parent). "Never"
  // is marked and nothing pulses. line: where live edits, requests and test notes go,
  // and whose clock the refresh runs on (nullptr: nowhere, on the event loop's clock,
  // unless SetClock hands another). alert: tells the user that a transmission failed.
  DirectEdit(QObject* parent, QMenuBar* bar, Sender send, Wording wording,
             SynthLine* line = nullptr, Alert alert = nullptr);
  ~DirectEdit() override;

  QMenu* Menu() const { return menu_; }
  QAction* NowItem() const { return now_; }
  QAction* RefreshItem(int index) const;  // 0 "Never" .. 3 "Every 10 second(s)", 4 "Live"
  qs::Clock::Timer* Pulse() const;
  // The refresh timer's clock (a test steps its own); the refresh stops.
  void SetClock(qs::Clock& clock);

  // Sends now; a failure shows the transmission alert. Returns the sender's result.
  int SendNow();

  void SetRefreshChooser(RefreshChooser chooser);
  // Starts the timer at that period (µs) or stops it for 0.
  void SetPulsePeriod(long microseconds);
  long PulsePeriod() const;
  // Marks the index in "Set Refresh Time" (out of range: nothing).
  void MarkRefresh(int index);
  int MarkedRefresh() const;

  // The session of the record the window edits. Makes Live and Get from QS (not for
  // the global set) work, and restores the Live choice of that kind.
  void Attach(std::shared_ptr<qs::EditSession> session);
  qs::EditSession* Session() const { return session_.get(); }
  // The window wrote rows into the record itself: the session commits the edit.
  void RecordChanged();
  // Undo wrote into the record: the session takes it as the current edit, and the
  // views of every window on it reload (reload is no longer needed: each window's
  // reloader runs once).
  void RecordReplaced(bool reload = true);

  bool IsLive() const;
  QAction* LiveItem() const { return RefreshItem(kLiveIndex); }
  QAction* GetItem() const { return get_; }
  QAction* TestNoteItem() const { return test_note_; }
  QMenu* TestNoteChannelMenu() const { return channel_menu_; }
  QAction* CompareItem() const { return compare_; }
  bool IsComparing() const;
  // reload false: the views reload through another window's reloader.
  void SetComparing(bool on, bool reload = true);
  // Windows that share a record compare together: the chooser turns Compare on or
  // off in all of them (the four windows of a program).
  void SetCompareChooser(std::function<void(bool)> chooser) { compare_chooser_ = std::move(chooser); }
  // Called when the session's record was written as a whole (Get from QS, Compare),
  // so that the views show it.
  void SetReloader(std::function<void()> reload) { reload_ = std::move(reload); }

  // Requests the edit buffer; the answer is loaded when it comes (not blocking).
  void GetFromQS();
  // The line's test note on the remembered channel; no line: the transmission alert.
  void PlayTestNote();

 signals:
  void editRefused();
  // A send was refused because a Flash card transfer holds the line (the tooltip's text).
  void lineBusy(const QString& text);

 protected:
  // The window closing while comparing: the current edit goes back into the record.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Seen(int event);
  void Refused();
  void Choose(long microseconds, int index);
  void RefreshFailed();
  void SetLive(bool live);
  void Alarm();

  Sender send_;
  SynthLine* line_;
  Alert alert_;
  RefreshChooser chooser_;
  QMenu* menu_ = nullptr;
  QAction* now_ = nullptr;
  QActionGroup* refresh_group_ = nullptr;
  std::unique_ptr<qs::RefreshPulse> pulse_;
  std::shared_ptr<qs::EditSession> session_;
  int watch_ = 0;
  bool getting_ = false;
  QAction* get_ = nullptr;
  QAction* test_note_ = nullptr;
  QMenu* channel_menu_ = nullptr;
  QActionGroup* channel_group_ = nullptr;
  std::function<void()> reload_;
  QAction* compare_ = nullptr;
  std::function<void(bool)> compare_chooser_;
};
