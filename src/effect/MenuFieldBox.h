#pragma once
// A labelled pop-up menu field of the effect window: the label from the frame's left
// edge to the divider, the pop-up from the divider to the right edge.
#include <QStringList>

#include "controls/Frame.h"

class MenuField;
class QWidget;

// The returned field's parent is the box that holds the label; hide or show that box
// (the field's parentWidget()) to hide or show both.
MenuField* AddMenuField(QWidget* parent, Frame frame, const QString& label, int divider,
                        const QString& menuName, const QStringList& items);
