#pragma once
// A transfer window's button pressed, and the event loop run (an event loop, not
// qWaitFor, which sleeps between its polls) until the transfer it started has ended.
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <chrono>

#include "transfer/TransfertQSWindow.h"

namespace transfer_test {

// The transfer's result; a test failure when it has not ended within timeout.
inline int Press(TransfertQSWindow* w, QPushButton* button, std::chrono::milliseconds timeout) {
  int result = 1;
  QEventLoop loop;
  auto c = QObject::connect(w, &TransfertQSWindow::transferEnded, [&](int r) {
    result = r;
    loop.quit();
  });
  QTimer::singleShot(timeout, &loop, &QEventLoop::quit);
  QTest::mouseClick(button, Qt::LeftButton);
  loop.exec();
  QObject::disconnect(c);
  EXPECT_NE(result, 1) << "the transfer did not end";
  return result;
}

}  // namespace transfer_test
