#pragma once
// The global editor: one panel editing a global record in place. It never sends:
// global data reach the QS by a bank transfer.
#include <QWidget>
#include <cstdint>

#include "global/GlobalMessage.h"

class GlobalView;
class MyGlobalItem;
class QCloseEvent;

class GlobalWindow : public QWidget {
  Q_OBJECT
 public:
  GlobalWindow(MyGlobalItem* item, std::uint8_t* record, QWidget* parent = nullptr);
  ~GlobalWindow() override;

  GlobalView* View() const { return view_; }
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

  struct Route;
  static const Route kRoutes[];

  MyGlobalItem* item_;
  std::uint8_t* record_;
  GlobalView* view_;
};
