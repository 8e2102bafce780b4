/*
 * Opens card windows in one slot per kind and tells whether one is running.
 */
#include "window/FlashCardWindows.h"

#include "window/WindowCascade.h"

FlashCardWindows::FlashCardWindows(QWidget* main, qs::SynthLink* link, SynthLine* line)
    : QObject(main), main_(main), link_(link), line_(line) {}

bool FlashCardWindows::Running() const {
  for (const QPointer<CardWindow>& w : windows_)
    if (w && w->Running()) return true;
  return false;
}

CardWindow* FlashCardWindows::Open(CardWindow::Kind kind) {
  // A visible window is brought forward; otherwise a new one is made and takes the slot.
  QPointer<CardWindow>& slot = windows_[int(kind)];
  if (slot && slot->isVisible()) {
    BringForward(slot);
    return slot;
  }
  CardWindow* w = CardWindow::Make(kind, link_);
  w->FollowMainWindow(main_);
  w->SetLine(line_);
  slot = w;
  PlaceCascaded(w);
  w->show();
  return w;
}
