/*
 * Opens the compare and morph windows for the programs selected in the library, and adds a compare
 * entry to a program editor's Edit menu. The two library commands check the number of programs
 * first and answer a wrong one with a status message. Otherwise the new window gets the calling
 * window as parent, is placed in the cascade and brought to the front; a comparison with the
 * instrument is asked for only after that.
 */
#include "window/DesignCommands.h"

#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>

#include "app/link/LiveQueue.h"
#include "library/SynthLine.h"
#include "library/Library.h"
#include "program/ProgramWindow.h"
#include "window/BaseWindow.h"
#include "window/DiffWindow.h"
#include "window/MorphWindow.h"
#include "window/WindowCascade.h"

namespace {

constexpr int kStatusTime = 6000;

// Rows whose item holds no program are dropped, so callers count usable items: three selected rows
// with one empty item give two.
std::vector<MyProgramItem*> SelectedPrograms(BaseWindow& window) {
  std::vector<MyProgramItem*> items;
  for (int row : window.Selected(BaseWindow::kPrograms)) {
    MyProgramItem* item = window.library().Programs().at(row);
    if (item->GetProgram()) items.push_back(item);
  }
  return items;
}

void Place(QWidget* w) {
  PlaceCascaded(w);
  w->show();
  w->raise();
  w->activateWindow();
}

}  // namespace

void CompareSelected(BaseWindow& window) {
  const std::vector<MyProgramItem*> items = SelectedPrograms(window);
  if (items.empty() || items.size() > 2) {
    window.statusBar()->showMessage(
        "Select two programs to compare, or one to compare with the QS edit buffer.", kStatusTime);
    return;
  }
  auto* diff = new DiffWindow(window.library().Programs(), items[0], items.size() == 2 ? items[1] : nullptr, &window);
  Place(diff);
  if (items.size() == 1) diff->AskInstrument(&window.Line().Queue());
}

void AddCompareWithQS(ProgramWindow& window) {
  const QList<QAction*> menus = window.MenuBar()->actions();
  // The Edit menu is found by position, as the first of the bar.
  QMenu* edit = menus.isEmpty() ? nullptr : menus.front()->menu();
  if (!edit) return;
  edit->addSeparator();
  QAction* compare = edit->addAction("Compare With &QS…");
  // The window is also the context object, so the connection ends before the captured reference
  // could dangle.
  QObject::connect(compare, &QAction::triggered, &window, [&window] {
    MyProgramItem* item = window.Item();
    if (!item || !item->List()) return;
    auto* diff = new DiffWindow(*item->List(), item, nullptr, &window);
    Place(diff);
    diff->AskInstrument(window.Line() ? &window.Line()->Queue() : nullptr);
  });
}

void MorphSelected(BaseWindow& window) {
  const std::vector<MyProgramItem*> items = SelectedPrograms(window);
  if (items.size() != 2) {
    window.statusBar()->showMessage("Select the two programs to morph between.", kStatusTime);
    return;
  }
  Place(new MorphWindow(window.library(), items[0], items[1], &window.Line().Queue(), &window));
}
