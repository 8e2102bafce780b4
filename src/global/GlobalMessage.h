#pragma once
// What a control of the global panel tells its window: the parameter's code, the
// control itself, and the value or instance ("numero") its table row gives it.
#include <QObject>

#include "data/Constante.h"

struct GlobalMessage {
  qs::FourCC what = 0;
  QObject* source = nullptr;
  int value = 0;
};
