#include "controls/FieldTag.h"

#include <QVariant>
#include <QWidget>

namespace {
constexpr const char* kProperty = "layoutRow";

const void* TagOf(const QWidget* w) {
  const QVariant v = w->property(kProperty);
  return v.isValid() ? reinterpret_cast<const void*>(v.value<quintptr>()) : nullptr;
}
}  // namespace

void TagField(QWidget* control, const qs::Field& field) {
  control->setProperty(kProperty, QVariant::fromValue(reinterpret_cast<quintptr>(&field)));
}

QWidget* FieldControl(QWidget* root, const qs::Field& field, int instance) {
  QWidget* first = nullptr;
  int seen = 0;
  for (QWidget* w : root->findChildren<QWidget*>()) {
    if (TagOf(w) != &field) continue;
    if (!first) first = w;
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
  control->setFocus(Qt::OtherFocusReason);
  return true;
}
