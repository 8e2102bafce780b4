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
  int next = 0;
  for (const MenuGroup& g : groups) {
    if (next >= items.size()) break;
    QMenu* sub = menu->addMenu(g.title);
    for (int i = 0; i < g.count && next < items.size(); ++i) add(sub, items[next++]);
  }
  while (next < items.size()) add(menu, items[next++]);
  return actions;
}

QStringList NoteMenuItems() {
  QStringList items;
  for (int n = 0; n < kNotes; ++n) items << QString::fromStdString(qs::NoteLabel(n));
  return items;
}

std::vector<MenuGroup> NoteMenuGroups() {
  std::vector<MenuGroup> groups;
  for (int first = 0; first < kNotes; first += kPerOctave)
    groups.push_back({QString("Octave %1").arg(first / kPerOctave - 2), std::min(kPerOctave, kNotes - first)});
  return groups;
}
