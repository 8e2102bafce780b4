#pragma once
// The sound window's Edit items that move parts: Copy Sound, Paste Sound (the type
// comes with it), Swap With Sound 1..4, and in a drum sound Copy Drum and Paste Drum
// by column. Parts go through Tonaric's clipboard; each paste or swap is one undo step.
#include <QObject>

class QAction;
class QMenu;
class ProgramWindow;

class SoundPartMenu : public QObject {
  Q_OBJECT
 public:
  SoundPartMenu(ProgramWindow* window, QMenu* edit);

  QAction* CopySoundItem() const { return copy_sound_; }
  QAction* PasteSoundItem() const { return paste_sound_; }
  QMenu* SwapMenu() const { return swap_; }
  QMenu* CopyDrumMenu() const { return copy_drum_; }
  QMenu* PasteDrumMenu() const { return paste_drum_; }

 private:
  void Update();
  void PasteSound();
  void Swap(int other);
  void CopyDrum(int d);
  void PasteDrum(int d);

  ProgramWindow* window_;
  QAction* copy_sound_ = nullptr;
  QAction* paste_sound_ = nullptr;
  QMenu* swap_ = nullptr;
  QMenu* copy_drum_ = nullptr;
  QMenu* paste_drum_ = nullptr;
};
