/*
 * Turns a list item or loose records into edit buffer dumps and posts them, with a note-on after
 * them, as one task of the line's queue. Each request takes a new number; the task checks that its
 * number is still the latest before it plays, and a note-off task names the highest number it may
 * end. The outcome returns to the GUI thread as a queued call, which starts the hold or shows the
 * alert. Tasks keep the shared state alive themselves and reach this object only through a guarded
 * pointer, so they may outlive it.
 */
#include "window/Audition.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QPointer>
#include <mutex>

#include "ui/Alert.h"
#include "app/link/LiveQueue.h"
#include "data/SysExCatalogue.h"
#include "data/edit/TestNote.h"
#include "library/SynthLine.h"
#include "ui/Settings.h"
#include "library/Library.h"
#include "window/LibraryListView.h"
#include "library/MyMixItem.h"
#include "library/MyProgramItem.h"

namespace {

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

// What the GUI thread and the queue's tasks share: each audition asked has a number;
// the note sounding is that of one audition, on one channel.
struct Audition::Shared {
  std::mutex mutex;
  std::uint64_t latest = 0;
  std::uint64_t sounding = 0;  // 0: none
  int channel = 0;

  // The first number is 1, which leaves 0 free to mean that no note sounds.
  std::uint64_t Ask() {
    std::lock_guard<std::mutex> lock(mutex);
    return ++latest;
  }
  bool Superseded(std::uint64_t n) {
    std::lock_guard<std::mutex> lock(mutex);
    return latest != n;
  }
  void Sounding(std::uint64_t n, int c) {
    std::lock_guard<std::mutex> lock(mutex);
    sounding = n;
    channel = c;
  }
  // The channel of the note to end (0: none) when it is that of upTo or older.
  int Take(std::uint64_t upTo) {
    // Testing and clearing under one lock gives a note to one taker: a second call finds 0. With
    // audition 5 sounding, Take(4) leaves the note alone and Take(6) ends it.
    std::lock_guard<std::mutex> lock(mutex);
    if (sounding == 0 || sounding > upTo) return 0;
    sounding = 0;
    return channel;
  }
};

Audition::Audition(Library& library, SynthLine& line, LibraryListView* programs,
                   LibraryListView* mixes, std::function<LibraryListView*()> current, QObject* parent)
    : QObject(parent),
      library_(library),
      line_(line),
      programs_(programs),
      mixes_(mixes),
      current_(std::move(current)),
      shared_(std::make_shared<Shared>()) {
  pause_ = line_.Clock().MakeTimer([this] { Browse(); }, false);
  hold_ = line_.Clock().MakeTimer([this] { EndNotes(held_); }, false);
  programs_->installEventFilter(this);
  mixes_->installEventFilter(this);
}

// A note still held ends now.
Audition::~Audition() { EndNotes(shared_->Ask()); }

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
  browse_->setChecked(settings::AuditionWhileBrowsing());
  connect(browse_, &QAction::toggled, this, &settings::SetAuditionWhileBrowsing);
  connect(edit, &QMenu::aboutToShow, this, [this] {
    LibraryListView* list = current_ ? current_() : nullptr;
    play_->setEnabled(list == programs_ || list == mixes_);
    // The setting is read again at each opening, so a change made elsewhere shows in the check
    // mark.
    browse_->setChecked(settings::AuditionWhileBrowsing());
  });
}

bool Audition::Play(LibraryListView* list) { return Play(list, false); }

bool Audition::Play(LibraryListView* list, bool browsing) {
  if (!list) list = current_ ? current_() : nullptr;
  if (!list || (list != programs_ && list != mixes_)) return false;
  QModelIndex index = list->ListModel()->index(list->CurrentRow(), 0);
  // The current row counts only while it is selected; otherwise the first selected row is used,
  // and with no selection nothing plays.
  if (!index.isValid() || !list->ListSelection()->isSelected(index)) {
    const std::vector<int> rows = list->SelectedRows();
    if (rows.empty()) return false;
    index = list->ListModel()->index(rows.front(), 0);
  }
  std::vector<std::vector<std::uint8_t>> dumps;
  // The row of the list's model serves as the index into the library's own list, so both must hold
  // the same items in the same order.
  if (list == programs_) {
    const MyProgramItem* item = library_.Programs().at(index.row());
    if (!item) return false;
    // Either record may be absent; those present are sent, the program first.
    if (item->GetProgram()) dumps.push_back(qs::BuildProgramEditDump(item->GetProgram()));
    if (item->GetEffect()) dumps.push_back(qs::BuildEffectEditDump(item->GetEffect()));
  } else {
    const MyMixItem* item = library_.Mixes().at(index.row());
    if (!item) return false;
    dumps.push_back(qs::BuildMixDump(qs::kMixEditBuffer, item->GetMix()));
  }
  // A persistent index follows its item when rows are inserted or removed above it, so Browse
  // compares items rather than row numbers.
  last_ = index;
  Send(std::move(dumps), browsing);
  return true;
}

bool Audition::PlayRecords(const QByteArray& program, const QByteArray& effect, const QByteArray& mix) {
  auto bytes = [](const QByteArray& a) { return reinterpret_cast<const std::uint8_t*>(a.constData()); };
  std::vector<std::vector<std::uint8_t>> dumps;
  // The builders get a bare pointer without a length, so an array is used only when it has exactly
  // its record's size.
  if (program.size() == qsizetype(qs::kProgramSize)) dumps.push_back(qs::BuildProgramEditDump(bytes(program)));
  if (effect.size() == qsizetype(qs::kEffectSize)) dumps.push_back(qs::BuildEffectEditDump(bytes(effect)));
  if (mix.size() == qsizetype(qs::kMixSize)) dumps.push_back(qs::BuildMixDump(qs::kMixEditBuffer, bytes(mix)));
  if (dumps.empty()) return false;
  // What the instrument now holds is no list item, so browsing may play the former last item
  // again.
  last_ = QPersistentModelIndex();
  Send(std::move(dumps), false);
  return true;
}

void Audition::Send(std::vector<std::vector<std::uint8_t>> dumps, bool browsing) {
  const std::uint64_t number = shared_->Ask();
  // The note of the audition before ends first.
  hold_->Stop();
  // With number 7 this ends a note of audition 6 or older and can never end the one about to be
  // posted.
  EndNotes(number - 1);
  // Read here and captured by value, so a later change of the setting does not affect this
  // audition.
  const int channel = settings::TestNoteChannel();
  std::shared_ptr<Shared> shared = shared_;
  QPointer<Audition> self(this);
  line_.Queue().PostTask(kAuditionKey, [=](qs::SynthLink* link) {
    // Without a link the audition counts as failed, and after the first dump that fails the rest
    // are not sent.
    bool sent = link != nullptr;
    for (const auto& dump : dumps)
      if (sent) sent = link->SendSysExToQS(dump.data()) == 0;
    // A newer audition asked meanwhile plays the note instead.
    bool sounding = false;
    // A superseded audition stays silent but still counts as sent, so it raises no alert.
    if (sent && !shared->Superseded(number)) {
      const std::vector<std::uint8_t> on = qs::TestNote::Message(channel, true);
      sent = link->SendShortToQS(on.data(), on.size()) == 0;
      if (sent) {
        // Recorded only once the note-on went, together with its channel: the note-off must use
        // that channel even if the setting has changed since.
        shared->Sounding(number, channel);
        sounding = true;
      } else {
        // Part of a failed note-on may have gone.
        const std::vector<std::uint8_t> off = qs::TestNote::Message(channel, false);
        link->SendShortToQS(off.data(), off.size());
      }
    }
    // Posted to the application object because the audition may be gone by now; the guarded
    // pointer is tested on the GUI thread, where the call runs.
    if (QCoreApplication* app = QCoreApplication::instance())
      QMetaObject::invokeMethod(app, [self, number, sent, sounding, browsing] {
        if (!self) return;
        self->Finished(sounding ? number : 0, sent, browsing);
      }, Qt::QueuedConnection);
  });
}

void Audition::EndNotes(std::uint64_t upTo) {
  // The task captures the shared state and not this, since the destructor posts it too.
  std::shared_ptr<Shared> shared = shared_;
  line_.Queue().PostTask([shared, upTo](qs::SynthLink* link) {
    // Taken before the link is tested, so without a link the note is still forgotten rather than
    // left marked as sounding.
    const int channel = shared->Take(upTo);
    if (channel == 0 || !link) return;
    const std::vector<std::uint8_t> off = qs::TestNote::Message(channel, false);
    link->SendShortToQS(off.data(), off.size());
  });
}

// number: the audition whose note sounds now (0: none); it is held unless a newer one
// was asked meanwhile, which ends it.
void Audition::Finished(std::uint64_t number, bool sent, bool browsing) {
  if (number != 0 && !shared_->Superseded(number)) {
    held_ = number;
    hold_->Start(qs::TestNote::kHold);
  }
  if (sent) {
    // A success arms the alert again for the next failure while browsing.
    alerted_ = false;
    return;
  }
  // Failures of auditions asked for directly are not held back by this: each of them alerts.
  if (browsing && alerted_) return;
  alerted_ = true;
  TransmissionError();
}

void Audition::Browse() {
  // Tested again because browsing may have been switched off during the pause.
  if (!browsed_ || !settings::AuditionWhileBrowsing()) return;
  const QModelIndex index = browsed_->ListModel()->index(browsed_->CurrentRow(), 0);
  // A key that left the current row in place, such as Up on the first row, does not repeat the
  // item just heard.
  if (!index.isValid() || index == last_) return;
  Play(browsed_, true);
}

bool Audition::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress || (watched != programs_ && watched != mixes_))
    return QObject::eventFilter(watched, event);
  LibraryListView* list = watched == programs_ ? programs_ : mixes_;
  const auto* key = static_cast<QKeyEvent*>(event);
  // The keypad flag is ignored; with Shift, Ctrl or another modifier the key goes on to the list.
  if (key->key() == Qt::Key_Space && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    Play(list, false);
    // Consumed, so that the list does not act on Space as well.
    return true;
  }
  if (IsMoveKey(key->key()) && settings::AuditionWhileBrowsing()) {
    // The filter sees the key before the list moves, so only the list is noted here and the row is
    // looked up when the pause ends.
    browsed_ = list;
    pause_->Start(kBrowsePause);
  }
  return QObject::eventFilter(watched, event);
}
