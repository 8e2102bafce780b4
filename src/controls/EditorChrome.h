#pragma once
// What every editor window shows and answers the same way, beside its Direct Edit menu:
// - its title says what state it is in: "(original)" while comparing (and its views
//   are tinted), "(disabled)" for a sound that does not play (its controls greyed and
//   still editable), and a detail such as the effect's configuration;
// - Edit › Undo and Redo at the top of its Edit menu, named after the step as in the
//   main window, and Close (Ctrl+W, Escape);
// - in a text field Ctrl+Z undoes the field's typing first, then the library's step;
// - Tab goes through its controls in reading order, left to right, top to bottom.
#include <QObject>
#include <QString>

class QAction;
class QMenu;
class QMenuBar;
class QUndoStack;
class QWidget;

class EditorChrome : public QObject {
  Q_OBJECT
 public:
  // compare: the Direct Edit menu's Compare item (checked while comparing), or null.
  EditorChrome(QWidget* window, QMenuBar* bar, QAction* compare);
  // The library's history, which whoever opens the editor gives it: Undo and Redo
  // come first in the Edit menu.
  void SetUndoStack(QUndoStack* undo);

  static EditorChrome* Of(const QWidget* window);

  // The title without states; the window's title when the chrome was made.
  void SetTitle(const QString& title);
  // Shown after the title: "Effect 3 — Reverbs".
  void SetDetail(const QString& detail);
  void SetDisabled(bool disabled);
  // Orders Tab through the window's controls as they read; call after building them.
  void OrderTabs();

  QAction* UndoItem() const { return undo_; }
  QAction* RedoItem() const { return redo_; }
  QAction* CloseItem() const { return close_; }

 private:
  void SetComparing(bool on);
  void Show();

  QWidget* window_;
  QMenu* edit_ = nullptr;
  QString title_;
  QString detail_;
  QString shown_;  // the title as last set here
  bool comparing_ = false;
  bool disabled_ = false;
  QAction* undo_ = nullptr;
  QAction* redo_ = nullptr;
  QAction* close_ = nullptr;
};
