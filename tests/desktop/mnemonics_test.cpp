// Every command can be reached from the keyboard: each entry of every menu of every
// window (the menu bars, their submenus and the lists' context menus) and each button
// of a window carries a mnemonic, and no two entries of one menu, nor two of the
// letters that Alt reaches in one window (its menu bar's titles and its buttons), share
// one. Menus of values (ports, channel numbers, ratings) are marked as such and left
// out. Then the letters are pressed on the real widgets.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "library/Library.h"
#include "support/EveryWindow.h"
#include "support/MainWindow.h"
#include "support/Menus.h"
#include "ui/Alert.h"
#include "ui/Mnemonics.h"
#include "controls/DirectEdit.h"
#include "window/LibraryListView.h"

using qs::operator""_4cc;

namespace {

// Notes every entry of actions without a mnemonic or sharing one with an entry before
// it, and walks the submenus.
void CheckMenu(const QList<QAction*>& actions, const QString& where, QStringList& faults) {
  QMap<QChar, QString> letters;
  for (QAction* a : actions) {
    if (a->isSeparator() || !a->isVisible()) continue;
    const QString entry = where + " › " + fixture::Shown(a);
    const QChar m = mnemonics::Of(a->text());
    if (m.isNull())
      faults << entry + ": no mnemonic";
    else if (letters.contains(m))
      faults << entry + ": '" + m + "' is also " + letters[m] + "'s";
    else
      letters[m] = fixture::Shown(a);
    if (a->menu() && !mnemonics::IsValueList(a->menu())) CheckMenu(a->menu()->actions(), entry, faults);
  }
}

// The buttons that Alt and a letter press in a window: every push button, and in a
// dialog also its radio buttons and check boxes (an editor's check boxes are fields,
// and so are its pop-up fields, which show a value).
QList<QAbstractButton*> Buttons(QWidget* window) {
  QList<QAbstractButton*> out;
  const bool dialog = window->inherits("QDialog") || window->inherits("TransfertQSWindow");
  for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
    if (b->window() != window || b->text().isEmpty() || b->inherits("MenuField")) continue;
    if (qobject_cast<QPushButton*>(b) || (dialog && (qobject_cast<QRadioButton*>(b) || qobject_cast<QCheckBox*>(b))))
      out << b;
  }
  return out;
}

QStringList Faults(QWidget* window) {
  QStringList faults;
  const QString where = window->metaObject()->className();
  QMap<QChar, QString> alt;
  auto take = [&](const QString& text) {
    const QChar m = mnemonics::Of(text);
    const QString shown = fixture::Shown(text);
    if (m.isNull())
      faults << where + " › " + shown + ": no mnemonic";
    else if (alt.contains(m))
      faults << where + " › " + shown + ": Alt+" + m + " is also " + alt[m] + "'s";
    else
      alt[m] = shown;
  };
  for (QMenuBar* bar : window->findChildren<QMenuBar*>()) {
    if (bar->window() != window) continue;
    CheckMenu(bar->actions(), where, faults);
    for (QAction* a : bar->actions())
      if (!a->isSeparator() && a->isVisible()) take(a->text());
  }
  for (QAbstractButton* b : Buttons(window)) take(b->text());
  for (LibraryListView* list : window->findChildren<LibraryListView*>())
    if (list->window() == window) CheckMenu(list->ContextMenu()->actions(), where + " " + list->objectName() + " context menu", faults);
  return faults;
}

class Mnemonics : public QObject, public ::testing::Test {
 protected:
  void SetUp() override { SetAlertHandler([](const QString&) {}); }
  void TearDown() override {
    window.reset();
    SetAlertHandler(nullptr);
  }
  std::unique_ptr<BaseWindow> window;
};

TEST_F(Mnemonics, EveryMenuEntryAndButtonOfEveryWindowHasOneOfItsOwn) {
  window = fixture::OpenEveryWindow();
  window->Command("bcat"_4cc);
  // Compare With… and Morph… between the two programs (the effect-only row is left out).
  window->library().NewProgram();
  for (int row = 0; row < window->library().Programs().Count(); ++row)
    window->List(BaseWindow::kPrograms)->selectionModel()->select(
        window->List(BaseWindow::kPrograms)->model()->index(row, 0), QItemSelectionModel::Select);
  window->Command("bcmp"_4cc);
  window->Command("bmor"_4cc);
  QCoreApplication::processEvents();

  QStringList windows, faults;
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (!top->isVisible() || qobject_cast<QMenu*>(top)) continue;
    windows << top->metaObject()->className();
    faults << Faults(top);
  }
  for (const char* kind : {"BaseWindow", "RenameProgramWindow", "RenameMixWindow", "TransfertFromQSWindow", "TransfertToQSWindow",
                           "ProgramWindow", "EffectWindow", "MixWindow", "GlobalWindow", "CatalogueWindow",
                           "DiffWindow", "MorphWindow", "CardBackupWindow", "CardRestoreWindow",
                           "CardVerifyWindow"})
    EXPECT_TRUE(windows.contains(kind)) << kind << " was not opened; opened: " << qPrintable(windows.join(", "));
  EXPECT_TRUE(faults.isEmpty()) << qPrintable(faults.join('\n'));
}

// The question box gives its answers mnemonics; Alt and a letter answers.
TEST_F(Mnemonics, AQuestionIsAnsweredByTheLetterOfItsButton) {
  SetQuestionHandler(nullptr);
  QStringList shown;
  QTimer poll;
  int waited = 0;
  connect(&poll, &QTimer::timeout, [&] {
    QMessageBox* box = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* b = qobject_cast<QMessageBox*>(top); b && b->isVisible()) box = b;
    if (!box) return;
    if (!box->isActiveWindow() && ++waited < 200) return box->activateWindow();
    poll.stop();
    for (QAbstractButton* b : box->buttons()) shown << b->text();
    QTest::keyClick(box, Qt::Key_K, Qt::AltModifier);  // the button is pressed a moment later
    if (!QTest::qWaitFor([box] { return !box->isVisible(); }, 2000)) box->reject();  // fails, never hangs
  });
  poll.start(10);
  EXPECT_EQ(AskQuestion("Replace the file?", {"Replace", "Keep Both", "Cancel"}), 1);
  shown.sort();
  EXPECT_EQ(shown, (QStringList{"&Cancel", "&Keep Both", "&Replace"}));
  // Answers that start alike are given later letters; a mark given stays.
  EXPECT_EQ(mnemonics::Given({"Save", "Send", "Sen&d Later", "Stop"}),
            (QStringList{"&Save", "S&end", "Sen&d Later", "S&top"}));
}

// What a musician types: Alt and a letter opens a menu of the menu bar, the letters of
// its entries choose one, also in a submenu. The main window's Edit › New adds a
// program; a program editor's Direct Edit › Set Refresh Time › Every 1 second is chosen.
TEST_F(Mnemonics, AMenuOpensByAltAndItsLetterAndAnEntryIsChosenByItsLetter) {
  window = fixture::OpenMainWindow();
  auto press = [](QWidget* w, std::initializer_list<Qt::Key> letters) {
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w, *letters.begin(), Qt::AltModifier);
    for (auto k = letters.begin() + 1; k != letters.end(); ++k) {
      auto* open = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      ASSERT_NE(open, nullptr) << "no menu open before letter " << int(*k - Qt::Key_A);
      QTest::keyClick(open, *k);
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  };
  window->List(BaseWindow::kPrograms)->setFocus();
  press(window.get(), {Qt::Key_E, Qt::Key_N});
  ASSERT_EQ(window->library().Programs().Count(), 1);

  window->List(BaseWindow::kPrograms)->selectionModel()->select(window->List(BaseWindow::kPrograms)->model()->index(0, 0),
                                                               QItemSelectionModel::Select);
  window->Command("bepr"_4cc);
  QCoreApplication::processEvents();
  QWidget* editor = nullptr;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top->isVisible() && top->inherits("ProgramWindow")) editor = top;
  ASSERT_NE(editor, nullptr);
  auto* direct = editor->findChild<DirectEdit*>();
  ASSERT_NE(direct, nullptr);
  ASSERT_FALSE(direct->RefreshItem(1)->isChecked());
  press(editor, {Qt::Key_D, Qt::Key_R, Qt::Key_1});
  EXPECT_TRUE(direct->RefreshItem(1)->isChecked());
}

}  // namespace
