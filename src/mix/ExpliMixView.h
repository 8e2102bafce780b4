#pragma once
// The legend above the channel rows: rotated column titles and the grid. It is the
// view that receives the window's pulse, so each pulse asks for a send.
#include <QWidget>

#include "mix/MixMessage.h"

class ExpliMixView : public QWidget {
  Q_OBJECT
 public:
  explicit ExpliMixView(QWidget* parent);
  void Pulse();

 signals:
  void Posted(const MixMessage& message);

 protected:
  void paintEvent(QPaintEvent* event) override;
};
