#pragma once
// One channel row of the mix window: the program display, three knobs, six menu
// fields and nine check boxes, built from one column table and set from the channel
// block once, when attached. Its controls post MixMessages to the window.
#include <QWidget>
#include <cstdint>

#include "mix/MixMessage.h"

class QLabel;

class MixView : public QWidget {
  Q_OBJECT
 public:
  // block = record + 8 n + 2, for channel n = 1..16.
  MixView(const std::uint8_t* block, int channel, QWidget* parent);

  int Channel() const { return channel_; }
  QLabel* Display() const { return display_; }
  // Builds the controls from the block and asks the window for the program name.
  void AttachedToWindow();
  // Adds the row's channel and program display.
  void AddInfo(MixMessage& message) const;

 signals:
  void Posted(const MixMessage& message);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const std::uint8_t* block_;
  int channel_;
  QLabel* display_ = nullptr;
};
