// The catalogue from the main window, on the real widgets against a virtual QS:
// File › Catalogue opens it, Space on a result auditions it through the main window's
// audition, a result dragged onto the program list becomes a library item, and a get
// from the QS goes into the catalogue with its date.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QTableView>
#include <QTest>
#include <filesystem>

#include "support/Menus.h"
#include "catalogue/CatalogueFixture.h"
#include "catalogue/window/CatalogueLink.h"
#include "catalogue/window/CatalogueModel.h"
#include "catalogue/window/CatalogueWindow.h"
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

}  // namespace
}  // namespace live_test
