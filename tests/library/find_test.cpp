// Find and Select Duplicates on the main window's real widgets.
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUndoStack>

#include "ui/Alert.h"
#include "window/BaseWindow.h"
#include "library/Library.h"
#include "window/LibraryFilter.h"
#include "support/Records.h"
#include "window/LibraryListView.h"
#include "library/MyProgramItem.h"
#include "window/EditorRegistry.h"
#include "window/LibraryUndo.h"
#include "support/MainWindow.h"
#include "support/MixChannels.h"

using namespace fixture;
using qs::operator""_4cc;

namespace {

class FindTest : public ::testing::Test {
 public:
  void SetUp() override {
    SetQuestionHandler([](const QString&, const QStringList&) { return 0; });
    window = OpenMainWindow();
  }
  void TearDown() override {
    window.reset();
    SetQuestionHandler(nullptr);
  }
  Library& lib() { return window->library(); }
  void Load(const Bytes& b) {
    ASSERT_EQ(window->LoadSyx(WriteFile(dir, QString("b%1.syx").arg(files++), b)), 0);
  }
  QAction* EditItem(const QString& text) { return MenuEntry(window->EditMenu(), text); }
  std::vector<int> Shown(BaseWindow::ListKind k) { return window->FindField()->ShownRows(window->List(k)); }
  void Focus(BaseWindow::ListKind k) {
    window->List(k)->setFocus();
    QCoreApplication::processEvents();
  }

  std::unique_ptr<BaseWindow> window;
  QTemporaryDir dir;
  int files = 0;
};

// A bank of programs with effects and mixes of names of their own.
Bytes Bank() {
  Bytes b = StandardBank(4, 20, "Pad");
  for (int m = 0; m < 3; ++m)
    b = Concat({b, MixDump(std::uint8_t(m), Mix(std::uint8_t(60 + m), ("Mix " + std::to_string(m)).c_str()))});
  return b;
}

}  // namespace

TEST_F(FindTest, TheFieldNarrowsTheListsWhileSelectionsCountsAndSlotsKeepToTheWholeLists) {
  Load(Concat({StandardBank(3, 1, "Piano"), StandardBank(2, 9, "Bass"),
               MixDump(0, Mix(1, "Piano Mix")), MixDump(1, Mix(2, "Drums"))}));
  // The lists keep the focus the window opens with; Ctrl+F goes to the field.
  LibraryFilter* find = window->FindField();
  EXPECT_FALSE(find->hasFocus());
  QTest::keySequence(window.get(), QKeySequence(Qt::CTRL | Qt::Key_F));
  EXPECT_TRUE(find->hasFocus());
  QTest::keyClicks(find, "piano");
  EXPECT_EQ(Shown(BaseWindow::kPrograms), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(Shown(BaseWindow::kMixes), (std::vector<int>{0}));
  // Counts and slot numbers are the whole list's.
  EXPECT_EQ(window->CountLabel(BaseWindow::kPrograms)->text(), "Program : 5");
  // The field's clear button, there once it has text, empties it and shows every row.
  auto* clear = find->findChild<QToolButton*>();
  ASSERT_TRUE(clear);
  QTest::mouseClick(clear, Qt::LeftButton);
  EXPECT_EQ(find->text(), "");
  EXPECT_EQ(Shown(BaseWindow::kPrograms).size(), 5u);
  // The mark "P" of every program row is no name: it finds nothing.
  find->setText("PE");
  EXPECT_TRUE(Shown(BaseWindow::kPrograms).empty());
  find->setText("bass");
  EXPECT_EQ(Shown(BaseWindow::kPrograms), (std::vector<int>{3, 4}));
  EXPECT_EQ(window->List(BaseWindow::kPrograms)->ShownText(3), QString(2, QChar(0x2007)) + "3  PE Bass0");
  // Select All takes what is shown; a selection made before stays when the text changes.
  Focus(BaseWindow::kPrograms);
  EditItem("Select All")->trigger();
  EXPECT_EQ(window->Selected(BaseWindow::kPrograms), (std::vector<int>{3, 4}));
  find->setText("");
  EXPECT_EQ(Shown(BaseWindow::kPrograms).size(), 5u);
  EXPECT_EQ(window->Selected(BaseWindow::kPrograms), (std::vector<int>{3, 4}));
  EXPECT_EQ(window->SelectedLabel(BaseWindow::kPrograms)->text(), "Selected : 2");
  // Rows that come later follow the text.
  find->setText("bass");
  Load(StandardBank(1, 30, "Bass"));
  Load(StandardBank(1, 31, "Lead"));
  EXPECT_EQ(Shown(BaseWindow::kPrograms), (std::vector<int>{3, 4, 5}));
  // Enter in the field goes to the rows found and opens no editor.
  find->setFocus();
  const int editorsBefore = Editors().OpenCount(qs::RecordKind::Program);
  QTest::keyClick(find, Qt::Key_Return);
  EXPECT_EQ(Editors().OpenCount(qs::RecordKind::Program), editorsBefore);
  EXPECT_FALSE(find->hasFocus());
  EXPECT_EQ(find->text(), "bass");
  // Escape clears the field.
  find->setFocus();
  QTest::keyClick(find, Qt::Key_Escape);
  EXPECT_EQ(find->text(), "");
  EXPECT_EQ(Shown(BaseWindow::kPrograms).size(), 7u);
}

// Rows Find hides keep their selection and the current row; clicks and drags on the rows
// shown act on the list's own rows.
TEST_F(FindTest, HiddenRowsKeepTheirSelectionAndWhatIsDoneToShownRowsActsOnTheListsRows) {
  Load(Concat({StandardBank(3, 1, "Piano"), StandardBank(2, 9, "Bass")}));
  LibraryListView* list = window->List(BaseWindow::kPrograms);
  auto at = [&](int row) { return list->visualRect(list->IndexOf(row)).center(); };
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at(0));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, at(1));
  LibraryFilter* find = window->FindField();
  find->setText("bass");
  ASSERT_EQ(Shown(BaseWindow::kPrograms), (std::vector<int>{3, 4}));
  EXPECT_EQ(window->Selected(BaseWindow::kPrograms), (std::vector<int>{0, 1}));
  EXPECT_EQ(list->CurrentRow(), 1);
  // A row shown is the list's row: Ctrl+click adds it beside the hidden ones.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, at(3));
  EXPECT_EQ(window->Selected(BaseWindow::kPrograms), (std::vector<int>{0, 1, 3}));
  EXPECT_EQ(window->SelectedLabel(BaseWindow::kPrograms)->text(), "Selected : 3");
  EXPECT_EQ(list->CurrentRow(), 3);
  // A plain click selects that row alone, hidden ones deselected; a drag moves it
  // among the list's rows.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at(4));
  EXPECT_EQ(window->Selected(BaseWindow::kPrograms), std::vector<int>{4});
  const QPoint from = at(4), to = list->visualRect(list->IndexOf(3)).topLeft() + QPoint(5, 2);
  QTest::mousePress(list->viewport(), Qt::LeftButton, {}, from);
  QTest::mouseMove(list->viewport(), from - QPoint(0, 10));
  QTest::mouseMove(list->viewport(), to);
  EXPECT_EQ(static_cast<MyListProgram*>(list)->DropRow(), 3);
  QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, to);
  EXPECT_EQ(lib().Programs().at(3)->Name(), "Bass1");
  EXPECT_EQ(lib().Programs().at(0)->Name(), "Piano0");
  EXPECT_EQ(list->ShownText(3), QString(2, QChar(0x2007)) + "3  PE Bass1");
  find->setText("");
  EXPECT_EQ(window->Selected(BaseWindow::kPrograms), std::vector<int>{3});
  EXPECT_EQ(list->CurrentRow(), 3);
}

TEST_F(FindTest, ABankLoadedTwiceHasItsSecondCopySelectedAndDeleteRemovesItUndoably) {
  Load(Bank());
  Load(Bank());
  ASSERT_EQ(lib().Programs().Count(), 8);
  ASSERT_EQ(lib().Mixes().Count(), 6);
  const Bytes once = [&] {
    Library single;
    const Bytes b = Bank();
    single.LoadSyx(b.data(), b.size());
    return single.SaveAll();
  }();
  for (const bool named : {false, true}) {
    SCOPED_TRACE(named);
    Focus(BaseWindow::kPrograms);
    EditItem(named ? "Select Duplicates with Names" : "Select Duplicates")->trigger();
    EXPECT_EQ(window->Selected(BaseWindow::kPrograms), (std::vector<int>{4, 5, 6, 7}));
    EXPECT_TRUE(window->statusBar()->currentMessage().startsWith("4 duplicate program items selected"));
    Focus(BaseWindow::kMixes);
    EditItem(named ? "Select Duplicates with Names" : "Select Duplicates")->trigger();
    EXPECT_EQ(window->Selected(BaseWindow::kMixes), (std::vector<int>{3, 4, 5}));
  }
  // Delete right after Select Duplicates removes the items whole, one step a list, each
  // in favour of its first copy; undo brings them back.
  std::vector<std::pair<int, int>> standIns;
  QObject::connect(&lib().Programs(), &ItemList::rowStandsIn, [&](int row, int first) { standIns.emplace_back(row, first); });
  Focus(BaseWindow::kPrograms);
  EditItem("Select Duplicates")->trigger();
  EXPECT_TRUE(window->statusBar()->currentMessage().endsWith(": Delete removes them."));
  QTest::keySequence(window.get(), QKeySequence(Qt::Key_Delete));
  EXPECT_EQ(standIns, (std::vector<std::pair<int, int>>{{7, 3}, {6, 2}, {5, 1}, {4, 0}}));
  Focus(BaseWindow::kMixes);
  EditItem("Select Duplicates")->trigger();
  QTest::keySequence(window.get(), QKeySequence(Qt::Key_Delete));
  EXPECT_EQ(lib().Programs().Count(), 4);
  EXPECT_EQ(lib().SaveAll(), once);
  EXPECT_EQ(UndoStackOf(lib())->undoText(), "Remove 3 Duplicates");
  for (int i = 0; i < 2; ++i) UndoStackOf(lib())->undo();
  EXPECT_EQ(lib().Programs().Count(), 8);
  EXPECT_EQ(lib().Mixes().Count(), 6);
  // Nothing left twice: the status bar says so.
  for (int i = 0; i < 2; ++i) UndoStackOf(lib())->redo();
  Focus(BaseWindow::kPrograms);
  EXPECT_TRUE(window->SelectDuplicates(false).empty());
  EXPECT_EQ(window->statusBar()->currentMessage(), "No duplicate program items.");
}

TEST_F(FindTest, NamesCountOnlyInTheSecondModeAndAProgramWithoutItsEffectIsNoDuplicate) {
  const Bytes p = Program(5, "Alpha"), e = Effect(6, "Alpha");
  Bytes renamed = p, renamedFx = e;
  qs::EcrireNomProgram(renamed.data(), "Beta");
  qs::EcrireNomEffect(renamedFx.data(), "Beta");
  Bytes other = Program(5, "Alpha");
  other[40] ^= 1;  // one bit of a sound
  Load(Concat({ProgramDump(0, p), ProgramDump(1, renamed), ProgramDump(2, p), ProgramDump(3, other),
               ProgramDump(4, p), EffectDump(0, e), EffectDump(1, renamedFx), EffectDump(2, e),
               EffectDump(3, e)}));
  // Row 4 has no effect: it differs from row 0.
  ASSERT_EQ(lib().Programs().Count(), 5);
  ASSERT_EQ(lib().Programs().at(4)->GetEffect(), nullptr);
  Focus(BaseWindow::kPrograms);
  EXPECT_EQ(window->SelectDuplicates(false), (std::vector<int>{1, 2}));
  EXPECT_EQ(window->SelectDuplicates(true), (std::vector<int>{2}));
}

TEST_F(FindTest, RemoveDuplicatesTakesWholeItemsInOneStepAndAChangedSelectionIsAnOrdinaryDelete) {
  const Bytes p = Program(5, "Alpha"), e = Effect(6, "Alpha");
  Bytes renamed = p;
  qs::EcrireNomProgram(renamed.data(), "Beta");
  // Rows: 0 Alpha+fx, 1 other, 2 Alpha+fx, 3 Beta+fx (Alpha renamed), 4 Alpha without
  // fx; a mix plays slots 3 and 4.
  Bytes song = Mix(7, "Song");
  for (int c = 1; c <= 16; ++c) SetChannel(song.data(), c, -1, 0);
  SetChannel(song.data(), 1, 0, 3);
  SetChannel(song.data(), 2, 0, 4);
  Load(Concat({ProgramDump(0, p), ProgramDump(1, Program(9, "Other")), ProgramDump(2, p),
               ProgramDump(3, renamed), ProgramDump(4, p), EffectDump(0, e), EffectDump(1, Effect(8, "Other")),
               EffectDump(2, e), EffectDump(3, e), MixDump(0, song)}));
  ASSERT_EQ(Channels(lib().Mixes().at(0)->GetMix()), "1:U3 2:U4");
  ASSERT_EQ(lib().Programs().Count(), 5);
  const Bytes before = lib().SaveAll();
  QAction* remove = window->EditMenu()->findChild<QAction*>("RemoveDuplicates");
  ASSERT_NE(remove, nullptr);

  // A selection changed after Select Duplicates: Delete removes programs, as always.
  Focus(BaseWindow::kPrograms);
  ASSERT_EQ(window->SelectDuplicates(false), (std::vector<int>{2, 3}));
  QTest::mouseClick(window->List(BaseWindow::kPrograms)->viewport(), Qt::LeftButton, Qt::ControlModifier,
                    window->List(BaseWindow::kPrograms)->visualRect(window->List(BaseWindow::kPrograms)->IndexOf(3)).center());
  ASSERT_EQ(window->Selected(BaseWindow::kPrograms), std::vector<int>{2});
  QTest::keySequence(window.get(), QKeySequence(Qt::Key_Delete));
  ASSERT_EQ(lib().Programs().Count(), 5);
  EXPECT_EQ(lib().Programs().at(2)->GetProgram(), nullptr);
  UndoStackOf(lib())->undo();

  // Remove Duplicates: rows 2 and 3 go whole (names ignored), the other rows stay.
  std::vector<std::pair<int, int>> standIns;
  QObject::connect(&lib().Programs(), &ItemList::rowStandsIn, [&](int row, int first) { standIns.emplace_back(row, first); });
  const int steps = UndoStackOf(lib())->index();
  remove->trigger();
  ASSERT_EQ(lib().Programs().Count(), 3);
  EXPECT_EQ(lib().Programs().at(1)->Name(), "Other");
  EXPECT_EQ(lib().Programs().at(2)->GetEffect(), nullptr);
  EXPECT_EQ(standIns, (std::vector<std::pair<int, int>>{{3, 0}, {2, 0}}));
  // The mix plays the copy that stays, and its other program where it went.
  EXPECT_EQ(Channels(lib().Mixes().at(0)->GetMix()), "1:U0 2:U2");
  EXPECT_EQ(window->statusBar()->currentMessage(), "2 duplicate program items removed.");
  EXPECT_EQ(UndoStackOf(lib())->index(), steps + 1);
  UndoStackOf(lib())->undo();
  EXPECT_EQ(lib().SaveAll(), before);
  // With nothing twice, nothing is removed and no step is made.
  UndoStackOf(lib())->redo();
  const int after = UndoStackOf(lib())->index();
  remove->trigger();
  EXPECT_EQ(lib().Programs().Count(), 3);
  EXPECT_EQ(UndoStackOf(lib())->index(), after);
  EXPECT_EQ(window->statusBar()->currentMessage(), "No duplicate program items.");
}
