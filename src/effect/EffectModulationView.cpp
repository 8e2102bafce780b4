/*
 * Shows one modulation route as two menus and a knob, and stores the user's choices in the
 * session. The constructor creates the destination menu and sets the configuration;
 * AttachedToWindow then adds the source menu and the level knob from that configuration's rows.
 * Reads and writes find their row by configuration, route and name, so configuration_ must be
 * current before a control is used.
 */
#include "effect/EffectModulationView.h"

#include <QPainter>

#include "controls/FieldTag.h"
#include "controls/MenuField.h"
#include "controls/PaintedText.h"
#include "controls/Pot.h"
#include "controls/PotText.h"
#include "data/layout/EffectLayout.h"
#include "data/edit/EditSession.h"
#include "data/layout/FieldAccess.h"
#include "effect/MenuFieldBox.h"

using qs::operator""_4cc;

namespace {

// The configuration must be a valid index into the table, which SetConfiguration ensures for
// configuration_. Any route other than 1 is read as 2.
const qs::Field& RouteRow(int configuration, int route, const char* name) {
  const qs::Layout& layout = qs::kEffectConfigurations[configuration];
  const qs::Field* f = qs::FindByName(layout, route == 1 ? "Modulation 1" : "Modulation 2", name);
  Q_ASSERT(f);
  return *f;
}

QStringList Items(qs::Labels labels) {
  QStringList items;
  for (const char* text : labels) items << text;
  return items;
}

}  // namespace

EffectModulationView::EffectModulationView(QPoint origin, int route, qs::EditSession* session,
                                           QWidget* parent)
    : QWidget(parent), route_(route), session_(session), effect_(session->Record()) {
  setObjectName("EffectModulationView");
  setAutoFillBackground(true);
  setGeometry(Frame{origin.x(), origin.y(), origin.x() + 150, origin.y() + 90}.Rect());
  SetPaintedTexts(this, {{route == 1 ? "Modulation 1" : "Modulation 2", {50, 12}}, {"Level", {5, 82}}});
  // The menu starts without items. It has to exist before SetConfiguration below, which fills and
  // marks it.
  destination_ = AddMenuField(this, {1, 45, 149, 65}, "Dest.", 30, "Destination", {});
  connect(destination_, &MenuField::Chosen, this,
          [this](MenuField*, int index) { Store("Destination", index); });
  SetConfiguration(qs::EffectConfiguration(effect_));
}

void EffectModulationView::AttachedToWindow() {
  const qs::Field& source = RouteRow(configuration_, route_, "Source");
  source_ = AddMenuField(this, {1, 20, 149, 40}, "Source", 40, "Source", Items(source.labels));
  source_->Mark(qs::ToDisplay(source, qs::Read(effect_, source)));
  connect(source_, &MenuField::Chosen, this,
          [this](MenuField*, int index) { Store("Source", index); });

  const qs::Field& level = RouteRow(configuration_, route_, "Level");
  const qs::Range r = qs::RangeOf(level);
  level_ = new BPot(QPoint(130, 70), "Level", "efmo"_4cc, r.min, r.max, this);
  level_->SetValueText(FieldValueText(level));
  connect(level_, &BPot::Invoked, this, [this](BPot* from) { Store("Level", from->Value()); });
  level_->SetValue(qs::GetDisplay(effect_, level));
  TagField(source_, source);
  TagField(level_, level);
}

void EffectModulationView::SetConfiguration(int configuration) {
  // The number indexes the layout table in RouteRow, so one outside the table is replaced by 0.
  if (configuration < 0 || configuration >= qs::kEffectConfigurationCount) configuration = 0;
  configuration_ = configuration;
  const qs::Field& destination = RouteRow(configuration, route_, "Destination");
  destination_->SetItems(Items(destination.labels));
  // Each configuration has rows of its own for the route.
  TagField(destination_, destination);
  // Both pointers are still null when the constructor calls this; AttachedToWindow tags the two
  // controls itself once they exist.
  if (source_) TagField(source_, RouteRow(configuration, route_, "Source"));
  if (level_) TagField(level_, RouteRow(configuration, route_, "Level"));
  // A destination beyond this configuration's list is shown as its first entry; the
  // record keeps it until the user picks one.
  destination_->Mark(qs::ToDisplay(destination, qs::Read(effect_, destination)));
}

void EffectModulationView::Store(const char* name, int value) {
  // The row is looked up when the value arrives, so after a change of configuration the same
  // control writes to the new configuration's row.
  session_->Set(RouteRow(configuration_, route_, name), 0, value);
}

void EffectModulationView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setPen(Qt::black);
  DrawPaintedTexts(p, this);
  p.drawLine(0, 0, 150, 0);
  p.drawLine(150, 0, 150, 90);
}
