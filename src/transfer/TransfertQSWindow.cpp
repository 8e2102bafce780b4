#include "transfer/TransfertQSWindow.h"

#include <QFontMetrics>
#include <QPointer>
#include <QPushButton>

#include "transfer/GuiBridge.h"
#include "transfer/TransferLayout.h"
#include "transfer/TransfertFromQSWindow.h"
#include "transfer/TransferStatusBar.h"
#include "transfer/TransfertToQSWindow.h"
#include "transfer/ToolWindow.h"
#include "transfer/WorkerLibrary.h"
#include "transfer/core/TransferWorker.h"

namespace L = transfer_layout;

TransfertQSWindow::TransfertQSWindow(qs::FourCC kind, qs::TransferLibrary* library,
                                     qs::SynthLink* link, QWidget* parent)
    : ToolWindow(SynthLine::Use::kBanks, parent),
      kind_(kind),
      library_(library),
      link_(link),
      bridge_(std::make_unique<qs::GuiBridge>(this)),
      worker_(std::make_unique<qs::TransferWorker>()) {
  workerLibrary_ = std::make_unique<qs::WorkerLibrary>(*bridge_, *library_, *this);
  move(L::kWindowLeft, L::kWindowTop);
}

TransfertQSWindow* TransfertQSWindow::Make(bool sending, qs::TransferLibrary* library,
                                           qs::SynthLink* link, QWidget* parent) {
  if (sending) return new TransfertToQSWindow(library, link, parent);
  return new TransfertFromQSWindow(library, link, parent);
}

void TransfertQSWindow::Fit(QWidget* view, int height, const char* title) {
  setFixedSize(L::Spread(L::kWidth, L::Spread(this)), L::Spread(height, L::Spread(this)));
  setWindowTitle(title);
  QFont bold = font();
  bold.setBold(true);
  const int needed = QFontMetrics(bold).horizontalAdvance(windowTitle()) + L::kTitleBarRoom;
  if (needed <= width()) return;
  view->move((needed - width()) / 2, 0);
  setFixedSize(needed, this->height());
}

void TransfertQSWindow::FollowMainWindow(QWidget* main) {
  MakeToolWindowOf(this, main);
  connect(main, &QObject::destroyed, this, [this] {
    library_ = nullptr;
    SetClosed(nullptr);
    SetLine(nullptr);
    worker_->Cancel();
    bridge_->Close();
    close();
  });
}

TransfertQSWindow::~TransfertQSWindow() {
  // Normally the worker has ended already; otherwise release its waits and let it
  // find the cancel flag.
  worker_->Cancel();
  bridge_->Close();
  worker_->Wait();
}

bool TransfertQSWindow::Running() const { return worker_->Running(); }

void TransfertQSWindow::SetClosedHandler(std::function<void(TransfertQSWindow*)> handler) {
  SetClosed(handler ? std::function<void()>([this, handler] { handler(this); }) : nullptr);
}

bool TransfertQSWindow::CanStart() const {
  // One transfer at a time: two workers on one port would take each other's replies.
  return !Closing() && !worker_->Running() && link_ != nullptr && library_ != nullptr;
}

void TransfertQSWindow::Start() {
  if (!CanStart()) return;
  // One transfer at a time on the line: a Flash card transfer, or the other window's.
  QString busy;
  if (!HoldLine(&busy)) {
    StatusBar()->SetLabel(busy);
    return;
  }
  const qs::FourCC choice = Choice();
  // Prepare may ask, in an event loop of its own.
  if (!Prepare(choice) || !CanStart()) {
    ReleaseLine();
    return;
  }
  StartButton()->setEnabled(false);
  worker_->Start(kind_, choice, *link_, *workerLibrary_, [this](int result) {
    QMetaObject::invokeMethod(this, [this, result] { WorkerEnded(result); }, Qt::QueuedConnection);
  });
}

void TransfertQSWindow::Cancel() {
  // A paced dump under way ends before the flag is looked at: say so at once.
  if (worker_->Running() && !worker_->Canceled()) StatusBar()->SetLabel(L::kCancelling);
  worker_->Cancel();
}

void TransfertQSWindow::WorkerEnded(int result) {
  worker_->Wait();  // the thread is at its very end
  StartButton()->setEnabled(true);
  ReleaseLine();
  emit transferEnded(result);
  WorkerGone();
}

bool TransfertQSWindow::WorkerRunning() const { return worker_->Running(); }
void TransfertQSWindow::CancelWorker() { worker_->Cancel(); }
