/*
 * Builds menus whose items may be spread over submenus while the returned actions stay in one flat
 * list. The note labels and octave groups made here are input for that builder.
 */
#include "controls/NoteMenu.h"

#include <QActionGroup>
#include <QMenu>
#include <algorithm>

#include "data/NoteLabel.h"

namespace {
constexpr int kNotes = 128;
constexpr int kPerOctave = 12;
}  // namespace

QList<QAction*> BuildGroupedMenu(QMenu* menu, const QStringList& items,
                                 const std::vector<MenuGroup>& groups, QActionGroup* exclusive) {
  QList<QAction*> actions;
  actions.reserve(items.size());
  auto add = [&](QMenu* into, const QString& label) {
    QAction* a = into->addAction(label);
    if (exclusive) {
      a->setCheckable(true);
      exclusive->addAction(a);
    }
    actions << a;
  };
  // One counter runs through all groups and the leftovers, so actions[i] belongs to items[i];
  // MenuField relies on this to mark and report by index.
  int next = 0;
  for (const MenuGroup& g : groups) {
    // Stops before adding a submenu that would be empty.
    if (next >= items.size()) break;
    QMenu* sub = menu->addMenu(g.title);
    for (int i = 0; i < g.count && next < items.size(); ++i) add(sub, items[next++]);
  }
  while (next < items.size()) add(menu, items[next++]);
  return actions;
}

// Made once: every note field of every editor shares the same (implicitly shared) list.
QStringList NoteMenuItems() {
  static const QStringList items = [] {
    QStringList l;
    for (int n = 0; n < kNotes; ++n) l << QString::fromStdString(qs::NoteLabel(n));
    return l;
  }();
  return items;
}

std::vector<MenuGroup> NoteMenuGroups() {
  static const std::vector<MenuGroup> groups = [] {
    std::vector<MenuGroup> g;
    // The last group starts at 120: 120 / 12 - 2 gives "Octave 8", and min(12, 128 - 120) leaves
    // it 8 notes.
    for (int first = 0; first < kNotes; first += kPerOctave)
      g.push_back({QString("Octave %1").arg(first / kPerOctave - 2), std::min(kPerOctave, kNotes - first)});
    return g;
  }();
  return groups;
}
