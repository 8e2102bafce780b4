#pragma once
// The editor of one sound of a program (sound index 0..3). The item opens the four
// sound windows of a program together and closes them together. Edits the 85-byte
// sound block inside the item's program record in place: the content is the keyboard
// sound view or ten drum columns, chosen by the sound's type bit. Every control's
// change arrives as a ProgramMessage at MessageReceived, the window's one store path,
// and is written through the program layout rows.
#include <QImage>
#include <QWidget>
#include <cstdint>
#include <memory>

#include "controls/ListPopUp.h"
#include "data/Constante.h"
#include "program/ProgramMessage.h"

namespace qs {
struct Field;
}
class DirectEdit;
class MyProgramItem;
class MyMessageFilter;
class QAction;
class QCloseEvent;
class QMenu;
class QMenuBar;
class SampleDrumView;
class EditorChrome;
class SoundView;

class ProgramWindow : public QWidget {
  Q_OBJECT
 public:
  ProgramWindow(MyProgramItem* item, std::uint8_t* sound, int index, const QString& title,
                QWidget* parent = nullptr);
  ~ProgramWindow() override;

  MyProgramItem* Item() const { return item_; }
  std::uint8_t* Sound() const { return sound_; }
  int Index() const { return index_; }
  // 'kety' while the keyboard layout is shown, 'drty' while the drum layout is.
  qs::FourCC Layout() const { return layout_; }

  void MessageReceived(const ProgramMessage& message);

  // The refresh setting the item shares among the four windows: the period in µs
  // (0: never) drives this window's pulse; the index marks the chosen menu entry.
  void SetRefreshPeriod(long microseconds);
  long RefreshPeriod() const;
  void MarkRefreshItem(int index);
  int MarkedRefreshItem() const;

  QMenuBar* MenuBar() const { return menu_bar_; }
  DirectEdit* Direct() const { return direct_; }
  QAction* EnableItem() const { return enable_; }
  QAction* TypeItem(int type) const;  // 0 "Keyboard", 1 "Drum"
  SampleDrumView* Drum(int d) const;  // nullptr in the keyboard layout
  SoundView* Content(int i = 0) const;
  // The sample pop-up of the current layout, or nullptr when its file is missing.
  QMenu* SamplePopUp() const;
  const QImage* VelocityPicture() const { return velocity_.isNull() ? nullptr : &velocity_; }
  const QImage* LfoPicture() const { return lfo_.isNull() ? nullptr : &lfo_; }

  // Builds the views again from the sound (after undo or Get from QS wrote into it).
  void Reload();

 protected:
  // Stops the pulse; the editor registry, which sees the close, closes the other
  // three windows of the set.
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildMenus();
  void BuildContent();
  const qs::Field* Row(const ProgramMessage& m, std::uint8_t** block) const;

  void StoreValue(const ProgramMessage& m);
  void StoreIndex(const ProgramMessage& m);
  void StoreCurve(const ProgramMessage& m);
  void StoreDecay(const ProgramMessage& m);
  void StoreGated(const ProgramMessage& m);
  void StoreEnvelope(const ProgramMessage& m);
  void StoreLFO(const ProgramMessage& m);
  void StoreRoute(const ProgramMessage& m);
  void StorePoint(const ProgramMessage& m);
  void StoreSample(const ProgramMessage& m);
  void ShowSampleName(const ProgramMessage& m);
  void ChooseSample(const ProgramMessage& m);
  QAction* CurrentSampleItem(SoundView* view, QMenu* popup) const;
  void ToggleEnable(const ProgramMessage& m);
  void SwitchLayout(const ProgramMessage& m);

  struct Route;
  static const Route kRoutes[];

  MyProgramItem* item_;
  std::uint8_t* sound_;
  int index_;
  qs::FourCC layout_ = 0;
  QImage velocity_;
  QImage lfo_;
  ListPopUp* Samples() const;  // the sample pop-up of the layout in use, or nullptr
  std::unique_ptr<ListPopUp> drum_samples_;
  std::unique_ptr<ListPopUp> keyboard_samples_;
  QMenuBar* menu_bar_ = nullptr;
  QAction* enable_ = nullptr;
  QAction* types_[2] = {};
  EditorChrome* chrome_ = nullptr;
  DirectEdit* direct_ = nullptr;
};
