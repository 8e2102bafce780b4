#include "controls/DirectEdit.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

#include <QApplication>
#include <QKeySequence>
#include <QSettings>
#include <QToolTip>
#include <QWidget>
#include <cstring>

#include "app/Alert.h"
#include "app/link/LiveQueue.h"
#include "data/LiveEdit.h"
#include "library/ItemLink.h"

namespace {

const char* KindName(qs::RecordKind kind) {
  switch (kind) {
    case qs::RecordKind::Program: return "program";
    case qs::RecordKind::Effect: return "effect";
    case qs::RecordKind::Mix: return "mix";
    case qs::RecordKind::Global: return "global";
  }
  return "record";
}

QString LiveKey(qs::RecordKind kind) { return QString("DirectEdit/live/") + KindName(kind); }
constexpr const char* kChannelKey = "DirectEdit/testNoteChannel";
// Dumps waiting in the queue replace each other, one key per opcode.
constexpr std::uint64_t kDumpKey = 0xD000000000ull;

// Runs f on the GUI thread, unless the application is gone.
template <class F>
void OnGuiThread(F f) {
  if (QCoreApplication* app = QCoreApplication::instance())
    QMetaObject::invokeMethod(app, std::move(f), Qt::QueuedConnection);
}

}  // namespace

DirectEdit::DirectEdit(QObject* parent, QMenuBar* bar, Sender send, Wording wording)
    : QObject(parent), send_(std::move(send)) {
  pulse_ = new QTimer(this);
  connect(pulse_, &QTimer::timeout, this, &DirectEdit::Tick);

  menu_ = bar->addMenu("Direct Edit");
  now_ = menu_->addAction("Now");
  connect(now_, &QAction::triggered, this, [this] { SendNow(); });
  QMenu* refresh = menu_->addMenu("Set Refresh Time");
  refresh_group_ = new QActionGroup(refresh);
  refresh_group_->setExclusive(true);
  for (int i = 0; i < kPeriodCount; ++i) {
    const Period& p = kPeriods[i];
    QAction* a = refresh->addAction(wording == Wording::Second ? p.second : p.seconds);
    a->setCheckable(true);
    a->setChecked(i == 0);
    refresh_group_->addAction(a);
    connect(a, &QAction::triggered, this, [this, i] { Choose(kPeriods[i].microseconds, i); });
  }
  QAction* live = refresh->addAction("Live");
  live->setCheckable(true);
  live->setEnabled(false);  // until the window says what it edits
  refresh_group_->addAction(live);
  connect(live, &QAction::triggered, this, [this] { Choose(0, kLiveIndex); });

  compare_ = menu_->addAction("Compare");
  compare_->setCheckable(true);
  compare_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
  connect(compare_, &QAction::triggered, this, [this](bool on) {
    if (compare_chooser_) return compare_chooser_(on);
    SetComparing(on);
  });
  if (parent) parent->installEventFilter(this);

  menu_->addSeparator();
  test_note_ = menu_->addAction("Play Test Note");
  test_note_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
  connect(test_note_, &QAction::triggered, this, &DirectEdit::PlayTestNote);
  channel_menu_ = menu_->addMenu("Test Note Channel");
  channel_group_ = new QActionGroup(channel_menu_);
  for (int c = 1; c <= 16; ++c) {
    QAction* a = channel_menu_->addAction(QString::number(c));
    a->setCheckable(true);
    channel_group_->addAction(a);
    connect(a, &QAction::triggered, this, [c] { SetTestNoteChannel(c); });
  }
  connect(channel_menu_, &QMenu::aboutToShow, this, [this] {
    channel_group_->actions()[TestNoteChannel() - 1]->setChecked(true);
  });
  channel_group_->actions()[TestNoteChannel() - 1]->setChecked(true);
}

// The record keeps the current edit when the window goes while comparing.
DirectEdit::~DirectEdit() {
  if (comparing_ && record_.bytes && edit_.size() == record_.size)
    std::memcpy(record_.bytes, edit_.data(), edit_.size());
}

bool DirectEdit::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parent() && event->type() == QEvent::Close && comparing_) SetComparing(false);
  return QObject::eventFilter(watched, event);
}

void DirectEdit::SetComparing(bool on, bool reload) {
  compare_->setChecked(on);
  if (on == comparing_ || !record_.bytes) return;
  if (opened_.size() != record_.size) opened_.assign(record_.bytes, record_.bytes + record_.size);
  if (on) edit_.assign(record_.bytes, record_.bytes + record_.size);
  std::memcpy(record_.bytes, (on ? opened_ : edit_).data(), record_.size);
  comparing_ = on;
  if (!on) edit_.clear();
  SendChanges();
  if (reload && reload_) reload_();
}

// The handler has written already: the bytes go back, and the views show them once the
// handler is done.
void DirectEdit::RefuseEdit() {
  std::memcpy(record_.bytes, opened_.data(), record_.size);
  QPointer<DirectEdit> self(this);
  QTimer::singleShot(0, this, [self] {
    if (self && self->reload_) self->reload_();
  });
  if (auto* w = qobject_cast<QWidget*>(parent()))
    QToolTip::showText(w->mapToGlobal(QPoint(20, 24)), "Comparing: turn Compare off to edit", w);
  emit editRefused();
}

QAction* DirectEdit::RefreshItem(int index) const {
  const QList<QAction*> items = refresh_group_->actions();
  return index >= 0 && index < items.size() ? items[index] : nullptr;
}

int DirectEdit::SendNow() {
  const int result = send_ ? send_() : -1;
  if (result != 0) TransmissionError();
  return result;
}

void DirectEdit::SetRefreshChooser(RefreshChooser chooser) { chooser_ = std::move(chooser); }

void DirectEdit::SetPulsePeriod(long microseconds) {
  period_ = microseconds > 0 ? microseconds : 0;
  if (period_ == 0)
    pulse_->stop();
  else
    pulse_->start(int(period_ / 1000));
}

void DirectEdit::MarkRefresh(int index) {
  QAction* a = RefreshItem(index);
  if (!a || (index == kLiveIndex && !a->isEnabled())) return;
  a->setChecked(true);
  SetLive(index == kLiveIndex);
}

int DirectEdit::MarkedRefresh() const {
  QAction* a = refresh_group_->checkedAction();
  return a ? int(refresh_group_->actions().indexOf(a)) : -1;
}

bool DirectEdit::LiveReady() const {
  if (!kind_ || !whole_ || !record_.bytes) return false;
  const std::size_t size = qs::RecordSize(*kind_);
  return record_.bytes >= whole_ && record_.bytes + record_.size <= whole_ + size;
}

void DirectEdit::SetKind(qs::RecordKind kind, std::uint8_t* whole) {
  kind_ = kind;
  whole_ = whole ? whole : record_.bytes;
  if (record_.bytes) opened_.assign(record_.bytes, record_.bytes + record_.size);
  const bool ok = LiveReady();
  LiveItem()->setEnabled(ok);
  if (ok) sent_.assign(record_.bytes, record_.bytes + record_.size);
  whole = ok ? whole_ : nullptr;
  if (kind != qs::RecordKind::Global && whole && !get_) {
    get_ = new QAction("Get from QS", menu_);
    menu_->insertAction(test_note_, get_);
    connect(get_, &QAction::triggered, this, &DirectEdit::GetFromQS);
  }
  if (whole && QSettings().value(LiveKey(kind)).toBool()) {
    Choose(0, kLiveIndex);     // the windows sharing the setting
    MarkRefresh(kLiveIndex);   // and this one, which a shared chooser may not know yet
  }
}

void DirectEdit::Resync() {
  if (LiveReady()) sent_.assign(record_.bytes, record_.bytes + record_.size);
}

void DirectEdit::SetLive(bool live) {
  const bool was = live_;
  live_ = live && LiveReady();
  if (kind_ && live_ != was) QSettings().setValue(LiveKey(*kind_), live_);
  if (!live_ || was) return;
  live_failed_ = false;
  SendDump();
}

qs::SysExMessage DirectEdit::Dump() const {
  switch (*kind_) {
    case qs::RecordKind::Program: return qs::BuildProgramEditDump(whole_);
    case qs::RecordKind::Effect: return qs::BuildEffectEditDump(whole_);
    case qs::RecordKind::Mix: return qs::BuildMixDump(qs::kMixEditBuffer, whole_);
    case qs::RecordKind::Global: return qs::BuildGlobalDump(whole_);
  }
  return {};
}

namespace {
qs::LiveQueue::Failed FailureFor(DirectEdit* edit) {
  QPointer<DirectEdit> self(edit);
  return [self] {
    OnGuiThread([self] {
      if (self) QMetaObject::invokeMethod(self, "LiveFailed");
    });
  };
}
}  // namespace

void DirectEdit::SendDump() {
  const qs::SysExMessage dump = Dump();
  ItemLiveQueue().Post(kDumpKey | dump[qs::kOpcodeIndex], {dump}, FailureFor(this));
  sent_.assign(record_.bytes, record_.bytes + record_.size);
}

void DirectEdit::RecordChanged() {
  if (comparing_) return RefuseEdit();
  if (listener_) listener_();
  SendChanges();
}

void DirectEdit::RecordReplaced(bool reload) {
  // What undo wrote is the current edit now.
  if (comparing_) {
    comparing_ = false;
    edit_.clear();
    compare_->setChecked(false);
  }
  SendChanges();
  if (reload && reload_) reload_();
}

void DirectEdit::SendChanges() {
  if (!live_ || !LiveReady() || sent_.size() != record_.size) return;
  // The whole record as the QS was last told: this window's block as it sent it, the
  // rest as it is (other windows send their own blocks).
  std::vector<std::uint8_t> before(whole_, whole_ + qs::RecordSize(*kind_));
  std::copy(sent_.begin(), sent_.end(), before.begin() + (record_.bytes - whole_));
  const qs::LiveChanges changes = qs::DiffRecord(*kind_, before.data(), whole_);
  if (changes.needsDump) return SendDump();
  for (const qs::LiveEdit& e : changes.edits)
    ItemLiveQueue().Post(e.Key(), e.Messages(), FailureFor(this));
  sent_.assign(record_.bytes, record_.bytes + record_.size);
}

// A lost connection is told once, and Live stops, as a failed refresh tick does.
void DirectEdit::LiveFailed() {
  if (!live_ || live_failed_) return;
  live_failed_ = true;
  Choose(0, 0);
  TransmissionError();
}

void DirectEdit::GetFromQS() {
  if (!kind_ || *kind_ == qs::RecordKind::Global || getting_ || !LiveReady()) return;
  getting_ = true;
  if (get_) get_->setEnabled(false);
  const qs::RecordKind kind = *kind_;
  const qs::ReplyExpectation expect{kind, kind == qs::RecordKind::Mix ? qs::kMixEditBuffer : std::uint8_t(0),
                                    kind != qs::RecordKind::Mix};
  const qs::SysExMessage request = kind == qs::RecordKind::Program ? qs::BuildProgramEditRequest()
                                   : kind == qs::RecordKind::Effect
                                       ? qs::BuildEffectEditRequest()
                                       : qs::BuildMixRequest(qs::kMixEditBuffer);
  QPointer<DirectEdit> self(this);
  // The request waits behind the edits already queued, and its answer is waited for
  // on the queue's thread.
  ItemLiveQueue().PostTask([self, request, expect](qs::SynthLink* link) {
    std::vector<std::uint8_t> reply(expect.replySize());
    bool received = false;
    if (link) {
      link->DiscardPendingInput();
      received = link->SendSysExToQS(request.data()) == 0 &&
                 link->GetSysExFromQS(reply.data(), reply.size()) == 0;
    }
    if (!link) reply.clear();
    OnGuiThread([self, reply = std::move(reply), received]() mutable {
      if (self) self->Loaded(std::move(reply), received);
    });
  });
}

void DirectEdit::Loaded(std::vector<std::uint8_t> reply, bool received) {
  getting_ = false;
  if (get_) get_->setEnabled(true);
  if (!LiveReady()) return;
  // A receive that failed has told the user through the link's alert already.
  if (!received) {
    if (reply.empty()) TransmissionError();  // no connection
    return;
  }
  const qs::RecordKind kind = *kind_;
  const qs::ReplyExpectation expect{kind, kind == qs::RecordKind::Mix ? qs::kMixEditBuffer : std::uint8_t(0),
                                    kind != qs::RecordKind::Mix};
  std::vector<std::uint8_t> record(qs::RecordSize(kind));
  if (!qs::UnpackReply(expect, reply.data(), reply.size(), record.data())) {
    TransmissionError();
    return;
  }
  if (comparing_) {  // what came is the current edit
    comparing_ = false;
    edit_.clear();
    compare_->setChecked(false);
  }
  std::memcpy(whole_, record.data(), record.size());
  sent_.assign(record_.bytes, record_.bytes + record_.size);  // the QS holds it already
  if (listener_) listener_();  // the library holds a change that is in no file
  if (reload_) reload_();
}

int DirectEdit::TestNoteChannel() {
  return std::clamp(QSettings().value(kChannelKey, 1).toInt(), 1, 16);
}

void DirectEdit::SetTestNoteChannel(int channel) {
  QSettings().setValue(kChannelKey, std::clamp(channel, 1, 16));
}

std::vector<std::uint8_t> DirectEdit::TestNoteMessage(int channel, bool on) {
  const std::uint8_t status = std::uint8_t((on ? 0x90 : 0x80) | (std::clamp(channel, 1, 16) - 1));
  return {status, kTestNoteKey, std::uint8_t(on ? kTestNoteVelocity : 0)};
}

void DirectEdit::PlayTestNote() {
  const int channel = TestNoteChannel();
  QPointer<DirectEdit> self(this);
  ItemLiveQueue().PostShort(TestNoteMessage(channel, true), [self] {
    OnGuiThread([self] {
      if (self) TransmissionError();
    });
  });
  // The note-off goes even when the window has closed meanwhile.
  QTimer::singleShot(kTestNoteHold, QCoreApplication::instance(), [channel] {
    ItemLiveQueue().PostShort(TestNoteMessage(channel, false));
  });
}

void DirectEdit::Choose(long microseconds, int index) {
  if (chooser_) return chooser_(microseconds, index);
  SetPulsePeriod(microseconds);
  MarkRefresh(index);
}

void DirectEdit::Tick() {
  if ((send_ ? send_() : -1) == 0) return;
  // Stop first: the alert waits for the user, and the timer must not fire meanwhile.
  pulse_->stop();
  Choose(0, 0);
  TransmissionError();
}
