// A catalogue result dragged onto the main window's program list by the mouse: pressed
// on the row, moved past the drag distance, carried over the list and let go there.
//
// The offscreen platform cannot carry a drag (its QDrag::exec returns at once with no
// action, delivering nothing), so this program runs on Qt's minimal platform, whose drag
// runs its own event loop, follows the mouse and drops on the window under it, as a
// desktop's does. Its moves and release are sent by timers while that loop runs.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <filesystem>

#include "catalogue/CatalogueFixture.h"
#include "catalogue/window/CatalogueLink.h"
#include "catalogue/window/CatalogueModel.h"
#include "catalogue/window/CatalogueWindow.h"
#include "library/Library.h"
#include "library/MyProgramItem.h"
#include "support/GuiTestMain.h"
#include "support/MainWindow.h"
#include "support/Menus.h"
#include "window/LibraryListView.h"

namespace fs = std::filesystem;
namespace fx = catalogue_fixture;

namespace {

class CatalogueDragTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("tonaric-catalogue-drag-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    CatalogueLink::SetPath(QString::fromStdString((dir_ / "c.sqlite").string()));
    bank_.programs = {fx::Program(1, "Grand Pno", {false, 0, 1}), fx::Program(2, "Warm Pad", {false, 9, 1})};
    bank_.effects = {fx::Effect(1, "Hall")};
    fx::WriteFile((dir_ / "a.syx").string(), fx::BankBytes(bank_));
    window_ = fixture::OpenMainWindow();
  }
  void TearDown() override {
    window_.reset();
    CatalogueLink::SetPath({});
    fs::remove_all(dir_);
  }

  fs::path dir_;
  fx::Bank bank_;
  std::unique_ptr<BaseWindow> window_;
};

TEST_F(CatalogueDragTest, AResultDraggedByTheMouseOntoTheProgramListBecomesAnItem) {
  ASSERT_EQ(QGuiApplication::platformName(), "minimal");
  QAction* open = fixture::MenuPath(window_->menuBar(), {"File", "Catalogue"});
  ASSERT_TRUE(open);
  open->trigger();
  CatalogueWindow* c = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* found = qobject_cast<CatalogueWindow*>(w)) c = found;
  ASSERT_TRUE(c);
  ASSERT_EQ(c->Catalogue().ImportFile((dir_ / "a.syx").string()).status, qs::catalogue::ImportStatus::kAdded);
  // The two windows side by side, so that the one under the mouse is never in doubt.
  window_->setGeometry(0, 0, 700, 500);
  c->setGeometry(800, 0, 700, 500);
  QTest::keyClicks(c->SearchField(), "pad");
  QTest::keyClick(c->SearchField(), Qt::Key_Return);  // the first result chosen
  ASSERT_EQ(c->Model()->rowCount(), 1);
  QCoreApplication::processEvents();

  QWidget* from = c->Table()->viewport();
  const QPoint row = c->Table()->visualRect(c->Model()->index(0, CatalogueModel::kName)).center();
  QWidget* onto = window_->ProgramList()->viewport();
  const QPoint there = onto->rect().center();
  const int before = window_->library().Programs().Count();

  // Pressed on the row and moved past the drag distance: the drag starts and its loop
  // runs inside this last move, while the timers carry the mouse over and let go.
  QTimer::singleShot(50, [&] { QTest::mouseMove(onto, there - QPoint(5, 5)); });
  QTimer::singleShot(100, [&] { QTest::mouseMove(onto, there); });
  QTimer::singleShot(150, [&] { QTest::mouseRelease(onto, Qt::LeftButton, {}, there); });
  QTest::mousePress(from, Qt::LeftButton, {}, row);
  QTest::mouseMove(from, row + QPoint(QApplication::startDragDistance() + 5, 0));
  QTest::mouseMove(from, row + QPoint(3 * QApplication::startDragDistance() + 10, 0));

  ASSERT_TRUE(QTest::qWaitFor([&] { return window_->library().Programs().Count() == before + 1; }, 3000));
  const MyProgramItem* item = window_->library().Programs().at(before);
  EXPECT_EQ(fx::Bytes(item->GetProgram(), item->GetProgram() + qs::kProgramSize), bank_.programs[1]);
}

}  // namespace

int main(int argc, char** argv) { return fixture::RunGuiTests(argc, argv, "minimal", true); }
