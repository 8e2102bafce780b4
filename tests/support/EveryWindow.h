#pragma once
// The main window with an item of each kind in its lists, and every window it opens
// on them: the four sound editors of a program (one of them a drum sound, so that both
// layouts show), the effect, mix and global editors, both rename dialogs, both
// transfer windows and the three Flash card windows. Tests that walk every window
// (texts cut off, mnemonics) start here.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "data/layout/ProgramLayout.h"
#include "library/Library.h"
#include "window/BaseWindow.h"
#include "window/LibraryListView.h"

namespace fixture {

inline std::unique_ptr<BaseWindow> OpenEveryWindow() {
  using qs::operator""_4cc;
  BaseWindowOptions o;
  o.serialPorts = std::vector<std::string>{};
  o.midiPorts = std::vector<std::string>{};
  auto window = std::make_unique<BaseWindow>(o);
  window->show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  Library& lib = window->library();
  lib.NewProgram()->SetText("TrueStereo");
  lib.Programs().at(0)->AddEffect();
  qs::SetSoundType(lib.Programs().at(0)->GetProgram() + qs::ProgramSoundOffset(1), true);
  lib.NewEffect();
  lib.NewMix()->SetText("Stage Mix");
  lib.NewGlobal();
  for (auto k : {BaseWindow::kPrograms, BaseWindow::kMixes, BaseWindow::kGlobals})
    window->List(k)->selectionModel()->select(window->List(k)->model()->index(0, 0),
                                              QItemSelectionModel::Select);
  for (qs::FourCC c : {"bepr"_4cc, "beef"_4cc, "bemi"_4cc, "begl"_4cc, "bepn"_4cc, "bemn"_4cc,
                       "blqs"_4cc, "bsqs"_4cc, "bcbk"_4cc, "bcrs"_4cc, "bcvf"_4cc})
    window->Command(c);
  QCoreApplication::processEvents();
  return window;
}

}  // namespace fixture
