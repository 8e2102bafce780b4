#pragma once
// The mix editor: a legend and sixteen channel rows editing one mix record through
// its edit session. Edits are written at once; the record reaches the QS mix edit
// buffer on "Now" or at each tick of the refresh period, or, with Live, each change as
// it is made.
#include <QWidget>
#include <cstdint>
#include <memory>

#include "controls/ListPopUp.h"
#include "data/edit/Clock.h"

namespace qs {
class EditSession;
}
class DirectEdit;
class EditorChrome;
class ExpliMixView;
class MixView;
class MyMixItem;
class QAction;
class QActionGroup;
class QCloseEvent;
class QContextMenuEvent;
class QMenu;
class QMenuBar;
class SynthLine;

class MixWindow : public QWidget {
  Q_OBJECT
 public:
  MixWindow(MyMixItem* item, std::uint8_t* record, SynthLine* line = nullptr, QWidget* parent = nullptr);
  ~MixWindow() override;

  MixView* Row(int channel) const;  // 1..16
  ExpliMixView* Legend() const { return legend_; }
  QMenuBar* MenuBar() const { return menu_bar_; }
  QMenu* PopUp() const { return popup_ ? popup_->Menu() : nullptr; }
  qs::Clock::Timer* Pulse() const;
  DirectEdit* Direct() const { return direct_; }

  // Where the program bank list file is read from; empty restores the data folder.
  static void SetProgramBankPath(const QString& path);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
    void BuildMenus();
  void BuildRows();
  void Reload();

  void ChooseProgram(QWidget* target, QPoint where);
  // The name a row shows for the pop-up's submenu item (bank + 1) and program: a
  // user-bank slot is named from the library, the others from the bank list file.
  QString NameOf(int item, int program) const;
  // The user bank's entries of the pop-up named from the library.
  void NameUserEntries(QMenu* popup) const;
  void ShowNames();

  MyMixItem* item_;
  SynthLine* line_;  // where Direct Edit sends (nullptr: nowhere)
  std::uint8_t* record_;
  std::shared_ptr<qs::EditSession> session_;
  std::unique_ptr<ListPopUp> popup_;
  QMenuBar* menu_bar_ = nullptr;
  ExpliMixView* legend_ = nullptr;
  EditorChrome* chrome_ = nullptr;
  DirectEdit* direct_ = nullptr;
  QActionGroup* channel_group_ = nullptr;
  QAction* effect_change_ = nullptr;
};
