#pragma once
// Shorthands for the rows of the block tables: a knob at its origin, a labelled menu
// field one row (20 pixels) high across the block, the two shape radio buttons.
#include "effect/blocks/BlockTable.h"

namespace effect::blocks {

constexpr BlockControl Knob(const char* name, int x, int y, const char* field) {
  return {.kind = Kind::Knob, .name = name, .frame = {x, y, x + 15, y + 15}, .field = field};
}
// A knob that edits the `alternate` row while its own row is not in use for the type.
constexpr BlockControl Knob(const char* name, int x, int y, const char* field, const char* alternate,
                            bool storesField = false) {
  BlockControl c = Knob(name, x, y, field);
  c.alternate = alternate;
  c.storesField = storesField;
  return c;
}
constexpr BlockControl Menu(const char* menu, const char* label, int divider, int top,
                            const char* field, Kind kind = Kind::Menu) {
  return {.kind = kind, .name = menu, .frame = {1, top, 149, top + 20}, .field = field,
          .label = label, .divider = divider};
}
constexpr BlockControl TypeMenu(const char* menu, int top) {
  return Menu(menu, "Type", 30, top, "type", Kind::TypeMenu);
}
// "Sine" stores 0 and "Square" 1 into the Shape row, side by side from (50, top).
constexpr BlockControl Sine(int top) {
  return {.kind = Kind::Radio, .name = "RB_Sine", .frame = {50, top, 94, top + 20},
          .field = "Shape", .label = "Sine", .value = 0};
}
constexpr BlockControl Square(int top) {
  return {.kind = Kind::Radio, .name = "RB_Square", .frame = {95, top, 149, top + 20},
          .field = "Shape", .label = "Square", .value = 1};
}

}  // namespace effect::blocks
