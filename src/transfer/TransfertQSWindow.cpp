#include "transfer/TransfertQSWindow.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QPointer>
#include <QPushButton>
#include <QWindow>

#include "ui/Alert.h"
#include "transfer/GuiBridge.h"
#include "transfer/TransferLayout.h"
#include "transfer/TransfertFromQSView.h"
#include "transfer/TransferStatusBar.h"
#include "transfer/TransfertToQSView.h"
#include "transfer/WorkerLibrary.h"
#include "transfer/core/TransferWorker.h"

namespace L = transfer_layout;

TransfertQSWindow::TransfertQSWindow(bool sending, qs::TransferLibrary* library,
                                     qs::SynthLink* link, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::WindowMinimizeButtonHint | Qt::CustomizeWindowHint),
      kind_(sending ? qs::kTransferToQS : qs::kTransferFromQS),
      library_(library),
      link_(link),
      bridge_(std::make_unique<qs::GuiBridge>(this)),
      worker_(std::make_unique<qs::TransferWorker>()) {
  workerLibrary_ = std::make_unique<qs::WorkerLibrary>(*bridge_, *library_, *this);
  move(L::kWindowLeft, L::kWindowTop);
  if (sending) {
    setFixedSize(L::Spread(L::kWidth, L::Spread(this)), L::Spread(L::kSendingHeight, L::Spread(this)));
    sendingView_ = new TransfertToQSView(this);
    setWindowTitle(L::kSendingTitle);
    connect(sendingView_, &TransfertToQSView::selectionChosen, this,
            &TransfertQSWindow::ChangeSelection);
    connect(sendingView_, &TransfertToQSView::sendPressed, this, &TransfertQSWindow::Start);
    connect(sendingView_, &TransfertToQSView::cancelPressed, this, &TransfertQSWindow::Cancel);
  } else {
    setFixedSize(L::Spread(L::kWidth, L::Spread(this)), L::Spread(L::kGettingHeight, L::Spread(this)));
    gettingView_ = new TransfertFromQSView(this);
    gettingView_->EnableMenu(false);
    setWindowTitle(L::kGettingTitle);
    connect(gettingView_, &TransfertFromQSView::selectionChosen, this,
            &TransfertQSWindow::ChangeSelection);
    connect(gettingView_, &TransfertFromQSView::getPressed, this, &TransfertQSWindow::Start);
    connect(gettingView_, &TransfertFromQSView::cancelPressed, this, &TransfertQSWindow::Cancel);
  }
  FitTitle();
}

// Title bars draw the title in a bold font beside the window's icon and buttons; the
// window is widened (its view centred) so that "Transfer From QS Synth" shows whole.
void TransfertQSWindow::FitTitle() {
  QFont bold = font();
  bold.setBold(true);
  const int needed = QFontMetrics(bold).horizontalAdvance(windowTitle()) + L::kTitleBarRoom;
  if (needed <= width()) return;
  QWidget* view = sendingView_ ? static_cast<QWidget*>(sendingView_) : gettingView_;
  view->move((needed - width()) / 2, 0);
  setFixedSize(needed, height());
}

void TransfertQSWindow::FollowMainWindow(QWidget* main) {
  setWindowFlags((windowFlags() & ~Qt::WindowType_Mask) | Qt::Tool);
  winId();
  if (QWindow* own = windowHandle()) {
    main->winId();
    own->setTransientParent(main->window()->windowHandle());
  }
  connect(main, &QObject::destroyed, this, [this] {
    library_ = nullptr;
    closedHandler_ = nullptr;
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

TransferStatusBar* TransfertQSWindow::StatusBar() const {
  return sendingView_ ? sendingView_->StatusBar() : gettingView_->StatusBar();
}

bool TransfertQSWindow::Running() const { return worker_->Running(); }

void TransfertQSWindow::SetClosedHandler(std::function<void(TransfertQSWindow*)> handler) {
  closedHandler_ = std::move(handler);
}

void TransfertQSWindow::ChangeSelection(bool enable) {
  if (gettingView_)
    gettingView_->EnableMenu(enable);
  else
    sendingView_->ChangeSelection(enable);
}

void TransfertQSWindow::Start() {
  // One transfer at a time: two workers on one port would take each other's replies.
  if (closing_ || worker_->Running() || link_ == nullptr || library_ == nullptr) return;
  qs::FourCC choice = sendingView_ ? sendingView_->TransfertWhat() : gettingView_->TransfertWhat();
  if (sendingView_) {
    // A send replaces the instrument's user memory: say which slots and what has no
    // room there before anything goes.
    qs::SendPlan plan = qs::PlanSending(*library_, choice);
    if (plan.Steps() > 0 &&
        AskQuestion(QString::fromStdString(qs::SendQuestionText(plan, choice)),
                    {"Send", "Cancel"}) != 0)
      return;
    // The question ran an event loop of its own.
    if (closing_ || worker_->Running() || library_ == nullptr) return;
    plan_ = std::move(plan);
  }
  SetButtonsRunning(true);
  worker_->Start(kind_, choice, *link_, *workerLibrary_, [this](int result) {
    QMetaObject::invokeMethod(this, [this, result] { WorkerEnded(result); }, Qt::QueuedConnection);
  });
}

void TransfertQSWindow::Cancel() { worker_->Cancel(); }

void TransfertQSWindow::ShowSent(int steps) {
  if (!sendingView_ || !plan_) return;
  TransferStatusBar* bar = StatusBar();
  bar->Reset(QString::fromStdString(qs::SentSlotsShort(*plan_, steps)), bar->TrailingText());
  bar->setToolTip("Sent " + QString::fromStdString(qs::SentSlotsText(*plan_, steps)));
}

void TransfertQSWindow::WorkerEnded(int result) {
  worker_->Wait();  // the thread is at its very end
  SetButtonsRunning(false);
  emit transferEnded(result);
  if (closing_) deleteLater();
}

void TransfertQSWindow::SetButtonsRunning(bool running) {
  QPushButton* start = sendingView_ ? sendingView_->SendButton() : gettingView_->GetButton();
  start->setEnabled(!running);
}

void TransfertQSWindow::closeEvent(QCloseEvent* event) {
  event->accept();
  if (closing_) return;
  closing_ = true;
  worker_->Cancel();
  if (closedHandler_) closedHandler_(this);
  if (!worker_->Running()) deleteLater();
}
