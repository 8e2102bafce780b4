#pragma once
// One drum of a drum sound: a narrow column of the program window (drum d at x = 70 d)
// with the drum's sample, note, range, tune, velocity responses, decay and its gated
// switch, effect level and bus, pan, volume, output and mute group. Built from one
// control table bound to the drum layout rows; every control writes through its row
// into the program's edit session.
#include <QImage>
#include <cstdint>

#include "program/SoundView.h"

class QCheckBox;

class SampleDrumView : public SoundView {
  Q_OBJECT
 public:
  // offset: where drum `number` starts in the session's program (its sound + 8 d).
  SampleDrumView(qs::EditSession* session, std::size_t offset, int number, const QImage* velocity,
                 QWidget* parent);

  int Number() const { return number_; }
  QLabel* Display() const { return display_; }
  QCheckBox* GatedBox() const { return gated_; }

  void AttachedToWindow(const SampleShower& show) override;
  QLabel* SampleDisplay() const override { return display_; }
  const qs::Field& SampleRow(bool number) const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const std::uint8_t* drum_;
  int number_;
  const QImage* velocity_;
  QLabel* display_ = nullptr;
  QCheckBox* gated_ = nullptr;
};
