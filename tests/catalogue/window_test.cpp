// The catalogue window on real widgets: typing a search, Space on a result, Enter,
// the musician's marks on many rows, imports off the GUI thread and their Cancel.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "support/Menus.h"
#include "support/TestFolder.h"
#include "ui/Alert.h"
#include "catalogue/CatalogueFixture.h"
#include "catalogue/window/CatalogueImport.h"
#include "catalogue/window/CatalogueModel.h"
#include "catalogue/window/CatalogueWindow.h"
#include "library/core/BankFile.h"

namespace fs = std::filesystem;
using namespace qs::catalogue;
namespace fx = catalogue_fixture;

namespace {

// Drives a real CatalogueWindow by keys, clicks and menu actions, and checks the model, the
// emitted signals and the catalogue file behind them. The fixture writes one small bank file and
// collects alerts in a list, so a test can require that none came or read what was said. Windows
// made by a test open the same path, c.sqlite, so closing one and making another shows what was
// really stored. Imports run on a worker, so the tests wait for the importer's finished signal
// before they look at the results.
QAction* MenuAction(QMainWindow& w, const QString& menu, const QString& label) {
  for (QAction* m : w.menuBar()->actions())
    if (fixture::Shown(m->text()) == menu && m->menu())
      for (QAction* a : m->menu()->actions())
        if (fixture::Shown(a->text()) == label) return a;
  return nullptr;
}

// Stream buffer iterators take the bytes raw, without skipping white space. A file that cannot be
// opened gives an empty result.
fx::Bytes FileBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), {}};
}

// Clicks the button of the next question box that reads answer (mnemonics ignored), once
// the box is up; *asked gets the question.
void AnswerWhenAsked(const QString& answer, QString* asked) {
  // A modal box runs its own event loop inside the call that shows it, so the test cannot click
  // after that call. This must therefore be called beforehand: the timer ticks inside the box's
  // loop, does nothing until a box is up, and then presses the button. The string behind asked has
  // to live until then.
  auto* poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, poll, [poll, answer, asked] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    *asked = box->text();
    for (QAbstractButton* b : box->buttons())
      if (fixture::Shown(b->text()) == answer) {
        // Deleted later and not at once, since this lambda is running from the timer's own signal.
        poll->deleteLater();
        QTest::mouseClick(b, Qt::LeftButton);
        return;
      }
  });
  poll->start(10);
}

class CatalogueWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fixture::TestFolder("tonaric-catalogue-window");
    fs::create_directories(dir_ / "banks");
    SetAlertHandler([this](const QString& t) { alerts_ << t; });
    bank_.programs = {fx::Program(1, "Grand Pno", {false, 0, 1}), fx::Program(2, "Warm Pad", {false, 9, 1}),
                      fx::Program(3, "Soft Kit", {true, 0, 2})};
    // The single effect joins the first program by its number, so the file makes five records but
    // only four occurrences: three program items and a mix.
    bank_.effects = {fx::Effect(1, "Hall")};
    bank_.mixes = {fx::Mix(1, "Live Set")};
    fx::WriteFile(Path("banks/a.syx"), fx::BankBytes(bank_));
    lists_ = {qs::ReadBankListFile("QS_SoundKeyboardBank"), qs::ReadBankListFile("QS_SoundDrumBank")};
  }
  void TearDown() override {
    // The handler holds this fixture's address, so it is taken away before the fixture is
    // destroyed.
    SetAlertHandler(nullptr);
    fs::remove_all(dir_);
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  std::unique_ptr<CatalogueWindow> Window() {
    auto w = std::make_unique<CatalogueWindow>(QString::fromStdString(Path("c.sqlite")), lists_);
    w->show();
    return w;
  }
  // Imports through the window, off its thread, and waits for the end.
  void ImportAll(CatalogueWindow& w) {
    // The spy is connected before the import starts, so the signal cannot slip by, and its wait
    // runs the event loop meanwhile. The assertion below returns only from this helper; the
    // calling test carries on after a failure.
    QSignalSpy done(w.Importer(), &CatalogueImport::finished);
    w.Import({QString::fromStdString(Path("banks"))});
    ASSERT_TRUE(done.wait(10000));
  }

  fs::path dir_;
  fx::Bank bank_;
  SampleLists lists_;
  QStringList alerts_;
};

TEST_F(CatalogueWindowTest, TypingASearchShowsTheMatchesAndTheDetail) {
  auto w = Window();
  ImportAll(*w);
  EXPECT_EQ(w->Model()->rowCount(), 5);  // three programs, the effect of one, a mix
  QTest::keyClicks(w->SearchField(), "pad");
  // Polls with events running, so it does not matter whether the search answers at each key or a
  // little later.
  QTRY_COMPARE(w->Model()->rowCount(), 1);
  EXPECT_EQ(w->Model()->data(w->Model()->index(0, CatalogueModel::kName)).toString(), "Warm Pad");
  EXPECT_EQ(w->Model()->data(w->Model()->index(0, CatalogueModel::kCategory)).toString(), "Pad");
  QTest::keyClick(w->SearchField(), Qt::Key_Return);
  EXPECT_TRUE(w->Table()->hasFocus());
  QTest::keyClick(w->Table(), Qt::Key_Down);
  auto* summary = w->findChild<QLabel*>("DetailSummary");
  ASSERT_TRUE(summary);
  EXPECT_EQ(summary->text(), "in 1 file, as 'Warm Pad'");
  w->SearchField()->clear();
  QTest::keyClicks(w->SearchField(), "category:drums");
  // Waits for the name and not for the row count: the search for pad also left one row, so a count
  // of 1 could pass on the old result.
  QTRY_COMPARE(w->Model()->data(w->Model()->index(0, CatalogueModel::kName)).toString(), QString("Soft Kit"));
  EXPECT_EQ(w->Model()->rowCount(), 1);
  EXPECT_TRUE(alerts_.isEmpty()) << alerts_.join("\n").toStdString();
}

TEST_F(CatalogueWindowTest, SpaceAuditionsAndEnterAddsToTheLibrary) {
  auto w = Window();
  ImportAll(*w);
  QTest::keyClicks(w->SearchField(), "grand");
  QTRY_COMPARE(w->Model()->rowCount(), 1);
  w->Table()->setFocus();
  QTest::keyClick(w->Table(), Qt::Key_Down);
  QSignalSpy heard(w.get(), &CatalogueWindow::audition);
  QTest::keyClick(w->Table(), Qt::Key_Space);
  ASSERT_EQ(heard.size(), 1);
  const QByteArray program = heard[0][0].toByteArray(), effect = heard[0][1].toByteArray();
  EXPECT_EQ(fx::Bytes(program.begin(), program.end()), bank_.programs[0]);
  EXPECT_EQ(fx::Bytes(effect.begin(), effect.end()), bank_.effects[0]);  // the effect it came with

  QSignalSpy added(w.get(), &CatalogueWindow::addToLibrary);
  QTest::keyClick(w->Table(), Qt::Key_Return);
  ASSERT_EQ(added.size(), 1);
  // The signal carries a whole bank file in memory, which is why the ordinary bank reader can take
  // it apart here.
  const QByteArray bank = added[0][0].toByteArray();
  const auto lists = qs::ArrangeBank(qs::ReadBankFile(reinterpret_cast<const std::uint8_t*>(bank.data()), std::size_t(bank.size())));
  ASSERT_EQ(lists.programs.size(), 1u);
  EXPECT_EQ(*lists.programs[0].program, bank_.programs[0]);
  EXPECT_EQ(*lists.programs[0].effect, bank_.effects[0]);
}

TEST_F(CatalogueWindowTest, MarksGoOnEverySelectedRowAndStay) {
  auto w = Window();
  ImportAll(*w);
  QTest::keyClicks(w->SearchField(), "kind:program");
  QTRY_COMPARE(w->Model()->rowCount(), 3);
  // The rows are selected anew before each mark, so each step covers all three whatever the last
  // one did to the selection.
  w->Table()->selectAll();
  MenuAction(*w, "Records", "Mark Favourite")->trigger();
  w->Table()->selectAll();
  // Rating is a submenu, and its entries read as stars: the one with U+2605 four times is what
  // rating:4 finds below.
  for (QAction* a : MenuAction(*w, "Records", "Rating")->menu()->actions())
    if (a->text() == QString(4, QChar(0x2605))) a->trigger();
  w->Table()->selectAll();
  MenuAction(*w, "Records", "Category")->menu()->actions().last()->trigger();  // "Other"
  // Closing the window first means that the marks found next can only come from the catalogue
  // file.
  w.reset();
  auto again = Window();
  QTest::keyClicks(again->SearchField(), "fav rating:4 category:other");
  QTRY_COMPARE(again->Model()->rowCount(), 3);
}

TEST_F(CatalogueWindowTest, ALongImportRunsOffTheGuiThreadAndCancelKeepsWhatWasDone) {
  const auto names = fx::ShippedNames();
  // Adding 100 gives the names equal length, so many100 to many139 sort in number order, with
  // a.syx before them. The occurrence count further down holds only if a.syx is among the files
  // finished before the cancel.
  for (int f = 0; f < 40; ++f)
    fx::WriteFile(Path("banks/many" + std::to_string(100 + f) + ".syx"),
                  fx::BankBytes(fx::PatternedBank(unsigned(f) * 128, 128, names)));
  auto w = Window();
  QSignalSpy progress(w->Importer(), &CatalogueImport::progress);
  QSignalSpy done(w->Importer(), &CatalogueImport::finished);
  w->Import({QString::fromStdString(Path("banks"))});
  EXPECT_TRUE(w->findChild<QWidget*>("ImportCancel")->isVisible());
  ASSERT_TRUE(progress.wait(5000));  // the GUI thread runs while the files go in
  QTest::mouseClick(w->findChild<QWidget*>("ImportCancel"), Qt::LeftButton);
  ASSERT_TRUE(done.wait(10000));
  EXPECT_TRUE(done[0][3].toBool());  // cancelled
  const Stats st = w->Catalogue().GetStats();
  // The 40 files written here and a.syx make 41, so a smaller number shows that the cancel came in
  // time. With 3 sources done, the next check expects 4 + 128 * 2 = 260 occurrences.
  EXPECT_LT(st.sources, 41);
  // Each file finished is whole: the small bank's four items, then 128 program items a file.
  EXPECT_EQ(st.occurrences, 4 + 128 * (st.sources - 1));
  EXPECT_FALSE(w->findChild<QWidget*>("ImportCancel")->isVisible());
  ImportAll(*w);
  // The second import brings in the remaining files and does not count the finished ones twice.
  EXPECT_EQ(w->Catalogue().GetStats().sources, 41);
}

TEST_F(CatalogueWindowTest, ADamagedCatalogueIsKeptAndANewOneIsOfferedBesideIt) {
  {
    // Closed at the end of this block, so nothing holds the file while its bytes are overwritten.
    Catalogue c;
    ASSERT_TRUE(c.Open(Path("c.sqlite")).Ok());
    ASSERT_EQ(c.ImportFile(Path("banks/a.syx")).status, ImportStatus::kAdded);
  }
  // Scribbled over past the file's first words: still SQLite's mark, no longer readable.
  fx::Bytes damaged = FileBytes(Path("c.sqlite"));
  // The fill below writes up to offset 4096 and would run past the end of a shorter buffer. It
  // starts at 16 because an SQLite file opens with a 16-byte mark.
  ASSERT_GT(damaged.size(), 4096u);
  std::fill(damaged.begin() + 16, damaged.begin() + 4096, std::uint8_t('x'));
  fx::WriteFile(Path("c.sqlite"), damaged);
  const std::string beside = Path("c-new1.sqlite");

  QString asked;
  AnswerWhenAsked("Cancel", &asked);
  auto w = Window();
  EXPECT_TRUE(asked.contains("is damaged")) << asked.toStdString();
  EXPECT_TRUE(asked.contains("Start a new catalogue beside it?")) << asked.toStdString();
  EXPECT_FALSE(w->Catalogue().IsOpen());
  ASSERT_EQ(alerts_.size(), 1);  // what was refused, once more for the record
  EXPECT_TRUE(alerts_[0].contains("left as it is")) << alerts_[0].toStdString();
  EXPECT_FALSE(fs::exists(beside));
  EXPECT_EQ(FileBytes(Path("c.sqlite")), damaged);
  w.reset();

  alerts_.clear();
  AnswerWhenAsked("New Catalogue", &asked);
  w = Window();
  ASSERT_TRUE(w->Catalogue().IsOpen());
  EXPECT_EQ(w->Catalogue().Path(), beside);
  EXPECT_TRUE(alerts_.isEmpty()) << alerts_.join("\n").toStdString();
  ImportAll(*w);  // the worker adds to the new catalogue too
  EXPECT_EQ(w->Model()->rowCount(), 5);
  w.reset();
  // Offering, making and filling the new catalogue must leave each byte of the damaged one as it
  // was.
  EXPECT_EQ(FileBytes(Path("c.sqlite")), damaged);
  Catalogue again;
  ASSERT_TRUE(again.Open(beside).Ok());
  EXPECT_EQ(again.GetStats().sources, 1);
}

}  // namespace
