#pragma once
// What a control of a sound view tells its program window: the parameter's code, the
// sending control, and the fields of that code. A view emits it through
// SoundView::Posted; the window stores it through the program layout rows.
#include <QObject>
#include <QPoint>
#include <array>

#include "data/Constante.h"

class QLabel;
class QWidget;

struct ProgramMessage {
  qs::FourCC what = 0;
  // The knob, check box, slider or menu item; the window reads a knob's value from it.
  QObject* source = nullptr;
  int drum = -1;   // drum d (0..9) of a drum column's message; -1 in a keyboard sound
  int index = -1;  // a chosen menu item's position; 'psna', 'ipsn': the sample number
  int bank = -1;   // 'psna', 'ipsn': the sample group
  int curve = -1;  // 'kvec', 'dvec': the velocity curve code
  // 'mavc', 'lfoc': which envelope or LFO, 'pity' pitch, 'fity' filter, 'amty' amplitude.
  qs::FourCC type = 0;
  int unit = -1;  // 'mmch': the route 0..5; 'trsl': the tracking point 1..11
  // 'mavc': the eleven envelope values in the order of kADSRMessageFields; 'lfoc': the
  // seven LFO values (kLFOMessageFields); 'mmch': the four route values
  // (kModulationMessageFields).
  std::array<int, 11> values{};
  QLabel* display = nullptr;  // the sample name display to update
  QWidget* target = nullptr;  // 'msdo': the widget clicked
  QPoint where{};             // 'msdo': the click in the target's coordinates
};
