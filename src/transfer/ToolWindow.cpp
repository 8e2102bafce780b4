/*
 * Ties a window to the main one through Qt's transient parent, and pairs the holding of the line
 * with the end of the window. Whichever comes last, the close or WorkerGone, schedules the
 * deletion.
 */
#include "transfer/ToolWindow.h"

#include <QCloseEvent>
#include <QWindow>
#include <string>

void MakeToolWindowOf(QWidget* window, QWidget* main) {
  window->setWindowFlags((window->windowFlags() & ~Qt::WindowType_Mask) | Qt::Tool);
  // Asking for the id creates the native window; before that windowHandle() may be null and
  // nothing would be tied.
  window->winId();
  if (QWindow* own = window->windowHandle()) {
    main->winId();
    own->setTransientParent(main->window()->windowHandle());
  }
}

ToolWindow::ToolWindow(SynthLine::Use use, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::WindowMinimizeButtonHint | Qt::CustomizeWindowHint),
      use_(use) {}

bool ToolWindow::HoldLine(QString* why) {
  if (line_ == nullptr || held_) return true;
  std::string busy;
  held_ = line_->Hold(use_, &busy);
  if (!held_ && why) *why = QString::fromStdString(busy);
  return held_;
}

void ToolWindow::ReleaseLine() {
  if (held_ && line_) line_->Release(use_);
  held_ = false;
}

void ToolWindow::WorkerGone() {
  ReleaseLine();
  if (closing_) deleteLater();
}

void ToolWindow::closeEvent(QCloseEvent* event) {
  event->accept();
  if (closing_) return;
  // Set before anything else, so that a second close event neither cancels again nor calls the
  // handler twice.
  closing_ = true;
  CancelWorker();
  if (closed_) closed_();
  if (!WorkerRunning()) {
    ReleaseLine();
    deleteLater();
  }
}
