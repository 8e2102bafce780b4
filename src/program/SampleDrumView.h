#pragma once
// One drum of a drum sound: a narrow column of the program window (drum d at x = 70 d)
// with the drum's sample, note, range, tune, velocity responses, decay and its gated
// switch, effect level and bus, pan, volume, output and mute group. Built from one
// control table bound to the drum layout rows; every control posts with the drum's
// number.
#include <QImage>
#include <cstdint>

#include "program/SoundView.h"

class QCheckBox;

class SampleDrumView : public SoundView {
  Q_OBJECT
 public:
  // drum = the sound block + 8 d, so that offset k of the drum layout is byte k.
  SampleDrumView(const std::uint8_t* drum, int number, const QImage* velocity, QWidget* parent);

  int Number() const { return number_; }
  QLabel* Display() const { return display_; }
  QCheckBox* GatedBox() const { return gated_; }

  void AttachedToWindow() override;
  void AddInfo(ProgramMessage& message) const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const std::uint8_t* drum_;
  int number_;
  const QImage* velocity_;
  QLabel* display_ = nullptr;
  QCheckBox* gated_ = nullptr;
};
