#pragma once
// The window that sends the library to the QS ("to Synth") or gets banks from it
// ("from Synth"). Its buttons start one worker per press; the worker reaches the
// library, the status bar and the range fields only through calls run on the GUI
// thread. Closing the window cancels the transfer; the window deletes itself once
// it is closed and its worker has ended.
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "data/Constante.h"
#include "transfer/core/TransferEngine.h"

class TransferStatusBar;
class TransfertFromQSView;
class TransfertToQSView;

namespace qs {
class GuiBridge;
class SynthLink;
class TransferLibrary;
class TransferWorker;
}  // namespace qs

class TransfertQSWindow : public QWidget {
  Q_OBJECT
 public:
  // Over any library that belongs to the GUI thread (its progress, range and alert
  // calls are not used) and any link: the main window's lists and the application's
  // connection, or a test's.
  TransfertQSWindow(bool sending, qs::TransferLibrary* library, qs::SynthLink* link,
                    QWidget* parent = nullptr);
  ~TransfertQSWindow() override;

  qs::FourCC Kind() const { return kind_; }  // 'trto' or 'trfr'
  TransfertToQSView* SendingView() const { return sendingView_; }
  TransfertFromQSView* GettingView() const { return gettingView_; }
  TransferStatusBar* StatusBar() const;
  bool Running() const;

  // What the send that ended wrote, steps being the steps it did: the status bar's
  // label names the slots and its tool tip says it in words. Nothing for a get.
  void ShowSent(int steps);

  // A tool window of main (the main window): it stays above it, and goes down and up
  // with it. It is not main's child, so that it outlives the lists only as long as its
  // worker needs: once main goes the worker is refused every call, ends at its next
  // step, and the window closes.
  void FollowMainWindow(QWidget* main);

  // Called once, when the window closes (the main window is told, 'iamc').
  void SetClosedHandler(std::function<void(TransfertQSWindow*)> handler);

 signals:
  void transferEnded(int result);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void ChangeSelection(bool enable);  // 'chse'
  void Start();                       // 'send', 'getf'
  void Cancel();                      // 'canc'
  void WorkerEnded(int result);
  void SetButtonsRunning(bool running);
  void FitTitle();

  qs::FourCC kind_;
  qs::TransferLibrary* library_;
  qs::SynthLink* link_;
  TransfertToQSView* sendingView_ = nullptr;
  TransfertFromQSView* gettingView_ = nullptr;
  std::function<void(TransfertQSWindow*)> closedHandler_;
  bool closing_ = false;
  std::optional<qs::SendPlan> plan_;  // of the send running or last run
  std::unique_ptr<qs::GuiBridge> bridge_;
  std::unique_ptr<qs::TransferLibrary> workerLibrary_;
  std::unique_ptr<qs::TransferWorker> worker_;
};
