#pragma once
// The main window with two program items A and B (each with an effect) that differ in
// a few known fields, selected as a musician selects them; against a virtual QS.
#include <QApplication>
#include <QItemSelectionModel>
#include <QTest>

#include "compare/RandomRecords.h"
#include "data/Codec.h"
#include "library/Library.h"
#include "live/LiveFixture.h"
#include "support/MainWindow.h"
#include "support/Records.h"
#include "window/LibraryListView.h"

namespace compare_test {

// B differs from A in its name, Sound 2's filter frequency, drum 4 of Sound 3 (a drum
// sound) and one field of the effect's reverb.
struct KnownPair {
  Bytes a, b, ea, eb;
  const qs::Field* frequency = qs::FindByName(qs::kKeyboardSound, "Filter", "Frequency");
  const qs::Field* volume = qs::FindByName(qs::kDrum, "Drum", "Volume");
  const qs::Field* decay = nullptr;
  KnownPair() {
    a = RandomRecord(qs::RecordKind::Program, 7, 0b0100);
    ea = RandomRecord(qs::RecordKind::Effect, 7, 0, 0);
    qs::EcrireNomProgram(a.data(), "Alpha");
    b = a;
    eb = ea;
    qs::EcrireNomProgram(b.data(), "Beta");
    qs::SetDisplay(a.data() + qs::ProgramSoundOffset(1), *frequency, 10);
    qs::SetDisplay(b.data() + qs::ProgramSoundOffset(1), *frequency, 90);
    qs::SetDisplay(a.data() + qs::ProgramSoundOffset(2) + qs::DrumOffset(3), *volume, 3);
    qs::SetDisplay(b.data() + qs::ProgramSoundOffset(2) + qs::DrumOffset(3), *volume, 30);
    const qs::Layout& l = qs::EffectLayout(ea.data());
    for (const qs::Field& f : l.fields)
      if (std::string_view(f.name) == "Decay" && qs::InUse(ea.data(), l, f)) decay = &f;
    qs::SetDisplay(ea.data(), *decay, decay->min);
    qs::SetDisplay(eb.data(), *decay, decay->max);
  }
  QByteArray Bank() const {
    const Bytes bank = fixture::Concat({fixture::ProgramDump(0, a), fixture::ProgramDump(1, b),
                                        fixture::EffectDump(0, ea), fixture::EffectDump(1, eb)});
    return QByteArray(reinterpret_cast<const char*>(bank.data()), qsizetype(bank.size()));
  }
};

class DesignTest : public live_test::LiveFixture {
 protected:
  void SetUp() override {
    LiveFixture::SetUp();
    BaseWindowOptions o = fixture::NoPorts();
    o.line = &line;  // the fixture's: its link, its clock
    window = fixture::OpenMainWindow(std::move(o));
    window->LoadBank(pair.Bank());
    ASSERT_EQ(window->library().Programs().Count(), 2);
  }
  void TearDown() override {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w != window.get() && w->isWindow()) w->close();
    QCoreApplication::processEvents();
    window.reset();
    LiveFixture::TearDown();
  }
  MyProgramItem* Item(int row) const { return window->library().Programs().at(row); }
  void Select(std::initializer_list<int> rows) {
    LibraryListView* list = window->List(BaseWindow::kPrograms);
    list->selectionModel()->clearSelection();
    for (int r : rows)
      list->selectionModel()->select(list->model()->index(r, 0), QItemSelectionModel::Select);
  }
  // The program list's context menu entry, triggered.
  void Trigger(const char* entry) {
    QAction* a = fixture::MenuEntry(window->List(BaseWindow::kPrograms)->ContextMenu(), entry);
    ASSERT_TRUE(a);
    a->trigger();
    QCoreApplication::processEvents();
  }
  template <class W>
  W* Opened() const {
    W* found = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* typed = qobject_cast<W*>(w); typed && typed->isVisible()) found = typed;
    return found;
  }

  KnownPair pair;
  std::unique_ptr<BaseWindow> window;
};

}  // namespace compare_test
