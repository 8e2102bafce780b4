/*
 * Puts two items into the Edit menu that both end in Run. Open shows the dialog and, once it is
 * accepted, stores its settings in the window's mutation state before running; the other item runs
 * with what is stored there. Run mutates the records first and then commits them through their
 * edit sessions.
 */
#include "program/MutateMenu.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QRandomGenerator>
#include <memory>

#include "data/edit/EditSession.h"
#include "data/edit/Mutation.h"
#include "library/EditStep.h"
#include "library/MyProgramItem.h"
#include "program/MutateDialog.h"
#include "program/ProgramWindow.h"

MutateMenu::MutateMenu(ProgramWindow* window, QMenu* edit) : QObject(window), window_(window) {
  edit->addSeparator();
  mutate_ = edit->addAction("&Mutate…");
  connect(mutate_, &QAction::triggered, this, &MutateMenu::Open);
  again_ = edit->addAction("Mutate A&gain");
  again_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
  again_->setShortcutContext(Qt::WindowShortcut);
  connect(again_, &QAction::triggered, this, [this] {
    if (window_->MutationSettings().used) Run();
  });
  // The enabled state is refreshed only as the menu opens, so the handler above tests `used` for
  // itself.
  connect(edit, &QMenu::aboutToShow, this, [this] { again_->setEnabled(window_->MutationSettings().used); });
}

void MutateMenu::Open() {
  if (dialog_) return dialog_->raise();
  dialog_ = new MutateDialog(window_->MutationSettings().settings, window_);
  // Deleting on close clears the QPointer, so the next Open builds a new dialog.
  dialog_->setAttribute(Qt::WA_DeleteOnClose);
  connect(dialog_, &QDialog::accepted, this, [this] {
    window_->MutationSettings().settings = dialog_->Settings();
    Run();
  });
  dialog_->open();
}

bool MutateMenu::Run() {
  qs::MutationState& state = window_->MutationSettings();
  if (!state.seeded) {
    state.seed = QRandomGenerator::global()->generate64();
    state.seeded = true;
  }
  state.used = true;
  // A run with seed 7 leaves 8 for the next, so a repeat draws from another seed.
  qs::SeededRandom random(state.seed++);
  MyProgramItem* item = window_->Item();
  qs::Mutate(qs::RecordKind::Program, window_->Program(), state.settings, state.heldProgram, random,
             window_->SampleLists());
  // Stays null unless the effect takes part; the step is then given the program's session alone.
  std::shared_ptr<qs::EditSession> effect;
  if (item && item->GetEffect() && (state.settings.groups & qs::kMutateEffect)) {
    effect = item->EditSessionOf(qs::RecordKind::Effect);
    qs::Mutate(qs::RecordKind::Effect, item->GetEffect(), state.settings, state.heldEffect, random);
  }
  return CommitAsStep(item, {window_->Session(), effect.get()}, "Mutate");
}
