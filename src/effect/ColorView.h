#pragma once
// The effect window's background below the menu bar: the panel colour and the three
// lines between the four columns of blocks. It lies beneath the blocks and panels.
#include <QWidget>

class ColorView : public QWidget {
  Q_OBJECT
 public:
  explicit ColorView(QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;
};
