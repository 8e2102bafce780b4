// Compare With… from the program list: two selected items, or one against the QS edit
// buffer; a double-click on a row opens the first item's editor at that field.
#include <gtest/gtest.h>

#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <algorithm>
#include <QStatusBar>
#include <QTreeWidget>

#include "compare/DesignFixture.h"
#include "controls/FieldTag.h"
#include "effect/EffectWindow.h"
#include "program/ProgramWindow.h"
#include "program/SampleDrumView.h"
#include "window/DiffWindow.h"
#include "window/EditorRegistry.h"

namespace compare_test {
namespace {

using CompareWindow = DesignTest;

// The rows as shown: group heading, then "label | A | B" per field.
std::vector<QString> Shown(QTreeWidget* tree) {
  // Flattening headings and rows into one list lets a single comparison check the order of the
  // groups, the order of the rows and their text together.
  std::vector<QString> out;
  for (int g = 0; g < tree->topLevelItemCount(); ++g) {
    QTreeWidgetItem* group = tree->topLevelItem(g);
    out.push_back(group->text(0));
    for (int r = 0; r < group->childCount(); ++r) {
      QTreeWidgetItem* row = group->child(r);
      out.push_back(row->text(0) + " | " + row->text(1) + " | " + row->text(2));
    }
  }
  return out;
}

// Group and row are zero-based places in the tree. The click goes to the viewport, because that is
// where an item view takes mouse events and whose coordinates visualItemRect uses. Scrolling comes
// first, since the rectangle of an item out of view lies outside the viewport and the click would
// miss it. An empty rectangle means the row isn't shown at all, for example inside a collapsed
// group.
void DoubleClick(QTreeWidget* tree, int group, int row) {
  QTreeWidgetItem* item = tree->topLevelItem(group)->child(row);
  tree->scrollToItem(item);
  const QPoint at = tree->visualItemRect(item).center();
  EXPECT_FALSE(tree->visualItemRect(item).isEmpty());
  QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
  // Runs what the double-click queued, so that the caller can look for the editor straight away.
  QCoreApplication::processEvents();
}

TEST_F(CompareWindow, TwoSelectedProgramsShowTheirDifferingFieldsByBlock) {
  Select({0, 1});
  Trigger("Compare With…");
  DiffWindow* diff = Opened<DiffWindow>();
  ASSERT_TRUE(diff);
  const auto text = [](const Bytes& r, std::size_t offset, const qs::Field& f) {
    return QString::fromStdString(qs::DisplayText(r.data() + offset, f));
  };
  // Offsets count sounds from 0 while headings count from 1, so index 1 is the block listed as
  // "Sound 2".
  const std::size_t s2 = qs::ProgramSoundOffset(1);
  // The number in brackets is the group's row count. Four groups of one row each give the "4
  // fields differ in 4 groups" expected of the summary. Most values are formatted from the records
  // themselves, so the list doesn't depend on how a field is displayed.
  const std::vector<QString> want = {
      "Program  (1)",
      "Name | Alpha | Beta",
      "Sound 2  (1)",
      "Filter / Frequency | " + text(pair.a, s2, *pair.frequency) + " | " + text(pair.b, s2, *pair.frequency),
      "Sound 3 / Drum 4  (1)",
      "Volume | 3 | 30",
      QString("Effect / ") + pair.decay->section + "  (1)",
      "Decay | " + text(pair.ea, 0, *pair.decay) + " | " + text(pair.eb, 0, *pair.decay),
  };
  EXPECT_EQ(Shown(diff->Tree()), want);
  EXPECT_TRUE(diff->Summary()->text().startsWith("4 fields differ in 4 groups"));
  EXPECT_EQ(diff->Tree()->headerItem()->text(1), "Alpha");
  EXPECT_EQ(diff->Tree()->headerItem()->text(2), "Beta");

  // An edit in A's editor shows after Refresh.
  MyProgramItem* a = Item(0);
  // The bytes are written straight into the item, past any editor, so Refresh has to read the item
  // again. The count falls from 4 to 3 because 90 is also what B holds there, which makes the
  // Frequency row vanish.
  qs::SetDisplay(a->GetProgram() + s2, *pair.frequency, 90);
  diff->RefreshButton()->click();
  EXPECT_EQ(diff->Diff().Count(), 3u);
  qs::SetDisplay(a->GetProgram() + s2, *pair.frequency, 10);
  diff->RefreshButton()->click();
}

// The group numbers follow the order of the list: 0 is the program's name, 1 is Sound 2, 2 is drum
// 4 of Sound 3 and 3 is the effect. A change in that order breaks these clicks before it breaks
// the editors.
TEST_F(CompareWindow, ADoubleClickOpensTheEditorAtTheFieldsControl) {
  Select({0, 1});
  Trigger("Compare With…");
  DiffWindow* diff = Opened<DiffWindow>();
  ASSERT_TRUE(diff);
  // The click needs real row rectangles, so the window has to be on screen and laid out first.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(diff));
  MyProgramItem* a = Item(0);

  DoubleClick(diff->Tree(), 1, 0);  // Sound 2, Filter / Frequency
  // The list has one place per sound, counted from 0, and a place is null while that sound has no
  // window. The check after it therefore proves that the double-click opened the editor.
  ProgramWindow* sound2 = Editors().ProgramWindows(a)[1];
  ASSERT_TRUE(sound2);
  ASSERT_TRUE(FieldControl(sound2, *pair.frequency));
  // Asking the window for its own focus widget works even when the window isn't the active one,
  // which a test run can't count on.
  EXPECT_EQ(sound2->focusWidget(), FieldControl(sound2, *pair.frequency));

  DoubleClick(diff->Tree(), 2, 0);  // Sound 3, drum 4's volume
  ProgramWindow* sound3 = Editors().ProgramWindows(a)[2];
  ASSERT_TRUE(sound3);
  // Every drum has a control for the same field, so the field alone is ambiguous. The last
  // argument picks the drum, counted from 0: 3 is drum 4.
  QWidget* volume = FieldControl(sound3, *pair.volume, 3);
  ASSERT_TRUE(volume);
  // If both drums gave the same control, the focus check below would pass for the wrong drum.
  EXPECT_NE(volume, FieldControl(sound3, *pair.volume, 0));
  EXPECT_EQ(sound3->focusWidget(), volume);
  EXPECT_EQ(static_cast<QWidget*>(sound3->Drum(3)), volume->parentWidget());

  DoubleClick(diff->Tree(), 3, 0);  // the reverb's decay
  EffectWindow* effect = Editors().EffectEditor(a);
  ASSERT_TRUE(effect);
  ASSERT_TRUE(FieldControl(effect, *pair.decay));
  EXPECT_EQ(effect->focusWidget(), FieldControl(effect, *pair.decay));
}

// Every field a diff can list has a control its editor opens at, but those edited from
// the menu bar or the title (a sound's type and enable, the names, the configuration).
TEST_F(CompareWindow, EveryFieldInUseHasAControlToOpenAt) {
  MyProgramItem* a = Item(0);
  // Controls can only be looked up in open editors, so both are opened before the windows are
  // fetched.
  ASSERT_TRUE(Editors().EditProgram(a) && Editors().EditEffect(a));
  const auto windows = Editors().ProgramWindows(a);
  std::vector<std::string> missing;
  // Collects the gaps instead of failing at the first one, so that one run names every field
  // without a control. Fields not in use in the given block are passed over, which is why the
  // block has to match the layout.
  const auto check = [&](QWidget* window, const qs::Layout& l, const std::uint8_t* block, int instance) {
    for (const qs::Field& f : l.fields)
      if (f.encoding != qs::Encoding::Untouched && qs::InUse(block, l, f) && !FieldControl(window, f, instance))
        missing.push_back(std::string(l.name) + ": " + f.section + " / " + f.name);
  };
  // The two kinds of sound have different layouts, so one of each is needed to cover both.
  for (int s : {0, 2}) {  // a keyboard sound and a drum sound
    const std::uint8_t* sound = a->GetProgram() + qs::ProgramSoundOffset(s);
    check(windows[std::size_t(s)], qs::SoundLayout(sound), sound, 0);
  }
  // The first and the last of the ten drums stand for the rest.
  for (int d : {0, 9}) check(windows[2], qs::kDrum, a->GetProgram() + qs::ProgramSoundOffset(2) + qs::DrumOffset(d), d);
  check(Editors().EffectEditor(a), qs::EffectLayout(a->GetEffect()), a->GetEffect(), 0);
  // The same field can be missing in several blocks. std::unique drops only neighbouring
  // duplicates, so the list is sorted first.
  std::sort(missing.begin(), missing.end());
  missing.erase(std::unique(missing.begin(), missing.end()), missing.end());
  for (const std::string& m : missing) {
    // Matched by ending, because each entry begins with its layout's name, as in "layout: Sound /
    // Type".
    const bool menu = m.ends_with("Sound / Type") || m.ends_with("Sound / Enable") ||
                      m.ends_with("/ Name") || m.ends_with("Effect / Configuration");
    EXPECT_TRUE(menu) << m;
  }
}

TEST_F(CompareWindow, OneSelectedProgramIsComparedWithTheQSEditBuffer) {
  UseVirtualQS();
  With([&](qs::VirtualQS& s) {
    // The edit buffers are filled before the command is triggered, so that the values read back
    // are B's.
    std::copy(pair.b.begin(), pair.b.end(), s.programEdit.begin());
    std::copy(pair.eb.begin(), pair.eb.end(), s.effectEdit.begin());
  });
  Select({0});
  Trigger("Compare With…");
  DiffWindow* diff = Opened<DiffWindow>();
  ASSERT_TRUE(diff);
  EXPECT_EQ(diff->Tree()->headerItem()->text(2), "QS edit buffer");
  // The buffers are read asynchronously and the diff stays empty until the answer is in. If five
  // seconds pass, the summary's text is printed as a clue to the reason.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !diff->Diff().empty(); }, 5000)) << diff->Summary()->text().toStdString();
  // A's program and effect diffed directly against B's must read the same as the comparison made
  // through the connection.
  EXPECT_EQ(qs::DiffText(diff->Diff()),
            qs::DiffText(qs::DiffProgramItems(pair.a.data(), pair.ea.data(), pair.b.data(), pair.eb.data())));
}

TEST_F(CompareWindow, AProgramEditorComparesItsProgramWithTheQSEditBuffer) {
  UseVirtualQS();
  With([&](qs::VirtualQS& s) {
    std::copy(pair.b.begin(), pair.b.end(), s.programEdit.begin());
    std::copy(pair.eb.begin(), pair.eb.end(), s.effectEdit.begin());
  });
  ASSERT_TRUE(Editors().EditProgram(Item(0)));
  // The command is given from one sound's window, yet the comparison covers the whole program and
  // its effect: the count below is the same 4 as for two selected programs.
  ProgramWindow* sound3 = Editors().ProgramWindows(Item(0))[2];
  QAction* compare = fixture::MenuPath(sound3->MenuBar(), {"Edit", "Compare With QS…"});
  ASSERT_TRUE(compare);
  compare->trigger();
  DiffWindow* diff = Opened<DiffWindow>();
  ASSERT_TRUE(diff);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !diff->Diff().empty(); }, 5000)) << diff->Summary()->text().toStdString();
  EXPECT_EQ(diff->Diff().Count(), 4u);
  // The comparison goes with the editor.
  QPointer<DiffWindow> guard(diff);
  // Closing the editor may delete the comparison or only hide it, and the guard turns null in the
  // first case. Either outcome passes, and the raw pointer isn't used again.
  sound3->close();
  QCoreApplication::processEvents();
  EXPECT_FALSE(guard && guard->isVisible());
}

// No virtual QS is set up here, so reading the edit buffer has to fail. The failure shows in the
// summary of a window that still opens, whereas a wrong selection opens none and is explained in
// the status bar.
TEST_F(CompareWindow, WithoutAConnectionOrWithThreeSelectedItSaysWhy) {
  Select({0});
  Trigger("Compare With…");
  DiffWindow* diff = Opened<DiffWindow>();
  ASSERT_TRUE(diff);
  ASSERT_TRUE(QTest::qWaitFor([&] { return diff->Summary()->text().startsWith("Could not"); }, 5000))
      << diff->Summary()->text().toStdString();
  EXPECT_TRUE(diff->Diff().empty());
  // The first window has to be gone before the second half, or the search for a DiffWindow below
  // could find it.
  diff->close();
  QCoreApplication::processEvents();

  // Loads a bank so that there are three programs to select.
  window->LoadBank(pair.Bank());
  Select({0, 1, 2});
  Trigger("Compare With…");
  EXPECT_FALSE(Opened<DiffWindow>());
  EXPECT_TRUE(window->statusBar()->currentMessage().startsWith("Select two programs"));
}

}  // namespace
}  // namespace compare_test
