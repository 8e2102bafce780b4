#include "window/Audition.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QPointer>
#include <QSettings>
#include <QTimer>
#include <condition_variable>
#include <mutex>

#include "ui/Alert.h"
#include "app/link/LiveQueue.h"
#include "controls/DirectEdit.h"
#include "data/SysExCatalogue.h"
#include "library/ItemLink.h"
#include "library/Library.h"
#include "window/LibraryListView.h"
#include "library/MyMixItem.h"
#include "library/MyProgramItem.h"

namespace {

constexpr const char* kBrowseKey = "Library/auditionWhileBrowsing";
// Auditions waiting in the live queue replace each other.
constexpr std::uint64_t kAuditionKey = 0xA0D1710000ull;

bool IsMoveKey(int key) {
  switch (key) {
    case Qt::Key_Up: case Qt::Key_Down: case Qt::Key_PageUp: case Qt::Key_PageDown:
    case Qt::Key_Home: case Qt::Key_End:
      return true;
    default:
      return false;
  }
}

}  // namespace

// What the GUI thread and the task holding a note share: each audition asked has a
// number, and a holding note ends as soon as a newer one is asked.
struct Audition::Shared {
  std::mutex mutex;
  std::condition_variable asked;
  std::uint64_t latest = 0;

  std::uint64_t Ask() {
    std::uint64_t n;
    {
      std::lock_guard<std::mutex> lock(mutex);
      n = ++latest;
    }
    asked.notify_all();
    return n;
  }
  bool Superseded(std::uint64_t n) {
    std::lock_guard<std::mutex> lock(mutex);
    return latest != n;
  }
  void Hold(std::uint64_t n, std::chrono::milliseconds hold) {
    std::unique_lock<std::mutex> lock(mutex);
    asked.wait_for(lock, hold, [&] { return latest != n; });
  }
};

Audition::Audition(Library& library, LibraryListView* programs, LibraryListView* mixes,
                   std::function<LibraryListView*()> current, QObject* parent)
    : QObject(parent),
      library_(library),
      programs_(programs),
      mixes_(mixes),
      current_(std::move(current)),
      shared_(std::make_shared<Shared>()) {
  pause_ = new QTimer(this);
  pause_->setSingleShot(true);
  pause_->setInterval(kBrowsePause);
  connect(pause_, &QTimer::timeout, this, &Audition::Browse);
  programs_->installEventFilter(this);
  mixes_->installEventFilter(this);
}

// A note still held ends now.
Audition::~Audition() { shared_->Ask(); }

void Audition::AddTo(QMenu* edit) {
  edit->addSeparator();
  play_ = edit->addAction("Aud&ition");
  // Shown only: the lists take Space themselves, so that Space typed into a text
  // field stays a space.
  play_->setShortcut(QKeySequence(Qt::Key_Space));
  play_->setShortcutContext(Qt::WidgetShortcut);
  connect(play_, &QAction::triggered, this, [this] { Play(); });
  browse_ = edit->addAction("Audition While &Browsing");
  browse_->setCheckable(true);
  browse_->setChecked(WhileBrowsing());
  connect(browse_, &QAction::toggled, this, &Audition::SetWhileBrowsing);
  connect(edit, &QMenu::aboutToShow, this, [this] {
    LibraryListView* list = current_ ? current_() : nullptr;
    play_->setEnabled(list == programs_ || list == mixes_);
    browse_->setChecked(WhileBrowsing());
  });
}

bool Audition::WhileBrowsing() { return QSettings().value(kBrowseKey, false).toBool(); }
void Audition::SetWhileBrowsing(bool on) { QSettings().setValue(kBrowseKey, on); }

bool Audition::Play(LibraryListView* list) { return Play(list, false); }

bool Audition::Play(LibraryListView* list, bool browsing) {
  if (!list) list = current_ ? current_() : nullptr;
  if (!list || (list != programs_ && list != mixes_)) return false;
  QModelIndex index = list->currentIndex();
  if (!index.isValid() || !list->selectionModel()->isSelected(index)) {
    const std::vector<int> rows = list->SelectedRows();
    if (rows.empty()) return false;
    index = list->model()->index(rows.front(), 0);
  }
  std::vector<std::vector<std::uint8_t>> dumps;
  if (list == programs_) {
    const MyProgramItem* item = library_.Programs().at(index.row());
    if (!item) return false;
    if (item->GetProgram()) dumps.push_back(qs::BuildProgramEditDump(item->GetProgram()));
    if (item->GetEffect()) dumps.push_back(qs::BuildEffectEditDump(item->GetEffect()));
  } else {
    const MyMixItem* item = library_.Mixes().at(index.row());
    if (!item) return false;
    dumps.push_back(qs::BuildMixDump(qs::kMixEditBuffer, item->GetMix()));
  }
  last_ = index;
  Send(std::move(dumps), browsing);
  return true;
}

bool Audition::PlayRecords(const QByteArray& program, const QByteArray& effect, const QByteArray& mix) {
  auto bytes = [](const QByteArray& a) { return reinterpret_cast<const std::uint8_t*>(a.constData()); };
  std::vector<std::vector<std::uint8_t>> dumps;
  if (program.size() == qsizetype(qs::kProgramSize)) dumps.push_back(qs::BuildProgramEditDump(bytes(program)));
  if (effect.size() == qsizetype(qs::kEffectSize)) dumps.push_back(qs::BuildEffectEditDump(bytes(effect)));
  if (mix.size() == qsizetype(qs::kMixSize)) dumps.push_back(qs::BuildMixDump(qs::kMixEditBuffer, bytes(mix)));
  if (dumps.empty()) return false;
  last_ = QPersistentModelIndex();
  Send(std::move(dumps), false);
  return true;
}

void Audition::Send(std::vector<std::vector<std::uint8_t>> dumps, bool browsing) {
  const std::uint64_t number = shared_->Ask();
  const int channel = DirectEdit::TestNoteChannel();
  std::shared_ptr<Shared> shared = shared_;
  QPointer<Audition> self(this);
  ItemLiveQueue().PostTask(kAuditionKey, [=](qs::SynthLink* link) {
    bool sent = link != nullptr;
    for (const auto& dump : dumps)
      if (sent) sent = link->SendSysExToQS(dump.data()) == 0;
    // A newer audition asked meanwhile plays the note instead.
    if (sent && !shared->Superseded(number)) {
      const std::vector<std::uint8_t> on = DirectEdit::TestNoteMessage(channel, true);
      const std::vector<std::uint8_t> off = DirectEdit::TestNoteMessage(channel, false);
      sent = link->SendShortToQS(on.data(), on.size()) == 0;
      if (sent) shared->Hold(number, DirectEdit::kTestNoteHold);
      // Even after a failed note-on: part of it may have gone.
      sent = link->SendShortToQS(off.data(), off.size()) == 0 && sent;
    }
    if (QCoreApplication* app = QCoreApplication::instance())
      QMetaObject::invokeMethod(app, [self, sent, browsing] {
        if (self) self->Finished(sent, browsing);
      }, Qt::QueuedConnection);
  });
}

void Audition::Finished(bool sent, bool browsing) {
  if (sent) {
    alerted_ = false;
    return;
  }
  if (browsing && alerted_) return;
  alerted_ = true;
  TransmissionError();
}

void Audition::Browse() {
  if (!browsed_ || !WhileBrowsing()) return;
  const QModelIndex index = browsed_->currentIndex();
  if (!index.isValid() || index == last_) return;
  Play(browsed_, true);
}

bool Audition::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress || (watched != programs_ && watched != mixes_))
    return QObject::eventFilter(watched, event);
  LibraryListView* list = watched == programs_ ? programs_ : mixes_;
  const auto* key = static_cast<QKeyEvent*>(event);
  if (key->key() == Qt::Key_Space && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    Play(list, false);
    return true;
  }
  if (IsMoveKey(key->key()) && WhileBrowsing()) {
    browsed_ = list;
    pause_->start();
  }
  return QObject::eventFilter(watched, event);
}
