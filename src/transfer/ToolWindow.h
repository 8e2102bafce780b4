#pragma once
// The transfer windows' tool-window side. MakeToolWindowOf makes a top-level window a
// tool window of the main window: it stays above it and goes down and up with it,
// without being its child (so that it can outlive it for as long as a transfer of its
// own needs to end). ToolWindow is what the bank and the Flash card windows share:
// closing one cancels its worker, tells its closed handler once, and the window deletes
// itself once it is closed and its worker has ended; while its transfer runs it holds
// the line, so that no other transfer starts on it.
#include <QWidget>
#include <functional>

#include "library/SynthLine.h"

void MakeToolWindowOf(QWidget* window, QWidget* main);

class ToolWindow : public QWidget {
  Q_OBJECT
 public:
  // The line the window's transfers hold while they run; without one (a test's
  // window on a link of its own) nothing is held.
  void SetLine(SynthLine* line) {
    line_ = line;
    held_ = false;
  }

 protected:
  ToolWindow(SynthLine::Use use, QWidget* parent);
  virtual bool WorkerRunning() const = 0;
  virtual void CancelWorker() = 0;
  // Called once, when the window closes; nullptr: no one is told.
  void SetClosed(std::function<void()> closed) { closed_ = std::move(closed); }
  bool Closing() const { return closing_; }
  // Takes the line for the transfer about to start; false, with the sentence to show,
  // when another transfer holds it.
  bool HoldLine(QString* why);
  // The transfer ended: the line is free again.
  void ReleaseLine();
  // Deletes the window, closed while its worker ran, once the worker has ended.
  void WorkerGone();

  void closeEvent(QCloseEvent* event) override;

 private:
  SynthLine::Use use_;
  SynthLine* line_ = nullptr;
  bool held_ = false;
  bool closing_ = false;
  std::function<void()> closed_;
};
