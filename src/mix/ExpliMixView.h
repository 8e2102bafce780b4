#pragma once
// The legend above the channel rows: rotated column titles and the grid.
#include <QWidget>


class ExpliMixView : public QWidget {
  Q_OBJECT
 public:
  explicit ExpliMixView(QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;
};
