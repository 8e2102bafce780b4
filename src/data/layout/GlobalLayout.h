#pragma once
// The global record (20 bytes): every field starts at bit 0 of its byte.
#include "data/layout/Field.h"

namespace qs {

extern const Layout kGlobal;

extern const Labels kGlobalCurves;         // "Weighted", "Plastic", "Maximum"
extern const Labels kGlobalKeyModes;       // "Normal", "Ch. SOLO", "OUT :"
extern const Labels kGlobalProgSelects;    // "Off", "On", "Channel :"
extern const Labels kGlobalClockRates;     // bit 0 of byte 15: "48 kHz", "44 kHz"
extern const Labels kGlobalClockSources;   // bit 1 of byte 15: "External", "Internal"
extern const Labels kGlobalRoutings;       // "Local", "MIDI", "Local and MIDI"

// Controller routing from the "Local" and "MIDI" boxes: r = 2 MIDI + Local stored as
// r - 1; both cleared stores 0 (local only), so one route is always on.
unsigned RoutingToStored(bool local, bool midi);
bool RoutingLocal(unsigned stored);
bool RoutingMidi(unsigned stored);

}  // namespace qs
