#pragma once
// What the windows that send the library to the QS ("to Synth", TransfertToQSWindow)
// or get banks from it ("from Synth", TransfertFromQSWindow) share. Their start button
// starts one worker per press; the worker reaches the library, the status bar and the
// range fields only through calls run on the GUI thread. Closing the window cancels
// the transfer; the window deletes itself once it is closed and its worker has ended.
#include <functional>
#include <memory>

#include "data/Constante.h"
#include "transfer/ToolWindow.h"
#include "transfer/core/TransferEngine.h"

class QPushButton;
class TransferStatusBar;
class TransfertFromQSView;
class TransfertToQSView;

namespace qs {
class GuiBridge;
class SynthLink;
class TransferLibrary;
class TransferWorker;
}  // namespace qs

class TransfertQSWindow : public ToolWindow {
  Q_OBJECT
 public:
  // The sending or the getting window over any library that belongs to the GUI
  // thread (its progress, range and alert calls are not used) and any link: the main
  // window's lists and the application's connection, or a test's.
  static TransfertQSWindow* Make(bool sending, qs::TransferLibrary* library, qs::SynthLink* link,
                                 QWidget* parent = nullptr);
  ~TransfertQSWindow() override;

  qs::FourCC Kind() const { return kind_; }  // 'trto' or 'trfr'
  // The view of the window's direction; nullptr for the other one.
  virtual TransfertToQSView* SendingView() const { return nullptr; }
  virtual TransfertFromQSView* GettingView() const { return nullptr; }
  virtual TransferStatusBar* StatusBar() const = 0;
  bool Running() const;

  // What the send that ended wrote, steps being the steps it did (sending only).
  virtual void ShowSent(int steps) { (void)steps; }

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
  TransfertQSWindow(qs::FourCC kind, qs::TransferLibrary* library, qs::SynthLink* link,
                    QWidget* parent);
  // Sizes the window around its view, titled: title bars draw the title in a bold font
  // beside the window's icon and buttons, so the window is widened (the view centred)
  // until the title shows whole.
  void Fit(QWidget* view, int height, const char* title);
  void Start();   // 'send', 'getf'
  void Cancel();  // 'canc'
  // The choice the view shows, and what is done before the worker starts with it;
  // false: nothing starts.
  virtual qs::FourCC Choice() const = 0;
  virtual bool Prepare(qs::FourCC choice) { (void)choice; return true; }
  virtual QPushButton* StartButton() const = 0;
  qs::TransferLibrary* Library() const { return library_; }

  bool WorkerRunning() const override;
  void CancelWorker() override;

 private:
  bool CanStart() const;
  void WorkerEnded(int result);

  qs::FourCC kind_;
  qs::TransferLibrary* library_;
  qs::SynthLink* link_;
  std::unique_ptr<qs::GuiBridge> bridge_;
  std::unique_ptr<qs::TransferLibrary> workerLibrary_;
  std::unique_ptr<qs::TransferWorker> worker_;
};
