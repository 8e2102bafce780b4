// The catalogue from the main window, on the real widgets against a virtual QS:
// File › Catalogue opens it, Space on a result auditions it through the main window's
// audition, a result dragged onto the program list becomes a library item, and a get
// from the QS goes into the catalogue with its date.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QListView>
#include <QMimeData>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <filesystem>

#include "support/Menus.h"
#include "catalogue/CatalogueFixture.h"
#include "catalogue/window/CatalogueLink.h"
#include "catalogue/window/CatalogueModel.h"
#include "catalogue/window/CatalogueWindow.h"
#include "catalogue/window/WhereElseWindow.h"
#include "library/Library.h"
#include "library/MyProgramItem.h"
#include "live/LiveFixture.h"
#include "window/BaseWindow.h"
#include "window/LibraryListView.h"

namespace fs = std::filesystem;
namespace fx = catalogue_fixture;
using namespace qs::catalogue;

namespace live_test {
namespace {

QAction* FileItem(QMainWindow& w, const QString& label) {
  for (QAction* m : w.menuBar()->actions())
    if (fixture::Shown(m->text()) == "File" && m->menu())
      for (QAction* a : m->menu()->actions())
        if (fixture::Shown(a->text()) == label) return a;
  return nullptr;
}

struct CatalogueMainWindowTest : LiveFixture {
  void SetUp() override {
    LiveFixture::SetUp();
    dir = fs::temp_directory_path() / ("tonaric-catalogue-main-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    CatalogueLink::SetPath(QString::fromStdString((dir / "c.sqlite").string()));
    bank.programs = {fx::Program(1, "Grand Pno", {false, 0, 1}), fx::Program(2, "Warm Pad", {false, 9, 1})};
    bank.effects = {fx::Effect(1, "Hall")};
    fx::WriteFile((dir / "a.syx").string(), fx::BankBytes(bank));
    UseVirtualQS();
    BaseWindowOptions o;
    o.serialPorts = std::vector<std::string>{};
    o.midiPorts = std::vector<std::string>{};
    o.line = &line;
    window = std::make_unique<BaseWindow>(o);
    window->show();
  }
  void TearDown() override {
    window.reset();
    CatalogueLink::SetPath({});
    fs::remove_all(dir);
    LiveFixture::TearDown();
  }
  // File › Catalogue, with the bank added and a search typed.
  CatalogueWindow* OpenCatalogue(const char* search) {
    QAction* open = FileItem(*window, "Catalogue");
    EXPECT_TRUE(open);
    if (!open) return nullptr;
    open->trigger();
    auto* c = qobject_cast<CatalogueWindow*>(QApplication::activeWindow());
    if (!c)
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<CatalogueWindow*>(w)) c = found;
    EXPECT_TRUE(c);
    if (!c) return nullptr;
    c->Catalogue().ImportFile((dir / "a.syx").string());
    c->SearchField()->clear();
    QTest::keyClicks(c->SearchField(), search);
    QTest::keyClick(c->SearchField(), Qt::Key_Return);  // the first result chosen
    return c;
  }

  fs::path dir;
  fx::Bank bank;
  std::unique_ptr<BaseWindow> window;
};

TEST_F(CatalogueMainWindowTest, SpaceOnAResultAuditionsIt) {
  CatalogueWindow* c = OpenCatalogue("grand");
  ASSERT_TRUE(c);
  ASSERT_EQ(c->Model()->rowCount(), 1);
  QTest::keyClick(c->Table(), Qt::Key_Space);
  EXPECT_TRUE(QTest::qWaitFor([&] { return Heard(qs::RecordKind::Program, bank.programs[0].data()); }, 3000));
  EXPECT_TRUE(Heard(qs::RecordKind::Effect, bank.effects[0].data()));
}

TEST_F(CatalogueMainWindowTest, AResultDraggedOntoTheProgramListBecomesAnItem) {
  CatalogueWindow* c = OpenCatalogue("pad");
  ASSERT_TRUE(c);
  ASSERT_EQ(c->Model()->rowCount(), 1);
  const int before = window->library().Programs().Count();
  // What the table hands to its drag, dropped on the program list.
  std::unique_ptr<QMimeData> mime(c->Model()->mimeData(c->Table()->selectionModel()->selectedIndexes()));
  QWidget* target = window->ProgramList()->viewport();
  const QPoint at = target->rect().center();
  QDragEnterEvent enter(at, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  QDragMoveEvent move(at, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &move);
  EXPECT_TRUE(move.isAccepted());
  QDropEvent drop(QPointF(at), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
  ASSERT_EQ(window->library().Programs().Count(), before + 1);
  const MyProgramItem* item = window->library().Programs().at(before);
  EXPECT_EQ(fx::Bytes(item->GetProgram(), item->GetProgram() + qs::kProgramSize), bank.programs[1]);
}

// Select Duplicates asks the catalogue where else the list's sounds occur, by their
// sounds and not their names; with no catalogue, or one that cannot be read, it does
// what it always did, and opens, makes or changes no file.
TEST_F(CatalogueMainWindowTest, SelectDuplicatesTellsWhereElseTheSoundsOccur) {
  fx::Bytes renamed = bank.programs[0];
  qs::EcrireNomProgram(renamed.data(), "Piano Here");
  const fx::Bytes unknown = fx::Program(7, "Nowhere");
  const fx::Bytes list = fx::BankBytes({{renamed, unknown, bank.programs[1], bank.programs[1]}, {}, {}, {}});
  window->library().LoadSyx(list.data(), list.size());
  ASSERT_EQ(window->library().Programs().Count(), 4);
  QAction* select = fixture::MenuPath(window->menuBar(), {"Edit", "Select Duplicates"});
  ASSERT_TRUE(select);
  window->ProgramList()->setFocus();
  auto whereElse = [&] { return window->findChild<WhereElseWindow*>("WhereElse"); };
  const std::string path = (dir / "c.sqlite").string();
  const QString asBefore = "1 duplicate program item selected (names ignored)";

  // No catalogue, then a damaged one.
  select->trigger();
  EXPECT_EQ(window->Selected(BaseWindow::kPrograms), std::vector<int>{3});
  EXPECT_TRUE(window->statusBar()->currentMessage().startsWith(asBefore));
  EXPECT_FALSE(window->statusBar()->currentMessage().contains("catalogue"));
  EXPECT_FALSE(whereElse());
  EXPECT_FALSE(fs::exists(path));
  const fx::Bytes damaged(300, 'x');
  fx::WriteFile(path, damaged);
  select->trigger();
  EXPECT_EQ(window->Selected(BaseWindow::kPrograms), std::vector<int>{3});
  EXPECT_FALSE(window->statusBar()->currentMessage().contains("catalogue"));
  EXPECT_FALSE(whereElse());
  fs::remove(path);

  // A catalogue that holds the bank file: the same selection, and where else.
  {
    Catalogue c;
    ASSERT_TRUE(c.Open(path).Ok());
    ASSERT_EQ(c.ImportFile((dir / "a.syx").string()).status, ImportStatus::kAdded);
  }
  select->trigger();
  EXPECT_EQ(window->Selected(BaseWindow::kPrograms), std::vector<int>{3});
  const QString status = window->statusBar()->currentMessage();
  EXPECT_TRUE(status.startsWith(asBefore)) << status.toStdString();
  EXPECT_TRUE(status.contains("The catalogue holds 3 of the list's sounds")) << status.toStdString();
  WhereElseWindow* w = whereElse();
  ASSERT_TRUE(w);
  EXPECT_TRUE(w->isVisible());
  // Shown beside the list, which keeps the keys (Delete removes what was selected).
  QCoreApplication::processEvents();
  EXPECT_EQ(QApplication::focusWidget(), window->ProgramList());
  const QAbstractItemModel* lines = w->Lines()->model();
  ASSERT_EQ(lines->rowCount(), 3);  // the renamed piano and both pads; not the unknown one
  auto line = [&](int i) { return lines->index(i, 0).data().toString(); };
  const QString a = QString::fromStdString((dir / "a.syx").string());
  EXPECT_TRUE(line(0).endsWith("Piano Here: in 1 file: " + a + " slot 0 as 'Grand Pno'")) << line(0).toStdString();
  EXPECT_TRUE(line(2).contains(a + " slot 1 as 'Warm Pad'"));
  // A line chosen by Enter (not the main window's Enter): its item becomes the list's
  // current one.
  w->activateWindow();
  QCoreApplication::processEvents();
  w->Lines()->setFocus();
  w->Lines()->setCurrentIndex(lines->index(1, 0));
  QTest::keyClick(w->Lines(), Qt::Key_Return);
  EXPECT_EQ(window->ProgramList()->currentIndex().row(), 2);
  // The list changed: the lines no longer name its rows.
  window->library().Programs().Remove(3);
  EXPECT_FALSE(w->isVisible());
}

}  // namespace
}  // namespace live_test
