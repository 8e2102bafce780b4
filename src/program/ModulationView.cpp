/*
 * Edits one modulation route: a source, an amplitude, a switch and a destination. The constructor
 * limits the stored menu codes to the entries that exist, fills the controls and only then
 * connects them. From there the controls hold the state, and a change to any of them sends the
 * whole route, marked with its number so that the receiver can tell the routes apart.
 */
#include "program/ModulationView.h"

#include <QCheckBox>
#include <QLabel>
#include <algorithm>

#include "controls/CachedLook.h"
#include "controls/Frame.h"
#include "controls/MenuField.h"
#include "controls/Pot.h"
#include "controls/PotText.h"
#include "data/layout/ProgramLayout.h"
#include "program/SoundTags.h"

using qs::operator""_4cc;

namespace {

// Indexes both the constructor's values and the message labels, so the order must agree with the
// two.
enum Param { kSource, kAmplitude, kGate, kDestination };

QStringList Items(qs::Labels labels) {
  QStringList items;
  for (const char* l : labels) items << l;
  return items;
}

}  // namespace

ModulationView::ModulationView(QPoint topLeft, std::array<std::uint8_t, 4> values, int route,
                               QWidget* parent)
    : QWidget(parent), route_(route) {
  setGeometry(Frame{0, 0, 165, 70}.Rect().translated(topLeft));
  setAutoFillBackground(true);
  const int sources = int(qs::kModulationSources.size());
  const int destinations = int(qs::kModulationDestinations.size());

  source_ = new MenuField("Source", Items(qs::kModulationSources), this);
  source_->setObjectName("Source Field");
  source_->setGeometry(Frame{5, 0, 165, 22}.Rect());
  // A code past the end of the list selects the last entry; with 10 sources, for example, a stored
  // 12 would mark item 9.
  source_->Mark(std::min<int>(values[kSource], sources - 1));

  auto* label = new QLabel("Amplitude", this);
  label->setGeometry(Frame{10, 20, 60, 40}.Rect());
  amplitude_ = new BPot(QPoint(65, 25), "Mod Amplitude", "vach"_4cc, 0, 198, this);
  amplitude_->SetValue(values[kAmplitude]);
  if (const qs::Field* row = qs::RouteRow(route, "Amplitude"))
    amplitude_->SetValueText(FieldValueText(*row));

  // From route 3 on the switch is labelled Quantize and gets a wider frame. It is still the same
  // stored value, sent under the same label.
  const bool quantize = route >= 3;
  gate_ = new CheckCell(quantize ? "Quantize" : "Gate", this);
  gate_->setObjectName("Mod Gate");
  gate_->setGeometry((quantize ? Frame{100, 25, 170, 45} : Frame{100, 25, 150, 45}).Rect());
  gate_->setChecked(values[kGate] != 0);

  destination_ = new MenuField("Destination", Items(qs::kModulationDestinations), this);
  destination_->setObjectName("Source Field");
  destination_->setGeometry(Frame{5, 45, 165, 65}.Rect());
  destination_->Mark(std::min<int>(values[kDestination], destinations - 1));

  // Connected after the controls have their starting values, so setting those can't send a message
  // from a half-built view.
  connect(source_, &MenuField::Chosen, this, &ModulationView::Invoke);
  connect(amplitude_, &BPot::Invoked, this, &ModulationView::Invoke);
  connect(gate_, &QCheckBox::clicked, this, &ModulationView::Invoke);
  connect(destination_, &MenuField::Chosen, this, &ModulationView::Invoke);
}

TaggedValues ModulationView::Values() const {
  const qs::Labels tag = qs::kModulationMessageFields;
  TaggedValues m;
  m.what = "mmch"_4cc;
  m.Add(kModNumberTag, route_);
  // A menu that reports a negative index is sent as entry 0, which keeps the codes in the message
  // from going below zero.
  m.Add(tag[kSource], std::max(source_->Marked(), 0));
  m.Add(tag[kDestination], std::max(destination_->Marked(), 0));
  m.Add(tag[kAmplitude], amplitude_->Value());
  m.Add(tag[kGate], gate_->isChecked() ? 1 : 0);
  return m;
}

void ModulationView::Invoke() { emit Invoked(Values()); }
