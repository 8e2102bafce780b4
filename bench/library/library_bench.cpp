// Loading and drawing a library of 50 banks (6,400 program items, each with its
// effect): the bank-file reader alone, the library model, and the main window loading
// 50 bank files from disk and painting its lists.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QListView>
#include <QSet>
#include <QSortFilterProxyModel>
#include <QStringListModel>
#include <QTemporaryDir>
#include <cstdlib>

#include "data/Codec.h"
#include "data/Constante.h"
#include "data/SysExCatalogue.h"
#include "data/edit/EditSession.h"
#include "window/BaseWindow.h"
#include "library/Library.h"
#include "window/LibraryFilter.h"
#include "library/core/BankFile.h"
#include "window/LibraryUndo.h"

namespace {

constexpr int kBanks = 50;

// One standard bank file: 128 programs with their effects, 100 mixes, a global set.
std::vector<std::uint8_t> Bank(int bank) {
  std::vector<std::uint8_t> p(qs::kProgramSize), e(qs::kEffectSize), m(qs::kMixSize),
      g(qs::kGlobalSize, 0);
  std::vector<std::uint8_t> out;
  auto add = [&](const qs::SysExMessage& msg) { out.insert(out.end(), msg.begin(), msg.end()); };
  for (int i = 0; i < 128; ++i) {
    for (std::size_t k = 0; k < p.size(); ++k) p[k] = std::uint8_t(bank * 7 + i * 3 + k);
    const std::string name = "B" + std::to_string(bank) + " P" + std::to_string(i);
    qs::EcrireNomProgram(p.data(), name.c_str());
    add(qs::BuildProgramDump(std::uint8_t(i), p.data()));
  }
  for (int i = 0; i < 128; ++i) {
    for (std::size_t k = 0; k < e.size(); ++k) e[k] = std::uint8_t(bank + i + k);
    const std::string name = "B" + std::to_string(bank) + " P" + std::to_string(i);
    qs::EcrireNomEffect(e.data(), name.c_str());
    add(qs::BuildEffectDump(std::uint8_t(i), e.data()));
  }
  for (int i = 0; i < 100; ++i) {
    qs::EcrireNomMix(m.data(), ("Mix " + std::to_string(i)).c_str());
    add(qs::BuildMixDump(std::uint8_t(i), m.data()));
  }
  add(qs::BuildGlobalDump(g.data()));
  return out;
}

const std::vector<std::vector<std::uint8_t>>& Banks() {
  static const auto banks = [] {
    std::vector<std::vector<std::uint8_t>> b;
    for (int i = 0; i < kBanks; ++i) b.push_back(Bank(i));
    return b;
  }();
  return banks;
}

void BM_ReadBankFiles(benchmark::State& state) {
  for (auto _ : state)
    for (const auto& b : Banks()) benchmark::DoNotOptimize(qs::ReadBankFile(b.data(), b.size()));
  state.SetItemsProcessed(state.iterations() * kBanks * 128);
}
BENCHMARK(BM_ReadBankFiles)->Unit(benchmark::kMillisecond);

void BM_LoadLibrary(benchmark::State& state) {
  for (auto _ : state) {
    Library library;
    LibraryUndo undo(library);
    for (const auto& b : Banks()) library.LoadSyx(b.data(), b.size());
    benchmark::DoNotOptimize(library.Programs().Count());
  }
  state.SetItemsProcessed(state.iterations() * kBanks * 128);
}
BENCHMARK(BM_LoadLibrary)->Unit(benchmark::kMillisecond);

void BM_SaveLibrary(benchmark::State& state) {
  Library library;
  LibraryUndo undo(library);
  for (const auto& b : Banks()) library.LoadSyx(b.data(), b.size());
  for (auto _ : state) benchmark::DoNotOptimize(library.SaveAll());
}
BENCHMARK(BM_SaveLibrary)->Unit(benchmark::kMillisecond);

// A main window with no ports looked up.
BaseWindowOptions NoPorts() {
  BaseWindowOptions options;
  options.serialPorts = std::vector<std::string>{};
  options.midiPorts = std::vector<std::string>{};
  return options;
}

// The window loads the 50 files from disk and paints itself with its three lists.
void BM_WindowLoadAndDraw(benchmark::State& state) {
  QTemporaryDir dir;
  QStringList paths;
  for (int i = 0; i < kBanks; ++i) {
    const QString path = dir.filePath(QString("bank%1.syx").arg(i));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(reinterpret_cast<const char*>(Banks()[std::size_t(i)].data()),
            qint64(Banks()[std::size_t(i)].size()));
    paths << path;
  }
  const BaseWindowOptions options = NoPorts();
  for (auto _ : state) {
    BaseWindow window(options);
    window.show();
    for (const QString& p : paths) window.LoadSyx(p);
    QApplication::processEvents();
    benchmark::DoNotOptimize(window.grab());
    if (window.library().Programs().Count() != kBanks * 128) state.SkipWithError("not loaded");
  }
  state.SetItemsProcessed(state.iterations() * kBanks * 128);
}
BENCHMARK(BM_WindowLoadAndDraw)->Unit(benchmark::kMillisecond);

// The work an editor's stored change does for undo: the record's edit session finds
// the changed field, names the step and pushes it (one program record).
void BM_EditStep(benchmark::State& state) {
  Library library;
  LibraryUndo undo(library);
  library.LoadSyx(Banks()[0].data(), Banks()[0].size());
  MyProgramItem* item = library.Programs().at(0);
  const std::shared_ptr<qs::EditSession> session = item->EditSessionOf(qs::RecordKind::Program);
  std::uint8_t v = 0;
  for (auto _ : state) {
    item->GetProgram()[40] = ++v;
    session->Commit();
  }
}
BENCHMARK(BM_EditStep)->Unit(benchmark::kMicrosecond);

// Select Duplicates over the 6,400 program items and 5,000 mixes of 50 banks.
void BM_SelectDuplicates(benchmark::State& state) {
  BaseWindow window(NoPorts());
  for (const auto& b : Banks()) window.library().LoadSyx(b.data(), b.size());
  for (auto _ : state) benchmark::DoNotOptimize(window.SelectDuplicates(false));
  state.SetItemsProcessed(state.iterations() * kBanks * 128);
}
BENCHMARK(BM_SelectDuplicates)->Unit(benchmark::kMillisecond);

// The baseline of Select Duplicates: a hash set filled with the same keys, made
// beforehand (each program item's program and effect, names blanked).
void BM_SelectDuplicates_Baseline(benchmark::State& state) {
  Library library;
  for (const auto& b : Banks()) library.LoadSyx(b.data(), b.size());
  std::vector<QByteArray> keys;
  for (int row = 0; row < library.Programs().Count(); ++row) {
    const MyProgramItem* item = library.Programs().at(row);
    QByteArray p(reinterpret_cast<const char*>(item->GetProgram()), qsizetype(qs::kProgramSize));
    QByteArray e(reinterpret_cast<const char*>(item->GetEffect()), qsizetype(qs::kEffectSize));
    qs::EcrireNomProgram(reinterpret_cast<std::uint8_t*>(p.data()), "");
    qs::EcrireNomEffect(reinterpret_cast<std::uint8_t*>(e.data()), "");
    keys.push_back("PE" + p + e);
  }
  for (auto _ : state) {
    QSet<QByteArray> seen;
    std::vector<int> later;
    for (int row = 0; row < int(keys.size()); ++row) {
      if (seen.contains(keys[std::size_t(row)]))
        later.push_back(row);
      else
        seen.insert(keys[std::size_t(row)]);
    }
    benchmark::DoNotOptimize(later);
  }
  state.SetItemsProcessed(state.iterations() * kBanks * 128);
}
BENCHMARK(BM_SelectDuplicates_Baseline)->Unit(benchmark::kMillisecond);

// Names as the window's lists show them (a program row carries its marks first).
QStringList Names(const ItemList& list) {
  QStringList names;
  for (int row = 0; row < list.Count(); ++row) names << list.At(row)->Text();
  return names;
}

// Runs the events a change left until the window is drawn again: a view lays itself
// out on a timer of its own and only then asks to be drawn, which one pass of the
// events may leave for the next.
void Settle() {
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

// Clearing a Find text over the 50 banks' lists (shown), until their layouts are done
// and they are drawn.
void BM_FindClear(benchmark::State& state) {
  BaseWindow window(NoPorts());
  for (const auto& b : Banks()) window.library().LoadSyx(b.data(), b.size());
  window.show();
  Settle();
  for (auto _ : state) {
    state.PauseTiming();
    window.FindField()->setText("P12");
    Settle();
    state.ResumeTiming();
    window.FindField()->setText("");
    Settle();
  }
}
BENCHMARK(BM_FindClear)->Unit(benchmark::kMillisecond);

// Its baseline: three list views of the same rows, each over a QSortFilterProxyModel
// whose fixed-string filter is cleared.
void BM_FindClear_Baseline(benchmark::State& state) {
  Library library;
  for (const auto& b : Banks()) library.LoadSyx(b.data(), b.size());
  QWidget window;
  auto* layout = new QHBoxLayout(&window);
  std::vector<QSortFilterProxyModel*> proxies;
  for (const ItemList* list : {static_cast<const ItemList*>(&library.Programs()), static_cast<const ItemList*>(&library.Mixes()),
                               static_cast<const ItemList*>(&library.Globals())}) {
    auto* proxy = new QSortFilterProxyModel(&window);
    proxy->setSourceModel(new QStringListModel(Names(*list), proxy));
    proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
    auto* view = new QListView(&window);
    view->setUniformItemSizes(true);
    view->setModel(proxy);
    layout->addWidget(view);
    proxies.push_back(proxy);
  }
  window.resize(520, 420);
  window.show();
  Settle();
  for (auto _ : state) {
    state.PauseTiming();
    for (auto* p : proxies) p->setFilterFixedString("P12");
    Settle();
    state.ResumeTiming();
    for (auto* p : proxies) p->setFilterFixedString("");
    Settle();
  }
}
BENCHMARK(BM_FindClear_Baseline)->Unit(benchmark::kMillisecond);

// A Find text typed and cleared over the 50 banks' lists.
void BM_FindOverLibrary(benchmark::State& state) {
  BaseWindow window(NoPorts());
  for (const auto& b : Banks()) window.library().LoadSyx(b.data(), b.size());
  for (auto _ : state) {
    window.FindField()->setText("P12");
    window.FindField()->setText("");
  }
}
BENCHMARK(BM_FindOverLibrary)->Unit(benchmark::kMillisecond);

// Removing every program item of the 50 banks, and undoing it.
void BM_RemoveAllAndUndo(benchmark::State& state) {
  Library library;
  LibraryUndo undo(library);
  for (const auto& b : Banks()) library.LoadSyx(b.data(), b.size());
  std::vector<int> all(std::size_t(library.Programs().Count()));
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = int(i);
  for (auto _ : state) {
    library.Programs().Remove(all);
    UndoStackOf(library)->undo();
  }
  if (library.Programs().Count() != kBanks * 128) state.SkipWithError("not restored");
}
BENCHMARK(BM_RemoveAllAndUndo)->Unit(benchmark::kMillisecond);

}  // namespace
