// The main window's menus: the menu bar, the Edit menu and the lists' context menus,
// built from the tables of MainMenus.h, and the command table their entries run.
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QUndoStack>

#include "controls/Pot.h"
#include "transfer/TestConnection.h"
#include "window/Audition.h"
#include "window/BaseWindow.h"
#include "window/ConnectMenu.h"
#include "window/DesignCommands.h"
#include "window/FileCommands.h"
#include "window/FlashCardWindows.h"
#include "window/LibraryExports.h"
#include "window/LibraryFilter.h"
#include "window/LibraryListView.h"
#include "window/LibraryUndo.h"
#include "window/ListCommands.h"
#include "window/ReferenceCommands.h"
#include "window/MainMenus.h"

using qs::FourCC;
using qs::operator""_4cc;
using namespace main_menus;

// Builds the menu bar, the Edit menu and the lists' context menus from static tables, and maps
// four-character codes to the code that runs them. A table-driven entry carries only its code;
// when triggered it goes to Command(), which finds the row here and calls its function with the
// window. Edit menu rows hold three codes instead, one per list, and current_list_ picks one at
// the moment of use. BuildMenus() has to run before BuildEditMenu(), which finds its place by
// position in the bar, and the lists have to exist before the context and Edit menus are built.
const BaseWindow::CommandRow BaseWindow::kCommands[] = {
    {"bnpr"_4cc, [](BaseWindow& w) { w.lists_->NewProgram(); }},
    {"bnef"_4cc, [](BaseWindow& w) { w.lists_->NewEffect(); }},
    {"baef"_4cc, [](BaseWindow& w) { w.lists_->AddEffect(); }},
    {"bepn"_4cc, [](BaseWindow& w) { w.lists_->RenamePrograms(); }},
    {"bepr"_4cc, [](BaseWindow& w) { w.EditSelected(kPrograms); }},
    {"beef"_4cc, [](BaseWindow& w) { w.EditSelected(kPrograms, true); }},
    {"bdpr"_4cc, [](BaseWindow& w) { w.lists_->RemoveByRecord(true); }},
    {"bcpp"_4cc, [](BaseWindow& w) { w.lists_->CopyPrograms(); }},
    {"bvpp"_4cc, [](BaseWindow& w) { w.lists_->PastePrograms(); }},
    {"bdef"_4cc, [](BaseWindow& w) { w.lists_->RemoveByRecord(false); }},
    {"bmup"_4cc, [](BaseWindow& w) { w.references_->Move(-1); }},
    {"bmdn"_4cc, [](BaseWindow& w) { w.references_->Move(1); }},
    {"bsmu"_4cc, [](BaseWindow& w) { w.references_->SelectMixesUsing(); }},
    {"bsip"_4cc, [](BaseWindow& w) { w.references_->SelectItsPrograms(); }},
    {"bsmp"_4cc, [](BaseWindow& w) { w.references_->SaveMixesWithPrograms(); }},
    {"bnmi"_4cc, [](BaseWindow& w) { w.lists_->NewMix(); }},
    {"bemi"_4cc, [](BaseWindow& w) { w.EditSelected(kMixes); }},
    {"bemn"_4cc, [](BaseWindow& w) { w.lists_->RenameMixes(); }},
    {"bdmi"_4cc, [](BaseWindow& w) { w.lists_->RemoveMixes(); }},
    {"bngl"_4cc, [](BaseWindow& w) { w.lists_->NewGlobal(); }},
    {"begl"_4cc, [](BaseWindow& w) { w.EditSelected(kGlobals); }},
    {"bdgl"_4cc, [](BaseWindow& w) { w.lists_->RemoveGlobals(); }},
    {"baup"_4cc, [](BaseWindow& w) { w.audition_->Play(w.program_list_); }},
    {"bcmp"_4cc, [](BaseWindow& w) { CompareSelected(w); }},
    {"bmor"_4cc, [](BaseWindow& w) { MorphSelected(w); }},
    {"baum"_4cc, [](BaseWindow& w) { w.audition_->Play(w.mix_list_); }},
    {"balf"_4cc, [](BaseWindow& w) { w.files_->OpenLoadPanel(); }},
    {"bass"_4cc, [](BaseWindow& w) { w.files_->OpenSavePanel("bass"_4cc); }},
    {"basa"_4cc, [](BaseWindow& w) { w.files_->OpenSavePanel("basa"_4cc); }},
    {"bspn"_4cc, [](BaseWindow& w) { w.files_->OpenSavePanel("bspn"_4cc); }},
    {"bsmn"_4cc, [](BaseWindow& w) { w.files_->OpenSavePanel("bsmn"_4cc); }},
    {"bxsu"_4cc, [](BaseWindow& w) { w.exports_->ExportSetUp(); }},
    {"bxmn"_4cc, [](BaseWindow& w) { w.exports_->ExportMidnam(); }},
    {"bxps"_4cc, [](BaseWindow& w) { w.exports_->ExportSheet(); }},
    {"blqs"_4cc, [](BaseWindow& w) { w.OpenTransfer(false); }},
    {"bsqs"_4cc, [](BaseWindow& w) { w.OpenTransfer(true); }},
    {"baab"_4cc, [](BaseWindow& w) { emit w.aboutRequested(); }},
    {"bcat"_4cc, [](BaseWindow& w) { w.OpenCatalogue(); }},
    {"bcbk"_4cc, [](BaseWindow& w) { w.cards_->Open(CardWindow::Kind::kBackup); }},
    {"bcrs"_4cc, [](BaseWindow& w) { w.cards_->Open(CardWindow::Kind::kRestore); }},
    {"bcvf"_4cc, [](BaseWindow& w) { w.cards_->Open(CardWindow::Kind::kVerify); }},
    {"quit"_4cc, [](BaseWindow& w) { w.close(); }},
};

// Searches what BuildMenus() recorded, so a code that appears only in a context or Edit menu row
// gives nullptr. With a repeated code, the first recorded action wins.
QAction* BaseWindow::Action(FourCC code) const {
  for (const auto& [c, a] : actions_)
    if (c == code) return a;
  return nullptr;
}

// True means the code was found, not that the command did its work: "quit" returns true even when
// closeEvent() keeps the window open.
bool BaseWindow::Command(FourCC code) {
  for (const CommandRow& row : kCommands) {
    if (row.code != code) continue;
    row.run(*this);
    return true;
  }
  return false;
}

// Walks kFileMenu once, in table order, so the order of rows is the order on screen and rows of
// one submenu need to stand together.
void BaseWindow::BuildMenus(const BaseWindowOptions& options) {
  QMenuBar* bar = menuBar();
  bar->setObjectName("StandardBaseWindow");
  QMenu* file = bar->addMenu("&File");
  QMenu* sub = nullptr;
  const char* subName = nullptr;
  for (const MenuRow& row : kFileMenu) {
    // A row without a label is a separator. It also ends the current submenu, so the same submenu
    // name after it starts a second menu.
    if (!row.label) {
      file->addSeparator();
      sub = nullptr;
      subName = nullptr;
      continue;
    }
    QMenu* into = file;
    if (row.submenu) {
      // Names are compared by text, not by pointer. Two rows in a row with the same submenu share
      // one QMenu; a plain row between them goes to File but leaves sub set, so the next row of
      // that name still joins the earlier menu.
      if (!sub || qstrcmp(subName, row.submenu) != 0) {
        sub = file->addMenu(row.submenu);
        subName = row.submenu;
      }
      into = sub;
    }
    QAction* a = into->addAction(row.label);
    // Key_unknown marks a row without a shortcut.
    if (row.key.key() != Qt::Key_unknown) a->setShortcut(QKeySequence(row.key));
    const FourCC code = row.code;
    connect(a, &QAction::triggered, this, [this, code] { Command(code); });
    actions_.emplace_back(code, a);
    // File › Open Recent, right after the Load submenu.
    if (code == "blqs"_4cc) {
      QMenu* recent = file->addMenu("Open &Recent");
      recent->setObjectName("OpenRecent");
      // The panel commands (balf, bass, basa, bspn, bsmn) dereference files_, which is created
      // here, so kFileMenu has to keep its blqs row.
      files_ = new FileCommands(*library_, this, recent);
    }
  }
  QMenu* settings = bar->addMenu("&Settings");
  // The leading :: is needed because the member function ConnectMenu() hides the class of the same
  // name inside BaseWindow.
  connect_ = new ::ConnectMenu(settings, connection_,
                               {options.serialPorts, options.midiPorts, options.port},
                               [this](const QString& why) { statusBar()->showMessage(why, 8000); }, this);
  QAction* test = settings->addAction("&Test Connection");
  test->setObjectName("TestConnection");
  connect(test, &QAction::triggered, this, [this, test] { TestConnection(test, *line_); });
  // Knobs drag up and down by default; the classic knob turns by angle, sideways.
  QAction* classic = settings->addAction("Classic &Knob Drag (Sideways, by Angle)");
  classic->setObjectName("ClassicKnobDrag");
  classic->setCheckable(true);
  // Set before toggled is connected, so showing the current style does not call SetDragStyle().
  classic->setChecked(BPot::CurrentDragStyle() == BPot::DragStyle::Angle);
  connect(classic, &QAction::toggled, this, [](bool on) {
    BPot::SetDragStyle(on ? BPot::DragStyle::Angle : BPot::DragStyle::Linear);
  });
}

// Each row names its list by number, cast straight to ListKind: 0 programs, 1 mixes, 2 globals.
// Reordering that enum would move entries to the wrong list.
void BaseWindow::BuildContextMenus() {
  for (const ContextRow& row : kContextMenus) {
    QMenu* menu = List(ListKind(row.list))->ContextMenu();
    if (!row.label) {
      menu->addSeparator();
      continue;
    }
    QAction* a = menu->addAction(row.label);
    // Shown only: the Edit menu's commands take the keys.
    if (const QKeySequence key = ListKey(row.code); !key.isEmpty()) {
      a->setShortcut(key);
      // A second window-wide action on the same key would make the shortcut ambiguous, and Qt then
      // triggers neither action.
      a->setShortcutContext(Qt::WidgetShortcut);
      a->setShortcutVisibleInContextMenu(true);
    }
    const FourCC code = row.code;
    connect(a, &QAction::triggered, this, [this, code] { Command(code); });
  }
}

void BaseWindow::BuildEditMenu() {
  // Between File and Settings.
  edit_menu_ = new QMenu("&Edit", this);
  // After BuildMenus() the bar holds File at 0 and Settings at 1, and the menu goes in before
  // Settings. With fewer entries value(1) is nullptr and insertMenu() appends instead.
  menuBar()->insertMenu(menuBar()->actions().value(1), edit_menu_);
  // Undo and Redo name the step ("Undo Remove 3 Programs") and work from every window.
  QUndoStack& stack = undo_->Stack();
  // The stack's own actions enable and disable themselves as steps become available, so nothing
  // here has to update them.
  QAction* undo = stack.createUndoAction(edit_menu_, "&Undo");
  undo->setObjectName("EditUndo");
  undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
  QAction* redo = stack.createRedoAction(edit_menu_, "&Redo");
  redo->setObjectName("EditRedo");
  redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
  // Every editor window has Undo and Redo of its own on the same keys.
  for (QAction* a : {undo, redo}) {
    a->setShortcutContext(Qt::WindowShortcut);
    edit_menu_->addAction(a);
  }
  edit_menu_->addSeparator();
  QAction* open = edit_menu_->addAction("&Open Editor");
  // Qt treats the main Return key and the keypad's Enter as different keys.
  open->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
  connect(open, &QAction::triggered, this, &BaseWindow::OpenSelected);
  for (const EditRow& row : kEditMenu) {
    QAction* a = edit_menu_->addAction(row.label);
    a->setShortcut(QKeySequence(row.key));
    // row refers to the element of kEditMenu itself, so the captured reference outlives the loop.
    // Iterating by value would leave it dangling.
    connect(a, &QAction::triggered, this, [this, &row] { EditCommand(row.codes); });
  }
  edit_menu_->addSeparator();
  QAction* all = edit_menu_->addAction("Select &All");
  all->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
  connect(all, &QAction::triggered, this, [this] { lists_->SelectAll(current_list_); });
  QAction* duplicates = edit_menu_->addAction("Select &Duplicates");
  duplicates->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
  connect(duplicates, &QAction::triggered, this, [this] { SelectDuplicates(false); });
  QAction* named = edit_menu_->addAction("Select Duplicates &with Names");
  named->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D));
  connect(named, &QAction::triggered, this, [this] { SelectDuplicates(true); });
  QAction* removeDuplicates = edit_menu_->addAction("Remove Du&plicates");
  removeDuplicates->setObjectName("RemoveDuplicates");
  connect(removeDuplicates, &QAction::triggered, this, [this] { lists_->RemoveDuplicates(current_list_); });
  QAction* find = edit_menu_->addAction("&Find…");
  find->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
  connect(find, &QAction::triggered, this, [this] {
    find_->setFocus(Qt::ShortcutFocusReason);
    // Selects the old text so that typing replaces it.
    find_->selectAll();
  });
  // The list is passed as a function because current_list_ changes with the focus. The baup and
  // baum commands use audition_, so they need this method to have run.
  audition_ = new Audition(*library_, *line_, program_list_, mix_list_, [this] { return List(current_list_); }, this);
  audition_->AddTo(edit_menu_);
  // What does not apply to the current list is greyed when the menu opens.
  connect(edit_menu_, &QMenu::aboutToShow, this, [this, open] {
    const QList<QAction*> actions = edit_menu_->actions();
    // Entries are matched by position: Undo 0, Redo 1, separator 2, Open Editor 3, so first is 4
    // and kEditMenu[0] is action 4. An action inserted between Open Editor and the table's rows
    // would shift the greying onto the wrong entries.
    const qsizetype first = actions.indexOf(open) + 1;
    for (std::size_t i = 0; i < std::size(kEditMenu); ++i)
      actions[first + qsizetype(i)]->setEnabled(kEditMenu[i].codes[current_list_] != 0);
  });
}

// codes is indexed by ListKind, and zero means the command does not exist for that list. The check
// matters because greying is done as the menu opens, while a shortcut can arrive without it.
void BaseWindow::EditCommand(const FourCC (&codes)[3]) {
  if (codes[current_list_]) Command(codes[current_list_]);
}
