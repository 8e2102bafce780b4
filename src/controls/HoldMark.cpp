/*
 * Marks held controls by tint and tooltip, with the state and the earlier tooltip kept as
 * properties on the control itself. Also finds the tagged control around a widget and words the
 * menu item.
 */
#include "controls/HoldMark.h"

#include <QPalette>
#include <QVariant>
#include <QWidget>

#include "controls/FieldTag.h"
#include "data/layout/Field.h"

namespace {
constexpr const char* kHeld = "heldField";
constexpr const char* kTip = "heldTip";
const QColor kHeldTint(205, 222, 250);
}  // namespace

void ShowHeld(QWidget* control, bool held) {
  // Without this return, a second call with held true would save the already extended tooltip as
  // the original. A control never marked reads as not held.
  if (!control || ShownHeld(control) == held) return;
  control->setProperty(kHeld, held);
  if (held) {
    control->setProperty(kTip, control->toolTip());
    QPalette p = control->palette();
    p.setColor(QPalette::Window, kHeldTint);
    control->setPalette(p);
    control->setAutoFillBackground(true);
    control->setToolTip(control->toolTip().isEmpty() ? "Held: Mutate leaves it"
                                                     : control->toolTip() + " (held: Mutate leaves it)");
  } else {
    // An empty palette drops the tint and lets the control inherit its colours again.
    control->setPalette(QPalette());
    control->setAutoFillBackground(false);
    control->setToolTip(control->property(kTip).toString());
  }
  control->update();
}

bool ShownHeld(const QWidget* control) { return control && control->property(kHeld).toBool(); }

QWidget* TaggedControlAt(QWidget* w, const QWidget* root) {
  for (; w && w != root; w = w->parentWidget())
    if (!TaggedFields(w).empty()) return w;
  return nullptr;
}

QString HoldLabel(const qs::Field& field) {
  QString section = field.section;
  // These sections are left out of the label: "Sound" with "Volume" gives "&Hold Volume".
  if (section == "Sound" || section == "Drum" || section == "Effect") section.clear();
  return QString("&Hold %1%2%3").arg(section, section.isEmpty() ? "" : " ", field.name);
}
