#pragma once
// What a control of the effect window tells the window: the code of its block or
// panel, the instance ("number": 1 or 2 for a view serving two blocks, the route of a
// modulation panel, 0 otherwise), the sending control and the value it stores.
#include <QObject>

#include "data/Constante.h"

class EffectBlockView;
namespace effect {
struct BlockControl;
}

struct EffectMessage {
  qs::FourCC what = 0;
  int number = 0;
  QObject* source = nullptr;
  int value = 0;  // a knob's value, a chosen item's "index", a radio's fixed value
  // A block control: its view and its table row.
  EffectBlockView* view = nullptr;
  const effect::BlockControl* control = nullptr;
  // A modulation panel's field: "mod_source", "destination" or "level".
  const char* field = nullptr;
  int refresh = 0;  // 'msnt': microseconds, 0 for never
};
