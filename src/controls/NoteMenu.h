#pragma once
// The note menus of every editor: the 128 note labels, "C (-2)" .. "G (8)", grouped
// by octave into submenus so that the menu fits on a screen. An item's index in the
// whole list is still its note number.
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

class QAction;
class QActionGroup;
class QMenu;

// Items of a menu shown in submenus: each group takes the next count items.
struct MenuGroup {
  QString title;
  int count;
};

// Adds the items to menu, in groups when there are any (items left over after the
// groups go to the menu itself), checkable and in the exclusive group when one is
// given. Returns the items' actions in item order.
QList<QAction*> BuildGroupedMenu(QMenu* menu, const QStringList& items,
                                 const std::vector<MenuGroup>& groups, QActionGroup* exclusive);

// The labels of notes 0..127 and their octave groups ("Octave -2" .. "Octave 8").
QStringList NoteMenuItems();
std::vector<MenuGroup> NoteMenuGroups();
