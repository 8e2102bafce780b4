#pragma once
// The global editor: one panel editing a global record in place. It never sends.
#include <QWidget>
#include <cstdint>

class MyGlobalItem;

class GlobalWindow : public QWidget {
  Q_OBJECT
 public:
  GlobalWindow(MyGlobalItem* item, std::uint8_t* record, QWidget* parent = nullptr);
  ~GlobalWindow() override;

 private:
  MyGlobalItem* item_;
  std::uint8_t* record_;
};
