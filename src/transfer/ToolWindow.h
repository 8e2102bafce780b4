#pragma once
// Makes a top-level window a tool window of the main window: it stays above it and
// goes down and up with it, without being its child (so that it can outlive it for
// as long as a transfer of its own needs to end).
class QWidget;

void MakeToolWindowOf(QWidget* window, QWidget* main);
