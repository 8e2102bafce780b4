#pragma once
// The tracking generator: the input menu (the first 23 modulation sources) and eleven
// vertical sliders, one per point of the curve. It has no logic of its own: a moved
// slider reports its point number (PointMoved), a chosen input its index.
#include <QWidget>
#include <array>
#include <cstdint>

class MenuField;
class QSlider;

class TrackingView : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kPoints = 11;
  // values[0]: the input (a code beyond the list shows the last input); values[1..11]:
  // the points, 0..100.
  TrackingView(QPoint topLeft, std::array<std::uint8_t, 12> values, QWidget* parent = nullptr);

  QSlider* Slider(int point) const { return sliders_[std::size_t(point - 1)]; }  // 1..11
  MenuField* InputMenu() const { return input_; }

 signals:
  // 'trsl': the slider of point 1..11 has a new value for the window to store.
  void PointMoved(int point, QSlider* source);
  // 'trin'
  void InputChosen(int index);

 private:
  std::array<QSlider*, kPoints> sliders_{};
  MenuField* input_ = nullptr;
};
