// The main window driven on its real widgets: counts, context menus on the secondary
// button, the list commands, file panels, transfer windows, "Connect at" and the
// rename dialogs.
#include <gtest/gtest.h>

#include <QActionGroup>
#include <QCheckBox>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUndoStack>
#include <functional>

#include "ui/Alert.h"
#include "app/link/Connection.h"
#include "controls/Pot.h"
#include "global/GlobalWindow.h"
#include "window/BankFileIO.h"
#include "window/BaseWindow.h"
#include "library/Library.h"
#include "support/Menus.h"
#include "support/Records.h"
#include "window/LibraryListView.h"
#include "window/RenameWindow.h"
#include "mix/MixWindow.h"
#include "program/ProgramWindow.h"
#include "transfer/core/TransferLibrary.h"
#include "window/EditorRegistry.h"
#include "window/LibraryUndo.h"

using namespace fixture;
using qs::operator""_4cc;

namespace {

// Drives a real main window through synthesized clicks, shortcuts, menu actions and file panels,
// then checks its lists, counts, alerts, questions, editors and written files. The fixture's
// handlers record alert and question texts in vectors, and a test queues its answers in replies
// before the step that asks. Open has to come first, since the other helpers act on whatever
// window the fixture holds. Editors() is reached without going through the window, so its open
// counts are checked again once the window is gone.
class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both handlers capture this, so they may not outlive the fixture object; TearDown replaces
    // them with nullptr.
    SetAlertHandler([this](const QString& t) { alerts.push_back(t); });
    // Questions are recorded and answered from replies, else with their first answer.
    SetQuestionHandler([this](const QString& t, const QStringList& a) {
      questions.push_back(t);
      // Holds the answers of the latest question alone, while questions keeps growing, so a test
      // has to check the answers before the next question comes.
      answers_seen = a;
      // A reply is an index into the answers offered, used front first. With {2}, a question
      // offering Save, Discard and Cancel gets Cancel; the next one finds the list empty and gets
      // 0, its first answer.
      if (replies.empty()) return 0;
      const int r = replies.front();
      replies.erase(replies.begin());
      return r;
    });
  }
  void TearDown() override {
    // The window goes while the handlers are still set, so an alert or question raised by its
    // destruction still lands in the vectors. The counts below then show that no program or effect
    // editor outlived it.
    window.reset();
    SetAlertHandler(nullptr);
    SetQuestionHandler(nullptr);
    EXPECT_EQ(Editors().OpenCount(qs::RecordKind::Program), 0);
    EXPECT_EQ(Editors().OpenCount(qs::RecordKind::Effect), 0);
  }
  // Makes the new window before the assignment destroys the one held so far, so both exist for a
  // moment, and references from an earlier Open are invalid afterwards. The options come by value:
  // ports filled in here do not reach the caller's copy.
  BaseWindow& Open(BaseWindowOptions o = {}) {
    // Only an unset list is filled in; one given by the test is kept, even if empty. This fixes
    // the entries of the connect menu, which the tests address by index.
    if (!o.serialPorts)
      o.serialPorts = std::vector<std::string>{"/nonexistent/ttyA", "/nonexistent/ttyB"};
    if (!o.midiPorts) o.midiPorts = std::vector<std::string>{};
    window = std::make_unique<BaseWindow>(o);
    window->show();
    // Lets the work queued by showing the window run before a test looks at it. Tests that name
    // files in the options read the lists straight after Open.
    QCoreApplication::processEvents();
    return *window;
  }
  Library& lib() { return window->library(); }
  QString Count(BaseWindow::ListKind k) { return window->CountLabel(k)->text(); }
  QString SelectedCount(BaseWindow::ListKind k) { return window->SelectedLabel(k)->text(); }

  // Clicks row (with modifiers) in a list with the primary button.
  void Click(BaseWindow::ListKind k, int row, Qt::KeyboardModifiers mods = {}) {
    LibraryListView* list = window->List(k);
    const QRect r = list->visualRect(list->model()->index(row, 0));
    // visualRect is in viewport coordinates, so the click goes to the viewport and not to the list
    // widget around it. The row has to be scrolled into view for its centre to be hit.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, mods, r.center());
  }
  // A secondary click on row, choosing label in the context menu that opens.
  void ContextCommand(BaseWindow::ListKind k, int row, const QString& label) {
    LibraryListView* list = window->List(k);
    QStringList shown;
    // Armed before the click, because the menu opens during it. The lambda has to run before the
    // click returns: it works on locals by reference, and shown is copied right after.
    QTimer::singleShot(0, [&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      ASSERT_NE(menu, nullptr);
      QAction* chosen = nullptr;
      for (QAction* a : menu->actions()) {
        shown << (a->isSeparator() ? "-" : fixture::Shown(a));
        // The search runs on after a match so that shown lists the whole menu; were two actions to
        // share a label, the later one would be chosen.
        if (!a->isSeparator() && fixture::Shown(a) == label) chosen = a;
      }
      // Closed before the command runs, so that a question or dialog it raises does not meet an
      // open popup. chosen is used afterwards, so closing must not delete the menu's actions at
      // once.
      menu->close();
      ASSERT_NE(chosen, nullptr) << label.toStdString();
      chosen->trigger();
    });
    // A row that is not there, such as row 0 of an empty list, has no usable rectangle. The click
    // then goes to the point (10, 150) of the viewport, on empty space, and is still expected to
    // open the menu.
    const QRect r = row < list->model()->rowCount() ? list->visualRect(list->model()->index(row, 0))
                                                    : QRect(10, 150, 1, 1);
    QTest::mouseClick(list->viewport(), Qt::RightButton, {}, r.center());
    menu_seen = shown;
  }
  // Gives the display text of each row with its marks. For program items the first place is P when
  // there is a program, the second E when there is an effect, and a slash fills the place of a
  // missing one: "P/ New Prog", "/E New Effect".
  std::vector<QString> Texts(BaseWindow::ListKind k) {
    std::vector<QString> t;
    auto* m = window->List(k)->model();
    for (int i = 0; i < m->rowCount(); ++i) t.push_back(m->index(i, 0).data().toString());
    return t;
  }

  std::unique_ptr<BaseWindow> window;
  std::vector<QString> alerts;
  std::vector<QString> questions;
  QStringList answers_seen;
  std::vector<int> replies;
  QStringList menu_seen;
};

using fixture::MenuTexts;

// The QFile closes when it goes out of scope, so the bytes are in the file before the caller uses
// the path. A failing ASSERT_TRUE ends this helper alone; the calling test goes on.
void WriteFile(const QString& path, const Bytes& b) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(reinterpret_cast<const char*>(b.data()), qint64(b.size()));
}

// A file that cannot be opened reads as empty, the same as a file without content. Tests that need
// to tell the two apart ask QFile::exists.
Bytes ReadFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  const QByteArray a = f.readAll();
  return Bytes(a.begin(), a.end());
}

// Chooses path in the window's open file panel.
void ChooseFile(BaseWindow& w, const QString& path) {
  QFileDialog* panel = w.FilePanel();
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(panel->isVisible());
  panel->selectFile(path);
  // QFileDialog makes accept protected, while it is public in QDialog. The call is virtual, so
  // through the cast QFileDialog's own version still runs. The panel is read again on the next
  // line, so accepting it must not delete it at once.
  static_cast<QDialog*>(panel)->accept();
  EXPECT_FALSE(panel->isVisible());
}

}  // namespace

TEST_F(WindowTest, StartsEmptyWithItsMenusAndTheFirstSerialPortMarked) {
  qs::Connection connection;
  BaseWindowOptions o;
  o.connection = &connection;
  // Open adds two serial paths to this, so the connect menu holds them at 0 and 1, the MIDI port
  // at 2 and "Virtual QS" at 3. The indexes triggered below rest on that order.
  o.midiPorts = std::vector<std::string>{"MIDI out"};
  BaseWindow& w = Open(o);
  // In Qt, [*] marks the place of the modified sign. windowTitle returns the text with the
  // placeholder still in it, whether or not the window is modified.
  EXPECT_EQ(w.windowTitle(), "Tonaric[*]");
  EXPECT_FALSE(w.isWindowModified());
  EXPECT_EQ(Count(BaseWindow::kPrograms), "Program : 0");
  EXPECT_EQ(Count(BaseWindow::kMixes), "Mix : 0");
  EXPECT_EQ(Count(BaseWindow::kGlobals), "Global : 0");
  for (auto k : {BaseWindow::kPrograms, BaseWindow::kMixes, BaseWindow::kGlobals})
    EXPECT_EQ(SelectedCount(k), "Selected : 0");

  QMenu* file = w.menuBar()->actions()[0]->menu();
  EXPECT_EQ(MenuTexts(file),
            (std::vector<QString>{"Load", "Open Recent", "-", "Save", "Export", "Flash Card", "-",
                                  "Catalogue", "-", "About", "-", "Quit"}));
  // Separators count as actions, so the indexes include them: Load is 0, Open Recent 1, a
  // separator 2, and Save therefore 3.
  EXPECT_EQ(MenuTexts(file->actions()[0]->menu()), (std::vector<QString>{"File", "from Synth"}));
  EXPECT_EQ(MenuTexts(file->actions()[3]->menu()),
            (std::vector<QString>{"Standard Format", "to Synth", "Program Name", "Mix Name",
                                  "Mixes with Their Programs…"}));
  EXPECT_EQ(MenuTexts(file->actions()[4]->menu()),
            (std::vector<QString>{"Song Set-Up…", "MIDNAM…", "Patch Sheet…"}));
  EXPECT_EQ(MenuTexts(file->actions()[5]->menu()),
            (std::vector<QString>{"Back Up…", "Restore…", "Verify…"}));
  EXPECT_EQ(
      MenuTexts(w.ConnectMenu()),
      (std::vector<QString>{"/nonexistent/ttyA", "/nonexistent/ttyB", "MIDI out", "Virtual QS"}));
  EXPECT_EQ(MenuTexts(w.List(BaseWindow::kPrograms)->ContextMenu()),
            (std::vector<QString>{"New Program", "Add Effect", "New Effect", "-", "Rename Program",
                                  "-", "Edit Program", "Edit Effect", "-", "Remove Program",
                                  "Remove Effect", "-", "Copy", "Paste", "-", "Compare With…", "Morph…", "-",
                                  "Audition", "Select Mixes Using It"}));
  EXPECT_EQ(MenuTexts(w.List(BaseWindow::kMixes)->ContextMenu()),
            (std::vector<QString>{"New", "Edit", "Rename", "Remove", "-", "Audition", "Select Its Programs"}));
  EXPECT_EQ(MenuTexts(w.List(BaseWindow::kGlobals)->ContextMenu()),
            (std::vector<QString>{"New", "Edit", "Remove"}));

  // The first serial port is marked; it cannot be opened, and stays marked.
  QAction* first = w.ConnectMenu()->actions()[0];
  EXPECT_TRUE(first->isChecked());
  EXPECT_EQ(connection.GetConnectionType(), qs::Connection::kNone);
  // The status bar says the port in use, or that there is none.
  auto* port = w.findChild<QLabel*>("PortStatus");
  ASSERT_NE(port, nullptr);
  EXPECT_EQ(port->text(), "Not connected");

  // Choosing "Virtual QS" connects to it; choosing a port that fails marks it anyway.
  w.ConnectMenu()->actions()[3]->trigger();
  EXPECT_TRUE(w.ConnectMenu()->actions()[3]->isChecked());
  EXPECT_EQ(connection.GetConnectionType(), qs::Connection::kVirtual);
  EXPECT_EQ(port->text(), "Port: Virtual QS");
  w.ConnectMenu()->actions()[1]->trigger();
  EXPECT_TRUE(w.ConnectMenu()->actions()[1]->isChecked());
  EXPECT_FALSE(w.ConnectMenu()->actions()[3]->isChecked());
  // The mark and the connection are separate. The failed port takes the mark, and the virtual
  // connection that was open before is dropped, not kept as a fallback.
  EXPECT_EQ(connection.GetConnectionType(), qs::Connection::kNone);
  EXPECT_EQ(port->text(), "Not connected");
}

TEST_F(WindowTest, APortNamedAtStartIsMarkedAndOpened) {
  qs::Connection connection;
  BaseWindowOptions o;
  o.connection = &connection;
  o.port = "Virtual QS";
  BaseWindow& w = Open(o);
  // There are no MIDI ports here, so "Virtual QS" follows the two serial paths at index 2, not 3
  // as in the test above.
  EXPECT_TRUE(w.ConnectMenu()->actions()[2]->isChecked());
  EXPECT_EQ(connection.GetConnectionType(), qs::Connection::kVirtual);
  // A port the machine does not list gets its entry after the serial devices.
  o.port = "/nonexistent/pts";
  // This destroys the window w refers to, so only v may be used from here on. The extra port takes
  // index 2, the place "Virtual QS" had a moment ago.
  BaseWindow& v = Open(o);
  EXPECT_EQ(MenuTexts(v.ConnectMenu())[2], "/nonexistent/pts");
  EXPECT_TRUE(v.ConnectMenu()->actions()[2]->isChecked());
}

TEST_F(WindowTest, SecondaryClickMenusActOnTheClickedItemOrTheSelectionHoldingIt) {
  BaseWindow& w = Open();
  ContextCommand(BaseWindow::kPrograms, 0, "New Program");  // on an empty list
  ContextCommand(BaseWindow::kPrograms, 0, "New Program");
  ContextCommand(BaseWindow::kPrograms, 0, "New Program");
  ASSERT_EQ(Count(BaseWindow::kPrograms), "Program : 3");
  EXPECT_EQ(Texts(BaseWindow::kPrograms),
            (std::vector<QString>{"P/ New Prog", "P/ New Prog", "P/ New Prog"}));

  // Select 0 and 2; a secondary click inside the selection keeps it, and "Add Effect"
  // acts on the first selected only.
  Click(BaseWindow::kPrograms, 0);
  Click(BaseWindow::kPrograms, 2, Qt::ControlModifier);
  EXPECT_EQ(SelectedCount(BaseWindow::kPrograms), "Selected : 2");
  ContextCommand(BaseWindow::kPrograms, 2, "Add Effect");
  EXPECT_EQ(w.Selected(BaseWindow::kPrograms), (std::vector<int>{0, 2}));
  EXPECT_EQ(Texts(BaseWindow::kPrograms),
            (std::vector<QString>{"PE New Prog", "P/ New Prog", "P/ New Prog"}));
  // Again on the same selection: the first item keeps the effect it has (and its
  // open editor), and the other selected item gets none.
  MyProgramItem* first = lib().Programs().at(0);
  // Marks the effect by writing straight into the item's record. If the second "Add Effect" put a
  // fresh effect in its place, the 0x5A would be gone.
  first->GetEffect()[20] = 0x5A;
  Editors().EditEffect(first);
  ContextCommand(BaseWindow::kPrograms, 0, "Add Effect");
  EXPECT_EQ(first->GetEffect()[20], 0x5A);
  EXPECT_NE(Editors().EffectEditor(first), nullptr);
  EXPECT_EQ(Editors().OpenCount(qs::RecordKind::Effect), 1);
  EXPECT_EQ(Texts(BaseWindow::kPrograms),
            (std::vector<QString>{"PE New Prog", "P/ New Prog", "P/ New Prog"}));

  // A secondary click outside the selection selects the clicked item first: item 0
  // keeps its effect, item 1 gets one.
  ContextCommand(BaseWindow::kPrograms, 1, "Add Effect");
  EXPECT_EQ(w.Selected(BaseWindow::kPrograms), (std::vector<int>{1}));
  EXPECT_EQ(SelectedCount(BaseWindow::kPrograms), "Selected : 1");
  EXPECT_EQ(Texts(BaseWindow::kPrograms),
            (std::vector<QString>{"PE New Prog", "PE New Prog", "P/ New Prog"}));
  ContextCommand(BaseWindow::kPrograms, 0, "Remove Effect");
  EXPECT_EQ(Texts(BaseWindow::kPrograms),
            (std::vector<QString>{"P/ New Prog", "PE New Prog", "P/ New Prog"}));
  // The editor opened above on item 0's effect has to close along with that effect, so the count
  // falls from 1 to 0.
  EXPECT_EQ(Editors().OpenCount(qs::RecordKind::Effect), 0);
  EXPECT_TRUE(questions.empty());  // one item of several: nothing asked

  // "Remove Program" on all three asks first; cancelled, nothing goes. Confirmed, the
  // two program-only items go and the third keeps its effect.
  Click(BaseWindow::kPrograms, 0);
  // Shift extends the selection from row 0 to row 1, and Ctrl on the next line adds row 2 without
  // dropping the others.
  Click(BaseWindow::kPrograms, 1, Qt::ShiftModifier);
  Click(BaseWindow::kPrograms, 2, Qt::ControlModifier);
  EXPECT_EQ(SelectedCount(BaseWindow::kPrograms), "Selected : 3");
  // Index 1 is "Cancel". It is used up by the first question, so the repeat below finds replies
  // empty and gets answer 0, "Remove".
  replies = {1};
  ContextCommand(BaseWindow::kPrograms, 1, "Remove Program");
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_EQ(questions[0], "Remove the program of 3 item(s) (every item of the list)?");
  EXPECT_EQ(answers_seen, (QStringList{"Remove", "Cancel"}));
  EXPECT_EQ(Count(BaseWindow::kPrograms), "Program : 3");
  ContextCommand(BaseWindow::kPrograms, 1, "Remove Program");
  EXPECT_EQ(questions.size(), 2u);
  // Before the removal the items were P/, PE and P/. The first and third have nothing left and go;
  // the middle one stays with its effect and still shows the name "New Prog".
  EXPECT_EQ(Texts(BaseWindow::kPrograms), (std::vector<QString>{"/E New Prog"}));
  EXPECT_EQ(Count(BaseWindow::kPrograms), "Program : 1");
  EXPECT_EQ(SelectedCount(BaseWindow::kPrograms), "Selected : 1");
  // The last item of a list is all of it: asked too.
  ContextCommand(BaseWindow::kPrograms, 0, "Remove Effect");
  // No reply is queued, so the question is answered with "Remove". The item then has neither
  // record and leaves the list.
  EXPECT_EQ(questions.size(), 3u);
  EXPECT_EQ(Count(BaseWindow::kPrograms), "Program : 0");
  EXPECT_EQ(SelectedCount(BaseWindow::kPrograms), "Selected : 0");

  ContextCommand(BaseWindow::kPrograms, 0, "New Effect");
  EXPECT_EQ(Texts(BaseWindow::kPrograms), (std::vector<QString>{"/E New Effect"}));
  ContextCommand(BaseWindow::kMixes, 0, "New");
  ContextCommand(BaseWindow::kMixes, 0, "New");
  // One of two mixes is not the whole list, so the number of questions stays at 3. The selection
  // goes with the removed row and does not pass to the mix that is left, hence "Selected : 0".
  ContextCommand(BaseWindow::kMixes, 1, "Remove");
  EXPECT_EQ(questions.size(), 3u);
  EXPECT_EQ(Count(BaseWindow::kMixes), "Mix : 1");
  EXPECT_EQ(SelectedCount(BaseWindow::kMixes), "Selected : 0");
}

TEST_F(WindowTest, GlobalsKeepTheirNumbersAfterARemoval) {
  Open();
  ContextCommand(BaseWindow::kGlobals, 0, "New");
  ContextCommand(BaseWindow::kGlobals, 0, "New");
  EXPECT_EQ(Texts(BaseWindow::kGlobals), (std::vector<QString>{"Global 1", "Global 2"}));
  Click(BaseWindow::kGlobals, 0);
  ContextCommand(BaseWindow::kGlobals, 0, "Remove");
  ContextCommand(BaseWindow::kGlobals, 0, "New");
  // The new item's number fits the count after adding it, one left plus one new, and not the next
  // unused number. Two globals may therefore show the same text, so the text does not identify an
  // item.
  EXPECT_EQ(Texts(BaseWindow::kGlobals), (std::vector<QString>{"Global 2", "Global 2"}));
  EXPECT_EQ(Count(BaseWindow::kGlobals), "Global : 2");
}

TEST_F(WindowTest, NewPutsItsItemAfterTheCurrentRowSelectedAndInView) {
  BaseWindow& w = Open();
  const Bytes bank = StandardBank(60, 1, "P");
  lib().LoadSyx(bank.data(), bank.size());
  LibraryListView* list = w.List(BaseWindow::kPrograms);
  // The shortcut used below names no list, so the focus and the current row are set first, and the
  // new program is expected to follow them.
  list->setFocus();
  QCoreApplication::processEvents();
  // Far below what the list shows: New goes right after it and the list scrolls there.
  list->setCurrentIndex(list->IndexOf(50));
  // Making row 50 current can scroll the view to it. Going back to the top puts row 51 out of
  // sight again, so the visibility check below shows that New did the scrolling.
  list->scrollToTop();
  QTest::keySequence(&w, QKeySequence(Qt::CTRL | Qt::Key_N));
  ASSERT_EQ(lib().Programs().Count(), 61);
  EXPECT_EQ(lib().Programs().at(51)->Name(), "New Prog");
  // The bank's names count from 0, so P51 stood at row 51. The new item pushes it to 52, and the
  // undo below brings it back to 51.
  EXPECT_EQ(lib().Programs().at(52)->Name(), "P51");
  EXPECT_EQ(w.Selected(BaseWindow::kPrograms), std::vector<int>{51});
  EXPECT_EQ(list->currentIndex().row(), 51);
  EXPECT_TRUE(list->viewport()->rect().contains(list->visualRect(list->currentIndex())));
  EXPECT_EQ(UndoStackOf(lib())->undoText(), "New Program");
  UndoStackOf(lib())->undo();
  EXPECT_EQ(lib().Programs().at(51)->Name(), "P51");
  // The mix list's context menu: after the row clicked; an empty list: its first row.
  ContextCommand(BaseWindow::kMixes, 0, "New");
  ContextCommand(BaseWindow::kMixes, 0, "New");
  // The second New went in after row 0, so this is row 1. The next New, again on row 0, takes row
  // 1 itself and moves "Second" down to row 2.
  lib().Mixes().at(1)->SetText("Second");
  ContextCommand(BaseWindow::kMixes, 0, "New");
  EXPECT_EQ(Texts(BaseWindow::kMixes), (std::vector<QString>{"New Mix", "New Mix", "Second"}));
  EXPECT_EQ(w.Selected(BaseWindow::kMixes), std::vector<int>{1});
}

TEST_F(WindowTest, EditCommandsOpenEditorsForEachSelectedItem) {
  BaseWindow& w = Open();
  for (int i = 0; i < 3; ++i) w.Command("bnpr"_4cc);
  w.Command("bnmi"_4cc);
  w.Command("bngl"_4cc);
  Click(BaseWindow::kPrograms, 0);
  Click(BaseWindow::kPrograms, 2, Qt::ControlModifier);
  ContextCommand(BaseWindow::kPrograms, 0, "Edit Program");
  // Counts items, not windows: two items give 2, although one item has several editor windows, as
  // the index 3 below shows. The number in a window's title is one more than its index.
  EXPECT_EQ(Editors().OpenCount(qs::RecordKind::Program), 2);
  EXPECT_TRUE(Editors().IsOpen(lib().Programs().at(0), qs::RecordKind::Program));
  EXPECT_FALSE(Editors().IsOpen(lib().Programs().at(1), qs::RecordKind::Program));
  EXPECT_TRUE(Editors().IsOpen(lib().Programs().at(2), qs::RecordKind::Program));
  EXPECT_EQ(Editors().ProgramWindows(lib().Programs().at(2))[3]->windowTitle(), "New Prog [4] (disabled)");
  // "Edit Effect" on items without an effect opens nothing.
  ContextCommand(BaseWindow::kPrograms, 0, "Edit Effect");
  EXPECT_EQ(Editors().OpenCount(qs::RecordKind::Effect), 0);

  Click(BaseWindow::kMixes, 0);
  ContextCommand(BaseWindow::kMixes, 0, "Edit");
  ASSERT_NE(Editors().EditorOf(lib().Mixes().at(0)), nullptr);
  EXPECT_EQ(Editors().EditorOf(lib().Mixes().at(0))->windowTitle(), "New Mix");
  Click(BaseWindow::kGlobals, 0);
  ContextCommand(BaseWindow::kGlobals, 0, "Edit");
  EXPECT_EQ(Editors().OpenCount(qs::RecordKind::Global), 1);
  // Removing the global item closes its editor.
  ContextCommand(BaseWindow::kGlobals, 0, "Remove");
  EXPECT_EQ(Editors().OpenCount(qs::RecordKind::Global), 0);
  // The mix editor is still open at this point, so destroying the window has to close it. TearDown
  // looks at program and effect editors alone, which is why the mix count is checked here.
  window.reset();
  EXPECT_EQ(Editors().OpenCount(qs::RecordKind::Mix), 0);
}

TEST_F(WindowTest, FilePanelsLoadSaveAndRoundTrip) {
  QTemporaryDir dir;
  const QString in = dir.filePath("in.syx"), out = dir.filePath("out.syx");
  // The records are laid out in the order a save writes them: programs, effects, mixes, then the
  // global, each kind numbered from 0. The comparison of the saved bytes with this buffer depends
  // on that order.
  Bytes file;
  for (int i = 0; i < 4; ++i) {
    const std::string name = "Sound " + std::to_string(i);
    file = Concat({file, ProgramDump(std::uint8_t(i), Program(std::uint8_t(i), name.c_str()))});
  }
  for (int i = 0; i < 4; ++i) {
    const std::string name = "Sound " + std::to_string(i);
    file = Concat({file, EffectDump(std::uint8_t(i), Effect(std::uint8_t(i + 9), name.c_str()))});
  }
  file = Concat(
      {file, MixDump(0, Mix(1, "Split")), MixDump(1, Mix(2, "Layer")), GlobalDump(Global(3))});
  WriteFile(in, file);

  BaseWindow& w = Open();
  w.Action("balf"_4cc)->trigger();
  ChooseFile(w, in);
  EXPECT_EQ(Count(BaseWindow::kPrograms), "Program : 4");
  EXPECT_EQ(Count(BaseWindow::kMixes), "Mix : 2");
  EXPECT_EQ(Count(BaseWindow::kGlobals), "Global : 1");
  // Program 3 and effect 3 stand apart in the file and are matched by number into one item, marked
  // PE.
  EXPECT_EQ(Texts(BaseWindow::kPrograms)[3], "PE Sound 3");

  w.Action("bass"_4cc)->trigger();
  ChooseFile(w, out);
  EXPECT_EQ(ReadFile(out), file);

  // One panel at a time.
  w.Action("bspn"_4cc)->trigger();
  // A QPointer becomes null when its object is deleted. The check after the next action therefore
  // shows that the first panel is destroyed by then, and not merely hidden.
  QPointer<QFileDialog> first = w.FilePanel();
  w.Action("bsmn"_4cc)->trigger();
  EXPECT_TRUE(first.isNull());
  ChooseFile(w, dir.filePath("mixes.txt"));
  EXPECT_EQ(ReadFile(dir.filePath("mixes.txt")),
            Bytes({'S', 'p', 'l', 'i', 't', '\n', 'L', 'a', 'y', 'e', 'r', '\n'}));
  w.Action("bspn"_4cc)->trigger();
  ChooseFile(w, dir.filePath("programs.txt"));
  // Each name, such as "Sound 0", is 7 characters plus a line feed, so four lines make 32 bytes.
  // Names are written without padding to the length the record holds.
  EXPECT_EQ(ReadFile(dir.filePath("programs.txt")).size(), 4 * 8u);
  EXPECT_TRUE(alerts.empty());
}

TEST_F(WindowTest, FilesThatCannotBeReadOrWrittenRaiseAnAlert) {
  QTemporaryDir dir;
  const QString good = dir.filePath("good.syx");
  WriteFile(good, ProgramDump(0, Program(1, "Piano")));
  BaseWindowOptions o;
  // The missing file stands first, so finding Piano in the list shows that a file that fails does
  // not stop the ones after it.
  o.files = {dir.filePath("missing.syx"), good};
  BaseWindow& w = Open(o);
  // Files named at start are loaded once the window is up.
  EXPECT_EQ(Texts(BaseWindow::kPrograms), (std::vector<QString>{"P/ Piano"}));
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0], CannotReadText(dir.filePath("missing.syx")));

  // A file far larger than any library is not read.
  const QString huge = dir.filePath("huge.syx");
  {
    QFile f(huge);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(reinterpret_cast<const char*>(ProgramDump(0, Program(2, "Huge")).data()), 408);
    // One byte over the limit is enough to be refused. A real program record stands at the front,
    // so a load that read even the start of the file would add a second item to the list.
    ASSERT_TRUE(f.resize(kMaxBankFileSize + 1));
  }
  EXPECT_EQ(w.LoadSyx(huge), -1);
  ASSERT_EQ(alerts.size(), 2u);
  EXPECT_EQ(alerts[1], TooLargeText(huge));
  EXPECT_EQ(Texts(BaseWindow::kPrograms).size(), 1u);
  // Takes out the alert on the large file, so the missing file's alert stays at 0 and the two
  // failed saves below land at 1 and 2.
  alerts.erase(alerts.begin() + 1);

  // A save into a folder that does not exist, or onto a folder, fails with an alert.
  EXPECT_EQ(w.Save("bass"_4cc, dir.filePath("no/such/dir/x.syx")), -1);
  EXPECT_EQ(w.Save("bspn"_4cc, dir.path()), -1);
  ASSERT_EQ(alerts.size(), 3u);
  EXPECT_EQ(alerts[1], CannotWriteText(dir.filePath("no/such/dir/x.syx")));
  EXPECT_TRUE(QFileInfo(dir.path()).isDir());
}

TEST_F(WindowTest, ToSynthTwiceOpensOneWindow) {
  BaseWindow& w = Open();
  w.Action("bsqs"_4cc)->trigger();
  QPointer<QWidget> sending = w.SendingWindow();
  ASSERT_FALSE(sending.isNull());
  EXPECT_TRUE(sending->isVisible());
  // Even a minimized one comes back to the front.
  sending->setWindowState(Qt::WindowMinimized);
  w.Action("bsqs"_4cc)->trigger();
  // The same pointer as before means the existing window was brought back, not replaced by a
  // second one.
  EXPECT_EQ(w.SendingWindow(), sending.data());
  EXPECT_FALSE(sending->isMinimized());
  // The getting window is a window of its own.
  w.Action("blqs"_4cc)->trigger();
  ASSERT_NE(w.GettingWindow(), nullptr);
  EXPECT_NE(w.GettingWindow(), sending.data());

  sending->close();
  // Work queued by the close gets its turn here, before SendingWindow is expected to give nullptr.
  QCoreApplication::processEvents();
  EXPECT_EQ(w.SendingWindow(), nullptr);
  w.Action("bsqs"_4cc)->trigger();
  ASSERT_NE(w.SendingWindow(), nullptr);
  EXPECT_NE(w.SendingWindow(), sending.data());
  w.SendingWindow()->close();
  w.GettingWindow()->close();
  QCoreApplication::processEvents();
}

TEST_F(WindowTest, RenameDialogsSaveIntoTheirOwnItems) {
  BaseWindow& w = Open();
  w.Command("bnpr"_4cc);
  w.Command("bnef"_4cc);
  w.Command("bnmi"_4cc);
  Click(BaseWindow::kPrograms, 0);
  Click(BaseWindow::kPrograms, 1, Qt::ControlModifier);
  ContextCommand(BaseWindow::kPrograms, 0, "Rename Program");
  // One dialog opens for each selected item. The second item has no program, yet "Rename Program"
  // opens one for it too, and that dialog renames its effect.
  auto dialogs = w.findChildren<RenameProgramWindow*>();
  ASSERT_EQ(dialogs.size(), 2);
  for (auto* d : dialogs) {
    EXPECT_EQ(d->windowTitle(), "Rename");
    EXPECT_TRUE(d->isModal());
  }
  // Each dialog starts with its item's name; Enter saves like "Save".
  RenameView* first = dialogs[0]->View();
  RenameView* second = dialogs[1]->View();
  // The order in which findChildren lists the dialogs is not relied on; the text a field starts
  // with tells which item its dialog belongs to.
  const bool firstIsProgram = first->Field()->text() == "New Prog";
  RenameView* programView = firstIsProgram ? first : second;
  RenameView* effectView = firstIsProgram ? second : first;
  EXPECT_EQ(effectView->Field()->text(), "New Effect");
  programView->Field()->clear();
  // Twelve characters are typed and the field keeps ten: "Grand Pian".
  QTest::keyClicks(programView->Field(), "Grand Piano!");
  QTest::mouseClick(programView->SaveButton(), Qt::LeftButton);
  effectView->Field()->clear();
  QTest::keyClicks(effectView->Field(), "Strings");
  QTest::keyClick(effectView->Field(), Qt::Key_Return);
  QCoreApplication::processEvents();
  EXPECT_EQ(Texts(BaseWindow::kPrograms), (std::vector<QString>{"P/ Grand Pian", "/E Strings"}));
  EXPECT_EQ(ProgramName(lib().Programs().at(0)->GetProgram()), "Grand Pian");
  EXPECT_EQ(EffectName(lib().Programs().at(1)->GetEffect()), "Strings");
  EXPECT_TRUE(w.findChildren<RenameProgramWindow*>().isEmpty());

  // Mixes show the whole text; "Cancel" changes nothing.
  Click(BaseWindow::kMixes, 0);
  ContextCommand(BaseWindow::kMixes, 0, "Rename");
  auto* mixDialog = w.findChild<RenameMixWindow*>();
  ASSERT_NE(mixDialog, nullptr);
  QTest::keyClicks(mixDialog->View()->Field(), "A long mix name");
  QTest::mouseClick(mixDialog->View()->CancelButton(), Qt::LeftButton);
  QCoreApplication::processEvents();
  EXPECT_EQ(Texts(BaseWindow::kMixes), (std::vector<QString>{"New Mix"}));
  ContextCommand(BaseWindow::kMixes, 0, "Rename");
  mixDialog = w.findChild<RenameMixWindow*>();
  ASSERT_NE(mixDialog, nullptr);
  // The field takes the ten characters a name holds, from those the QS stores: what
  // is typed is what the list shows and the record keeps.
  mixDialog->View()->Field()->clear();
  QLineEdit* mixField = mixDialog->View()->Field();
  QTest::keyClicks(mixField, "Caf");
  // The accented letter is sent as a key event made by hand that carries its text. The field drops
  // it without using up a place: "Caf" is 3 characters, and 7 more of " long mix name" make the
  // ten of "Caf long m".
  QKeyEvent accent(QEvent::KeyPress, Qt::Key_Eacute, Qt::NoModifier, QString::fromUtf8("é"));
  QApplication::sendEvent(mixField, &accent);
  QTest::keyClicks(mixField, " long mix name");
  EXPECT_EQ(mixDialog->View()->Field()->text(), "Caf long m");
  QTest::mouseClick(mixDialog->View()->SaveButton(), Qt::LeftButton);
  EXPECT_EQ(Texts(BaseWindow::kMixes), (std::vector<QString>{"Caf long m"}));
  EXPECT_EQ(MixName(lib().Mixes().at(0)->GetMix()), "Caf long m");

  // An empty name leaves the marks alone and a blank name in the record.
  Click(BaseWindow::kPrograms, 0);
  ContextCommand(BaseWindow::kPrograms, 0, "Rename Program");
  auto* d = w.findChild<RenameProgramWindow*>();
  ASSERT_NE(d, nullptr);
  d->View()->Field()->clear();
  QTest::mouseClick(d->View()->SaveButton(), Qt::LeftButton);
  EXPECT_EQ(Texts(BaseWindow::kPrograms)[0], "P/ ");
  EXPECT_EQ(ProgramName(lib().Programs().at(0)->GetProgram()), "");
}

TEST_F(WindowTest, AboutGoesToTheApplicationAndQuitClosesTheWindow) {
  BaseWindow& w = Open();
  // The window merely announces the request through a signal, so the spy takes the part of the
  // application here.
  QSignalSpy about(&w, &BaseWindow::aboutRequested);
  w.Action("baab"_4cc)->trigger();
  EXPECT_EQ(about.count(), 1);
  // The library is unchanged, so quitting asks nothing. The window is closed but not deleted, as
  // the fixture owns it, so it can still be asked whether it is visible.
  w.Action("quit"_4cc)->trigger();
  EXPECT_FALSE(w.isVisible());
}

TEST_F(WindowTest, TransfersSeeTheListsTheirSelectionsAndAppendItems) {
  BaseWindow& w = Open();
  qs::TransferLibrary& access = w.TransferAccess();
  w.library().Programs().Append(
      std::make_unique<MyProgramItem>(Program(1, "Piano"), std::nullopt, MyProgramItem::kProgram));
  w.Command("bnef"_4cc);
  w.Command("bnmi"_4cc);
  Click(BaseWindow::kPrograms, 1);
  EXPECT_EQ(access.ProgramCount(), 2);
  EXPECT_EQ(access.MixCount(), 1);
  EXPECT_EQ(access.SelectedPrograms(), std::vector<int>{1});
  EXPECT_EQ(access.SelectedMixes(), std::vector<int>{0});  // New selects what it made
  const qs::ProgramRecords piano = access.ReadProgramItem(0);
  ASSERT_TRUE(piano.program.has_value());
  EXPECT_EQ(*piano.program, Program(1, "Piano"));
  EXPECT_FALSE(piano.effect.has_value());
  // An index past the end gives empty records, not an error. The global on the next line is absent
  // because none has been made yet.
  EXPECT_FALSE(access.ReadProgramItem(5).program.has_value());
  EXPECT_FALSE(access.ReadGlobal(0).has_value());

  // Received records become items at the end; the effect joins its program's item.
  const auto token = access.AppendProgram(Program(2, "Organ"));
  access.AppendMix(Mix(3, "Split"));
  access.AppendGlobal(Global(4));
  access.AddEffect(token, Effect(5, "Other"));
  // The effect is named "Other", but the item keeps showing the name of its program.
  EXPECT_EQ(Texts(BaseWindow::kPrograms)[2], "PE Organ");
  EXPECT_EQ(Count(BaseWindow::kPrograms), "Program : 3");
  EXPECT_EQ(Texts(BaseWindow::kMixes)[1], "Split");
  EXPECT_EQ(Texts(BaseWindow::kGlobals), std::vector<QString>{"Global 1"});
  // An effect for an item that was removed meanwhile is dropped.
  const auto gone = access.AppendProgram(Program(6, "Gone"));
  // Index 3 is the item just appended, after Piano, New Effect and Organ. The token it gave is
  // used once more below, so a token has to stay harmless after its item is gone: no item is
  // changed or added.
  w.library().Programs().Remove(3);
  access.AddEffect(gone, Effect(7, "Late"));
  EXPECT_EQ(Count(BaseWindow::kPrograms), "Program : 3");
}

TEST_F(WindowTest, ChangesMarkTheTitleAndQuittingAsksFirst) {
  QTemporaryDir dir;
  const QString file = dir.filePath("bank.syx"), saved = dir.filePath("saved.syx");
  WriteFile(file, Concat({StandardBank(2, 1, "Prog"), MixDump(0, Mix(1, "Split")),
                          GlobalDump(Global(2))}));
  BaseWindow& w = Open();
  ASSERT_EQ(w.LoadSyx(file), 0);
  // A load into the empty library is a new starting point, not a change, so neither the window nor
  // the library is marked.
  EXPECT_FALSE(w.isWindowModified());
  EXPECT_FALSE(lib().Modified());

  // Every kind of change marks the library; a save clears the mark.
  const struct {
    const char* what;
    std::function<void()> change;
  } changes[] = {
      {"new item", [&] { w.Command("bnpr"_4cc); }},
      {"rename", [&] { lib().Programs().at(0)->SetText("Renamed"); }},
      {"removal", [&] { ContextCommand(BaseWindow::kPrograms, 0, "Remove Effect"); }},
      {"mix editor",
       [&] {
         ContextCommand(BaseWindow::kMixes, 0, "Edit");
         MixWindow* editor = Editors().EditorOf(lib().Mixes().at(0));
         ASSERT_NE(editor, nullptr);
         BPot* knob = editor->findChildren<BPot*>().front();
         // Kept so that the test can tell a drag that moved nothing from a change that failed to
         // mark the library. The drag runs 30 pixels to the right, from x 8 to 38.
         const int before = knob->Value();
         QTest::mousePress(knob, Qt::LeftButton, {}, QPoint(8, 8));
         QTest::mouseMove(knob, QPoint(38, 8));
         QTest::mouseRelease(knob, Qt::LeftButton, {}, QPoint(38, 8));
         ASSERT_NE(knob->Value(), before);
       }},
      {"global editor",
       [&] {
         ContextCommand(BaseWindow::kGlobals, 0, "Edit");
         GlobalWindow* editor = Editors().EditorOf(lib().Globals().at(0));
         ASSERT_NE(editor, nullptr);
         QTest::mouseClick(editor->findChildren<QCheckBox*>().front(), Qt::LeftButton);
       }},
      {"program editor",
       [&] {
         ContextCommand(BaseWindow::kPrograms, 0, "Edit Program");
         ProgramWindow* editor = Editors().ProgramWindows(lib().Programs().at(0))[0];
         ASSERT_NE(editor, nullptr);
         editor->EnableItem()->trigger();
       }},
      {"get", [&] { w.TransferAccess().AppendMix(Mix(3, "Got")); }},
  };
  // Each round begins with a save, so every change has to raise the mark by itself. The order
  // counts, because a round works on what the earlier ones left: the removal, for one, acts on the
  // item renamed just before.
  for (const auto& c : changes) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(w.Save("bass"_4cc, saved), 0);
    EXPECT_FALSE(w.isWindowModified());
    c.change();
    EXPECT_TRUE(w.isWindowModified());
  }
  // Opening an editor alone, or a name list saved, changes nothing.
  ASSERT_EQ(w.Save("bass"_4cc, saved), 0);
  // Row 1 exists because of the "get" round above, which added a second mix to the one loaded from
  // the file.
  ContextCommand(BaseWindow::kMixes, 1, "Edit");
  ContextCommand(BaseWindow::kPrograms, 1, "Edit Program");
  // Makes sure the editor really opened; otherwise the unmarked window below would prove nothing.
  ASSERT_TRUE(Editors().IsOpen(lib().Programs().at(1), qs::RecordKind::Program));
  ASSERT_EQ(w.Save("bspn"_4cc, dir.filePath("names.txt")), 0);
  EXPECT_FALSE(w.isWindowModified());
  EXPECT_TRUE(questions.empty());

  // Quitting a changed library asks; Cancel keeps the window.
  w.Command("bnmi"_4cc);
  replies = {2};
  w.Action("quit"_4cc)->trigger();
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_EQ(questions[0],
            "The library has changed since it was last loaded or saved.\n\nSave it before quitting?");
  EXPECT_EQ(answers_seen, (QStringList{"Save", "Discard", "Cancel"}));
  EXPECT_TRUE(w.isVisible());
  // Save: the save panel, then the window closes with the library in the file.
  const QString atQuit = dir.filePath("at-quit.syx");
  replies = {0};
  // This panel runs inside close(), which does not return until it is dismissed, so the test has
  // to act from a timer set beforehand. ChooseFile cannot serve here, as it runs after the call
  // that opens its panel.
  QTimer::singleShot(0, [&] {
    auto* panel = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(panel, nullptr);
    panel->selectFile(atQuit);
    static_cast<QDialog*>(panel)->accept();
  });
  w.close();
  EXPECT_FALSE(w.isVisible());
  // The closed window still exists and holds its library, so the file can be compared with it. The
  // library fits in one bank, which is what SaveSyx covers.
  EXPECT_EQ(ReadFile(atQuit), lib().SaveSyx());

  // Unchanged: no question. Discard: closes without a file.
  BaseWindow& unchanged = Open();
  unchanged.close();
  EXPECT_FALSE(unchanged.isVisible());
  // The count runs through the whole test: the cancelled quit and the saved one made 2, so no
  // question was added for the unchanged window.
  EXPECT_EQ(questions.size(), 2u);
  BaseWindow& discarded = Open();
  discarded.Command("bnpr"_4cc);
  replies = {1};
  discarded.close();
  EXPECT_EQ(questions.size(), 3u);
  EXPECT_FALSE(discarded.isVisible());
}

TEST_F(WindowTest, SavingMoreThanABankAsksForTheWholeLibraryOrTheFirstBank) {
  BaseWindow& w = Open();
  // Some items lack a program or an effect, so that banks lead with either.
  for (int i = 0; i < 300; ++i) {
    // Item 3, for example, gets no program since 3 % 7 is 3, and item 5 no effect since 5 % 11 is
    // 5. The two cycles differ, so the gaps fall in changing places within the banks.
    const std::string p = "P" + std::to_string(i), e = "E" + std::to_string(i);
    std::optional<Bytes> program, effect;
    if (i % 7 != 3) program = Program(std::uint8_t(i), p.c_str());
    if (i % 11 != 5) effect = Effect(std::uint8_t(i + 1), e.c_str());
    lib().Programs().Append(std::make_unique<MyProgramItem>(
        program, effect, program ? MyProgramItem::kProgram : MyProgramItem::kEffect));
    if (program && effect) lib().Programs().at(i)->JoinEffect(*effect);
  }
  for (int i = 0; i < 150; ++i) lib().Mixes().Append(std::make_unique<MyMixItem>(Mix(std::uint8_t(i), "M")));
  lib().NewGlobal(Global(1));
  lib().NewGlobal(Global(2));
  // A bank holds 128 program items, 100 mixes and one global, and the kind needing the most banks
  // decides. 300 items need 3 (128 + 128 + 44), 150 mixes need 2 and 2 globals need 2, so the
  // result is 3.
  ASSERT_EQ(lib().BankCount(), 3);
  QTemporaryDir dir;
  const QString path = dir.filePath("all.syx");

  replies = {2};
  EXPECT_EQ(w.Save("bass"_4cc, path), 1);
  EXPECT_FALSE(QFile::exists(path));
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_TRUE(questions[0].startsWith(
      "The library holds 300 program items, 150 mixes and 2 global sets: 3 banks."))
      << questions[0].toStdString();
  EXPECT_EQ(answers_seen, (QStringList{"Whole Library", "First Bank Only", "Cancel"}));

  replies = {1};
  ASSERT_EQ(w.Save("bass"_4cc, path), 0);
  // SaveSyx gives the first bank alone, so it matches this file in size; SaveAll, used further
  // down, gives the whole library. Loading the file shows the cut: 128 of 300 items, 100 of 150
  // mixes and 1 of 2 globals.
  EXPECT_EQ(ReadFile(path).size(), lib().SaveSyx().size());
  Library first;
  ASSERT_EQ(LoadSyxFile(first, path), 0);
  EXPECT_EQ(first.Programs().Count(), 128);
  EXPECT_EQ(first.Mixes().Count(), 100);
  EXPECT_EQ(first.Globals().Count(), 1);
  EXPECT_TRUE(w.isWindowModified());  // the rest is in no file

  // The whole library through the menu and the panel; it loads back into the same
  // items in the same order.
  replies = {0};
  const QString wholePath = dir.filePath("whole.syx");
  // The answer is queued before the action starts, so it is ready whether the question comes
  // before the panel or once a file has been chosen.
  w.Action("bass"_4cc)->trigger();
  ChooseFile(w, wholePath);
  EXPECT_FALSE(w.isWindowModified());
  Library whole;
  ASSERT_EQ(LoadSyxFile(whole, wholePath), 0);
  ASSERT_EQ(whole.Programs().Count(), 300);
  for (int i = 0; i < 300; ++i) {
    SCOPED_TRACE(i);
    const MyProgramItem* a = lib().Programs().at(i);
    const MyProgramItem* b = whole.Programs().at(i);
    EXPECT_EQ(a->Text(), b->Text());
    // A record missing on one side has to be missing on the other. Checking this first also keeps
    // the byte comparisons below from reading through a null pointer.
    ASSERT_EQ(a->GetProgram() == nullptr, b->GetProgram() == nullptr);
    ASSERT_EQ(a->GetEffect() == nullptr, b->GetEffect() == nullptr);
    if (a->GetProgram()) {
      EXPECT_TRUE(std::equal(a->GetProgram(), a->GetProgram() + qs::kProgramSize, b->GetProgram()));
    }
    if (a->GetEffect()) {
      EXPECT_TRUE(std::equal(a->GetEffect(), a->GetEffect() + qs::kEffectSize, b->GetEffect()));
    }
  }
  ASSERT_EQ(whole.Mixes().Count(), 150);
  // The last mix is the 50th of the second bank (150 - 100), so it shows that contents and order
  // hold beyond the first bank.
  EXPECT_TRUE(std::equal(lib().Mixes().at(149)->GetMix(),
                         lib().Mixes().at(149)->GetMix() + qs::kMixSize,
                         whole.Mixes().at(149)->GetMix()));
  ASSERT_EQ(whole.Globals().Count(), 2);
  // Saving the reloaded library gives the same bytes again, so a round of saving and loading
  // neither loses nor reorders records.
  EXPECT_EQ(whole.SaveAll(), ReadFile(wholePath));
  EXPECT_TRUE(alerts.empty());
}

// Saves that would write nothing, lose items or replace a read-only file say so first.
TEST_F(WindowTest, SavesThatWouldWriteNothingLoseItemsOrReplaceAReadOnlyFileAsk) {
  BaseWindow& w = Open();
  QTemporaryDir dir;
  for (const qs::FourCC type : {"bass"_4cc, "basa"_4cc, "bspn"_4cc, "bsmn"_4cc}) {
    const QString path = dir.filePath("empty");
    // Nothing to save gives the same result as a cancelled save, 1 and not -1, but with an alert,
    // and no file is created.
    EXPECT_EQ(w.Save(type, path), 1);
    EXPECT_FALSE(QFile::exists(path));
    ASSERT_FALSE(alerts.empty());
    EXPECT_TRUE(alerts.back().startsWith("Nothing to save")) << alerts.back().toStdString();
  }
  alerts.clear();

  // 128 program-only items, then New Effect: as one file, its effect would load back
  // into item 0. One file per bank keeps every item.
  for (int i = 0; i < 128; ++i)
    lib().Programs().Append(
        std::make_unique<MyProgramItem>(Program(std::uint8_t(i), "P"), std::nullopt, MyProgramItem::kProgram));
  ASSERT_TRUE(w.Command("bnef"_4cc));  // New Effect
  ASSERT_EQ(lib().Programs().Count(), 129);
  const QString all = dir.filePath("all.syx");
  replies = {0};
  ASSERT_EQ(w.Save("bass"_4cc, all), 0);
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_TRUE(questions[0].contains("program item 128 would load back merged into item 0"))
      << questions[0].toStdString();
  EXPECT_TRUE(questions[0].contains("(all-1.syx, all-2.syx, ...)")) << questions[0].toStdString();
  EXPECT_EQ(answers_seen, (QStringList{"One File per Bank", "Whole Library in One File", "First Bank Only", "Cancel"}));
  // The chosen path serves as a pattern for the numbered names and gets no file of its own.
  EXPECT_FALSE(QFile::exists(all));
  // Every item is in one of the numbered files, so the mark is cleared, unlike after "First Bank
  // Only".
  EXPECT_FALSE(w.isWindowModified());
  Library back;
  ASSERT_EQ(LoadSyxFile(back, dir.filePath("all-1.syx")), 0);
  // The second file goes into the same library as the first. Its effect has to become item 128 and
  // not join item 0, which lacks an effect; the checks below look at both items.
  ASSERT_EQ(LoadSyxFile(back, dir.filePath("all-2.syx")), 0);
  ASSERT_EQ(back.Programs().Count(), 129);
  EXPECT_EQ(back.Programs().at(0)->GetEffect(), nullptr);
  EXPECT_EQ(back.Programs().at(128)->GetProgram(), nullptr);
  EXPECT_NE(back.Programs().at(128)->GetEffect(), nullptr);

  // A read-only file is replaced only when the user says so, and stays read-only.
  const QString locked = dir.filePath("locked.txt");
  WriteFile(locked, {'o', 'l', 'd'});
  ASSERT_TRUE(QFile::setPermissions(locked, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
  questions.clear();
  replies = {1};
  EXPECT_EQ(w.Save("bspn"_4cc, locked), 1);
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_EQ(questions[0], ReadOnlyQuestionText(locked));
  EXPECT_EQ(ReadFile(locked), (Bytes{'o', 'l', 'd'}));
  replies = {0};
  EXPECT_EQ(w.Save("bspn"_4cc, locked), 0);
  // 128 lines of "P" and a line feed make 256 bytes, and "New Effect" with its line feed adds 11,
  // so 267 in all. The effect-only item is listed by its effect's name.
  EXPECT_EQ(ReadFile(locked).size(), 128u * 2 + std::string("New Effect\n").size());
  EXPECT_EQ(QFile::permissions(locked) & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther), 0);
  EXPECT_TRUE(alerts.empty());
}

// Files given at start (or dropped, or chosen together) all load, then one alert
// tells what each of them reported.
TEST_F(WindowTest, ManyFilesLoadFirstAndTellOnce) {
  QTemporaryDir dir;
  BaseWindowOptions o;
  for (int i = 0; i < 4; ++i) {
    // Each file holds one program and a short extra message that gives its load something to
    // report, so that all the files have a part in the joint alert.
    Bytes b = Concat({ProgramDump(0, Program(std::uint8_t(i), ("Prog" + std::to_string(i)).c_str())),
                      {0xF0, 0x00, 0x00, 0x0E, 0x0E, 0x05, 0x01, 0xF7}});
    o.files << dir.filePath(QString("bank%1.syx").arg(i));
    WriteFile(o.files.back(), b);
  }
  o.files << dir.filePath("empty.syx");
  WriteFile(o.files.back(), {});
  Open(o);
  // All four files carry a program with number 0, yet four items result: a later file adds to the
  // list and does not overwrite what an earlier one brought.
  EXPECT_EQ(Texts(BaseWindow::kPrograms).size(), 4u);
  ASSERT_EQ(alerts.size(), 1u);
  // The empty file counts among the files opened, even though it held no records; its line in the
  // alert says so.
  EXPECT_TRUE(alerts[0].startsWith("5 of the 5 files opened:\n\n")) << alerts[0].toStdString();
  for (const QString& f : o.files) EXPECT_TRUE(alerts[0].contains(f)) << f.toStdString();
  EXPECT_TRUE(alerts[0].contains("No QS records in " + dir.filePath("empty.syx")));
}

TEST_F(WindowTest, LoadingTellsWhatItSkippedAndKeepsEachProgramsEffect) {
  QTemporaryDir dir;
  const QString text = dir.filePath("notes.txt"), damaged = dir.filePath("damaged.syx"),
                two = dir.filePath("two.syx");
  WriteFile(text, Bytes{'n', 'o', 't', ' ', 'a', ' ', 'b', 'a', 'n', 'k', '\n'});
  Bytes d = StandardBank(128, 1, "Prog");
  // Damages the sixth program dump, index 5. MIDI data bytes go up to 0x7F, so a byte with the
  // high bit set breaks off the message it stands in.
  d[5 * qs::kProgramDumpSize + 40] = 0x81;
  WriteFile(damaged, d);
  WriteFile(two, Concat({StandardBank(128, 1, "Prog"), StandardBank(128, 60, "Other")}));

  BaseWindow& w = Open();
  EXPECT_EQ(w.LoadSyx(text), -1);
  ASSERT_EQ(alerts.size(), 1u);
  // The 11 bytes are the ten characters of "not a bank" and the line feed.
  EXPECT_EQ(alerts[0], "No QS record could be read from " + text +
                           ": 11 bytes that are not a whole message (a message whose start is damaged?)");

  w.Action("balf"_4cc)->trigger();
  ChooseFile(w, damaged);
  ASSERT_EQ(alerts.size(), 2u);
  // The bank holds 128 programs and 128 effects, 256 records, and the one damaged program leaves
  // 255.
  EXPECT_EQ(alerts[1], "255 record(s) read from " + damaged + "; 1 message skipped (1 cut short)");
  ASSERT_EQ(lib().Programs().Count(), 128);
  // Program 5 was lost, so item 5 holds just its effect and takes the effect's name. The programs
  // after it do not move up to fill the gap: program 6 still stands with effect 6.
  EXPECT_EQ(Texts(BaseWindow::kPrograms)[5], "/E fx 5");
  EXPECT_EQ(Texts(BaseWindow::kPrograms)[6], "PE Prog6");
  EXPECT_EQ(EffectName(lib().Programs().at(6)->GetEffect()), "fx 6");

  // Two banks in one file, as a drop brings it: each item holds its own bank's records.
  lib().Programs().Clear();
  // The program list was emptied just before, so the items of this file count from 0 and the
  // second bank begins at 128.
  w.RefsReceived({two});
  // Still the two alerts from before: a file read without anything skipped raises none.
  EXPECT_EQ(alerts.size(), 2u);
  ASSERT_EQ(lib().Programs().Count(), 256);
  EXPECT_EQ(Texts(BaseWindow::kPrograms)[0], "PE Prog0");
  EXPECT_EQ(Texts(BaseWindow::kPrograms)[128], "PE Other0");
  EXPECT_EQ(Bytes(lib().Programs().at(128)->GetProgram(),
                  lib().Programs().at(128)->GetProgram() + qs::kProgramSize),
            Program(60, "Other0"));
  // The last effect of the first bank shows that the second bank's effects did not overwrite it.
  // Its seed is 1 + 3 * 127 = 382, which becomes 126 in eight bits.
  EXPECT_EQ(Bytes(lib().Programs().at(127)->GetEffect(),
                  lib().Programs().at(127)->GetEffect() + qs::kEffectSize),
            Effect(std::uint8_t(1 + 3 * 127), "fx 127"));
}
