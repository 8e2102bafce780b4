#pragma once
// One modulation route: the source menu, the amplitude knob, the gate box ("Gate" on
// routes 1..3, "Quantize" on routes 4..6) and the destination menu. After every
// change it sends the whole route as one 'mmch' (Invoked).
#include <QWidget>
#include <array>
#include <cstdint>

#include "program/TaggedValues.h"

class BPot;
class MenuField;
class QCheckBox;

class ModulationView : public QWidget {
  Q_OBJECT
 public:
  // values: source, amplitude, gate, destination; route 0..5. A source beyond the
  // list shows the last source, a destination beyond it the last destination.
  ModulationView(QPoint topLeft, std::array<std::uint8_t, 4> values, int route,
                 QWidget* parent = nullptr);

  int Route() const { return route_; }
  MenuField* SourceMenu() const { return source_; }
  BPot* AmplitudeKnob() const { return amplitude_; }
  QCheckBox* GateBox() const { return gate_; }
  MenuField* DestinationMenu() const { return destination_; }

  TaggedValues Values() const;
  void Invoke();

 signals:
  void Invoked(const TaggedValues& message);

 private:
  int route_;
  MenuField* source_ = nullptr;
  BPot* amplitude_ = nullptr;
  QCheckBox* gate_ = nullptr;
  MenuField* destination_ = nullptr;
};
