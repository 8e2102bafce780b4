#pragma once
// The global editor: one panel editing a global record in place, under a Direct Edit
// menu (Now, the refresh periods and Live send the global set to the QS; a bank
// transfer sends it too).
#include <QWidget>
#include <cstdint>

#include "global/GlobalMessage.h"

class DirectEdit;
class GlobalView;
class MyGlobalItem;
class QCloseEvent;
class QMenuBar;

class GlobalWindow : public QWidget {
  Q_OBJECT
 public:
  GlobalWindow(MyGlobalItem* item, std::uint8_t* record, QWidget* parent = nullptr);
  ~GlobalWindow() override;

  GlobalView* View() const { return view_; }
  DirectEdit* Direct() const { return direct_; }
  // Builds the view again from the record (after Get from QS or undo wrote into it).
  void Reload();
  QMenuBar* MenuBar() const { return menu_bar_; }
  static constexpr int kMenuBarHeight = 20;
  void MessageReceived(const GlobalMessage& message);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void StoreChoice(const GlobalMessage& m);
  void StoreChannel(const GlobalMessage& m);
  void StoreTyped(const GlobalMessage& m);
  void StoreSwitch(const GlobalMessage& m);
  void StoreRouting(const GlobalMessage& m);
  void StoreClock(const GlobalMessage& m);
  void Apply(const GlobalMessage& m);
  int SendNow();

  struct Route;
  static const Route kRoutes[];

  MyGlobalItem* item_;
  std::uint8_t* record_;
  GlobalView* view_ = nullptr;
  QMenuBar* menu_bar_ = nullptr;
  DirectEdit* direct_ = nullptr;
};
