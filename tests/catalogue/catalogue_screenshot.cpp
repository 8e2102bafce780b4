// Not a test: draws the catalogue window with a search for docs/:
//   catalogue_screenshot DIR   ->  DIR/catalogue-window.png
// The catalogue holds banks made from the shipped program names, some of them copies
// of others under new names, tagged and rated.
#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <filesystem>

#include "catalogue/CatalogueFixture.h"
#include "catalogue/window/CatalogueModel.h"
#include "catalogue/window/CatalogueWindow.h"
#include "support/Screenshot.h"

namespace fs = std::filesystem;
namespace fx = catalogue_fixture;
using namespace qs::catalogue;

int main(int argc, char** argv) {
  const screenshot::Program shot(argc, argv, "catalogue_screenshot");
  if (!shot.ok()) return 2;
  fs::current_path(QCoreApplication::applicationDirPath().toStdString());
  const fs::path dir = fs::temp_directory_path() / ("tonaric-catalogue-shot-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "Factory");
  fs::create_directories(dir / "Backups");
  const auto names = fx::ShippedNames();
  for (int f = 0; f < 6; ++f) {
    fx::Bank bank = fx::PatternedBank(unsigned(f) * 40, 128, names);
    if (f % 2) {  // a backup: the same sounds, some renamed
      for (std::size_t i = 0; i < bank.programs.size(); i += 3)
        qs::EcrireNomProgram(bank.programs[i].data(), (names[(i * 7) % names.size()].substr(0, 7) + " 2").c_str());
    }
    const fs::path folder = dir / (f % 2 ? "Backups" : "Factory");
    fx::WriteFile((folder / ("bank" + std::to_string(f) + ".syx")).string(), fx::BankBytes(bank));
  }
  const SampleLists lists{qs::ReadBankListFile("QS_SoundKeyboardBank"), qs::ReadBankListFile("QS_SoundDrumBank")};
  {
    Catalogue c;
    c.SetSampleLists(lists);
    c.Open((dir / "catalogue.sqlite").string());
    c.Import({dir.string()});
    const std::vector<std::int64_t> pianos = c.Find(ParseQuery("pad"));
    std::vector<std::int64_t> some(pianos.begin(), pianos.begin() + std::min<std::size_t>(pianos.size(), 6));
    c.AddTag(some, "stage");
    c.SetRating(some, 4);
    c.SetFavourite(std::span(some).first(std::min<std::size_t>(some.size(), 2)), true);
  }
  CatalogueWindow w(QString::fromStdString((dir / "catalogue.sqlite").string()), lists);
  w.resize(1100, 620);
  w.show();
  QTest::keyClicks(w.SearchField(), "pad");
  QTest::keyClick(w.SearchField(), Qt::Key_Return);
  // A sound that two files hold under two names.
  for (int row = 0; row < w.Model()->rowCount(); ++row)
    if (w.Catalogue().Detail(w.Model()->IdAt(row))->names.size() > 1) {
      w.Table()->selectRow(row);
      break;
    }
  QApplication::processEvents();
  const bool ok = screenshot::Save(w.grab().toImage(), shot.dir().filePath("catalogue-window.png"));
  fs::remove_all(dir);
  return ok ? 0 : 1;
}
