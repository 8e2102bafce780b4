// The main window as a desktop program: it resizes with its lists and comes back where
// it was, runs from the keyboard, remembers recent files and folders, and tells why
// an editor does not open.
#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include "ui/Alert.h"
#include "window/BaseWindow.h"
#include "library/Library.h"
#include "support/Records.h"
#include "window/LibraryListView.h"
#include "window/RecentFiles.h"
#include "window/RenameWindow.h"
#include "mix/MixWindow.h"
#include "window/EditorRegistry.h"
#include "support/MainWindow.h"

using namespace fixture;
using qs::operator""_4cc;

namespace {

class MainWindowHabits : public ::testing::Test {
 protected:
  void SetUp() override {
    QSettings().clear();
    SetAlertHandler([this](const QString& t) { alerts.push_back(t); });
    // Quitting a changed library is answered "Discard", other questions confirmed.
    SetQuestionHandler([](const QString&, const QStringList& answers) {
      return std::max(0, int(answers.indexOf("Discard")));
    });
  }
  void TearDown() override {
    window.reset();
    SetAlertHandler(nullptr);
    SetQuestionHandler(nullptr);
    QSettings().clear();
  }
  BaseWindow& Open() {
    window.reset();
    window = OpenMainWindow();
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QCoreApplication::processEvents();
    return *window;
  }
  Library& lib() { return window->library(); }
  LibraryListView* List(BaseWindow::ListKind k) { return window->List(k); }
  QPoint RowCentre(BaseWindow::ListKind k, int row) {
    return List(k)->visualRect(List(k)->model()->index(row, 0)).center();
  }
  void Select(BaseWindow::ListKind k, int row) {
    Activate();
    List(k)->setFocus();
    QTest::mouseClick(List(k)->viewport(), Qt::LeftButton, {}, RowCentre(k, row));
  }
  // The window's shortcuts work while it is the active window.
  void Activate() {
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }
  // Keys go to the focused list, as a user's would; the window's shortcuts take them.
  void Key(BaseWindow::ListKind k, Qt::Key key, Qt::KeyboardModifiers mods = {}) {
    Activate();
    QTest::keyClick(List(k), key, mods);
    QCoreApplication::processEvents();
  }
  QString WriteBank(const QTemporaryDir& dir, const QString& name, const char* program) {
    return WriteFile(dir, name, ProgramDump(0, Program(1, program)));
  }

  std::unique_ptr<BaseWindow> window;
  std::vector<QString> alerts;
};

TEST_F(MainWindowHabits, ResizingStretchesTheListsAndTheWindowComesBackWhereItWas) {
  BaseWindow& w = Open();
  EXPECT_EQ(w.minimumSize().width() < w.width(), true) << "the window can be made smaller";
  const QSize before[3] = {List(BaseWindow::kPrograms)->size(), List(BaseWindow::kMixes)->size(),
                           List(BaseWindow::kGlobals)->size()};
  w.resize(w.width() + 300, w.height() + 200);
  w.move(120, 90);
  QCoreApplication::processEvents();
  for (int k = 0; k < 3; ++k) {
    const QSize now = List(BaseWindow::ListKind(k))->size();
    EXPECT_GE(now.width(), before[k].width() + 90) << "list " << k;
    EXPECT_GE(now.height(), before[k].height() + 190) << "list " << k;
    // The counts stay above and below their list.
    EXPECT_LT(w.CountLabel(BaseWindow::ListKind(k))->geometry().bottom(),
              List(BaseWindow::ListKind(k))->geometry().top());
    EXPECT_GT(w.SelectedLabel(BaseWindow::ListKind(k))->geometry().top(),
              List(BaseWindow::ListKind(k))->geometry().bottom());
  }
  const QRect geometry = w.geometry();
  window.reset();  // the program quits

  BaseWindow& again = Open();
  EXPECT_EQ(again.geometry(), geometry);
}

TEST_F(MainWindowHabits, RowsShowTheirSlotTheWholeNameAndExplainTheMarks) {
  BaseWindow& w = Open();
  for (int i = 0; i < 129; ++i) w.Command("bnpr"_4cc);
  lib().Programs().at(0)->SetText("TrueStereo");
  w.Command("bnmi"_4cc);
  w.Command("bngl"_4cc);
  LibraryListView* programs = List(BaseWindow::kPrograms);
  EXPECT_EQ(programs->ShownText(0), QString::fromUtf8("\u2007\u20070  P/ TrueStereo"));
  EXPECT_EQ(programs->ShownText(127), "127  P/ New Prog");
  // The 129th program has no slot in a bank.
  EXPECT_EQ(programs->ShownText(128), QString::fromUtf8("\u2013\u2013\u2013  P/ New Prog"));
  EXPECT_TRUE(programs->ToolTipText(128).contains("not saved")) << programs->ToolTipText(128).toStdString();
  EXPECT_TRUE(programs->ToolTipText(0).startsWith("P/ TrueStereo\n"));
  EXPECT_TRUE(programs->ToolTipText(0).contains("P: holds a program"));
  EXPECT_TRUE(programs->ToolTipText(0).contains("E: holds an effect"));
  EXPECT_EQ(List(BaseWindow::kMixes)->ShownText(0), QString::fromUtf8("\u20070  New Mix"));
  EXPECT_EQ(List(BaseWindow::kGlobals)->ShownText(0), "Global 1");
  // Nothing is cut: the list scrolls sideways instead.
  EXPECT_EQ(programs->textElideMode(), Qt::ElideNone);
  const int nameWidth = programs->fontMetrics().horizontalAdvance(programs->ShownText(0));
  EXPECT_LE(nameWidth, programs->viewport()->width()) << "a name fits the list at the first size";
  // The counts stay.
  EXPECT_EQ(w.CountLabel(BaseWindow::kPrograms)->text(), "Program : 129");
}

TEST_F(MainWindowHabits, KeysAndDoubleClickOpenRenameAndRemove) {
  BaseWindow& w = Open();
  w.Command("bnpr"_4cc);
  w.Command("bnef"_4cc);
  w.Command("bnmi"_4cc);
  w.Command("bnmi"_4cc);
  w.Command("bngl"_4cc);

  // Double-click: the program set of a program item, the effect of an effect-only one.
  QTest::mouseDClick(List(BaseWindow::kPrograms)->viewport(), Qt::LeftButton, {},
                     RowCentre(BaseWindow::kPrograms, 0));
  EXPECT_TRUE(Editors().IsOpen(lib().Programs().at(0), qs::RecordKind::Program));
  QTest::mouseDClick(List(BaseWindow::kPrograms)->viewport(), Qt::LeftButton, {},
                     RowCentre(BaseWindow::kPrograms, 1));
  EXPECT_NE(Editors().EffectEditor(lib().Programs().at(1)), nullptr);
  EXPECT_FALSE(Editors().IsOpen(lib().Programs().at(1), qs::RecordKind::Program));
  w.activateWindow();

  // Enter opens the selected mix's editor and the global's.
  Select(BaseWindow::kMixes, 1);
  Key(BaseWindow::kMixes, Qt::Key_Return);
  EXPECT_NE(Editors().EditorOf(lib().Mixes().at(1)), nullptr);
  EXPECT_EQ(Editors().EditorOf(lib().Mixes().at(0)), nullptr);
  w.activateWindow();
  Select(BaseWindow::kGlobals, 0);
  Key(BaseWindow::kGlobals, Qt::Key_Enter);
  EXPECT_NE(Editors().EditorOf(lib().Globals().at(0)), nullptr);
  w.activateWindow();

  // F2 renames the selected item of the focused list.
  Select(BaseWindow::kPrograms, 0);
  Key(BaseWindow::kPrograms, Qt::Key_F2);
  auto* rename = w.findChild<RenameProgramWindow*>();
  ASSERT_NE(rename, nullptr);
  EXPECT_EQ(rename->View()->Field()->text(), "New Prog");
  rename->reject();
  QCoreApplication::processEvents();
  w.activateWindow();

  // Delete removes from the focused list only; Shift+Delete removes the effect.
  Select(BaseWindow::kMixes, 0);
  Key(BaseWindow::kMixes, Qt::Key_Delete);
  EXPECT_EQ(lib().Mixes().Count(), 1);
  EXPECT_EQ(lib().Programs().Count(), 2);
  Select(BaseWindow::kPrograms, 1);
  Key(BaseWindow::kPrograms, Qt::Key_Delete, Qt::ShiftModifier);
  EXPECT_EQ(lib().Programs().Count(), 1);

  // Ctrl+A selects the whole focused list.
  w.Command("bnpr"_4cc);
  w.Command("bnpr"_4cc);
  Select(BaseWindow::kPrograms, 0);
  Key(BaseWindow::kPrograms, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(w.Selected(BaseWindow::kPrograms), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(w.SelectedLabel(BaseWindow::kPrograms)->text(), "Selected : 3");
  EXPECT_TRUE(w.Selected(BaseWindow::kMixes).empty());

  // Ctrl+O opens the load panel, Ctrl+S the save panel; Ctrl+Q quits.
  Key(BaseWindow::kPrograms, Qt::Key_O, Qt::ControlModifier);
  ASSERT_NE(w.FilePanel(), nullptr);
  EXPECT_EQ(w.FilePanel()->acceptMode(), QFileDialog::AcceptOpen);
  w.FilePanel()->reject();
  w.activateWindow();
  Key(BaseWindow::kPrograms, Qt::Key_S, Qt::ControlModifier);
  ASSERT_NE(w.FilePanel(), nullptr);
  EXPECT_EQ(w.FilePanel()->acceptMode(), QFileDialog::AcceptSave);
  w.FilePanel()->reject();
  w.activateWindow();
  Key(BaseWindow::kPrograms, Qt::Key_Q, Qt::ControlModifier);
  EXPECT_FALSE(w.isVisible());
}

TEST_F(MainWindowHabits, MenusShowTheirShortcuts) {
  BaseWindow& w = Open();
  EXPECT_EQ(w.Action("balf"_4cc)->shortcut().toString(), "Ctrl+O");
  EXPECT_EQ(w.Action("bass"_4cc)->shortcut().toString(), "Ctrl+S");
  EXPECT_EQ(w.Action("quit"_4cc)->shortcut().toString(), "Ctrl+Q");
  QStringList edit;
  for (QAction* a : w.EditMenu()->actions())
    if (!a->isSeparator()) edit << fixture::Shown(a) + " = " + a->shortcut().toString();
  EXPECT_EQ(edit, (QStringList{"Undo = Ctrl+Z", "Redo = Ctrl+Shift+Z", "Open Editor = Return", "New = Ctrl+N", "Rename… = F2", "Remove = Del",
                               "Remove Effect = Shift+Del", "Copy = Ctrl+C", "Paste = Ctrl+V", "Move Up in List = Alt+Up", "Move Down in List = Alt+Down", "Select All = Ctrl+A",
                               "Select Duplicates = Ctrl+D", "Select Duplicates with Names = Ctrl+Shift+D", "Remove Duplicates = ",
                               "Find… = Ctrl+F", "Audition = Space",
                               "Audition While Browsing = "}));
  EXPECT_EQ(w.menuBar()->actions()[1]->menu(), w.EditMenu());
  // The context menus show the same keys.
  QStringList shown;
  for (QAction* a : List(BaseWindow::kPrograms)->ContextMenu()->actions())
    if (!a->shortcut().isEmpty()) shown << fixture::Shown(a) + " = " + a->shortcut().toString();
  EXPECT_EQ(shown, (QStringList{"Rename Program = F2", "Edit Program = Return",
                                "Remove Program = Del", "Remove Effect = Shift+Del", "Copy = Ctrl+C",
                                "Paste = Ctrl+V", "Audition = Space"}));
}

TEST_F(MainWindowHabits, RecentFilesAndTheLastFolderSurviveARestart) {
  QTemporaryDir dir;
  BaseWindow& w = Open();
  // Several files at once, bank files offered first.
  w.Action("balf"_4cc)->trigger();
  QFileDialog* panel = w.FilePanel();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->nameFilters().value(0), "SysEx bank files (*.syx)");
  EXPECT_EQ(panel->fileMode(), QFileDialog::ExistingFiles);
  const QString a = WriteBank(dir, "a.syx", "Alpha"), b = WriteBank(dir, "b.syx", "Beta");
  panel->setDirectory(dir.path());
  panel->selectFile("\"a.syx\" \"b.syx\"");
  static_cast<QDialog*>(panel)->accept();
  ASSERT_EQ(lib().Programs().Count(), 2);
  EXPECT_EQ(lib().Programs().at(0)->Name(), "Alpha");
  EXPECT_EQ(lib().Programs().at(1)->Name(), "Beta");
  EXPECT_EQ(w.Recent()->Files(), (QStringList{b, a}));
  // Loading again moves a file to the top, and the list holds ten.
  for (int i = 0; i < 11; ++i) w.LoadSyx(WriteBank(dir, QString("n%1.syx").arg(i), "N"));
  w.LoadSyx(a);
  EXPECT_EQ(w.Recent()->Files().size(), RecentFiles::kMaxFiles);
  EXPECT_EQ(w.Recent()->Files().first(), a);
  // A file that cannot be read is not listed.
  w.LoadSyx(dir.filePath("missing.syx"));
  EXPECT_FALSE(w.Recent()->Files().contains(dir.filePath("missing.syx")));
  alerts.clear();
  const QStringList before = w.Recent()->Files();

  BaseWindow& again = Open();
  EXPECT_EQ(again.Recent()->Files(), before);
  QMenu* recent = again.findChild<QMenu*>("OpenRecent");
  ASSERT_NE(recent, nullptr);
  EXPECT_EQ(recent->actions().first()->text(), "&1 a.syx");  // numbered for the keyboard
  recent->actions().first()->trigger();
  ASSERT_EQ(again.library().Programs().Count(), 1);
  EXPECT_EQ(again.library().Programs().at(0)->Name(), "Alpha");
  // A listed file that has gone since is reported and dropped from the list.
  const QString gone = before[1];
  QFile::remove(gone);
  recent->actions()[1]->trigger();
  EXPECT_EQ(alerts.size(), 1u);
  EXPECT_FALSE(again.Recent()->Files().contains(gone));
  EXPECT_EQ(again.Recent()->Files().size(), RecentFiles::kMaxFiles - 1);

  // The panels start in the folder used last; name lists are offered as text.
  again.Action("bspn"_4cc)->trigger();
  ASSERT_NE(again.FilePanel(), nullptr);
  EXPECT_EQ(again.FilePanel()->directory().absolutePath(), QDir(dir.path()).absolutePath());
  EXPECT_EQ(again.FilePanel()->nameFilters().value(0), "Text files (*.txt)");
  again.Action("bass"_4cc)->trigger();
  EXPECT_EQ(again.FilePanel()->nameFilters().value(0), "SysEx bank files (*.syx)");
  // A name typed without a suffix saves as a bank file.
  again.FilePanel()->selectFile(dir.filePath("saved"));
  static_cast<QDialog*>(again.FilePanel())->accept();
  EXPECT_TRUE(QFile::exists(dir.filePath("saved.syx")));
}

TEST_F(MainWindowHabits, EditorsCascadeAndTheLimitIsToldInTheStatusBar) {
  BaseWindow& w = Open();
  for (int i = 0; i < EditorRegistry::Limit(qs::RecordKind::Mix) + 1; ++i) w.Command("bnmi"_4cc);
  for (int i = 0; i < EditorRegistry::Limit(qs::RecordKind::Mix); ++i) w.OpenEditor(BaseWindow::kMixes, i);
  EXPECT_EQ(Editors().OpenCount(qs::RecordKind::Mix), EditorRegistry::Limit(qs::RecordKind::Mix));
  // Each opens a step further down and right of the main window than the last.
  QPoint last = w.frameGeometry().topLeft();
  for (int i = 0; i < 3; ++i) {
    const QPoint p = Editors().EditorOf(lib().Mixes().at(i))->pos();
    EXPECT_GT(p.x(), last.x());
    EXPECT_GT(p.y(), last.y());
    last = p;
  }
  EXPECT_TRUE(w.statusBar()->currentMessage().isEmpty());
  w.OpenEditor(BaseWindow::kMixes, EditorRegistry::Limit(qs::RecordKind::Mix));
  EXPECT_EQ(Editors().EditorOf(lib().Mixes().at(EditorRegistry::Limit(qs::RecordKind::Mix))), nullptr);
  EXPECT_EQ(w.statusBar()->currentMessage(),
            "6 mix editors are open, as many as Tonaric allows: close one to open another.");
  // An editor already open still comes forward without a word.
  w.statusBar()->clearMessage();
  w.OpenEditor(BaseWindow::kMixes, 0);
  EXPECT_TRUE(w.statusBar()->currentMessage().isEmpty());

  for (int i = 0; i < EditorRegistry::Limit(qs::RecordKind::Program) + 1; ++i) w.Command("bnpr"_4cc);
  for (int i = 0; i <= EditorRegistry::Limit(qs::RecordKind::Program); ++i) w.OpenEditor(BaseWindow::kPrograms, i);
  EXPECT_EQ(Editors().OpenCount(qs::RecordKind::Program), EditorRegistry::Limit(qs::RecordKind::Program));
  EXPECT_TRUE(w.statusBar()->currentMessage().startsWith("3 program editors are open"));
  window.reset();
  EXPECT_EQ(Editors().OpenCount(qs::RecordKind::Program), 0);
  EXPECT_EQ(Editors().OpenCount(qs::RecordKind::Mix), 0);
}

TEST_F(MainWindowHabits, TheTransferWindowStaysAboveTheMainWindowAndAlertsSitOnTheirWindow) {
  BaseWindow& w = Open();
  w.resize(700, 500);
  w.Action("bsqs"_4cc)->trigger();
  QWidget* sending = w.SendingWindow();
  ASSERT_NE(sending, nullptr);
  EXPECT_EQ(sending->windowType(), Qt::Tool);
  ASSERT_NE(sending->windowHandle(), nullptr);
  EXPECT_EQ(sending->windowHandle()->transientParent(), w.windowHandle());
  sending->close();
  QCoreApplication::processEvents();

  // The box of an alert is centred on the window the user is in.
  SetAlertHandler(nullptr);
  Activate();
  QWidget* parent = nullptr;
  QPoint centre;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    parent = box->parentWidget();
    centre = box->frameGeometry().center();
    box->accept();
  });
  ShowAlert("Something to read");
  EXPECT_EQ(parent, &w);
  EXPECT_LE((centre - w.frameGeometry().center()).manhattanLength(), 40)
      << centre.x() << "," << centre.y();
}

}  // namespace
