#pragma once
// The main window's Flash card windows (File › Flash Card): at most one of each kind;
// asking for one that is open brings it forward. None starts while another card
// window or a bank transfer has the port.
#include <QObject>
#include <QPointer>
#include <functional>

#include "transfer/CardWindow.h"

class FlashCardWindows : public QObject {
  Q_OBJECT
 public:
  // bankTransferRunning: whether a bank transfer window is using the port.
  FlashCardWindows(QWidget* main, qs::SynthLink* link, std::function<bool()> bankTransferRunning);

  CardWindow* Open(CardWindow::Kind kind);
  CardWindow* Window(CardWindow::Kind kind) const { return windows_[int(kind)].data(); }
  bool Running() const;

 private:
  QWidget* main_;
  qs::SynthLink* link_;
  std::function<bool()> bankTransferRunning_;
  QPointer<CardWindow> windows_[3];
};
