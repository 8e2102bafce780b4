// Undo and redo on the real main window and editors: every kind of library change and
// an edit in each editor, with the record bytes compared before, after and between.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QFile>
#include <QPointer>
#include <QTest>
#include <QUndoStack>
#include <QWheelEvent>
#include <functional>

#include "ui/Alert.h"
#include "controls/DirectEdit.h"
#include "controls/Pot.h"
#include "effect/EffectWindow.h"
#include "global/GlobalWindow.h"
#include "window/BaseWindow.h"
#include "library/Library.h"
#include "support/Menus.h"
#include "support/Records.h"
#include "window/LibraryListView.h"
#include "window/RenameWindow.h"
#include "mix/MixWindow.h"
#include "program/ProgramWindow.h"
#include "transfer/core/TransferLibrary.h"
#include "window/EditorRegistry.h"
#include "window/LibraryUndo.h"
#include "support/MainWindow.h"

using namespace fixture;
using qs::operator""_4cc;

namespace {

// What the library holds: every record in list order and the texts of the rows.
struct Snapshot {
  Bytes bank;
  QStringList texts;
  bool operator==(const Snapshot&) const = default;
};

class UndoTest : public ::testing::Test {
 public:
  void SetUp() override {
    SetAlertHandler([this](const QString& t) { alerts << t; });
    SetQuestionHandler([](const QString&, const QStringList&) { return 0; });
    window = OpenMainWindow();
  }
  void TearDown() override {
    window.reset();
    SetAlertHandler(nullptr);
    SetQuestionHandler(nullptr);
    EXPECT_EQ(Editors().OpenCount(qs::RecordKind::Program), 0);
    EXPECT_EQ(Editors().OpenCount(qs::RecordKind::Effect), 0);
    EXPECT_EQ(Editors().OpenCount(qs::RecordKind::Mix), 0);
    EXPECT_EQ(Editors().OpenCount(qs::RecordKind::Global), 0);
  }
  Library& lib() { return window->library(); }
  QAction* Undo() { return window->findChild<QAction*>("EditUndo"); }
  QAction* Redo() { return window->findChild<QAction*>("EditRedo"); }
  Snapshot Now() {
    Snapshot s{lib().SaveAll(), {}};
    for (int k = 0; k < 3; ++k) {
      auto* m = window->List(BaseWindow::ListKind(k))->model();
      for (int i = 0; i < m->rowCount(); ++i) s.texts << m->index(i, 0).data().toString();
      s.texts << "--";
    }
    return s;
  }
  QString WriteBank(const Bytes& b) { return WriteFile(dir, QString("bank%1.syx").arg(files++), b); }
  // Three programs with effects, two mixes, a global set.
  void LoadStart() {
    window->LoadSyx(WriteBank(Concat({StandardBank(3, 10, "Prog"), MixDump(0, Mix(1, "MixA")),
                                      MixDump(1, Mix(2, "MixB")), GlobalDump(Global(3))})));
    UndoStackOf(lib())->clear();
  }
  void Select(BaseWindow::ListKind k, std::vector<int> rows) {
    LibraryListView* list = window->List(k);
    list->clearSelection();
    for (int r : rows) list->selectionModel()->select(list->model()->index(r, 0), QItemSelectionModel::Select);
    list->setFocus();
    window->EditMenu();  // the Edit menu acts on the focused list
  }

  std::unique_ptr<BaseWindow> window;
  QStringList alerts;
  QTemporaryDir dir;
  int files = 0;
};

// Drags the knob sideways by dx pixels, in several moves, as one press.
void Drag(BPot* pot, int dx) {
  QTest::mousePress(pot, Qt::LeftButton, {}, QPoint(8, 8));
  for (int i = 1; i <= 4; ++i) QTest::mouseMove(pot, QPoint(8 + dx * i / 4, 8));
  QTest::mouseRelease(pot, Qt::LeftButton, {}, QPoint(8 + dx, 8));
}

void Wheel(BPot* pot, int delta) {
  QWheelEvent e(QPointF(8, 8), pot->mapToGlobal(QPointF(8, 8)), QPoint(), QPoint(0, delta),
                Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(pot, &e);
}

// The first enabled knob of the window.
BPot* FirstKnob(QWidget* w) {
  for (BPot* p : w->findChildren<BPot*>())
    if (p->isEnabled() && p->isVisible()) return p;
  return nullptr;
}

}  // namespace

TEST_F(UndoTest, EveryLibraryChangeUndoesAndRedoesToTheSameBytes) {
  const struct {
    const char* what;
    std::function<void(UndoTest&)> change;
    const char* undoText;
    std::function<void(UndoTest&)> prepare = nullptr;
  } changes[] = {
      {"load", [](UndoTest& t) { t.window->LoadSyx(t.WriteBank(StandardBank(2, 40, "More"))); },
       "Undo Load Bank File"},
      {"drop", [](UndoTest& t) { t.window->RefsReceived({t.WriteBank(Concat({MixDump(5, Mix(9, "Dropped"))}))}); },
       "Undo Load Bank File"},
      {"new program", [](UndoTest& t) { t.window->Command("bnpr"_4cc); }, "Undo New Program"},
      {"new global", [](UndoTest& t) { t.window->Command("bngl"_4cc); }, "Undo New Global Set"},
      {"remove programs",
       [](UndoTest& t) {
         t.Select(BaseWindow::kPrograms, {0, 2});
         t.window->Command("bdpr"_4cc);
       },
       "Undo Remove 2 Programs"},
      {"remove effect",
       [](UndoTest& t) {
         t.Select(BaseWindow::kPrograms, {1});
         t.window->Command("bdef"_4cc);
       },
       "Undo Remove Effect"},
      {"remove mixes",
       [](UndoTest& t) {
         t.Select(BaseWindow::kMixes, {0, 1});
         t.window->Command("bdmi"_4cc);
       },
       "Undo Remove 2 Mixes"},
      {"remove global",
       [](UndoTest& t) {
         t.Select(BaseWindow::kGlobals, {0});
         t.window->Command("bdgl"_4cc);
       },
       "Undo Remove Global Set"},
      {"rename program",
       [](UndoTest& t) {
         auto* d = new RenameProgramWindow(t.lib().Programs().at(1), t.window.get());
         d->View()->Field()->setText("Renamed");
         QTest::mouseClick(d->View()->SaveButton(), Qt::LeftButton);
       },
       "Undo Rename Program"},
      {"rename mix",
       [](UndoTest& t) {
         auto* d = new RenameMixWindow(t.lib().Mixes().at(0), t.window.get());
         d->View()->Field()->setText("Other");
         QTest::mouseClick(d->View()->SaveButton(), Qt::LeftButton);
       },
       "Undo Rename Mix"},
      {"add effect",
       [](UndoTest& t) {
         t.Select(BaseWindow::kPrograms, {0});
         t.window->Command("baef"_4cc);
       },
       "Undo Add Effect",
       [](UndoTest& t) {
         t.Select(BaseWindow::kPrograms, {0});
         t.window->Command("bdef"_4cc);
       }},
      {"get from synth",
       [](UndoTest& t) {
         qs::TransferLibrary& access = t.window->TransferAccess();
         const auto token = access.AppendProgram(Program(50, "Got"));
         access.AddEffect(token, Effect(51, "GotFx"));
         access.AppendMix(Mix(52, "GotMix"));
         access.AppendGlobal(Global(53));
       },
       "Undo Get from Synth"},
  };
  for (const auto& c : changes) {
    SCOPED_TRACE(c.what);
    lib().Programs().Clear();
    lib().Mixes().Clear();
    lib().Globals().Clear();
    LoadStart();
    if (c.prepare) c.prepare(*this);
    const Snapshot before = Now();
    c.change(*this);
    const Snapshot after = Now();
    ASSERT_NE(after, before);
    EXPECT_EQ(fixture::Shown(Undo()), c.undoText);
    Undo()->trigger();
    EXPECT_EQ(Now(), before);
    EXPECT_EQ(fixture::Shown(Redo()), QString(c.undoText).replace("Undo", "Redo"));
    Redo()->trigger();
    EXPECT_EQ(Now(), after);
  }
}

TEST_F(UndoTest, RemovingClosesEditorsAndUndoPutsTheItemsBackAtTheirPlaces) {
  LoadStart();
  const Snapshot before = Now();
  Editors().Edit(lib().Mixes().at(1));
  Editors().EditProgram(lib().Programs().at(1));
  ASSERT_NE(Editors().EditorOf(lib().Mixes().at(1)), nullptr);
  Select(BaseWindow::kMixes, {1});
  window->Command("bdmi"_4cc);
  Select(BaseWindow::kPrograms, {1});
  window->Command("bdpr"_4cc);
  EXPECT_EQ(Editors().OpenCount(qs::RecordKind::Mix), 0);
  EXPECT_EQ(Editors().OpenCount(qs::RecordKind::Program), 0);
  EXPECT_EQ(lib().Mixes().Count(), 1);
  EXPECT_EQ(lib().Programs().at(1)->GetProgram(), nullptr);
  Undo()->trigger();
  Undo()->trigger();
  EXPECT_EQ(Now(), before);
  // The item came back, and opens again.
  Editors().Edit(lib().Mixes().at(1));
  EXPECT_EQ(Editors().OpenCount(qs::RecordKind::Mix), 1);
  // A new change drops what could be redone; the removed items it kept go with it.
  Undo()->setEnabled(true);
  window->Command("bnmi"_4cc);
  EXPECT_FALSE(Redo()->isEnabled());
}

TEST_F(UndoTest, AnEditInEachEditorIsOneStepThatUndoesTheBytesAndTheViews) {
  LoadStart();
  const struct {
    const char* editor;
    std::function<QWidget*(UndoTest&)> open;
    std::function<const std::uint8_t*(UndoTest&)> record;
    std::size_t size;
    const char* step;  // the first knob's field
    bool valued;       // one field: its new value follows
  } editors[] = {
      {"mix", [](UndoTest& t) -> QWidget* { Editors().Edit(t.lib().Mixes().at(0)); return Editors().EditorOf(t.lib().Mixes().at(0)); },
       [](UndoTest& t) -> const std::uint8_t* { return t.lib().Mixes().at(0)->GetMix(); }, qs::kMixSize, "Undo Channel 1 Volume", true},
      {"program", [](UndoTest& t) -> QWidget* { Editors().EditProgram(t.lib().Programs().at(0)); return Editors().ProgramWindows(t.lib().Programs().at(0))[0]; },
       [](UndoTest& t) -> const std::uint8_t* { return t.lib().Programs().at(0)->GetProgram(); }, qs::kProgramSize, "Undo Pitch Envelope", false},
      {"effect", [](UndoTest& t) -> QWidget* { Editors().EditEffect(t.lib().Programs().at(1)); return Editors().EffectEditor(t.lib().Programs().at(1)); },
       [](UndoTest& t) -> const std::uint8_t* { return t.lib().Programs().at(1)->GetEffect(); }, qs::kEffectSize, "Undo Modulation 1 Level", true},
  };
  for (const auto& e : editors) {
    SCOPED_TRACE(e.editor);
    QWidget* w = e.open(*this);
    ASSERT_NE(w, nullptr);
    const Bytes before(e.record(*this), e.record(*this) + e.size);
    BPot* knob = FirstKnob(w);
    ASSERT_NE(knob, nullptr);
    const QString name = knob->objectName();
    const int value = knob->Value();
    int lo = 0, hi = 0;
    knob->GetValueRange(&lo, &hi);
    const int steps = UndoStackOf(lib())->index();
    Drag(knob, value < hi ? 40 : -40);
    const Bytes after(e.record(*this), e.record(*this) + e.size);
    ASSERT_NE(after, before);
    // The whole drag is one step, named after the field and the value it ended at.
    EXPECT_EQ(UndoStackOf(lib())->index(), steps + 1) << Undo()->text().toStdString();
    auto stepName = [&](BPot* k) { return e.valued ? QString("%1 %2").arg(e.step, k->ValueText()) : QString(e.step); };
    EXPECT_EQ(fixture::Shown(Undo()), stepName(knob));
    Undo()->trigger();
    EXPECT_EQ(Bytes(e.record(*this), e.record(*this) + e.size), before);
    // The views were built again from the record.
    BPot* shown = w->findChild<BPot*>(name);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->Value(), value);
    Redo()->trigger();
    EXPECT_EQ(Bytes(e.record(*this), e.record(*this) + e.size), after);
    // Wheel steps on one knob follow each other closely: one step for the burst.
    shown = w->findChild<BPot*>(name);
    const int count = UndoStackOf(lib())->index();
    const int notch = shown->Value() > lo ? -120 : 120;
    for (int i = 0; i < 3; ++i) Wheel(shown, notch);
    EXPECT_EQ(UndoStackOf(lib())->index(), count + 1);
    // Named after the value the burst ended at.
    EXPECT_TRUE(fixture::Shown(Undo()).endsWith(" " + shown->ValueText())) << fixture::Shown(Undo()).toStdString();
    Undo()->trigger();
    EXPECT_EQ(Bytes(e.record(*this), e.record(*this) + e.size), after);

    // Compare: the record as the editor opened, views following; edits are refused.
    auto* direct = w->findChild<DirectEdit*>();
    ASSERT_NE(direct, nullptr);
    direct->CompareItem()->trigger();
    EXPECT_EQ(Bytes(e.record(*this), e.record(*this) + e.size), before);
    EXPECT_EQ(w->findChild<BPot*>(name)->Value(), value);
    Drag(w->findChild<BPot*>(name), value < hi ? 40 : -40);
    QCoreApplication::processEvents();
    EXPECT_EQ(Bytes(e.record(*this), e.record(*this) + e.size), before);
    EXPECT_EQ(w->findChild<BPot*>(name)->Value(), value);
    direct->CompareItem()->trigger();
    EXPECT_EQ(Bytes(e.record(*this), e.record(*this) + e.size), after);
    w->close();
    QCoreApplication::processEvents();
  }
  // The global editor has no knobs: a box it ticks is a step too.
  Editors().Edit(lib().Globals().at(0));
  GlobalWindow* g = Editors().EditorOf(lib().Globals().at(0));
  ASSERT_NE(g, nullptr);
  const Bytes before(lib().Globals().at(0)->GetGlobal(), lib().Globals().at(0)->GetGlobal() + qs::kGlobalSize);
  QCheckBox* box = g->findChildren<QCheckBox*>().value(0);
  ASSERT_NE(box, nullptr);
  const bool was = box->isChecked();
  QTest::mouseClick(box, Qt::LeftButton);
  ASSERT_NE(Bytes(lib().Globals().at(0)->GetGlobal(), lib().Globals().at(0)->GetGlobal() + qs::kGlobalSize), before);
  Undo()->trigger();
  EXPECT_EQ(Bytes(lib().Globals().at(0)->GetGlobal(), lib().Globals().at(0)->GetGlobal() + qs::kGlobalSize), before);
  EXPECT_EQ(g->findChildren<QCheckBox*>().value(0)->isChecked(), was);
  // Its Compare: the set as it opened against the redone edit, the box following.
  Redo()->trigger();
  const Bytes edited(lib().Globals().at(0)->GetGlobal(), lib().Globals().at(0)->GetGlobal() + qs::kGlobalSize);
  g->Direct()->CompareItem()->trigger();
  EXPECT_EQ(Bytes(lib().Globals().at(0)->GetGlobal(), lib().Globals().at(0)->GetGlobal() + qs::kGlobalSize), before);
  EXPECT_EQ(g->findChildren<QCheckBox*>().value(0)->isChecked(), was);
  g->Direct()->CompareItem()->trigger();
  EXPECT_EQ(Bytes(lib().Globals().at(0)->GetGlobal(), lib().Globals().at(0)->GetGlobal() + qs::kGlobalSize), edited);
  g->close();
}

TEST_F(UndoTest, CompareTakesTheWholeProgramAndUndoEndsIt) {
  LoadStart();
  MyProgramItem* item = lib().Programs().at(2);
  Editors().EditProgram(item);
  ProgramWindow* first = Editors().ProgramWindows(item)[0];
  ProgramWindow* second = Editors().ProgramWindows(item)[1];
  ASSERT_TRUE(first && second);
  const Bytes opened(item->GetProgram(), item->GetProgram() + qs::kProgramSize);
  BPot* knob = FirstKnob(second);
  ASSERT_NE(knob, nullptr);
  const QString name = knob->objectName();
  Drag(knob, 40);
  const Bytes edited(item->GetProgram(), item->GetProgram() + qs::kProgramSize);
  ASSERT_NE(edited, opened);
  // Compare in the first window plays the whole program as it opened...
  first->Direct()->CompareItem()->trigger();
  EXPECT_TRUE(second->Direct()->IsComparing());
  EXPECT_TRUE(second->Direct()->CompareItem()->isChecked());
  EXPECT_EQ(Bytes(item->GetProgram(), item->GetProgram() + qs::kProgramSize), opened);
  // ...and the other windows refuse edits as well.
  QSignalSpy refused(second->Direct(), &DirectEdit::editRefused);
  Drag(second->findChild<BPot*>(name), 40);
  QCoreApplication::processEvents();
  EXPECT_EQ(refused.count(), 1);
  EXPECT_EQ(Bytes(item->GetProgram(), item->GetProgram() + qs::kProgramSize), opened);
  // Undo while comparing: the undone program is what the editors hold, Compare is off.
  Undo()->trigger();
  EXPECT_FALSE(first->Direct()->IsComparing());
  EXPECT_FALSE(second->Direct()->IsComparing());
  EXPECT_EQ(Bytes(item->GetProgram(), item->GetProgram() + qs::kProgramSize), opened);
  Redo()->trigger();
  EXPECT_EQ(Bytes(item->GetProgram(), item->GetProgram() + qs::kProgramSize), edited);
  first->close();
  QCoreApplication::processEvents();
}

namespace {

// The Edit menu item of an editor window (not the main window's).
QAction* EditorItem(QWidget* w, const char* name) { return w->findChild<QAction*>(name); }

// Tab from the focused control until it comes back: the controls it reached, in order.
QList<QWidget*> TabRound(QWidget* w) {
  QList<QWidget*> seen;
  for (int i = 0; i < 400; ++i) {
    QWidget* f = QApplication::focusWidget();
    if (!f || seen.contains(f)) break;
    seen << f;
    QTest::keyClick(f, Qt::Key_Tab);
  }
  Q_UNUSED(w);
  return seen;
}

}  // namespace

// Every editor window: Edit › Undo and Redo of its own, named as in the main window;
// "(original)" in its title and a tint while comparing; Tab through every control in
// reading order; Escape and Ctrl+W close it.
TEST_F(UndoTest, EveryEditorHasItsUndoItsStatesItsTabOrderAndClosesWithEscape) {
  LoadStart();
  const std::function<QWidget*(UndoTest&)> opens[] = {
      [](UndoTest& t) -> QWidget* { Editors().Edit(t.lib().Mixes().at(0)); return Editors().EditorOf(t.lib().Mixes().at(0)); },
      [](UndoTest& t) -> QWidget* { Editors().EditProgram(t.lib().Programs().at(0)); return Editors().ProgramWindows(t.lib().Programs().at(0))[0]; },
      [](UndoTest& t) -> QWidget* { Editors().EditEffect(t.lib().Programs().at(1)); return Editors().EffectEditor(t.lib().Programs().at(1)); },
      [](UndoTest& t) -> QWidget* { Editors().Edit(t.lib().Globals().at(0)); return Editors().EditorOf(t.lib().Globals().at(0)); },
  };
  for (int kind = 0; kind < 4; ++kind) {
    QWidget* w = opens[kind](*this);
    ASSERT_NE(w, nullptr);
    SCOPED_TRACE(w->metaObject()->className());
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    QAction* undo = EditorItem(w, "EditUndo");
    ASSERT_NE(undo, nullptr);
    if (BPot* knob = FirstKnob(w)) {
      const Bytes before = lib().SaveAll();
      int lo = 0, hi = 0;
      knob->GetValueRange(&lo, &hi);
      Drag(knob, knob->Value() < hi ? 40 : -40);
      EXPECT_EQ(fixture::Shown(undo), fixture::Shown(Undo()));
      EXPECT_TRUE(fixture::Shown(undo).startsWith("Undo "));
      undo->trigger();
      EXPECT_EQ(lib().SaveAll(), before);
    }

    // Comparing: the title says "(original)" and the views are tinted.
    const QString title = w->windowTitle();
    const QColor plain = w->palette().color(QPalette::Window);
    auto* direct = w->findChild<DirectEdit*>();
    ASSERT_NE(direct, nullptr);
    direct->CompareItem()->trigger();
    EXPECT_EQ(w->windowTitle(), title + " (original)");
    EXPECT_NE(w->palette().color(QPalette::Window), plain);
    direct->CompareItem()->trigger();
    EXPECT_EQ(w->windowTitle(), title);
    EXPECT_EQ(w->palette().color(QPalette::Window), plain);

    // Tab reaches every control that takes the focus, each once, top rows first.
    QList<QWidget*> focusable;
    for (QWidget* c : w->findChildren<QWidget*>())
      if (c->isVisible() && c->isEnabled() && (c->focusPolicy() & Qt::TabFocus) && !qobject_cast<QMenuBar*>(c)) {
        // Radio buttons of a group are one stop: Tab goes to the checked one.
        auto* radio = qobject_cast<QRadioButton*>(c);
        if (!radio || radio->isChecked()) focusable << c;
      }
    ASSERT_FALSE(focusable.isEmpty());
    auto reading = [w](QWidget* c) {
      const QPoint p = c->mapTo(w, QPoint());
      return std::pair(p.y() / 10, p.x());
    };
    QWidget* first = *std::min_element(focusable.begin(), focusable.end(),
                                       [&](QWidget* a, QWidget* b) { return reading(a) < reading(b); });
    first->setFocus(Qt::TabFocusReason);
    const QList<QWidget*> round = TabRound(w);
    // A group of radio buttons is one stop, reached through one of its buttons.
    auto reached = [&](QWidget* c) {
      if (!qobject_cast<QRadioButton*>(c)) return round.contains(c);
      return std::any_of(round.begin(), round.end(), [&](QWidget* r) {
        return qobject_cast<QRadioButton*>(r) && r->parentWidget() == c->parentWidget();
      });
    };
    for (QWidget* c : focusable)
      EXPECT_TRUE(reached(c)) << c->metaObject()->className() << " " << c->objectName().toStdString() << " at "
                                     << c->mapTo(w, QPoint()).x() << "," << c->mapTo(w, QPoint()).y();
    for (qsizetype i = 1; i < round.size(); ++i)
      if (reading(round[i]) < reading(round[i - 1]))
        ADD_FAILURE() << "up from " << round[i - 1]->objectName().toStdString() << " to " << round[i]->objectName().toStdString();

    // Escape closes the editor (Ctrl+W for the global one).
    // The window may be deleted by then: it is watched through a guard.
    const QPointer<QWidget> window(w);
    QTest::keyClick(w, kind == 3 ? Qt::Key_W : Qt::Key_Escape, kind == 3 ? Qt::ControlModifier : Qt::NoModifier);
    QCoreApplication::processEvents();
    EXPECT_TRUE(window.isNull() || !window->isVisible());
    QCoreApplication::processEvents();
  }
}

// In the global editor Ctrl+Z in a text field takes back the typing there first, and
// the library's step only once the field has nothing more to undo; its number fields
// take no letters.
TEST_F(UndoTest, CtrlZInATextFieldUndoesItsTypingBeforeTheLibrarysStep) {
  LoadStart();
  Editors().Edit(lib().Globals().at(0));
  GlobalWindow* g = Editors().EditorOf(lib().Globals().at(0));
  ASSERT_NE(g, nullptr);
  g->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(g));
  QTest::mouseClick(g->findChildren<QCheckBox*>().value(0), Qt::LeftButton);
  const int steps = UndoStackOf(lib())->index();
  QLineEdit* field = g->findChildren<QLineEdit*>().value(0);
  ASSERT_NE(field, nullptr);
  const QString before = field->text();
  field->setFocus(Qt::TabFocusReason);
  field->selectAll();
  QTest::keyClicks(field, "ab");  // a number field refuses letters
  EXPECT_EQ(field->text(), before);
  QTest::keyClicks(field, before == "7" ? "8" : "7");
  ASSERT_NE(field->text(), before);
  QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(field->text(), before);
  EXPECT_EQ(UndoStackOf(lib())->index(), steps);
  QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(UndoStackOf(lib())->index(), steps - 1);
  g->close();
}
