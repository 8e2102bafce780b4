#pragma once
// The main window's Flash card windows (File › Flash Card): at most one of each kind;
// asking for one that is open brings it forward. None starts while another card
// window or a bank transfer holds the line.
#include <QObject>
#include <QPointer>

#include "transfer/CardWindow.h"

class FlashCardWindows : public QObject {
  Q_OBJECT
 public:
  // line: the main window's, which the transfers hold while they run.
  FlashCardWindows(QWidget* main, qs::SynthLink* link, SynthLine* line);

  CardWindow* Open(CardWindow::Kind kind);
  CardWindow* Window(CardWindow::Kind kind) const { return windows_[int(kind)].data(); }
  bool Running() const;

 private:
  QWidget* main_;
  qs::SynthLink* link_;
  SynthLine* line_;
  QPointer<CardWindow> windows_[3];
};
