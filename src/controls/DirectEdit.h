#pragma once
// DirectEdit: the "Direct Edit" menu that every editor window carries, and what it
// drives.
//
//   "Direct Edit"
//     "Now"                      sends the window's whole record once
//     "Set Refresh Time"  (one item marked)
//        "Never", "Every 1 second", "Every 5 second(s)", "Every 10 second(s)"
//
// The window gives a sender that puts its whole record on the line (0 sent, -1
// failed). "Now" and every tick of the refresh timer call it. A failed "Now" shows the
// transmission alert; a failed tick shows it once and stops the refresh ("Never" is
// marked again), so that a lost connection does not raise an alert at every tick.
//
// Sharing one refresh setting among several windows (the four windows of a program):
// each window's DirectEdit gets a chooser through SetRefreshChooser; a period chosen in
// any of them, or a stop after a failed tick, goes to the chooser, which calls
// SetPulsePeriod on the one window that pulses and MarkRefresh on all of them. Without
// a chooser a DirectEdit pulses and marks itself.
//
// RecordChanged: each window calls it once at the end of its one store path, after a
// control's change has been written into the record. It is where per-field sending
// and undo hook in; the record it edits is given by SetRecord. It also calls the
// window's change listener (SetChangeListener), which marks the library changed.
//
// Live editing, once the window has said which record kind it edits (SetKind):
//     "Live"  (beside "Never" and the periods in "Set Refresh Time")
//        every stored change sends at once the parameter edit of each field it changed,
//        found by comparing the record with the copy last sent; a changed field
//        without a direct-edit address sends the whole edit-buffer dump instead.
//        Turning it on sends the dump once, so that the QS starts from the record.
//        Remembered per record kind across runs.
//     "Get from QS"  (program, effect and mix editors)
//        requests the QS edit buffer and loads the answer into the record; the window's
//        reloader refreshes its views. No answer: an alert, and the record untouched.
//     "Play Test Note"  (Ctrl+T) and "Test Note Channel" > "1".."16"
//        note-on, a short hold, note-off through the current link.
//     "Compare"  (Ctrl+K)
//        switches the window's record between what it held when the editor opened
//        (SetKind) and the current edit, as the instrument's Compare button does; the
//        views and, while Live, the instrument follow. An edit while comparing is
//        refused: the record stays as it was and a tooltip says why (editRefused).
//        Closing the window, or undo writing into the record, ends comparing with the
//        current edit back in the record.
// Everything goes through ItemLiveQueue(): sending never blocks the GUI thread.
#include <QObject>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>

#include <QPointer>
#include <chrono>
#include <optional>
#include <vector>

#include "data/SysExCatalogue.h"

namespace qs {
struct Layout;
}
class QAction;
class QActionGroup;
class QMenu;
class QMenuBar;
class QTimer;
class QWidget;

class DirectEdit : public QObject {
  Q_OBJECT
 public:
  using Sender = std::function<int()>;
  using RefreshChooser = std::function<void(long microseconds, int index)>;

  // Both wordings now read "Every 5 seconds"; the choice stays for the windows that
  // pass it.
  enum class Wording { Second, Seconds };

  struct Period {
    const char* second;
    const char* seconds;
    long microseconds;  // 0: never
  };
  static constexpr Period kPeriods[] = {{"Never", "Never", 0},
                                        {"Every 1 second", "Every 1 second", 1000000},
                                        {"Every 5 seconds", "Every 5 seconds", 5000000},
                                        {"Every 10 seconds", "Every 10 seconds", 10000000}};
  static constexpr int kPeriodCount = int(std::size(kPeriods));
  // "Live" follows the periods in the same group: the refresh chooser and MarkRefresh
  // take its index like a period's.
  static constexpr int kLiveIndex = kPeriodCount;

  // What the window edits in place: the record (or the window's block of it), its size
  // and the layout its bytes are read through (nullptr when several layouts share the
  // record, as the mix header and channels do).
  struct Record {
    std::uint8_t* bytes = nullptr;
    std::size_t size = 0;
    const qs::Layout* layout = nullptr;
  };

  // Adds the "Direct Edit" menu to bar. The timer is a child of this object, which
  // the window owns (parent). "Never" is marked and nothing pulses.
  DirectEdit(QObject* parent, QMenuBar* bar, Sender send, Wording wording);
  ~DirectEdit() override;

  QMenu* Menu() const { return menu_; }
  QAction* NowItem() const { return now_; }
  QAction* RefreshItem(int index) const;  // 0 "Never" .. 3 "Every 10 second(s)", 4 "Live"
  QTimer* Pulse() const { return pulse_; }

  // Sends now; a failure shows the transmission alert. Returns the sender's result.
  int SendNow();

  void SetRefreshChooser(RefreshChooser chooser);
  // Starts the timer at that period (µs) or stops it for 0.
  void SetPulsePeriod(long microseconds);
  long PulsePeriod() const { return period_; }
  // Marks the index in "Set Refresh Time" (out of range: nothing).
  void MarkRefresh(int index);
  int MarkedRefresh() const;

  void SetRecord(Record record) { record_ = record; }
  const Record& EditedRecord() const { return record_; }
  // Called by the window after each change it stored into the record.
  void RecordChanged();
  // Called when the record was written from outside the window (undo): the views
  // reload from it (unless reload is false: a reloader shared by several windows runs
  // once) and, while Live, the instrument hears what changed.
  void RecordReplaced(bool reload = true);
  // What RecordChanged tells besides: the window gives a listener that marks its
  // library item changed (LibraryItem::MarkModified), so that the library knows it
  // holds changes that are in no file.
  void SetChangeListener(std::function<void()> listener) { listener_ = std::move(listener); }

  // Makes Live and Get from QS (not for the global set) work, and restores the Live
  // choice of that kind. whole: the record the window's block (SetRecord) belongs to,
  // when the block is a part of it (a program's sound); nullptr: the block is the
  // whole record. Each window sends the changes of its own block.
  void SetKind(qs::RecordKind kind, std::uint8_t* whole = nullptr);
  bool IsLive() const { return live_; }
  QAction* LiveItem() const { return RefreshItem(kLiveIndex); }
  QAction* GetItem() const { return get_; }
  QAction* TestNoteItem() const { return test_note_; }
  QMenu* TestNoteChannelMenu() const { return channel_menu_; }
  QAction* CompareItem() const { return compare_; }
  bool IsComparing() const { return comparing_; }
  // reload false: the views reload through another window's reloader.
  void SetComparing(bool on, bool reload = true);
  // Windows that share a record compare together: the chooser turns Compare on or
  // off in all of them (the four windows of a program).
  void SetCompareChooser(std::function<void(bool)> chooser) { compare_chooser_ = std::move(chooser); }
  // Called after Get from QS loaded a record, so that the views show it.
  void SetReloader(std::function<void()> reload) { reload_ = std::move(reload); }
  // The QS holds the record as it is now (another window of it loaded it from the QS).
  void Resync();

  // Requests the edit buffer; the answer is loaded when it comes (not blocking).
  void GetFromQS();
  void PlayTestNote();
  static int TestNoteChannel();  // 1..16, remembered
  static void SetTestNoteChannel(int channel);
  static constexpr int kTestNoteKey = 60;
  static constexpr int kTestNoteVelocity = 100;
  static constexpr std::chrono::milliseconds kTestNoteHold{400};
  // The test note's note-on or note-off on channel (1..16).
  static std::vector<std::uint8_t> TestNoteMessage(int channel, bool on);

 signals:
  void editRefused();

 protected:
  // The window closing while comparing: the current edit goes back into the record.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  Q_INVOKABLE void LiveFailed();
  void RefuseEdit();
  void Choose(long microseconds, int index);
  void Tick();
  void SetLive(bool live);
  bool LiveReady() const;
  void SendDump();
  void SendChanges();
  void Loaded(std::vector<std::uint8_t> reply, bool received);
  qs::SysExMessage Dump() const;

  Sender send_;
  RefreshChooser chooser_;
  QMenu* menu_ = nullptr;
  QAction* now_ = nullptr;
  QActionGroup* refresh_group_ = nullptr;
  QTimer* pulse_ = nullptr;
  long period_ = 0;
  Record record_;
  std::function<void()> listener_;
  std::optional<qs::RecordKind> kind_;
  std::uint8_t* whole_ = nullptr;
  bool live_ = false;
  bool live_failed_ = false;
  bool getting_ = false;
  std::vector<std::uint8_t> sent_;  // the record as the QS was last told
  QAction* get_ = nullptr;
  QAction* test_note_ = nullptr;
  QMenu* channel_menu_ = nullptr;
  QActionGroup* channel_group_ = nullptr;
  std::function<void()> reload_;
  QAction* compare_ = nullptr;
  bool comparing_ = false;
  std::function<void(bool)> compare_chooser_;
  std::vector<std::uint8_t> opened_;  // the block as the editor opened
  std::vector<std::uint8_t> edit_;    // the current edit, while comparing
};
