/*
 * Builds the label and the menu field as children of one box, so hiding, moving or deleting the
 * box takes both along.
 */
#include "effect/MenuFieldBox.h"

#include <QLabel>

#include "controls/MenuField.h"

MenuField* AddMenuField(QWidget* parent, Frame frame, const QString& label, int divider,
                        const QString& menuName, const QStringList& items) {
  auto* box = new QWidget(parent);
  box->setGeometry(frame.Rect());
  auto* text = new QLabel(label, box);
  // Children are placed from the box's own corner, hence 0 and not the frame's left edge.
  text->setGeometry(0, 0, divider, box->height());
  auto* menu = new MenuField(menuName, items, box);
  menu->setObjectName(menuName);
  menu->setGeometry(divider, 0, box->width() - divider, box->height());
  return menu;
}
