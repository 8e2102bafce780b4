// Files dragged from the desktop onto the main window: the drop goes through the
// window's own event dispatch (the QWindow finds the widget under the pointer and the
// widget that takes drops), as a file manager's drop does.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "ui/Alert.h"
#include "support/NamedBank.h"
#include "window/BaseWindow.h"
#include "library/Library.h"
#include "window/LibraryListView.h"
#include "support/MainWindow.h"

namespace {

using fixture::NoPorts;

struct DropResult {
  bool enterAccepted = false;
  bool dropAccepted = false;
};

// Drags data over the program list and lets it go there.
DropResult DragAndDrop(BaseWindow& w, QMimeData* data) {
  // windowHandle() is null until the native window exists, so the window must be shown before this
  // is called; SetUp does that and waits for the exposure.
  QWindow* window = w.windowHandle();
  // The events are sent to the QWindow, so the point is in the main window's coordinates, not the
  // list's.
  const QPoint at = w.ProgramList()->mapTo(&w, w.ProgramList()->rect().center());
  DropResult r;
  QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window, &enter);
  r.enterAccepted = enter.isAccepted();
  // After a refused enter neither move nor drop is sent, so a false dropAccepted can also mean
  // that no drop took place.
  if (!r.enterAccepted) return r;
  QDragMoveEvent move(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window, &move);
  QDropEvent drop(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window, &drop);
  r.dropAccepted = drop.isAccepted();
  return r;
}

class DropTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    // Alerts are collected here so that a test can count them. The handler captures this, so
    // TearDown has to put the old one back before the fixture goes.
    old_ = SetAlertHandler([this](const QString& text) { alerts_ << text; });
    window_ = std::make_unique<BaseWindow>(NoPorts());
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
  }
  void TearDown() override {
    // The window goes first: an alert raised while it is destroyed still lands in alerts_, not in
    // the restored handler.
    window_.reset();
    SetAlertHandler(old_);
  }
  // Writes a bank into the temporary folder and returns its path. Loading the default contents
  // adds 3 programs, 2 mixes and 1 global.
  QString Bank(const QString& name, const desktop_test::BankContents& c = {}) {
    const QString path = dir_.filePath(name);
    EXPECT_TRUE(desktop_test::WriteBank(path.toStdString(), c));
    return path;
  }
  int Count(BaseWindow::ListKind kind) const { return window_->List(kind)->model()->rowCount(); }

  QTemporaryDir dir_;
  QStringList alerts_;
  AlertHandler old_;
  std::unique_ptr<BaseWindow> window_;
};

TEST_F(DropTest, ADroppedBankFileIsLoadedIntoTheLists) {
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(Bank("dropped.syx"))});
  const DropResult r = DragAndDrop(*window_, &data);
  EXPECT_TRUE(r.enterAccepted);
  EXPECT_TRUE(r.dropAccepted);
  EXPECT_EQ(Count(BaseWindow::kPrograms), 3);
  EXPECT_EQ(Count(BaseWindow::kMixes), 2);
  EXPECT_EQ(Count(BaseWindow::kGlobals), 1);
  EXPECT_EQ(window_->CountLabel(BaseWindow::kPrograms)->text(), "Program : 3");
  EXPECT_TRUE(alerts_.isEmpty()) << alerts_.join('\n').toStdString();

  // A second drop appends: loading never replaces what the lists hold.
  desktop_test::BankContents two;
  // One program and nothing else, so the programs go from 3 to 4 while the mixes stay at 2.
  two.programs = {"Solo Lead"};
  two.effects = 0;
  two.mixes = {};
  two.global = false;
  QMimeData more;
  more.setUrls({QUrl::fromLocalFile(Bank("more.syx", two))});
  EXPECT_TRUE(DragAndDrop(*window_, &more).dropAccepted);
  EXPECT_EQ(Count(BaseWindow::kPrograms), 4);
  EXPECT_EQ(Count(BaseWindow::kMixes), 2);
}

TEST_F(DropTest, WhatIsNoLocalFileIsRefusedAtTheDoor) {
  QMimeData text;
  text.setText("Grand Pno");
  QMimeData remote;
  remote.setUrls({QUrl("https://example.org/bank.syx")});
  // The text carries no URL and the other a URL that is no local file. Both must fail at the
  // enter, before any loading that could raise an alert.
  for (QMimeData* data : {&text, &remote}) {
    EXPECT_FALSE(DragAndDrop(*window_, data).enterAccepted);
  }
  EXPECT_EQ(Count(BaseWindow::kPrograms), 0);
  EXPECT_TRUE(alerts_.isEmpty());
}

TEST_F(DropTest, AFileThatCannotBeReadIsReportedAndAddsNothing) {
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(dir_.filePath("gone.syx"))});
  // The URL is local, but its file was never written. Whether the drop is accepted is left open;
  // one alert and no new rows are what count.
  DragAndDrop(*window_, &data);
  EXPECT_EQ(Count(BaseWindow::kPrograms), 0);
  ASSERT_EQ(alerts_.size(), 1);
  EXPECT_TRUE(alerts_[0].contains("gone.syx")) << alerts_[0].toStdString();
}

}  // namespace
