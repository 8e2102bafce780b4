#pragma once
// Editors and dialogs open in a cascade down and to the right of the main window,
// each a step further than the last, so that a new window never hides the one
// opened before it on the same spot. The cascade starts again after a few steps and
// stays on the main window's screen.
class QWidget;

// The window the cascade starts from (the main window); nullptr: none, windows then
// keep the place they chose themselves.
void SetCascadeAnchor(QWidget* anchor);
QWidget* CascadeAnchor();
// Moves a top-level window, before it is shown, to the next place of the cascade.
void PlaceCascaded(QWidget* window);
// Shows an open editor or dialog in front of the others, restored when it was
// minimized (raising alone leaves a minimized window where it is).
void BringForward(QWidget* window);
