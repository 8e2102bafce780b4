#pragma once
// The content of a program window below its menu bar: the keyboard sound view, or one
// of the ten drum columns. A sound view reads its initial values from the sound block
// and writes nothing: its controls emit Posted and
// the window stores the value. When the user chooses a sample by a secondary click in
// the view, the window asks it to AddInfo (its drum and its sample name display).
#include <QWidget>

#include "program/ProgramMessage.h"

class QLabel;

class SoundView : public QWidget {
  Q_OBJECT
 public:
  using QWidget::QWidget;

  // Builds the controls from the sound block and asks the window for the sample's
  // name ('ipsn'). Called once the window listens to Posted.
  virtual void AttachedToWindow() = 0;
  virtual void AddInfo(ProgramMessage& message) const = 0;

 signals:
  void Posted(const ProgramMessage& message);
};
