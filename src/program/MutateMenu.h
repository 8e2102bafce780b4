#pragma once
// The program editor's Edit › Mutate… and Mutate Again (Ctrl+M): the dialog's settings,
// then the program (and its effect, when it takes part) mutated around the held
// fields, as one undo step heard at once while Live. Mutate Again repeats with the same
// settings and the next seed.
#include <QObject>
#include <QPointer>

#include "program/MutateDialog.h"

class ProgramWindow;
class QAction;
class QMenu;

class MutateMenu : public QObject {
  Q_OBJECT
 public:
  MutateMenu(ProgramWindow* window, QMenu* edit);

  QAction* MutateItem() const { return mutate_; }
  QAction* AgainItem() const { return again_; }
  // The dialog while it is open.
  MutateDialog* Dialog() const { return dialog_; }

  // Mutates with the remembered settings; false when nothing changed.
  bool Run();

 private:
  void Open();

  ProgramWindow* window_;
  QAction* mutate_ = nullptr;
  QAction* again_ = nullptr;
  QPointer<MutateDialog> dialog_;
};
