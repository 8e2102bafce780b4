#pragma once
// The mix editor: a legend and sixteen channel rows editing one mix record in place.
#include <QWidget>
#include <cstdint>

class MyMixItem;

class MixWindow : public QWidget {
  Q_OBJECT
 public:
  MixWindow(MyMixItem* item, std::uint8_t* record, QWidget* parent = nullptr);
  ~MixWindow() override;

 private:
  MyMixItem* item_;
  std::uint8_t* record_;
};
