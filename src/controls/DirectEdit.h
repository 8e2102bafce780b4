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
#include <QObject>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>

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
  QAction* RefreshItem(int index) const;  // 0 "Never" .. 3 "Every 10 second(s)"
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
  // What RecordChanged tells besides: the window gives a listener that marks its
  // library item changed (LibraryItem::MarkModified), so that the library knows it
  // holds changes that are in no file.
  void SetChangeListener(std::function<void()> listener) { listener_ = std::move(listener); }

 private:
  void Choose(long microseconds, int index);
  void Tick();

  Sender send_;
  RefreshChooser chooser_;
  QMenu* menu_ = nullptr;
  QAction* now_ = nullptr;
  QActionGroup* refresh_group_ = nullptr;
  QTimer* pulse_ = nullptr;
  long period_ = 0;
  Record record_;
  std::function<void()> listener_;
};
