#pragma once
// The envelope editor: a graph of five points that the user drags (delay, attack,
// decay with the sustain level, sustain decay, release) above a panel with the
// envelope's other parameters. It is given the eleven values once and knows nothing of
// the record: after each drag and each change on the panel it sends the whole envelope
// as one 'mavc' (Invoked), which the window stores.
//
// Geometry: 2.5 value units per pixel, so a time of 100 is a 40-pixel segment; the
// graph is y 0..90, the polyline starts at (0, 85), the attack ends at y 5 and the
// sustain level lies at y 5..45.
#include <QElapsedTimer>
#include <QPointF>
#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>

#include "data/Constante.h"
#include "program/TaggedValues.h"

class BPot;
class MenuField;
class QCheckBox;
class QLabel;

class ADSRView : public QWidget {
  Q_OBJECT
 public:
  // values: delay, attack, decay, sustain, sustain decay, release, sustain pedal, time
  // tracking, trigger type, level, velocity modulation. type: 'pity', 'fity' or 'amty'.
  ADSRView(QPoint topLeft, std::array<std::uint8_t, 11> values, qs::FourCC type,
           QWidget* parent = nullptr);

  struct Point {
    float x = 0;
    float y = 0;
  };
  static constexpr int kPoints = 5;
  Point P(int i) const { return points_[i - 1]; }  // i = 1..5
  int DraggedPoint() const { return dragged_; }
  qs::FourCC Type() const { return type_; }
  float SavedReleaseLength() const { return saved_release_; }

  QWidget* Panel() const { return panel_; }
  QCheckBox* DelayHoldBox() const { return delay_hold_; }      // pitch only, else nullptr
  QCheckBox* ReleaseHoldBox() const { return release_hold_; }  // pitch only, else nullptr
  QCheckBox* SustainPedalBox() const { return sustain_pedal_; }
  QCheckBox* TimeTrackingBox() const { return time_tracking_; }
  BPot* LevelKnob() const { return level_; }
  BPot* VelocityKnob() const { return velocity_; }  // nullptr for the amplitude envelope
  MenuField* TriggerMenu() const { return trigger_; }

  // The envelope as it stands, in the fields of the 'mavc' message.
  TaggedValues Values() const;
  void Invoke();

  static constexpr float kUnitsPerPixel = 2.5f;
  static constexpr float kSegment = 40.0f;  // a time of 100
  static constexpr int kRedrawMicroseconds = 80000;

 signals:
  void Invoked(const TaggedValues& message);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  bool IsPitch() const;
  int Unit() const;  // 0 pitch, 1 filter, 2 amplitude
  void DragTo(float x, float y);
  QString ReadoutText() const;
  void ShowReadout();
  void EndDrag();
  void ReleaseHoldToggled(bool ticked);
  void ChildChanged();

  qs::FourCC type_;
  std::array<Point, kPoints> points_{};
  float saved_release_ = 0;
  int dragged_ = 0;
  QPointF press_;        // where the drag began
  Point press_point_;    // the dragged point then
  bool moved_x_ = false;  // the pointer has moved a pixel sideways since the press
  bool moved_y_ = false;  // ... or up or down
  QElapsedTimer last_redraw_;

  QWidget* panel_ = nullptr;
  QCheckBox* delay_hold_ = nullptr;
  QCheckBox* release_hold_ = nullptr;
  QCheckBox* sustain_pedal_ = nullptr;
  QCheckBox* time_tracking_ = nullptr;
  BPot* level_ = nullptr;
  BPot* velocity_ = nullptr;
  MenuField* trigger_ = nullptr;
};
