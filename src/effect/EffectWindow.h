#pragma once
// The editor of a program item's effect. Edits the 65-byte effect record in place.
#include <QPoint>
#include <QWidget>
#include <cstdint>

class MyProgramItem;

class EffectWindow : public QWidget {
  Q_OBJECT
 public:
  EffectWindow(MyProgramItem* item, std::uint8_t* effect, QPoint topLeft, const QString& title,
               QWidget* parent = nullptr);

  MyProgramItem* Item() const { return item_; }
  std::uint8_t* Effect() const { return effect_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  MyProgramItem* item_;
  std::uint8_t* effect_;
};
