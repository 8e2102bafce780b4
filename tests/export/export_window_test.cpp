// File › Export in the main window: each item triggered from the menu bar, the tempo
// box and the save panel answered, the file read back; a file already there is
// replaced only when the question is answered so.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "support/Menus.h"
#include "ui/Alert.h"
#include "export/ExportFixture.h"
#include "export/SongSetUp.h"
#include "window/BaseWindow.h"
#include "library/Library.h"
#include "window/LibraryExports.h"
#include "window/LibraryListView.h"

using namespace exportfixture;

namespace {

// Works the export menu in a real main window loaded with the fixture bank. Replaced alert and
// question handlers record what would be shown and give the prepared answer, so nothing waits for
// a user. A test triggers an item, answers the tempo box where there is one, passes a path to
// Save, and reads the file back. The box and the panel are fetched from the window's Exports()
// after the trigger, so they must still be open when it returns.
class ExportWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    // Cleared before the window is made, so that settings left by an earlier run cannot change its
    // behaviour.
    QSettings().clear();
    SetAlertHandler([this](const QString& t) { alerts << t; });
    SetQuestionHandler([this](const QString& text, const QStringList& answers) {
      questions << text;
      // indexOf gives -1 when the prepared answer is not among those offered; max then turns it
      // into 0, the first answer.
      return std::max(0, int(answers.indexOf(answer)));
    });
    BaseWindowOptions o;
    o.serialPorts = std::vector<std::string>{};
    o.midiPorts = std::vector<std::string>{};
    window = std::make_unique<BaseWindow>(o);
    const Bytes file = bank.File();
    window->library().LoadSyx(file.data(), file.size());
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }
  void TearDown() override {
    // The window goes first, while the handlers it may call still exist. They capture this
    // fixture, so they must be removed before it is destroyed.
    window.reset();
    SetAlertHandler(nullptr);
    SetQuestionHandler(nullptr);
  }

  // The item of File › Export, found in the menu bar as a user sees it.
  QAction* ExportItem(const QString& label) {
    for (QAction* top : window->menuBar()->actions()) {
      if (fixture::Shown(top->text()) != "File") continue;
      for (QAction* a : top->menu()->actions()) {
        if (!a->menu() || fixture::Shown(a->text()) != "Export") continue;
        for (QAction* item : a->menu()->actions())
          if (fixture::Shown(item->text()) == label) return item;
      }
    }
    // A missing item gives null, so each test asserts on the result before triggering it.
    return nullptr;
  }
  void Select(BaseWindow::ListKind kind, std::initializer_list<int> rows) {
    LibraryListView* list = window->List(kind);
    // Clears this list only: a selection made in the other kind of list stays, which lets a test
    // select programs and mixes together.
    list->clearSelection();
    for (int r : rows)
      list->selectionModel()->select(list->model()->index(r, 0), QItemSelectionModel::Select);
  }
  // Answers the save panel with path.
  void Save(const QString& path) {
    QFileDialog* panel = window->Exports()->Panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->acceptMode(), QFileDialog::AcceptSave);
    panel->selectFile(path);
    // QFileDialog makes accept protected, but it is public in QDialog. The cast allows the call,
    // and as accept is virtual the file dialog's own version still runs.
    static_cast<QDialog*>(panel)->accept();
  }
  QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  void Write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }

  Bank bank;
  std::unique_ptr<BaseWindow> window;
  QStringList alerts, questions;
  // The handler reads this when the question comes, so a test sets it before the step that asks.
  QString answer = "Replace";
  QTemporaryDir dir;
};

TEST_F(ExportWindow, SongSetUpOfTheSelectedMixesAtTheTempoAsked) {
  QAction* item = ExportItem("Song Set-Up…");
  ASSERT_NE(item, nullptr);
  item->trigger();
  EXPECT_EQ(alerts.size(), 1) << "no mix selected: told, nothing asked";
  EXPECT_EQ(window->Exports()->TempoBox(), nullptr);

  Select(BaseWindow::kMixes, {0, 1});
  item->trigger();
  QInputDialog* tempo = window->Exports()->TempoBox();
  ASSERT_NE(tempo, nullptr);
  tempo->setDoubleValue(90);
  tempo->accept();
  const QString path = dir.filePath("song.mid");
  Save(path);

  qs::SongSetUp expected;
  std::string why;
  // The expected file is built from the same mixes at 90 bpm, so equal bytes show that both the
  // selection and the tempo typed in the box were used.
  ASSERT_TRUE(qs::PlanSongSetUp(bank.Contents(), {0, 1}, &expected, &why));
  qs::SetUpTiming timing;
  timing.file.bpm = 90;
  const auto bytes = qs::WriteSongSetUpFile(expected, timing);
  EXPECT_EQ(Read(path), QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
  ASSERT_EQ(alerts.size(), 2);
  // The first alert was the one about no mix being selected; this second one comes from the export
  // itself.
  EXPECT_TRUE(alerts.back().contains("20")) << "the user program the library lacks is told";
}

TEST_F(ExportWindow, AFileThereIsReplacedOnlyWhenTheAnswerSaysSo) {
  const QString path = dir.filePath("qs.midnam");
  Write(path, "keep");
  QAction* item = ExportItem("MIDNAM…");
  ASSERT_NE(item, nullptr);
  answer = "Cancel";
  item->trigger();
  Save(path);
  // One question, which names the file, and after Cancel the old content is still there.
  ASSERT_EQ(questions.size(), 1);
  EXPECT_TRUE(questions.front().contains("qs.midnam"));
  EXPECT_EQ(Read(path), "keep");

  answer = "Replace";
  // A second trigger opens the panel anew, so the refused export does not block the next.
  item->trigger();
  Save(path);
  const QByteArray xml = Read(path);
  EXPECT_TRUE(xml.startsWith("<?xml"));
  EXPECT_TRUE(xml.contains("Name=\"DarkClascl\""));
}

TEST_F(ExportWindow, PatchSheetOfTheLibraryOrOfTheSelection) {
  QAction* item = ExportItem("Patch Sheet…");
  ASSERT_NE(item, nullptr);
  item->trigger();
  EXPECT_TRUE(questions.isEmpty()) << "nothing selected: the whole library, nothing asked";
  const QString pdf = dir.filePath("bank.pdf");
  Save(pdf);
  EXPECT_TRUE(Read(pdf).startsWith("%PDF-1.4"));

  // Rows of both lists count as the selection: one program and one mix give the two lines checked
  // below.
  Select(BaseWindow::kPrograms, {3});
  Select(BaseWindow::kMixes, {2});
  answer = "Selection";
  item->trigger();
  const QString csv = dir.filePath("bank.csv");
  Save(csv);
  const QList<QByteArray> lines = Read(csv).split('\n');
  ASSERT_EQ(lines.size(), 4);  // the heading, two rows, and nothing after the last line end
  // The row keeps the library's slot number 3, although it is the only program exported.
  EXPECT_TRUE(lines[1].startsWith("1,Program,3,DarkClascl,"));
  EXPECT_TRUE(lines[2].startsWith("1,Mix,2,Presets,"));
}

}  // namespace
