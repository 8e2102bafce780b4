// The catalogue at collector scale, each figure beside a baseline measured in the same
// run. Prints one tab-separated row per figure: figure, catalogue, baseline, ratio.
//   bench_catalogue [RUNS]   medians of RUNS measurements (7 by default)
// - adding a folder of 80 bank files (10,240 programs, 5,120 effects) to a new
//   catalogue, against the library loading the same files into its lists;
// - searches and filters over 100,000 records (the ids of every match and the first
//   screenful of rows), against the main window's Find over the same programs loaded
//   in memory;
// - opening the catalogue window over those 100,000 records until it has been drawn,
//   against an empty window with an empty table of as many columns.
#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QStandardItemModel>
#include <QTableView>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>

#include "catalogue/Catalogue.h"
#include "catalogue/CatalogueFixture.h"
#include "catalogue/window/CatalogueLink.h"
#include "catalogue/window/CatalogueWindow.h"
#include "window/BaseWindow.h"
#include "library/Library.h"
#include "window/LibraryFilter.h"
#include "library/core/FileAccess.h"

namespace fs = std::filesystem;
namespace fx = catalogue_fixture;
using namespace qs::catalogue;

namespace {

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double Ms(const std::function<void()>& f) {
  QElapsedTimer clock;
  clock.start();
  f();
  return double(clock.nsecsElapsed()) / 1e6;
}

std::string Shown(double ms) {
  char text[32];
  if (ms >= 1000)
    std::snprintf(text, sizeof text, "%.2f s", ms / 1000);
  else if (ms >= 10)
    std::snprintf(text, sizeof text, "%.1f ms", ms);
  else
    std::snprintf(text, sizeof text, "%.2f ms", ms);
  return text;
}

void Figure(const std::string& figure, double ms, double baseline) {
  std::printf("%s\t%s\t%s\t%.2f\n", figure.c_str(), Shown(ms).c_str(), Shown(baseline).c_str(), ms / baseline);
  std::fflush(stdout);
}

SampleLists Lists() {
  return {qs::ReadBankListFile("QS_SoundKeyboardBank"), qs::ReadBankListFile("QS_SoundDrumBank")};
}

BaseWindowOptions NoPorts() {
  BaseWindowOptions options;
  options.serialPorts = std::vector<std::string>{};
  options.midiPorts = std::vector<std::string>{};
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  // The bank list files lie beside the executable.
  fs::current_path(fs::path(QCoreApplication::applicationDirPath().toStdString()));
  const fs::path dir = fs::temp_directory_path() / ("tonaric-bench-catalogue-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "banks");
  const std::vector<std::string> names = fx::ShippedNames();

  // 80 files of 128 programs, half with effects; neighbouring files share half their
  // programs under other slots, as backups of one memory do.
  std::vector<std::string> files;
  for (int f = 0; f < 80; ++f) {
    char name[32];
    std::snprintf(name, sizeof name, "bank%02d.syx", f);
    files.push_back((dir / "banks" / name).string());
    fx::WriteFile(files.back(), fx::BankBytes(fx::PatternedBank(unsigned(f) * 64, 128, names)));
  }
  std::vector<double> imports, loads;
  for (int r = 0; r < std::min(runs, 5); ++r) {
    const std::string path = (dir / ("import" + std::to_string(r) + ".sqlite")).string();
    imports.push_back(Ms([&] {
      Catalogue c;
      c.SetSampleLists(Lists());
      c.Open(path);
      c.Import({(dir / "banks").string()});
    }));
    loads.push_back(Ms([&] {
      Library library;
      for (const std::string& f : files) {
        std::vector<std::uint8_t> bytes;
        qs::ReadWholeFile(f, qs::kMaxBankFileBytes, &bytes);
        library.LoadSyx(std::move(bytes));
      }
    }));
  }
  Figure("catalogue: adding 80 bank files (10,240 programs) to a new catalogue (vs loading them into the library)",
      Median(imports), Median(loads));

  // Select Duplicates over those 10,240 program items, asking the catalogue that holds
  // their files where else each occurs (vs the same command with no catalogue).
  {
    BaseWindow window(NoPorts());
    for (const std::string& f : files) {
      std::vector<std::uint8_t> bytes;
      qs::ReadWholeFile(f, qs::kMaxBankFileBytes, &bytes);
      window.library().LoadSyx(std::move(bytes));
    }
    std::vector<double> asked, alone;
    for (int r = 0; r < runs; ++r) {
      CatalogueLink::SetPath(QString::fromStdString((dir / "import0.sqlite").string()));
      asked.push_back(Ms([&] { window.SelectDuplicates(false); }));
      CatalogueLink::SetPath(QString::fromStdString((dir / "none.sqlite").string()));
      alone.push_back(Ms([&] { window.SelectDuplicates(false); }));
    }
    CatalogueLink::SetPath({});
    Figure("catalogue: Select Duplicates over 10,240 program items asking the catalogue of their 80 files where "
           "else each occurs (vs no catalogue)",
           Median(asked), Median(alone));
  }

  // 100,096 distinct programs (no effects), got as 782 banks; some tagged, rated and marked.
  const std::string big = (dir / "big.sqlite").string();
  std::vector<std::vector<std::uint8_t>> banks;
  {
    Catalogue c;
    c.SetSampleLists(Lists());
    c.Open(big);
    for (int b = 0; b * 128 < 100000; ++b) {
      fx::Bank bank = fx::PatternedBank(unsigned(b) * 128, 128, names);
      bank.effects.clear();
      banks.push_back(fx::BankBytes(bank));
      c.ImportReceived(qs::ReadBankFile(banks.back().data(), banks.back().size()), "2026-01-01");
    }
    const std::vector<std::int64_t> all = c.Find({});
    std::vector<std::int64_t> some;
    for (std::size_t i = 0; i < all.size(); i += 97) some.push_back(all[i]);
    c.AddTag(some, "live");
    c.SetFavourite(some, true);
    c.SetRating(some, 4);
  }

  Catalogue c;
  c.SetSampleLists(Lists());
  c.Open(big);
  const int records = c.Count({});
  // The main window's Find over the same programs in memory.
  std::vector<double> finds;
  {
    BaseWindow window(NoPorts());
    for (const auto& b : banks) window.library().LoadSyx(b.data(), b.size());
    for (int r = 0; r < runs; ++r) {
      window.FindField()->setText("");
      finds.push_back(Ms([&] { window.FindField()->setText("pno"); }));
    }
  }
  const double find = Median(finds);
  struct Search {
    const char* figure;
    const char* query;
  } searches[] = {
      {"name and tag text 'pno'", "pno"},
      {"category filter 'piano'", "category:piano"},
      {"tag 'live'", "tag:live"},
      {"text, category and rating", "pad category:synth rating:3"},
      {"every record by name", ""},
      {"every record by rating, best first", "sort:-rating"},
  };
  for (const Search& s : searches) {
    const Query q = ParseQuery(s.query);
    std::vector<double> times;
    for (int r = 0; r < std::max(runs, 11); ++r)
      times.push_back(Ms([&] {
        const std::vector<std::int64_t> ids = c.Find(q);
        const std::size_t shown = std::min<std::size_t>(ids.size(), 40);
        (void)c.Rows(std::span(ids).first(shown));
      }));
    Figure("catalogue: search over " + std::to_string(records) + " records, " + s.figure +
            " (vs the main window's Find over them in memory)",
        Median(times), find);
  }

  std::vector<double> opens, plain;
  for (int r = 0; r < runs; ++r) {
    opens.push_back(Ms([&] {
      CatalogueWindow w(QString::fromStdString(big), Lists());
      w.show();
      (void)w.grab();
    }));
    plain.push_back(Ms([&] {
      QMainWindow w;
      QStandardItemModel model(0, 8);
      auto* table = new QTableView(&w);
      table->setModel(&model);
      w.setCentralWidget(table);
      w.resize(980, 600);
      w.show();
      (void)w.grab();
    }));
  }
  Figure("catalogue: opening the window over " + std::to_string(records) + " records (vs an empty table window)",
      Median(opens), Median(plain));
  fs::remove_all(dir);
  return 0;
}
