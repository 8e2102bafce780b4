#pragma once
// The LFO editor: the wave as a picture that steps through the eight waves when
// clicked, five knobs (speed, delay, wheel, aftertouch, level) and the trigger menu.
// After every change it sends the whole LFO as one 'lfoc' (Invoked). The picture is
// the window's (eight 60 x 60 frames side by side, frame w showing wave w); without
// it the editor draws only its labels and controls and still steps the wave.
#include <QWidget>
#include <array>
#include <cstdint>

#include "data/Constante.h"
#include "program/TaggedValues.h"

class BPot;
class MenuField;
class QImage;

class LFOView : public QWidget {
  Q_OBJECT
 public:
  // values: wave, speed, delay, wheel, aftertouch, level, trigger. type: 'pity',
  // 'fity' or 'amty'. picture: not owned, may be null.
  LFOView(QPoint topLeft, std::array<std::uint8_t, 7> values, qs::FourCC type,
          const QImage* picture, QWidget* parent = nullptr);

  int Wave() const { return wave_; }
  qs::FourCC Type() const { return type_; }
  // k = 1 speed, 2 delay, 3 wheel, 4 aftertouch, 5 level.
  BPot* Knob(int k) const { return knobs_[k - 1]; }
  MenuField* TriggerMenu() const { return trigger_; }

  TaggedValues Values() const;
  void Invoke();

  static constexpr QRect kPicture{5, 5, 60, 60};  // (5,5) to (64,64)
  static constexpr int kWaves = 8;

 signals:
  void Invoked(const TaggedValues& message);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  qs::FourCC type_;
  const QImage* picture_;
  int wave_;
  std::array<BPot*, 5> knobs_{};
  MenuField* trigger_ = nullptr;
};
