#pragma once
// The keyboard sound view: the content of a program window while its sound is a
// keyboard sound. Three envelope editors across the top; under each its LFO editor and
// the other knobs of the pitch, filter and amplitude sections; along the bottom the
// sample, level, modulation route and tracking generator sections. Every control is
// built from one table and bound to its layout row by its code; the values are read
// from the sound block once, when attached, and each change is written through the
// control's rows into the program's edit session.
#include <QImage>
#include <cstdint>
#include <utility>
#include <vector>

#include "data/Constante.h"
#include "program/SoundView.h"

class ADSRView;
class BPot;
class LFOView;
class MenuField;
class ModulationView;
class QLabel;
class TrackingView;
struct TaggedValues;

class SampleKeyboardView : public SoundView {
  Q_OBJECT
 public:
  // The pictures are the window's and may be null.
  // offset: where the sound starts in the session's program.
  SampleKeyboardView(qs::EditSession* session, std::size_t offset, const QImage* velocity,
                     const QImage* lfo, QWidget* parent);

  void AttachedToWindow(const SampleShower& show) override;
  QLabel* SampleDisplay() const override { return display_; }
  const qs::Field& SampleRow(bool number) const override;
  // What an envelope, LFO or route editor sends: its values, each stored through the
  // row whose tag names its message field, as one edit.
  void StoreTagged(const TaggedValues& values);
  // Tracking point 1..11 at value.
  void StorePoint(int point, int value);

  // The knob, menu field or box that edits the field of that code (nullptr if none).
  QWidget* Control(qs::FourCC code) const;
  ADSRView* Envelope(int e) const { return envelopes_[e]; }        // 0 pitch, 1 filter, 2 amp
  LFOView* Lfo(int l) const { return lfos_[l]; }                   // 0 pitch, 1 filter, 2 amp
  ModulationView* Modulation(int r) const { return routes_[r]; }   // 0..5
  TrackingView* Tracking() const { return tracking_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void BuildControls();
  // Marks the controls of the envelopes, LFOs, routes, tracking and sample with their rows.
  void TagControls();

  const std::uint8_t* sound_;
  const QImage* velocity_;
  const QImage* lfo_;
  QLabel* display_ = nullptr;
  ADSRView* envelopes_[3] = {};
  LFOView* lfos_[3] = {};
  ModulationView* routes_[6] = {};
  TrackingView* tracking_ = nullptr;
  std::vector<std::pair<qs::FourCC, QWidget*>> controls_;
};
