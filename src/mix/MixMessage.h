#pragma once
// What a control of the mix window tells the window: the parameter's code, the
// sending control or menu item, the channel (1..16) and the fields of the code.
#include <QObject>
#include <QPoint>

#include "data/Constante.h"

class BPot;
class QLabel;

struct MixMessage {
  qs::FourCC what = 0;
  QObject* source = nullptr;
  int channel = 0;           // "ChannelNumber"; the program number for 'impn'
  int index = -1;            // a chosen menu item's position
  int bank = -1;             // 'impn': bank field + 1; 'mipr': the bank, -1 for "Disable"
  QLabel* display = nullptr; // a row's program display
  BPot* pot = nullptr;       // the knob of a "Prog" box
  QWidget* target = nullptr; // 'msdo': the widget clicked
  QPoint where{};            // 'msdo': the click in the target's coordinates
};
