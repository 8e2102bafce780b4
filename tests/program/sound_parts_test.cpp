// Copy, paste and swap of sounds, drums and effects from the editors' Edit menus, and
// Ctrl+C / Ctrl+V of program items in the program list: the record bytes, the windows
// that show them, and one undo step for each paste or swap.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QUndoStack>
#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QContextMenuEvent>

#include "controls/Pot.h"
#include "data/layout/EffectLayout.h"
#include "data/layout/ProgramLayout.h"
#include "effect/EffectWindow.h"
#include "library/Clipboard.h"
#include "library/Library.h"
#include "program/ProgramWindow.h"
#include "program/SampleDrumView.h"
#include "program/SoundPartMenu.h"
#include "program/MutateDialog.h"
#include "program/MutateMenu.h"
#include "program/SampleKeyboardView.h"
#include "controls/FieldTag.h"
#include "controls/HoldMark.h"
#include "data/layout/FieldAccess.h"
#include "support/MainWindow.h"
#include "support/Menus.h"
#include "support/RecordBits.h"
#include "support/Records.h"
#include "ui/Alert.h"
#include "window/EditorRegistry.h"
#include "window/LibraryListView.h"
#include "window/LibraryUndo.h"

using namespace fixture;
using qs::operator""_4cc;

namespace {

// The fixture puts seeded programs into a Library, opens their editors through the registry and
// drives them by menu item, key press or mouse click, as a user would. Tests copy the record bytes
// beforehand and afterwards compare blocks, single bits or fields with that copy, since edits are
// written in place and the program pointer stays usable throughout. Each sound is an 85-byte block
// behind a 10-byte head, so sounds 0 to 3 start at bytes 10, 95, 180 and 265. The clipboard is
// shared by the whole process, so both fixtures clear it before each test.
int Sound(int n) { return 10 + 85 * n; }
Bytes Block(const std::uint8_t* program, int n) { return Bytes(program + Sound(n), program + Sound(n) + 85); }

// Triggers a menu item as the menu does when chosen: the menu opens first (it greys
// what does not apply), then the item runs.
void Choose(QMenuBar* bar, const QString& path) {
  QAction* a = MenuPath(bar, path);
  ASSERT_NE(a, nullptr) << path.toStdString();
  // The part before the first slash names the top menu, "Edit" for "Edit/Copy Drum/Drum 4".
  // Triggering an action opens no menu, so aboutToShow is emitted by hand; without it the enabled
  // states tested next could be out of date.
  QAction* top = MenuPath(bar, path.section('/', 0, 0));
  emit top->menu()->aboutToShow();
  // QAction::trigger does nothing on a disabled action, so a greyed item must fail here and not
  // pass for a command without effect. The assertion leaves only this helper; the calling test
  // runs on.
  ASSERT_TRUE(a->isEnabled()) << path.toStdString();
  a->trigger();
  QCoreApplication::processEvents();
}

// Members are destroyed in reverse order, so undo goes before the library it was built on. The
// library owns the program items, and the pointers in items only record which editors to close.
class SoundParts : public ::testing::Test {
 public:
  void SetUp() override {
    SetAlertHandler([](const QString&) {});
    TonaricClipboard().Clear();
  }
  void TearDown() override {
    // The editors work on records owned by the library, so they are closed here, while the library
    // member still exists.
    for (MyProgramItem* item : items) Editors().CloseAll(item);
    QCoreApplication::processEvents();
    SetAlertHandler(nullptr);
  }
  // A program item whose sound `drum` is a drum sound, the others keyboard sounds.
  MyProgramItem* Add(std::uint8_t seed, int drum) {
    Bytes p = Program(seed, "PARTS");
    // The field is one bit wide and sits at the very start of each sound block: 1 makes a drum
    // sound, 0 a keyboard sound. Because it lies inside the 85 bytes, copying a block carries the
    // type along.
    for (int n = 0; n < 4; ++n) Put(p, Sound(n), {0, 0, 1}, n == drum ? 1 : 0);
    items.push_back(library.Programs().Append(std::make_unique<MyProgramItem>(p, Effect(seed, "FX"), 0)));
    return items.back();
  }
  std::array<ProgramWindow*, 4> Open(MyProgramItem* item) {
    // The gtest ASSERT macros need a function returning void, so a refused editor is reported with
    // EXPECT and the windows are still returned.
    EXPECT_TRUE(Editors().EditProgram(item));
    return Editors().ProgramWindows(item);
  }
  QUndoStack& Stack() { return *UndoStackOf(library); }

  Library library;
  LibraryUndo undo{library};
  std::vector<MyProgramItem*> items;
};

TEST_F(SoundParts, APastedSoundBringsItsTypeAndTheWindowShowsIt) {
  MyProgramItem* item = Add(3, 2);
  auto w = Open(item);
  std::uint8_t* program = item->GetProgram();
  const Bytes before(program, program + qs::kProgramSize);
  ASSERT_EQ(w[2]->Layout(), "drty"_4cc);

  Choose(w[0]->MenuBar(), "Edit/Copy Sound");
  // Counted after the copy, so the one step expected below belongs to the paste alone.
  const int steps = Stack().count();
  Choose(w[2]->MenuBar(), "Edit/Paste Sound");
  // Bytes 180 to 264 must now equal the old bytes 10 to 94. The next check guards the neighbour
  // that starts at 265 against a paste that runs too far.
  EXPECT_EQ(Block(program, 2), Block(before.data(), 0));
  EXPECT_EQ(Block(program, 3), Block(before.data(), 3));
  EXPECT_EQ(w[2]->Layout(), "kety"_4cc);
  EXPECT_TRUE(w[2]->TypeItem(0)->isChecked());
  EXPECT_EQ(Stack().count(), steps + 1);
  EXPECT_EQ(Stack().undoText(), "Paste Sound");

  Stack().undo();
  EXPECT_EQ(Bytes(program, program + qs::kProgramSize), before);
  EXPECT_EQ(w[2]->Layout(), "drty"_4cc);
  // The sound copied is the one as it was copied, also into another program.
  MyProgramItem* other = Add(9, 0);
  auto o = Open(other);
  // Sound 1 of this program starts as a drum sound, so the keyboard layout expected below can only
  // come from the paste. The undo before it must not have emptied or changed the clipboard.
  Choose(o[0]->MenuBar(), "Edit/Paste Sound");
  EXPECT_EQ(Block(other->GetProgram(), 0), Block(before.data(), 0));
  EXPECT_EQ(o[0]->Layout(), "kety"_4cc);
}

TEST_F(SoundParts, SwapExchangesTheSoundsOfTwoWindowsAndTwiceIsTheStart) {
  MyProgramItem* item = Add(5, 1);
  auto w = Open(item);
  std::uint8_t* program = item->GetProgram();
  const Bytes before(program, program + qs::kProgramSize);
  // A sound cannot be swapped with itself, so each window greys its own number.
  EXPECT_FALSE(MenuPath(w[0]->MenuBar(), "Edit/Swap With Sound/Sound 1")->isEnabled());
  const int steps = Stack().count();
  Choose(w[0]->MenuBar(), "Edit/Swap With Sound/Sound 2");
  EXPECT_EQ(Block(program, 0), Block(before.data(), 1));
  EXPECT_EQ(Block(program, 1), Block(before.data(), 0));
  EXPECT_EQ(w[0]->Layout(), "drty"_4cc);
  EXPECT_EQ(w[1]->Layout(), "kety"_4cc);
  EXPECT_EQ(Stack().undoText(), "Swap Sounds 1 and 2");
  // The second swap starts from the other window. Exchanging is symmetric, so it restores the
  // first bytes, but it is a new command and not an undo, which is why two steps are counted at
  // the end.
  Choose(w[1]->MenuBar(), "Edit/Swap With Sound/Sound 1");
  EXPECT_EQ(Bytes(program, program + qs::kProgramSize), before);
  EXPECT_EQ(Stack().count(), steps + 2);
}

TEST_F(SoundParts, ADrumGoesBetweenColumnsAndProgramsAndOnlyIntoADrumSound) {
  MyProgramItem* a = Add(7, 1);
  MyProgramItem* b = Add(11, 3);
  auto wa = Open(a);
  auto wb = Open(b);
  const Bytes bBefore(b->GetProgram(), b->GetProgram() + qs::kProgramSize);
  // A keyboard sound offers no drum items.
  emit MenuPath(wa[0]->MenuBar(), "Edit")->menu()->aboutToShow();
  EXPECT_FALSE(MenuPath(wa[0]->MenuBar(), "Edit/Copy Drum")->isEnabled());

  // Menu numbers count from 1 and indexes from 0: drum 4 is index 3 and drum 8 is index 7.
  Choose(wa[1]->MenuBar(), "Edit/Copy Drum/Drum 4");
  Choose(wb[3]->MenuBar(), "Edit/Paste Drum/Drum 8");
  const Bytes after(b->GetProgram(), b->GetProgram() + qs::kProgramSize);
  // Drums are 8 bytes apart and begin one byte into the sound block. The source starts at byte 95
  // + 24 + 1 = 120, bit 960; the target at byte 265 + 56 + 1 = 322, bit 2576.
  const int from = 8 * (Sound(1) + 8 * 3 + 1), to = 8 * (Sound(3) + 8 * 7 + 1);
  for (int bit = 0; bit < 8 * int(qs::kProgramSize); ++bit) {
    const unsigned now = Get(after, 0, {0, bit, 1});
    // Only 63 of the 64 bits belong to the drum, here bits 2576 to 2638. Bit 2639 and everything
    // else in the program must keep its old value, so the loop walks the whole record.
    if (bit >= to && bit < to + 63)
      EXPECT_EQ(now, Get(Bytes(a->GetProgram(), a->GetProgram() + qs::kProgramSize), 0, {0, from + bit - to, 1}));
    else
      EXPECT_EQ(now, Get(bBefore, 0, {0, bit, 1})) << "bit " << bit;
  }
  // The column shows what came: its volume knob reads drum 4's volume of program a.
  EXPECT_EQ(wb[3]->Drum(7)->findChild<BPot*>("Volume")->Value(),
            int(Get(Bytes(a->GetProgram(), a->GetProgram() + qs::kProgramSize), Sound(1) + 8 * 3, {2, 3, 5})));
  EXPECT_EQ(Stack().undoText(), "Paste Drum 8");
}

TEST_F(SoundParts, APastedEffectKeepsItsNameAndShowsItsConfiguration) {
  MyProgramItem* a = Add(2, 0);
  MyProgramItem* b = Add(4, 0);
  // The two configurations differ, so the one the target window shows at the end proves that it
  // followed the paste.
  qs::SetEffectConfiguration(a->GetEffect(), 2);
  qs::SetEffectConfiguration(b->GetEffect(), 0);
  qs::EcrireNomEffect(a->GetEffect(), "OTHER");
  ASSERT_TRUE(Editors().EditEffect(a));
  ASSERT_TRUE(Editors().EditEffect(b));
  EffectWindow* wa = Editors().EffectEditor(a);
  EffectWindow* wb = Editors().EffectEditor(b);
  emit MenuPath(wb->MenuBar(), "Edit")->menu()->aboutToShow();
  EXPECT_FALSE(MenuPath(wb->MenuBar(), "Edit/Paste Effect")->isEnabled());
  Choose(wa->MenuBar(), "Edit/Copy Effect");
  Choose(wb->MenuBar(), "Edit/Paste Effect");
  EXPECT_EQ(EffectName(b->GetEffect()), "PARTS");
  // The names differ on purpose and are stored ahead of byte 9, so the comparison of the pasted
  // content starts there.
  EXPECT_EQ(Bytes(b->GetEffect() + 9, b->GetEffect() + qs::kEffectSize),
            Bytes(a->GetEffect() + 9, a->GetEffect() + qs::kEffectSize));
  EXPECT_EQ(wb->Configuration(), 2);
  EXPECT_EQ(Stack().undoText(), "Paste Effect");
  Editors().CloseAll(a);
  Editors().CloseAll(b);
}

// Right-clicks the control and chooses Hold in the menu that comes.
void HoldByContextMenu(QWidget* control) {
  bool held = false;
  // Queued before the click, because opening the menu may block in an event loop of its own; the
  // timer then fires inside that loop. A failed assertion leaves only the lambda, so held stays
  // false and the last check reports it.
  QTimer::singleShot(0, [&] {
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr);
    auto* menu = qobject_cast<QMenu*>(popup);
    ASSERT_NE(menu, nullptr);
    QAction* hold = menu->findChild<QAction*>("HoldField");
    ASSERT_NE(hold, nullptr);
    EXPECT_TRUE(Shown(hold).startsWith("Hold "));
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(hold).center());
    held = true;
  });
  QTest::mousePress(control, Qt::RightButton, {}, QPoint(5, 5));
  QTest::mouseRelease(control, Qt::RightButton, {}, QPoint(5, 5));
  // Runs the timer if the click did not, so that it cannot fire after this function has returned
  // and its captured local is gone.
  QCoreApplication::processEvents();
  EXPECT_TRUE(held);
}

// The keyboard sound's filter frequency knob and the field it holds.
BPot* FrequencyKnob(ProgramWindow* w) {
  // Callers look the knob up again each time, because a mutation rebuilds the views and an older
  // pointer may then dangle. The result is null when the window shows no such knob.
  for (BPot* pot : w->Content()->findChildren<BPot*>())
    if (pot->Code() == "kffr"_4cc) return pot;
  return nullptr;
}

TEST_F(SoundParts, MutateMovesTheProgramAsOneStepAndMutateAgainLeavesWhatIsHeld) {
  MyProgramItem* item = Add(6, 3);
  auto w = Open(item);
  std::uint8_t* program = item->GetProgram();
  // A fixed seed makes the mutation the same on every run, so the checks that bytes did change
  // cannot fail by chance.
  item->Mutation().seed = 99;
  item->Mutation().seeded = true;
  // Mutate Again does nothing before Mutate ran.
  emit MenuPath(w[0]->MenuBar(), "Edit")->menu()->aboutToShow();
  EXPECT_FALSE(MenuPath(w[0]->MenuBar(), "Edit/Mutate Again")->isEnabled());

  // Hold the filter frequency of sound 1 through the knob's context menu.
  BPot* knob = FrequencyKnob(w[0]);
  ASSERT_NE(knob, nullptr);
  HoldByContextMenu(knob);
  EXPECT_TRUE(ShownHeld(FrequencyKnob(w[0])));
  const qs::Field* frequency = qs::FindByCode(qs::kKeyboardSound, "kffr"_4cc);
  // A held field is keyed by the byte offset of its block and the address of its layout entry, so
  // the same field held in sound 2 would be a different key.
  ASSERT_EQ(item->Mutation().heldProgram.count({std::size_t(Sound(0)), frequency}), 1u);

  Choose(w[0]->MenuBar(), "Edit/Mutate…");
  MutateDialog* dialog = w[0]->Mutation()->Dialog();
  ASSERT_NE(dialog, nullptr);
  dialog->Amount()->setValue(100);
  // The group flags of the sounds are consecutive bits, so shifting sound 1's flag by one gives
  // sound 2, whose block is index 1 in the checks below.
  dialog->Group(qs::kMutateSound1 << 1)->setChecked(false);  // sound 2 stays
  const Bytes before(program, program + qs::kProgramSize);
  const int steps = Stack().count();
  QTest::mouseClick(dialog->MutateButton(), Qt::LeftButton);
  QCoreApplication::processEvents();
  Bytes now(program, program + qs::kProgramSize);
  EXPECT_NE(now, before);
  EXPECT_EQ(Block(program, 1), Block(before.data(), 1));
  EXPECT_EQ(Stack().count(), steps + 1);
  EXPECT_EQ(Stack().undoText(), "Mutate");
  const unsigned held = qs::Read(program + Sound(0), *frequency);
  EXPECT_EQ(held, qs::Read(before.data() + Sound(0), *frequency));
  // The knobs show the mutated record; the held mark stays after the views are rebuilt.
  EXPECT_TRUE(ShownHeld(FrequencyKnob(w[0])));
  EXPECT_EQ(FrequencyKnob(w[0])->Value(), int(held));

  // Ctrl+M, from any window of the program, repeats with the same settings.
  w[2]->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w[2]));
  // Each key press has to move the program on from the previous result, while the excluded sound
  // and the held field are still compared with the state before the first mutation.
  for (int i = 0; i < 3; ++i) {
    const Bytes last(program, program + qs::kProgramSize);
    QTest::keyClick(w[2], Qt::Key_M, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_NE(Bytes(program, program + qs::kProgramSize), last);
    EXPECT_EQ(Block(program, 1), Block(before.data(), 1));
    EXPECT_EQ(qs::Read(program + Sound(0), *frequency), held);
  }
  // One step from the dialog and three from the keys, matched by the four undos that follow.
  EXPECT_EQ(Stack().count(), steps + 4);
  // Undo goes back one mutation at a time, to where it began.
  for (int i = 0; i < 4; ++i) Stack().undo();
  EXPECT_EQ(Bytes(program, program + qs::kProgramSize), before);
  // Hold again releases the field.
  w[0]->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w[0]));
  // Undo does not touch holds: the field is still held after four undos, so choosing Hold now
  // clears it.
  HoldByContextMenu(FrequencyKnob(w[0]));
  EXPECT_FALSE(ShownHeld(FrequencyKnob(w[0])));
  EXPECT_TRUE(item->Mutation().heldProgram.empty());
}

// A held field of the effect, chosen in the effect editor's context menu, stays when the
// program editor mutates with the effect taking part.
TEST_F(SoundParts, AFieldHeldInTheEffectEditorStaysWhenTheEffectMutates) {
  MyProgramItem* item = Add(8, 0);
  qs::SetEffectConfiguration(item->GetEffect(), 1);
  auto w = Open(item);
  ASSERT_TRUE(Editors().EditEffect(item));
  EffectWindow* fx = Editors().EffectEditor(item);
  QWidget* control = nullptr;
  // There is no break, so the last visible knob that carries a field is taken. Hidden ones are
  // passed over because the menu has to be opened on the control.
  for (BPot* pot : fx->findChildren<BPot*>())
    if (!TaggedFields(pot).empty() && pot->isVisible()) control = pot;
  ASSERT_NE(control, nullptr);
  const qs::Field* field = TaggedFields(control).front();
  bool chose = false;
  QTimer::singleShot(0, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QAction* hold = menu->findChild<QAction*>("HoldField");
    ASSERT_NE(hold, nullptr);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(hold).center());
    chose = true;
  });
  // The context menu event is sent straight to the control, at a local position and the matching
  // global one, where the knob helper above sends a mouse press and release.
  QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(4, 4), control->mapToGlobal(QPoint(4, 4)));
  QApplication::sendEvent(control, &click);
  QCoreApplication::processEvents();
  ASSERT_TRUE(chose);
  EXPECT_TRUE(ShownHeld(control));
  ASSERT_EQ(item->Mutation().heldEffect.count({0, field}), 1u);

  // Fills in what the dialog would have left behind: full amount with the effect as the only
  // group. Marking it used is what enables Mutate Again without a first run.
  item->Mutation().settings = {100, qs::kMutateEffect};
  item->Mutation().used = item->Mutation().seeded = true;
  const Bytes program(item->GetProgram(), item->GetProgram() + qs::kProgramSize);
  for (int i = 0; i < 5; ++i) {
    const Bytes before(item->GetEffect(), item->GetEffect() + qs::kEffectSize);
    const int steps = Stack().count();
    Choose(w[0]->MenuBar(), "Edit/Mutate Again");
    EXPECT_NE(Bytes(item->GetEffect(), item->GetEffect() + qs::kEffectSize), before);
    EXPECT_EQ(qs::Read(item->GetEffect(), *field), qs::Read(before.data(), *field));
    EXPECT_EQ(Stack().count(), steps + 1);
  }
  EXPECT_EQ(Bytes(item->GetProgram(), item->GetProgram() + qs::kProgramSize), program);
  // The rebuilt views show the mark again.
  EXPECT_TRUE(ShownHeld(FieldControl(fx, *field)));
}

// Works on a real main window with a bank of four programs loaded from a file, because the
// shortcuts depend on focus, current row and selection.
class ProgramClipboard : public ::testing::Test {
 public:
  void SetUp() override {
    SetAlertHandler([](const QString&) {});
    SetQuestionHandler([](const QString&, const QStringList&) { return 0; });
    TonaricClipboard().Clear();
    window = OpenMainWindow();
    window->LoadSyx(WriteFile(dir, "bank.syx", StandardBank(4, 20, "Prog")));
    // Empties the history after loading, so that the tests see only their own steps.
    UndoStackOf(window->library())->clear();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }
  void TearDown() override {
    window.reset();
    SetAlertHandler(nullptr);
    SetQuestionHandler(nullptr);
  }
  LibraryListView* List() { return window->List(BaseWindow::kPrograms); }
  void Click(int row, Qt::KeyboardModifiers mods = {}) {
    QTest::mouseClick(List()->viewport(), Qt::LeftButton, mods, List()->visualRect(List()->model()->index(row, 0)).center());
  }
  void Key(Qt::Key key) {
    QTest::keyClick(List(), key, Qt::ControlModifier);
    QCoreApplication::processEvents();
  }
  Bytes Records(int row) {
    MyProgramItem* item = window->library().Programs().at(row);
    return Concat({Bytes(item->GetProgram(), item->GetProgram() + qs::kProgramSize),
                   Bytes(item->GetEffect(), item->GetEffect() + qs::kEffectSize)});
  }

  std::unique_ptr<BaseWindow> window;
  QTemporaryDir dir;
};

TEST_F(ProgramClipboard, CtrlCAndCtrlVDuplicateItemsAfterTheCurrentRowAsOneStep) {
  List()->setFocus();
  Click(0);
  // Ctrl adds row 2 to the selection, leaving row 1 out, so the copy covers two rows that are not
  // adjacent.
  Click(2, Qt::ControlModifier);
  const Bytes first = Records(0), third = Records(2);
  const QString text = window->library().Programs().at(0)->Text();
  Key(Qt::Key_C);
  // A plain click makes row 1 current and drops the old selection. The copies therefore land in
  // rows 2 and 3, in list order, and the former row 2 moves to row 4.
  Click(1);
  Key(Qt::Key_V);
  ASSERT_EQ(window->library().Programs().Count(), 6);
  EXPECT_EQ(Records(2), first);
  EXPECT_EQ(Records(3), third);
  EXPECT_EQ(window->library().Programs().at(2)->Text(), text);
  EXPECT_EQ(List()->SelectedRows(), (std::vector<int>{2, 3}));
  QUndoStack* stack = UndoStackOf(window->library());
  EXPECT_EQ(stack->undoText(), "Paste 2 Programs");
  // The copies are items of their own: editing one leaves the other.
  window->library().Programs().at(2)->GetProgram()[20] ^= 0x10;
  EXPECT_NE(Records(2), Records(0));
  // A single undo must remove both copies, even though one was edited directly in the meantime.
  stack->undo();
  EXPECT_EQ(window->library().Programs().Count(), 4);
  // The context menu offers the same commands, the Edit menu greys them in other lists.
  EXPECT_NE(Find(List()->ContextMenu()->actions(), "Paste"), nullptr);
}

}  // namespace
