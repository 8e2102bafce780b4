/*
 * Adds the part items to a window's Edit menu and carries them out on that window's current sound.
 * Copying puts a part on the shared clipboard and leaves the program as it is. Pasting and
 * swapping first change the program's bytes and then call CommitAsStep, which records the change
 * under a name for undo. Update sets which items are enabled, once at construction and again
 * whenever the menu is about to show.
 */
#include "program/SoundPartMenu.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>

#include "data/edit/EditSession.h"
#include "data/edit/RecordParts.h"
#include "data/layout/ProgramLayout.h"
#include "library/Clipboard.h"
#include "library/EditStep.h"
#include "library/MyProgramItem.h"
#include "program/ProgramWindow.h"

// The window is the QObject parent and deletes this object, so window_ stays valid for its
// lifetime.
SoundPartMenu::SoundPartMenu(ProgramWindow* window, QMenu* edit) : QObject(window), window_(window) {
  edit->addSeparator();
  copy_sound_ = edit->addAction("C&opy Sound");
  copy_sound_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
  connect(copy_sound_, &QAction::triggered, this,
          [this] { TonaricClipboard().SetPart(qs::CopySound(window_->Program(), window_->Index())); });
  paste_sound_ = edit->addAction("&Paste Sound");
  paste_sound_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
  connect(paste_sound_, &QAction::triggered, this, &SoundPartMenu::PasteSound);
  for (QAction* a : {copy_sound_, paste_sound_}) a->setShortcutContext(Qt::WindowShortcut);
  swap_ = edit->addMenu("S&wap With Sound");
  for (int n = 0; n < qs::kProgramSounds; ++n)
    connect(swap_->addAction(QString("Sound &%1").arg(n + 1)), &QAction::triggered, this, [this, n] { Swap(n); });
  copy_drum_ = edit->addMenu("Copy &Drum");
  paste_drum_ = edit->addMenu("P&aste Drum");
  for (int d = 0; d < qs::kDrums; ++d) {
    // The tenth label puts the mnemonic on its 0, since "Drum &1" already uses the 1: d = 9 gives
    // "Drum 1&0".
    const QString label = d < 9 ? QString("Drum &%1").arg(d + 1) : QString("Drum 1&0");
    connect(copy_drum_->addAction(label), &QAction::triggered, this, [this, d] { CopyDrum(d); });
    connect(paste_drum_->addAction(label), &QAction::triggered, this, [this, d] { PasteDrum(d); });
  }
  connect(edit, &QMenu::aboutToShow, this, &SoundPartMenu::Update);
  Update();
}

// What does not apply greys: pasting what the clipboard does not hold, swapping with
// itself, the drum items in a keyboard sound.
void SoundPartMenu::Update() {
  const Clipboard& clip = TonaricClipboard();
  paste_sound_->setEnabled(clip.PartOf(qs::PartKind::Sound) != nullptr);
  // Relies on the actions standing in sound order, as the constructor added them.
  for (int n = 0; n < qs::kProgramSounds; ++n) swap_->actions()[n]->setEnabled(n != window_->Index());
  const bool drum = qs::IsDrumSound(window_->Sound());
  copy_drum_->setEnabled(drum);
  paste_drum_->setEnabled(drum && clip.PartOf(qs::PartKind::Drum) != nullptr);
}

void SoundPartMenu::PasteSound() {
  const qs::Part* part = TonaricClipboard().PartOf(qs::PartKind::Sound);
  // Nothing is committed when the clipboard holds no sound or the paste is refused, so no empty
  // undo step appears.
  if (!part || !qs::PasteSound(window_->Program(), window_->Index(), *part)) return;
  CommitAsStep(window_->Item(), {window_->Session()}, "Paste Sound");
}

void SoundPartMenu::Swap(int other) {
  if (other == window_->Index()) return;
  qs::SwapSounds(window_->Program(), window_->Index(), other);
  // Indexes count from 0 and the step's name from 1: swapping index 0 with 2 reads "Swap Sounds 1
  // and 3".
  CommitAsStep(window_->Item(), {window_->Session()}, QString("Swap Sounds %1 and %2").arg(window_->Index() + 1).arg(other + 1));
}

void SoundPartMenu::CopyDrum(int d) {
  // In a keyboard sound this does nothing and the clipboard keeps its part.
  if (qs::IsDrumSound(window_->Sound())) TonaricClipboard().SetPart(qs::CopyDrum(window_->Sound(), d));
}

void SoundPartMenu::PasteDrum(int d) {
  const qs::Part* part = TonaricClipboard().PartOf(qs::PartKind::Drum);
  // The null test must come first, because the paste dereferences the part.
  if (!part || !qs::PasteDrum(window_->Sound(), d, *part)) return;
  CommitAsStep(window_->Item(), {window_->Session()}, QString("Paste Drum %1").arg(d + 1));
}
