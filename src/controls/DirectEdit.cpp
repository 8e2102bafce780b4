/*
 * Connects one window's menu to its sender, its refresh timer and an edit session that other
 * windows may share. Choices in the refresh menu pass through Choose, which either hands them to
 * the shared chooser or sets the timer and the mark here. What happens in the session comes back
 * through Seen, which updates the marks, runs the window's reloader or raises the alarm. Attach
 * must come before Live, Compare or Get can act on a record; without a session those calls do
 * little more than set marks.
 */
#include "controls/DirectEdit.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>

#include <QCoreApplication>
#include <QKeySequence>
#include <QToolTip>
#include <QWidget>

#include "controls/EventLoopClock.h"
#include "ui/Mnemonics.h"
#include "data/edit/EditSession.h"
#include "data/edit/RefreshPulse.h"
#include "data/edit/TestNote.h"
#include "app/link/LiveQueue.h"
#include "library/SynthLine.h"
#include "ui/Settings.h"

namespace {

// Runs f on the GUI thread, unless the application is gone.
template <class F>
void OnGuiThread(F f) {
  // The call is queued even when made on the GUI thread, so f runs after the caller has returned
  // to the event loop. With no application f is dropped.
  if (QCoreApplication* app = QCoreApplication::instance())
    QMetaObject::invokeMethod(app, std::move(f), Qt::QueuedConnection);
}

}  // namespace

DirectEdit::DirectEdit(QObject* parent, QMenuBar* bar, Sender send, Wording wording,
                       SynthLine* line, Alert alert)
    : QObject(parent), send_(std::move(send)), line_(line), alert_(std::move(alert)) {
  // The pulse is given send_ because the parameter send was already moved from in the initializer
  // list.
  pulse_ = std::make_unique<qs::RefreshPulse>(
      line ? line->Clock() : static_cast<qs::Clock&>(EventLoopClock::Instance()), send_,
      [this] { RefreshFailed(); });

  menu_ = bar->addMenu("&Direct Edit");
  now_ = menu_->addAction("&Now");
  connect(now_, &QAction::triggered, this, [this] { SendNow(); });
  QMenu* refresh = menu_->addMenu("Set &Refresh Time");
  refresh_group_ = new QActionGroup(refresh);
  refresh_group_->setExclusive(true);
  // Items join the group in index order, periods at 0 to 3 and then Live at 4. RefreshItem and
  // MarkedRefresh use the position in the group as the index, so an item added in between would
  // shift them.
  for (int i = 0; i < kPeriodCount; ++i) {
    const Period& p = kPeriods[i];
    QAction* a = refresh->addAction(wording == Wording::Second ? p.second : p.seconds);
    a->setCheckable(true);
    a->setChecked(i == 0);
    refresh_group_->addAction(a);
    connect(a, &QAction::triggered, this, [this, i] { Choose(kPeriods[i].microseconds, i); });
  }
  QAction* live_item = refresh->addAction("&Live");
  live_item->setCheckable(true);
  live_item->setEnabled(false);  // until the window gives its session
  refresh_group_->addAction(live_item);
  connect(live_item, &QAction::triggered, this, [this] { Choose(0, kLiveIndex); });

  compare_ = menu_->addAction("&Compare");
  compare_->setCheckable(true);
  compare_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
  // Connected to triggered, which setChecked does not emit, so marking the item from code does not
  // come back here as a user's choice.
  connect(compare_, &QAction::triggered, this, [this](bool on) {
    if (compare_chooser_) return compare_chooser_(on);
    SetComparing(on);
  });
  if (parent) parent->installEventFilter(this);

  menu_->addSeparator();
  test_note_ = menu_->addAction("Play &Test Note");
  test_note_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
  connect(test_note_, &QAction::triggered, this, &DirectEdit::PlayTestNote);
  channel_menu_ = menu_->addMenu("Test Note C&hannel");
  mnemonics::MarkValueList(channel_menu_);
  channel_group_ = new QActionGroup(channel_menu_);
  for (int c = 1; c <= 16; ++c) {
    QAction* a = channel_menu_->addAction(QString::number(c));
    a->setCheckable(true);
    channel_group_->addAction(a);
    connect(a, &QAction::triggered, this, [c] { settings::SetTestNoteChannel(c); });
  }
  connect(channel_menu_, &QMenu::aboutToShow, this, [this] {
    // Channels count from 1 and actions from 0: channel 10 is item 9. The setting must lie in 1 to
    // 16. It is read again at each opening because another window's menu may have changed it.
    channel_group_->actions()[settings::TestNoteChannel() - 1]->setChecked(true);
  });
  channel_group_->actions()[settings::TestNoteChannel() - 1]->setChecked(true);
}

DirectEdit::~DirectEdit() {
  // The watch callback holds a bare this, and the shared session may outlive this window.
  if (session_) session_->Unwatch(watch_);
}

bool DirectEdit::eventFilter(QObject* watched, QEvent* event) {
  // The filter runs before the window handles its close event, so comparing has ended by the time
  // the window's own close code runs.
  if (watched == parent() && event->type() == QEvent::Close && IsComparing()) SetComparing(false);
  return QObject::eventFilter(watched, event);
}

bool DirectEdit::IsLive() const { return session_ && session_->IsLive(); }
bool DirectEdit::IsComparing() const { return session_ && session_->IsComparing(); }

void DirectEdit::SetComparing(bool on, bool reload) {
  // The mark is set before the early return, so it follows the request even when the session
  // already agrees or there is none.
  compare_->setChecked(on);
  if (!session_ || on == session_->IsComparing()) return;
  if (!reload) {
    // With reload_ empty, a Replaced event that reaches Seen during the switch runs no reloader
    // here. It is put back afterwards for later events.
    const std::function<void()> keep = std::move(reload_);
    reload_ = nullptr;
    session_->SetComparing(on);
    reload_ = keep;
    return;
  }
  session_->SetComparing(on);
}

void DirectEdit::Alarm() {
  // Nothing went wrong with the line: a Flash card transfer holds it.
  if (line_ && line_->Holder() == SynthLine::Use::kCard) {
    const QString busy = QString::fromStdString(line_->BusyText());
    if (auto* w = qobject_cast<QWidget*>(parent()))
      QToolTip::showText(w->mapToGlobal(QPoint(20, 24)), busy, w);
    emit lineBusy(busy);
    return;
  }
  if (alert_) alert_();
}

// The session put the bytes back: the views show them once the handler that wrote is
// done.
void DirectEdit::Refused() {
  QPointer<DirectEdit> self(this);
  QTimer::singleShot(0, this, [self] {
    if (self && self->reload_) self->reload_();
  });
  if (auto* w = qobject_cast<QWidget*>(parent()))
    QToolTip::showText(w->mapToGlobal(QPoint(20, 24)), "Comparing: turn Compare off to edit", w);
  emit editRefused();
}

// The event travels as an int because the header only forward-declares EditSession and cannot name
// its nested Event type.
void DirectEdit::Seen(int event) {
  using Event = qs::EditSession::Event;
  switch (Event(event)) {
    case Event::Edited: break;
    case Event::Replaced:
      if (reload_) reload_();
      break;
    case Event::Comparing: compare_->setChecked(session_->IsComparing()); break;
    case Event::Live:
      settings::SetLive(session_->Kind(), session_->IsLive());
      // Only a mark still on Live falls back to "Never"; if the user has just picked a period,
      // that mark stays.
      if (!session_->IsLive() && MarkedRefresh() == kLiveIndex) RefreshItem(0)->setChecked(true);
      break;
    case Event::Refused: Refused(); break;
    case Event::LiveFailed:
      // Several windows may watch the session; the alarm is raised where TakeFailure returns true.
      if (session_->TakeFailure()) Alarm();
      break;
  }
}

void DirectEdit::Attach(std::shared_ptr<qs::EditSession> session) {
  // The old watch goes first, while session_ still names the session that watch_ belongs to.
  if (session_) session_->Unwatch(watch_);
  session_ = std::move(session);
  if (!session_) return;
  // In a shared session the first window with a line supplies the sender; later windows find it
  // set and leave it.
  if (!session_->Sender() && line_)
    session_->SetSender(&line_->Queue(), [](std::function<void()> f) { OnGuiThread(std::move(f)); });
  watch_ = session_->Watch([this](qs::EditSession::Event e) { Seen(int(e)); });
  compare_->setChecked(session_->IsComparing());
  const qs::RecordKind kind = session_->Kind();
  const bool live = session_->Sender() != nullptr;
  LiveItem()->setEnabled(live);
  // The item is made once and kept when another session is attached later.
  if (kind != qs::RecordKind::Global && live && !get_) {
    get_ = new QAction("&Get from QS", menu_);
    menu_->insertAction(test_note_, get_);
    connect(get_, &QAction::triggered, this, &DirectEdit::GetFromQS);
  }
  // Live is taken up if the shared session already has it on, or if it was remembered for this
  // kind of record.
  if (live && (session_->IsLive() || settings::Live(kind))) {
    Choose(0, kLiveIndex);     // the windows sharing the setting
    MarkRefresh(kLiveIndex);   // and this one, which a shared chooser may not know yet
  }
}

QAction* DirectEdit::RefreshItem(int index) const {
  const QList<QAction*> items = refresh_group_->actions();
  return index >= 0 && index < items.size() ? items[index] : nullptr;
}

int DirectEdit::SendNow() {
  // A window without a sender counts as a failed send: -1, and the alarm.
  const int result = send_ ? send_() : -1;
  if (result != 0) Alarm();
  return result;
}

void DirectEdit::SetRefreshChooser(RefreshChooser chooser) { chooser_ = std::move(chooser); }

void DirectEdit::SetClock(qs::Clock& clock) { pulse_->SetClock(clock); }
void DirectEdit::SetPulsePeriod(long microseconds) { pulse_->SetPeriod(microseconds); }
long DirectEdit::PulsePeriod() const { return pulse_->Period(); }
qs::Clock::Timer* DirectEdit::Pulse() const { return pulse_->Timer(); }

void DirectEdit::MarkRefresh(int index) {
  QAction* a = RefreshItem(index);
  // Live cannot be marked while its item is disabled, which lasts until a session with a sender is
  // attached.
  if (!a || (index == kLiveIndex && !a->isEnabled())) return;
  // The mark moves before SetLive. Going from Live (4) to index 2 turns Live off, and a Live event
  // arriving during that call finds 2 marked; in the other order Seen would find 4 and mark
  // "Never" instead.
  a->setChecked(true);
  SetLive(index == kLiveIndex);
}

int DirectEdit::MarkedRefresh() const {
  QAction* a = refresh_group_->checkedAction();
  return a ? int(refresh_group_->actions().indexOf(a)) : -1;
}

void DirectEdit::SetLive(bool live) {
  if (session_) session_->SetLive(live);
}

void DirectEdit::RecordChanged() {
  if (session_) session_->Commit();
}

// Every window of the session reloads when it tells them: reload is kept for the
// callers that share one reloader.
void DirectEdit::RecordReplaced(bool) {
  if (session_) session_->Replaced();
  compare_->setChecked(false);
}

void DirectEdit::GetFromQS() {
  if (!session_ || getting_) return;
  QPointer<DirectEdit> self(this);
  // The answer may come after the window has gone, so the callback checks self before touching
  // anything.
  const bool asked = session_->GetFromInstrument([self](qs::EditSession::Got got) {
    if (!self) return;
    self->getting_ = false;
    if (self->get_) self->get_->setEnabled(true);
    // A receive that failed has told the user through the link's alert already.
    if (got == qs::EditSession::Got::NoConnection || got == qs::EditSession::Got::NotARecord) self->Alarm();
  });
  if (!asked) return;
  // Set only once the session has accepted the request, so a request it turned down leaves the
  // item enabled for another try.
  getting_ = true;
  if (get_) get_->setEnabled(false);
}

void DirectEdit::PlayTestNote() {
  if (!line_) return Alarm();
  QPointer<DirectEdit> self(this);
  // The failure callback moves to the GUI thread before it looks at self, since the alarm shows
  // tooltips and alerts.
  line_->Note().Play(settings::TestNoteChannel(), [self] {
    OnGuiThread([self] {
      if (self) self->Alarm();
    });
  });
}

void DirectEdit::Choose(long microseconds, int index) {
  // A chooser replaces the two steps below. Live arrives with a period of 0, so the timed sending
  // stops when edits begin to go out one by one.
  if (chooser_) return chooser_(microseconds, index);
  SetPulsePeriod(microseconds);
  MarkRefresh(index);
}

// A tick failed: the refresh stopped; "Never" everywhere, then the alert once.
void DirectEdit::RefreshFailed() {
  // The stop is asked for before the alarm, so an alert that keeps the event loop running is not
  // joined by further ticks.
  Choose(0, 0);
  Alarm();
}
