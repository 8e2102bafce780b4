/*
 * Describes the global record as a constant table of fields, each with its position, value range,
 * encoding and four-character code. Edit addresses are joined to the plain rows at compile time,
 * and the result is published as kGlobal together with the label lists the rows use. Controller
 * routing also has helper functions: RoutingToStored packs two flags into the stored number, and
 * RoutingLocal and RoutingMidi unpack it.
 */
#include "data/layout/GlobalLayout.h"

#include "data/Constante.h"
#include "data/layout/EditAddresses.h"

namespace qs {

namespace {

constexpr const char* kCurveLabels[] = {"Weighted", "Plastic", "Maximum"};
// The Mode row pairs these three labels with values 0 to 17, so a value is not simply an index
// into the list. kProgSelectLabels is used the same way.
constexpr const char* kKeyModeLabels[] = {"Normal", "Ch. SOLO", "OUT :"};
constexpr const char* kProgSelectLabels[] = {"Off", "On", "Channel :"};
constexpr const char* kClockRateLabels[] = {"48 kHz", "44 kHz"};
constexpr const char* kClockSourceLabels[] = {"External", "Internal"};
constexpr const char* kRoutingLabels[] = {"Local", "MIDI", "Local and MIDI"};

// Stored values above a field's range are shown as stored and clamped only when the
// field is next committed, so no row here clamps on display.
constexpr Field kPlainRows[] = {
    {.section = "Global", .name = "Reserved", .at = {0, 0, 8}, .encoding = Encoding::Untouched},
    {.section = "Pitch", .name = "Transpose", .at = {1, 0, 8}, .encoding = Encoding::Signed,
     .min = -12, .max = 12, .code = "gptr"_4cc},
    {.section = "Pitch", .name = "Fine tuning", .at = {2, 0, 8}, .encoding = Encoding::Signed,
     .min = -99, .max = 99, .code = "gpft"_4cc},
    {.section = "Keyboard", .name = "Scaling", .at = {3, 0, 7}, .max = 99, .code = "gkcs"_4cc},
    {.section = "Keyboard", .name = "Curve", .at = {4, 0, 2}, .encoding = Encoding::List,
     .labels = kCurveLabels, .code = "gkcu"_4cc},
    {.section = "Keyboard", .name = "Transpose", .at = {5, 0, 8}, .encoding = Encoding::Signed,
     .min = -12, .max = 12, .code = "gkct"_4cc},
    {.section = "Keyboard", .name = "Mode", .at = {6, 0, 5}, .encoding = Encoding::Channel,
     .max = 17, .labels = kKeyModeLabels, .code = "gkm1"_4cc, .altCode = "gkm2"_4cc},
    {.section = "Controller", .name = "A", .at = {7, 0, 7}, .max = 120, .code = "gcon"_4cc,
     .index = 0},
    {.section = "Controller", .name = "B", .at = {8, 0, 7}, .max = 120, .code = "gcon"_4cc,
     .index = 1},
    {.section = "Controller", .name = "C", .at = {9, 0, 7}, .max = 120, .code = "gcon"_4cc,
     .index = 2},
    {.section = "Controller", .name = "D", .at = {10, 0, 7}, .max = 120, .code = "gcon"_4cc,
     .index = 3},
    {.section = "Pedal", .name = "1", .at = {11, 0, 7}, .max = 120, .code = "gped"_4cc,
     .index = 0},
    {.section = "Pedal", .name = "2", .at = {12, 0, 7}, .max = 120, .code = "gped"_4cc,
     .index = 1},
    {.section = "MIDI", .name = "Program select", .at = {13, 0, 5}, .encoding = Encoding::Channel,
     .max = 17, .labels = kProgSelectLabels, .code = "gps1"_4cc, .altCode = "gps2"_4cc},
    {.section = "Global", .name = "Reserved", .at = {14, 0, 8}, .encoding = Encoding::Untouched},
    {.section = "Clock", .name = "Rate", .at = {15, 0, 1}, .encoding = Encoding::List,
     .labels = kClockRateLabels, .code = "gclo"_4cc, .index = 0},
    {.section = "Clock", .name = "Source", .at = {15, 1, 1}, .encoding = Encoding::List,
     .labels = kClockSourceLabels, .code = "gclo"_4cc, .index = 1},
    {.section = "Global", .name = "Reserved", .at = {16, 0, 8}, .encoding = Encoding::Untouched},
    {.section = "MIDI", .name = "GM reset", .at = {17, 0, 1}, .encoding = Encoding::Switch,
     .code = "gmgm"_4cc},
    {.section = "Controller", .name = "Reset", .at = {18, 0, 1}, .encoding = Encoding::Switch,
     .code = "gcor"_4cc},
    {.section = "Controller", .name = "Routing", .at = {19, 0, 2}, .encoding = Encoding::List,
     .labels = kRoutingLabels, .code = "gcom"_4cc},
};

// The addresses live in a separate table, so a row added, removed or moved above has to be checked
// against kGlobalAddresses too.
constexpr auto kRows = WithEditAddresses(kPlainRows, edit_addresses::kGlobalAddresses);

}  // namespace

// The size is in bytes and must reach past the last row, Routing in byte 19.
const Layout kGlobal = {"Global", kRows, 20};

const Labels kGlobalCurves = kCurveLabels;
const Labels kGlobalKeyModes = kKeyModeLabels;
const Labels kGlobalProgSelects = kProgSelectLabels;
const Labels kGlobalClockRates = kClockRateLabels;
const Labels kGlobalClockSources = kClockSourceLabels;
const Labels kGlobalRoutings = kRoutingLabels;

// Local alone gives r = 1 and stores 0, MIDI alone gives 2 and stores 1, both give 3 and store 2.
// Testing for r == 0 first keeps the unsigned subtraction from wrapping to a huge number.
unsigned RoutingToStored(bool local, bool midi) {
  const unsigned r = 2u * midi + unsigned(local);
  return r == 0 ? 0 : r - 1;
}
// Adding 1 restores r, with Local in bit 0 and MIDI in bit 1. Stored 2 gives 3, so both flags are
// true. Stored 3 also fits the 2-bit field but has no label; it gives 4, and both functions return
// false.
bool RoutingLocal(unsigned stored) { return (stored + 1) & 1u; }
bool RoutingMidi(unsigned stored) { return (stored + 1) & 2u; }

}  // namespace qs
