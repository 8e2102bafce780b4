#pragma once
// The global editor: one panel editing a global record through its edit session, under a Direct Edit
// menu (Now, the refresh periods and Live send the global set to the QS; a bank
// transfer sends it too).
#include <QWidget>
#include <cstdint>


class DirectEdit;
class EditorChrome;
class GlobalView;
class MyGlobalItem;
class QCloseEvent;
class QMenuBar;
class SynthLine;

class GlobalWindow : public QWidget {
  Q_OBJECT
 public:
  GlobalWindow(MyGlobalItem* item, std::uint8_t* record, SynthLine* line = nullptr,
               QWidget* parent = nullptr);
  ~GlobalWindow() override;

  GlobalView* View() const { return view_; }
  DirectEdit* Direct() const { return direct_; }
  // Builds the view again from the record (after Get from QS or undo wrote into it).
  void Reload();
  QMenuBar* MenuBar() const { return menu_bar_; }
  static constexpr int kMenuBarHeight = 20;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  int SendNow();

  MyGlobalItem* item_;
  SynthLine* line_;  // where Direct Edit sends (nullptr: nowhere)
  std::uint8_t* record_;
  GlobalView* view_ = nullptr;
  QMenuBar* menu_bar_ = nullptr;
  EditorChrome* chrome_ = nullptr;
  DirectEdit* direct_ = nullptr;
};
