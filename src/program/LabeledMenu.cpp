/*
 * Places a label and a menu field side by side, split at a divider fixed on construction and
 * applied again at each resize.
 */
#include "program/LabeledMenu.h"

#include <QFontMetrics>
#include <QLabel>
#include <utility>

LabeledMenu::LabeledMenu(const QString& label, const QString& menuName, const QStringList& items,
                         int divider, QWidget* parent, std::vector<MenuGroup> groups)
    : QWidget(parent),
      label_(new QLabel(label, this)),
      field_(new MenuField(menuName, items, std::move(groups), this)) {
  // A divider of 0 or more is used as given, even without a label. Otherwise the label gets its
  // text's width plus 6 pixels, or nothing if empty, which leaves the field the full width.
  divider_ = divider >= 0 ? divider
                          : (label.isEmpty() ? 0 : QFontMetrics(font()).horizontalAdvance(label) + 6);
  label_->setVisible(!label.isEmpty());
  label_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void LabeledMenu::SetLabelCentred(bool centred) {
  label_->setAlignment((centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
}

void LabeledMenu::resizeEvent(QResizeEvent*) {
  label_->setGeometry(0, 0, divider_, height());
  field_->setGeometry(divider_, 0, width() - divider_, height());
}
