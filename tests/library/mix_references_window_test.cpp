// What a musician sees of the mixes' references in the main window and the mix editor:
// names from the library, programs moved by drag and by Alt+Up, the removal question
// answered each way, who uses what, and mixes saved with their programs; each read
// from the record bytes.
#include <gtest/gtest.h>

#include <QLabel>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

#include "library/Library.h"
#include "mix/MixView.h"
#include "mix/MixWindow.h"
#include "support/MainWindow.h"
#include "support/MixChannels.h"
#include "ui/Alert.h"
#include "window/BaseWindow.h"
#include "window/EditorRegistry.h"
#include "window/LibraryListView.h"
#include "window/LibraryUndo.h"
#include "window/ReferenceCommands.h"

using namespace fixture;
using qs::operator""_4cc;

namespace {

const std::string kOne = "1:U1 2:U3 3:P1.1 4:U2";
const std::string kTwo = "1:U0 5:U3 6:U9";

class MixReferencesWindow : public ::testing::Test {
 public:
  void SetUp() override {
    SetAlertHandler([this](const QString& t) { alerts << t; });
    SetQuestionHandler([this](const QString& q, const QStringList&) {
      questions << q;
      return answer;
    });
    window = OpenMainWindow();
    const Bytes bank = SongBank();
    window->library().LoadSyx(bank.data(), bank.size());
    window->show();
  }
  void TearDown() override {
    SetQuestionHandler([](const QString&, const QStringList&) { return 1; });  // Discard on quit
    window.reset();
    SetAlertHandler(nullptr);
    SetQuestionHandler(nullptr);
  }
  std::string Mix(int m) { return Channels(window->library().Mixes().at(m)->GetMix()); }
  QString Names() {
    QStringList n;
    for (int i = 0; i < window->library().Programs().Count(); ++i) n << window->library().Programs().at(i)->Name();
    return n.join(' ');
  }
  void SelectPrograms(std::initializer_list<int> rows) {
    LibraryListView* list = window->ProgramList();
    list->setFocus();
    list->clearSelection();
    for (int r : rows)
      list->selectionModel()->select(list->model()->index(r, 0), QItemSelectionModel::Select);
    list->selectionModel()->setCurrentIndex(list->model()->index(*rows.begin(), 0), QItemSelectionModel::NoUpdate);
  }
  QUndoStack& Stack() { return *UndoStackOf(window->library()); }

  std::unique_ptr<BaseWindow> window;
  QStringList alerts, questions;
  int answer = 0;
};

TEST_F(MixReferencesWindow, TheMixEditorNamesUserSlotsFromTheLibrary) {
  window->OpenEditor(BaseWindow::kMixes, 1);
  MixWindow* editor = Editors().EditorOf(window->library().Mixes().at(1));
  ASSERT_TRUE(editor);
  EXPECT_EQ(editor->Row(1)->Display()->text(), "Alpha");
  EXPECT_EQ(editor->Row(5)->Display()->text(), "Delta");
  EXPECT_EQ(editor->Row(6)->Display()->text(), "empty slot 9");
  EXPECT_EQ(editor->Row(2)->Display()->text(), "Disable");
  // A program renamed or moved in the library is named at once.
  window->library().Programs().at(0)->SetText(QString("Aurora"));
  EXPECT_EQ(editor->Row(1)->Display()->text(), "Aurora");
  window->library().Programs().ShiftRows({3}, -1);
  EXPECT_EQ(Mix(1), "1:U0 5:U2 6:U9");
  EXPECT_EQ(editor->Row(5)->Display()->text(), "Delta");
  // The main window's mix row lists its channels.
  const QString tip = window->MixList()->ToolTipText(0);
  EXPECT_TRUE(tip.contains("1  Bravo (User 1)")) << tip.toStdString();
  EXPECT_TRUE(tip.contains("4  Charlie (User 3)")) << tip.toStdString();
}

TEST_F(MixReferencesWindow, ADragInTheListMovesProgramsAndTheMixesFollow) {
  MyListProgram* list = window->ProgramList();
  QWidget* port = list->viewport();
  const QPoint delta = list->visualRect(list->model()->index(3, 0)).center();
  const QPoint top = list->visualRect(list->model()->index(0, 0)).topLeft() + QPoint(5, 2);
  QTest::mouseClick(port, Qt::LeftButton, {}, delta);
  QTest::mousePress(port, Qt::LeftButton, {}, delta);
  QTest::mouseMove(port, delta - QPoint(0, 10));
  QTest::mouseMove(port, top);
  EXPECT_EQ(list->DropRow(), 0);
  QTest::mouseRelease(port, Qt::LeftButton, {}, top);
  EXPECT_EQ(Names(), "Delta Alpha Bravo Charlie");
  EXPECT_EQ(Mix(0), "1:U2 2:U0 3:P1.1 4:U3");
  EXPECT_EQ(Mix(1), "1:U1 5:U0 6:U9");
  EXPECT_EQ(list->SelectedRows(), std::vector<int>{0});
  QCoreApplication::processEvents();
  EXPECT_EQ(window->statusBar()->currentMessage(), "5 channels of 2 mixes re-pointed.");
  EXPECT_EQ(Stack().undoText(), "Move Program");
  Stack().undo();
  EXPECT_EQ(Names(), "Alpha Bravo Charlie Delta");
  EXPECT_EQ(Mix(0), kOne);
  EXPECT_EQ(Mix(1), kTwo);
}

TEST_F(MixReferencesWindow, AltUpAndTheEditMenuMoveTheSelectedPrograms) {
  SelectPrograms({3});
  QTest::keyClick(window->ProgramList(), Qt::Key_Up, Qt::AltModifier);
  EXPECT_EQ(Names(), "Alpha Bravo Delta Charlie");
  EXPECT_EQ(Mix(0), "1:U1 2:U2 3:P1.1 4:U3");
  EXPECT_EQ(window->ProgramList()->SelectedRows(), std::vector<int>{2});
  EXPECT_EQ(Stack().undoText(), "Move Program Up");
  QAction* down = nullptr;
  for (QAction* a : window->EditMenu()->actions())
    if (a->text().remove('&') == "Move Down in List") down = a;
  ASSERT_TRUE(down);
  EXPECT_EQ(down->shortcut(), QKeySequence(Qt::ALT | Qt::Key_Down));
  down->trigger();
  EXPECT_EQ(Names(), "Alpha Bravo Charlie Delta");
  EXPECT_EQ(Mix(0), kOne);
  Stack().undo();
  Stack().undo();
  Stack().redo();
  EXPECT_EQ(Names(), "Alpha Bravo Delta Charlie");
  EXPECT_EQ(Mix(0), "1:U1 2:U2 3:P1.1 4:U3");
  EXPECT_EQ(Mix(1), "1:U0 5:U2 6:U9");
}

TEST_F(MixReferencesWindow, RemovingAProgramMixesUseAsksOnceAndDoesWhatWasAnswered) {
  struct Case {
    int answer;
    const char* names;
    std::string one, two;
  };
  const Case cases[] = {
      {0, "Alpha Bravo Delta", "1:U1 2:U2 3:P1.1", "1:U0 5:U2 6:U9"},         // disable
      {1, "Alpha Bravo Delta", "1:U1 2:U2 3:P1.1 4:U2", "1:U0 5:U2 6:U9"},    // leave on slot
      {2, "Alpha Bravo Charlie Delta", kOne, kTwo},                              // cancel
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    questions.clear();
    answer = c.answer;
    SelectPrograms({2});
    const int steps = Stack().index();
    window->Command("bdpr"_4cc);
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions[0].contains("Song One: channel 4 plays Charlie (slot 2; it would then play Delta)"))
        << questions[0].toStdString();
    EXPECT_EQ(Names(), c.names);
    EXPECT_EQ(Mix(0), c.one);
    EXPECT_EQ(Mix(1), c.two);
    if (c.answer == 2) {
      EXPECT_EQ(Stack().index(), steps);
      continue;
    }
    EXPECT_EQ(Stack().index(), steps + 1);
    Stack().undo();
    EXPECT_EQ(Names(), "Alpha Bravo Charlie Delta");
    EXPECT_EQ(Mix(0), kOne);
    EXPECT_EQ(Mix(1), kTwo);
    Stack().redo();
    EXPECT_EQ(Mix(0), c.one);
    Stack().undo();
  }
  // An item that keeps its effect loses only its program: its slot is empty then.
  questions.clear();
  answer = 0;
  SelectPrograms({1});
  window->Command("bdpr"_4cc);
  ASSERT_EQ(questions.size(), 1);
  EXPECT_TRUE(questions[0].contains("it would then play empty slot 1")) << questions[0].toStdString();
  EXPECT_EQ(Names(), "Alpha Bravo Charlie Delta");
  EXPECT_EQ(Mix(0), "2:U3 3:P1.1 4:U2");
  Stack().undo();
  EXPECT_EQ(Mix(0), kOne);
}

TEST_F(MixReferencesWindow, SelectsWhoUsesWhat) {
  SelectPrograms({3});
  window->Command("bsmu"_4cc);
  EXPECT_EQ(window->MixList()->SelectedRows(), (std::vector<int>{0, 1}));
  window->MixList()->clearSelection();
  window->MixList()->selectionModel()->select(window->MixList()->model()->index(1, 0), QItemSelectionModel::Select);
  window->Command("bsip"_4cc);
  EXPECT_EQ(window->ProgramList()->SelectedRows(), (std::vector<int>{0, 3}));
  EXPECT_EQ(window->statusBar()->currentMessage(), "2 program items played by the selected mixes.");
}

TEST_F(MixReferencesWindow, MixesSavedWithTheirProgramsLoadBackPlayingTheSamePrograms) {
  QTemporaryDir dir;
  const QString path = dir.filePath("song.syx");
  window->MixList()->selectionModel()->select(window->MixList()->model()->index(1, 0), QItemSelectionModel::Select);
  ASSERT_EQ(window->References()->SaveMixesWithPrograms(path), 0);
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  // Alpha and Delta at their slots 0 and 3, Alpha's effect, the mix at its slot 1.
  const qs::BankRead read = qs::ReadBankFileCounted(reinterpret_cast<const std::uint8_t*>(bytes.data()), std::size_t(bytes.size()));
  ASSERT_EQ(read.messages.size(), 4u);
  EXPECT_EQ(read.messages[0].number, 0);
  EXPECT_EQ(read.messages[1].number, 3);
  EXPECT_EQ(read.messages[2].opcode, 0x06);
  EXPECT_EQ(read.messages[3].number, 1);
  EXPECT_EQ(Channels(read.messages[3].record.data()), kTwo);

  Library loaded;
  loaded.LoadSyx(reinterpret_cast<const std::uint8_t*>(bytes.data()), std::size_t(bytes.size()));
  ASSERT_EQ(loaded.Mixes().Count(), 1);
  EXPECT_EQ(loaded.References().ProgramOf(0, 1)->Name(), "Alpha");
  EXPECT_EQ(loaded.References().ProgramOf(0, 5)->Name(), "Delta");
  EXPECT_EQ(loaded.References().SlotName(0, 9), "empty slot 9");
}

// Files given together (at start, dropped, chosen at once) are read on several threads
// but join the library in their order, each file's mixes following its programs to
// where they land, exactly as when the files are loaded one after another.
TEST_F(MixReferencesWindow, FilesGivenTogetherLoadAsTheyDoOneAfterAnother) {
  QTemporaryDir dir;
  // Programs at slots 0 and 3 and a mix playing them, as a mix saved with its programs.
  const Bytes saved = Concat({ProgramDump(0, Program(7, "Echo")), ProgramDump(3, Program(8, "Foxtrot")),
                              MixDump(1, SongMix("Song Three", {{1, 0, 0}, {2, 0, 3}}))});
  QStringList files;
  for (int i = 0; i < 12; ++i)
    files << WriteFile(dir, QString("f%1.syx").arg(i), i % 3 == 1 ? saved : SongBank());

  BaseWindowOptions options = NoPorts();
  options.files = files;
  const std::unique_ptr<BaseWindow> together = OpenMainWindow(options);
  QCoreApplication::processEvents();
  Library& lib = together->library();
  Library oneByOne;
  for (int i = 0; i < 12; ++i) {
    const Bytes b = i % 3 == 1 ? saved : SongBank();
    oneByOne.LoadSyx(b.data(), b.size());
  }
  ASSERT_EQ(lib.Programs().Count(), oneByOne.Programs().Count());
  ASSERT_EQ(lib.Mixes().Count(), oneByOne.Mixes().Count());
  EXPECT_EQ(lib.Globals().Count(), oneByOne.Globals().Count());
  for (int i = 0; i < lib.Programs().Count(); ++i)
    EXPECT_EQ(lib.Programs().at(i)->Text(), oneByOne.Programs().at(i)->Text()) << i;
  EXPECT_EQ(lib.SaveAll(), oneByOne.SaveAll());
  // The second file's mix plays Echo and Foxtrot where they landed, after the first
  // file's four programs.
  EXPECT_EQ(Channels(lib.Mixes().at(2)->GetMix()), "1:U4 2:U5");
  EXPECT_FALSE(lib.Modified());
}

// The files given at start are read while the window builds itself; a window closed
// before they are in stops the reading and waits for the file being read.
TEST_F(MixReferencesWindow, AWindowClosedBeforeItsFilesAreInStopsReadingThem) {
  QTemporaryDir dir;
  QStringList files;
  for (int i = 0; i < 40; ++i) files << WriteFile(dir, QString("f%1.syx").arg(i), SongBank());
  BaseWindowOptions options = NoPorts();
  options.files = files;
  {
    BaseWindow closed(options);
    EXPECT_EQ(closed.library().Programs().Count(), 0);
  }
  QCoreApplication::processEvents();
  // A second window given the same files loads them all.
  const std::unique_ptr<BaseWindow> open = OpenMainWindow(options);
  QCoreApplication::processEvents();
  Library one;
  const Bytes b = SongBank();
  one.LoadSyx(b.data(), b.size());
  EXPECT_EQ(open->library().Programs().Count(), 40 * one.Programs().Count());
}

}  // namespace
