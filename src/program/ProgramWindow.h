#pragma once
// The editor of one sound of a program (sound index 0..3). The item opens the four
// sound windows of a program together and closes them together. Edits the 85-byte
// sound block inside the item's program record in place: the content is the keyboard
// sound view or ten drum columns, chosen by the sound's type bit. Every control writes
// through its program layout row into the program's edit session, which the four
// windows share.
#include <QImage>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <vector>

#include "controls/ListPopUp.h"
#include "data/Constante.h"
#include "data/edit/Mutation.h"

class QLabel;
namespace qs {
class EditSession;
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
class MutateMenu;
class SoundPartMenu;
class SoundView;
class SynthLine;

class ProgramWindow : public QWidget {
  Q_OBJECT
 public:
  ProgramWindow(MyProgramItem* item, std::uint8_t* sound, int index, const QString& title,
                SynthLine* line = nullptr, QWidget* parent = nullptr);
  ~ProgramWindow() override;

  MyProgramItem* Item() const { return item_; }
  SynthLine* Line() const { return line_; }
  std::uint8_t* Sound() const { return sound_; }
  std::uint8_t* Program() const;  // the whole record the sound belongs to
  qs::EditSession* Session() const { return session_.get(); }
  int Index() const { return index_; }
  // 'kety' while the keyboard layout is shown, 'drty' while the drum layout is.
  qs::FourCC Layout() const { return layout_; }

  // Shows the sound's kind: 0 the keyboard layout, 1 the drum layout (as "Edit" ›
  // "Type" does). Only the type bit changes: the new views read the same bytes through
  // the other layout.
  void SwitchLayout(int type);

  // The refresh setting the item shares among the four windows: the period in µs
  // (0: never) drives this window's pulse; the index marks the chosen menu entry.
  void SetRefreshPeriod(long microseconds);
  long RefreshPeriod() const;
  void MarkRefreshItem(int index);
  int MarkedRefreshItem() const;

  QMenuBar* MenuBar() const { return menu_bar_; }
  DirectEdit* Direct() const { return direct_; }
  SoundPartMenu* Parts() const { return parts_; }
  MutateMenu* Mutation() const { return mutate_; }
  // The fields Mutate leaves as they are (the item's, remembered while it lives), and
  // the sample lists it chooses from.
  qs::HeldFields& Held();
  qs::MutationState& MutationSettings();
  qs::SampleLists SampleLists() const;
  // Holds or releases the field (offset: its block in the program) and shows it.
  void SetHeld(std::size_t offset, const qs::Field& field, bool held);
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
  std::size_t SoundOffset() const;  // where the sound starts in the program
  void ShowSampleName(QLabel* display, int group, int number) const;
  void ChooseSample(QWidget* target, QPoint where);
  QAction* CurrentSampleItem(SoundView* view, QMenu* popup) const;
  void ShowHeldFields();
  void HoldField(SoundView* view, const std::vector<const qs::Field*>& fields, QMenu* popup, QPoint at);

  MyProgramItem* item_;
  SynthLine* line_;  // where Direct Edit sends (nullptr: nowhere)
  std::uint8_t* sound_;
  int index_;
  std::shared_ptr<qs::EditSession> session_;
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
  SoundPartMenu* parts_ = nullptr;
  MutateMenu* mutate_ = nullptr;
  qs::MutationState own_mutation_;  // without an item
};
