#pragma once
// The main window's menus as data: the File menu, the keys of the list commands, the
// Edit menu and the lists' context menus, each row naming the command it runs. Every
// label carries its mnemonic ('&'), unique in its menu.
#include <QKeyCombination>
#include <QKeySequence>

#include "data/Constante.h"

namespace main_menus {
using qs::FourCC;
using qs::operator""_4cc;

// The File menu: submenu (or none), label (none: a separator), command, shortcut.
struct MenuRow {
  const char* submenu;
  const char* label;
  FourCC code;
  QKeyCombination key{};  // Key_unknown: none
};
constexpr MenuRow kFileMenu[] = {
    {"&Load", "&File", "balf"_4cc, Qt::CTRL | Qt::Key_O},
    {"&Load", "from &Synth", "blqs"_4cc},
    {nullptr, nullptr, 0},
    {"&Save", "Standard &Format", "bass"_4cc, Qt::CTRL | Qt::Key_S},
    {"&Save", "to &Synth", "bsqs"_4cc},
    {"&Save", "&Program Name", "bspn"_4cc},
    {"&Save", "&Mix Name", "bsmn"_4cc},
    {"&Save", "Mixes with &Their Programs…", "bsmp"_4cc},
    {"&Export", "&Song Set-Up…", "bxsu"_4cc},
    {"&Export", "&MIDNAM…", "bxmn"_4cc},
    {"&Export", "&Patch Sheet…", "bxps"_4cc},
    {"&Flash Card", "&Back Up…", "bcbk"_4cc},
    {"&Flash Card", "&Restore…", "bcrs"_4cc},
    {"&Flash Card", "&Verify…", "bcvf"_4cc},
    {nullptr, nullptr, 0},
    {nullptr, "&Catalogue", "bcat"_4cc, Qt::CTRL | Qt::SHIFT | Qt::Key_C},
    {nullptr, nullptr, 0},
    {nullptr, "&About", "baab"_4cc},
    {nullptr, nullptr, 0},
    {nullptr, "&Quit", "quit"_4cc, Qt::CTRL | Qt::Key_Q},
};

// The keys of the list commands, shown in the context menus and the Edit menu.
struct KeyRow {
  FourCC code;
  Qt::Key key;
  Qt::KeyboardModifiers modifiers = {};
};
constexpr KeyRow kListKeys[] = {
    {"bepn"_4cc, Qt::Key_F2},     {"bemn"_4cc, Qt::Key_F2},
    {"bepr"_4cc, Qt::Key_Return}, {"bemi"_4cc, Qt::Key_Return},
    {"begl"_4cc, Qt::Key_Return}, {"bdpr"_4cc, Qt::Key_Delete},
    {"bdmi"_4cc, Qt::Key_Delete}, {"bdgl"_4cc, Qt::Key_Delete},
    {"bdef"_4cc, Qt::Key_Delete, Qt::ShiftModifier},
    {"baup"_4cc, Qt::Key_Space},  {"baum"_4cc, Qt::Key_Space},
    {"bcpp"_4cc, Qt::Key_C, Qt::ControlModifier}, {"bvpp"_4cc, Qt::Key_V, Qt::ControlModifier},
};

inline QKeySequence ListKey(FourCC code) {
  for (const KeyRow& k : kListKeys)
    if (k.code == code) return QKeySequence(k.modifiers | k.key);
  return {};
}

// The Edit menu: label, shortcut and the command it runs in the program, mix and
// global list (0: none there).
struct EditRow {
  const char* label;
  QKeyCombination key;
  FourCC codes[3];
};
constexpr EditRow kEditMenu[] = {
    {"&New", Qt::CTRL | Qt::Key_N, {"bnpr"_4cc, "bnmi"_4cc, "bngl"_4cc}},
    {"Rena&me…", QKeyCombination(Qt::Key_F2), {"bepn"_4cc, "bemn"_4cc, 0}},
    {"Remo&ve", QKeyCombination(Qt::Key_Delete), {"bdpr"_4cc, "bdmi"_4cc, "bdgl"_4cc}},
    {"Remove &Effect", Qt::SHIFT | Qt::Key_Delete, {"bdef"_4cc, 0, 0}},
    {"&Copy", Qt::CTRL | Qt::Key_C, {"bcpp"_4cc, 0, 0}},
    {"Pa&ste", Qt::CTRL | Qt::Key_V, {"bvpp"_4cc, 0, 0}},
    {"Move Up in &List", Qt::ALT | Qt::Key_Up, {"bmup"_4cc, 0, 0}},
    {"Move Down in Lis&t", Qt::ALT | Qt::Key_Down, {"bmdn"_4cc, 0, 0}},
};

// The context menus: list, label (none: a separator), command.
struct ContextRow {
  int list;  // BaseWindow::ListKind
  const char* label;
  FourCC code;
};
constexpr ContextRow kContextMenus[] = {
    {0, "&New Program", "bnpr"_4cc},
    {0, "&Add Effect", "baef"_4cc},
    {0, "New &Effect", "bnef"_4cc},
    {0, nullptr, 0},
    {0, "Rename &Program", "bepn"_4cc},
    {0, nullptr, 0},
    {0, "E&dit Program", "bepr"_4cc},
    {0, "Edit E&ffect", "beef"_4cc},
    {0, nullptr, 0},
    {0, "Re&move Program", "bdpr"_4cc},
    {0, "Remove Effec&t", "bdef"_4cc},
    {0, nullptr, 0},
    {0, "&Copy", "bcpp"_4cc},
    {0, "Pa&ste", "bvpp"_4cc},
    {0, nullptr, 0},
    {0, "Compare &With…", "bcmp"_4cc},
    {0, "Mo&rph…", "bmor"_4cc},
    {0, nullptr, 0},
    {0, "A&udition", "baup"_4cc},
    {0, "Select Mixes Using &It", "bsmu"_4cc},
    {1, "&New", "bnmi"_4cc},
    {1, "&Edit", "bemi"_4cc},
    {1, "&Rename", "bemn"_4cc},
    {1, "Re&move", "bdmi"_4cc},
    {1, nullptr, 0},
    {1, "&Audition", "baum"_4cc},
    {1, "Select Its &Programs", "bsip"_4cc},
    {2, "&New", "bngl"_4cc},
    {2, "&Edit", "begl"_4cc},
    {2, "Re&move", "bdgl"_4cc},
};

}  // namespace main_menus
