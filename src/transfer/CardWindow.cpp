/*
 * Runs one card transfer at a time from a window: it holds the synth line, starts a worker and
 * shows its progress, warnings and result. Start asks the subclass for a job through Prepare; the
 * worker then reports from its own side, and everything it says is queued to the window's thread
 * before a widget is touched. WorkerEnded undoes what Start set up, takes the closing words from
 * Afterwards and gives the line back. ImageChanged runs whenever the image or its files may have
 * changed, so that subclasses can update their offers.
 */
#include "transfer/CardWindow.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <mutex>

#include "transfer/CardBackupWindow.h"
#include "transfer/CardRestoreWindow.h"
#include "transfer/CardTexts.h"
#include "transfer/CardVerifyWindow.h"
#include "transfer/ToolWindow.h"

namespace T = card_texts;

namespace {
constexpr int kMinimumWidth = 440;
}  // namespace

// Hands what the worker reports to the window: the latest progress once the window
// has shown the one before it (a fast card reports faster than a window paints),
// and every warning.
class CardWindow::Reporter : public qs::CardReport {
 public:
  explicit Reporter(CardWindow* window) : window_(window) {}
  void Progress(const qs::CardProgress& progress) override {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      latest_ = progress;
      // A delivery is already queued and will pick up this newer value: if blocks 5, 6 and 7
      // arrive before the window gets to it, only 7 is shown.
      if (posted_) return;
      posted_ = true;
    }
    // Posted after the lock is released. The window is the context object, so Qt drops the call if
    // the window is destroyed first.
    QMetaObject::invokeMethod(window_, [this] { Deliver(); }, Qt::QueuedConnection);
  }
  void Warning(const std::string& text) override {
    // The text is converted and captured by value, because the reference may not outlive this
    // call.
    QMetaObject::invokeMethod(
        window_, [w = window_, t = QString::fromStdString(text)] { w->AddWarning(t); },
        Qt::QueuedConnection);
  }

 private:
  void Deliver() {
    qs::CardProgress p;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      p = latest_;
      // Cleared under the same lock as the copy, so a report arriving after it queues a new
      // delivery and the last one is not lost.
      posted_ = false;
    }
    window_->ShowProgress(p);
  }
  CardWindow* window_;
  // Guards latest_ and posted_, which both the worker and the window's thread use.
  std::mutex mutex_;
  qs::CardProgress latest_;
  bool posted_ = false;
};

CardWindow* CardWindow::Make(Kind kind, qs::SynthLink* link, QWidget* parent) {
  switch (kind) {
    case Kind::kBackup: return new CardBackupWindow(link, parent);
    case Kind::kRestore: return new CardRestoreWindow(link, parent);
    // Leaves the switch for the return below, so the function ends with a window for any value of
    // kind.
    case Kind::kVerify: break;
  }
  return new CardVerifyWindow(link, parent);
}

CardWindow::CardWindow(Kind kind, const T::WindowTexts& texts, qs::SynthLink* link, QWidget* parent)
    : ToolWindow(SynthLine::Use::kCard, parent),
      kind_(kind),
      texts_(texts),
      link_(link),
      image_(new QLineEdit(this)),
      choose_(new QPushButton(T::kChoose, this)),
      options_(new QFormLayout),
      phase_(new QLabel(T::kReady, this)),
      bar_(new QProgressBar(this)),
      progress_(new QLabel(this)),
      message_(new QLabel(this)),
      start_(new QPushButton(texts.start, this)),
      cancel_(new QPushButton(T::kClose, this)),
      reporter_(std::make_unique<Reporter>(this)),
      worker_(std::make_unique<qs::CardWorker>()) {
  setWindowTitle(texts.title);
  setObjectName(texts.title);
  image_->setObjectName("CardImage");
  auto* imageRow = new QHBoxLayout;
  imageRow->addWidget(image_, 1);
  imageRow->addWidget(choose_);
  options_->addRow(T::kImage, imageRow);
  if (auto* label = qobject_cast<QLabel*>(options_->labelForField(imageRow))) label->setBuddy(image_);

  bar_->setTextVisible(false);
  // A range of 0 to 0 would make Qt show a moving busy bar, so an idle bar gets 0 to 1.
  bar_->setRange(0, 1);
  bar_->setValue(0);
  progress_->setObjectName("CardProgress");
  message_->setObjectName("CardMessage");
  message_->setWordWrap(true);
  message_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  start_->setDefault(true);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(start_);
  buttons->addWidget(cancel_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(options_);
  layout->addSpacing(6);
  layout->addWidget(phase_);
  layout->addWidget(bar_);
  layout->addWidget(progress_);
  layout->addWidget(message_);
  layout->addStretch();
  layout->addLayout(buttons);
  // The layout keeps every control's own width as the window's least; the progress
  // line keeps room for the longer sentences of the results.
  progress_->setMinimumWidth(kMinimumWidth);

  connect(choose_, &QPushButton::clicked, this, &CardWindow::Choose);
  connect(start_, &QPushButton::clicked, this, &CardWindow::Start);
  connect(cancel_, &QPushButton::clicked, this, &CardWindow::CancelOrClose);
  // textEdited fires for typing but not for setText, so a path from the save panel keeps its
  // confirmation until the user edits it.
  connect(image_, &QLineEdit::textEdited, this, [this] { replaceConfirmed_ = false; });
  connect(image_, &QLineEdit::editingFinished, this, [this] { ImageChanged(Image()); });
}

CardWindow::~CardWindow() {
  // Normally the worker has ended already; otherwise it ends at its next block.
  worker_->Cancel();
  // The worker uses reporter_ and calls back into this window, so it must have ended before the
  // members are destroyed.
  worker_->Wait();
}

QString CardWindow::PhaseText() const { return phase_->text(); }
QString CardWindow::ProgressText() const { return progress_->text(); }
QString CardWindow::MessageText() const { return message_->text(); }
// Gives the trimmed path in the encoding Qt uses for file names, ready for the file functions.
std::string CardWindow::Image() const { return QFile::encodeName(image_->text().trimmed()).toStdString(); }
void CardWindow::SetMessage(const QString& text) {
  message_->setText(text);
  // A longer text takes more lines: the window grows to show them all.
  if (layout()->hasHeightForWidth()) {
    const int needed = layout()->totalHeightForWidth(width());
    // Only ever grows the window; a shorter text does not shrink it again.
    if (needed > height()) resize(width(), needed);
  }
}

void CardWindow::FollowMainWindow(QWidget* main) {
  MakeToolWindowOf(this, main);
  connect(main, &QObject::destroyed, this, [this] {
    // The handler and the line are let go first, then the transfer is told to stop, and only then
    // is the window closed.
    SetClosed(nullptr);
    SetLine(nullptr);
    worker_->Cancel();
    close();
  });
}

void CardWindow::SetClosedHandler(std::function<void(CardWindow*)> handler) {
  // An empty handler is passed on as empty: wrapped in the lambda it would look callable and throw
  // when called.
  SetClosed(handler ? std::function<void()>([this, handler] { handler(this); }) : nullptr);
}

void CardWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Done on showing rather than in the constructor, where the virtual call would not reach the
  // subclass. It also catches files that changed while the window was hidden.
  ImageChanged(Image());
}

void CardWindow::Choose() {
  const QString start = image_->text().isEmpty() ? QDir::homePath() : image_->text();
  const QString path = texts_.saving
                           ? QFileDialog::getSaveFileName(this, texts_.panel, start, T::kFilter)
                           : QFileDialog::getOpenFileName(this, texts_.panel, start, T::kFilter);
  // A cancelled panel leaves the path and its confirmation as they were.
  if (path.isEmpty()) return;
  image_->setText(path);
  // The save panel has asked already whether an existing file may be replaced.
  replaceConfirmed_ = texts_.saving;
  // setText does not emit editingFinished, so the subclass is told from here.
  ImageChanged(Image());
}

void CardWindow::Start() {
  if (Closing() || worker_->Running() || link_ == nullptr) return;
  if (image_->text().trimmed().isEmpty()) {
    Choose();
    // The panel may have been cancelled, which leaves the field empty still.
    if (image_->text().trimmed().isEmpty()) return SetMessage(T::kNoImage);
  }
  // One transfer at a time on the line: a bank transfer, or another card window's.
  QString busy;
  // The line is taken before Prepare, so the user is not asked to confirm a transfer that could
  // not start.
  if (!HoldLine(&busy)) return SetMessage(busy);
  const std::string image = Image();
  warnings_.clear();
  SetMessage(QString());
  // Prepare may ask, in an event loop of its own.
  qs::CardWorker::Job job = Prepare(image);
  // The question's event loop may have let the window close or a worker start, so both are checked
  // again. Each way out from here on has to give the line back.
  if (!job || Closing() || worker_->Running()) return ReleaseLine();
  phase_->setText(T::kReady);
  progress_->clear();
  bar_->setValue(0);
  // Start, the path and its button stay locked until WorkerEnded, so the closing text names the
  // image shown during the transfer.
  start_->setEnabled(false);
  choose_->setEnabled(false);
  image_->setEnabled(false);
  cancel_->setText(T::kCancel);
  worker_->Start(*link_, *reporter_, std::move(job), [this](const qs::CardResult& result) {
    // The result is copied into a queued call, so WorkerEnded runs in the window's thread and not
    // inside the worker's callback.
    QMetaObject::invokeMethod(this, [this, result] { WorkerEnded(result); }, Qt::QueuedConnection);
  });
}

void CardWindow::CancelOrClose() {
  // The same button closes an idle window and cancels a running transfer; after a cancel the
  // window stays open to show the result.
  if (!worker_->Running()) {
    close();
    return;
  }
  // The block under way ends first: say so at once.
  phase_->setText(T::kCancelling);
  worker_->Cancel();
}

void CardWindow::ShowProgress(const qs::CardProgress& p) {
  // The range is set only when the total changes, and a total of 0 is skipped, since it would turn
  // the bar into a busy indicator.
  if (p.blocksTotal > 0 && bar_->maximum() != p.blocksTotal) bar_->setRange(0, p.blocksTotal);
  // Held to the maximum, because QProgressBar ignores values outside its range: 70 of 64 shows as
  // 64.
  bar_->setValue(std::min(p.blocksDone, bar_->maximum()));
  // Reports still arriving after a cancel must not replace the "Cancelling…" text.
  if (phase_->text() != T::kCancelling) phase_->setText(QString::fromStdString(p.phase));
  progress_->setText(QString::fromStdString(qs::CardProgressText(p)));
}

void CardWindow::AddWarning(const QString& text) {
  // Warnings gather one to a line, so a later one does not push out an earlier one; Start empties
  // the list.
  warnings_ += (warnings_.isEmpty() ? "" : "\n") + text;
  SetMessage(warnings_);
}

void CardWindow::WorkerEnded(const qs::CardResult& result) {
  worker_->Wait();  // the thread is at its very end
  start_->setEnabled(true);
  choose_->setEnabled(true);
  image_->setEnabled(true);
  cancel_->setText(T::kClose);
  phase_->setText(result.code == qs::kResultOK         ? T::kResultOK
                  : result.code == qs::kResultCanceled ? T::kResultCanceled
                                                       : T::kResultError);
  QStringList lines;
  // SetMessage replaces the whole text, so the warnings are put in again, ahead of the error and
  // the subclass's advice.
  if (!warnings_.isEmpty()) lines << warnings_;
  if (!result.error.empty()) lines << QString::fromStdString(result.error);
  const QString after = Afterwards(result, Image());
  if (!after.isEmpty()) lines << after;
  SetMessage(lines.join("\n"));
  // The transfer may have created, extended or used up a partial file, so the resume offer is
  // worked out afresh.
  ImageChanged(Image());
  // Released before the signal, so that a listener finds the line given back.
  ReleaseLine();
  emit transferEnded(result.code);
  WorkerGone();
}
