/*
 * Keeps the addresses of layout rows in a dynamic property of the widget, and finds controls by
 * comparing those addresses. A row must therefore stay at one address while tagged; an equal copy
 * of it would not match.
 */
#include "controls/FieldTag.h"

#include <QVariant>
#include <QWidget>

namespace {
constexpr const char* kProperty = "layoutRow";

// A control may edit several rows (an envelope graph its six times).
QList<quintptr> TagsOf(const QWidget* w) { return w->property(kProperty).value<QList<quintptr>>(); }
}  // namespace

void TagField(QWidget* control, const qs::Field& field) {
  QList<quintptr> tags = TagsOf(control);
  const auto tag = reinterpret_cast<quintptr>(&field);
  // Binding a control to the same row again adds no second tag.
  if (!tags.contains(tag)) tags.push_back(tag);
  control->setProperty(kProperty, QVariant::fromValue(tags));
}

std::vector<const qs::Field*> TaggedFields(const QWidget* w) {
  std::vector<const qs::Field*> out;
  for (quintptr tag : TagsOf(w)) out.push_back(reinterpret_cast<const qs::Field*>(tag));
  return out;
}

QWidget* FieldControl(QWidget* root, const qs::Field& field, int instance) {
  QWidget* first = nullptr;
  int seen = 0;
  for (QWidget* w : root->findChildren<QWidget*>()) {
    if (!TagsOf(w).contains(reinterpret_cast<quintptr>(&field))) continue;
    if (!first) first = w;
    // With two matches, instance 1 passes the first (seen 0) and returns the second; instance 5
    // runs out and falls back to the first.
    if (seen++ == instance) return w;
  }
  return first;
}

bool ShowFieldControl(QWidget* root, const qs::Field& field, int instance) {
  QWidget* window = root->window();
  window->show();
  window->raise();
  window->activateWindow();
  QWidget* control = FieldControl(root, field, instance);
  if (!control) return false;
  // A control inside a box (a menu field with its label) takes the focus itself.
  control->setFocusPolicy(control->focusPolicy() == Qt::NoFocus ? Qt::StrongFocus : control->focusPolicy());
  // This focus reason also arms a BPot's arrow keys, so a knob reached this way turns at once.
  control->setFocus(Qt::OtherFocusReason);
  return true;
}
