/*
 * Queues a connection check behind the tasks already in the line's queue, then brings its text
 * back to the application object's thread, which enables the action again and shows the alert.
 */
#include "transfer/TestConnection.h"

#include <QAction>
#include <QCoreApplication>
#include <QPointer>

#include "app/link/LiveQueue.h"
#include "library/SynthLine.h"
#include "transfer/core/ConnectionCheck.h"
#include "ui/Alert.h"

void TestConnection(QAction* action, SynthLine& line) {
  // A Flash card transfer lets nothing between its blocks.
  if (line.Holder() == SynthLine::Use::kCard) return ShowAlert(QString::fromStdString(line.BusyText()));
  // The action may be destroyed while the check waits or runs; the guard then reads null and only
  // the alert is shown.
  QPointer<QAction> guard(action);
  if (action) action->setEnabled(false);
  line.Queue().PostTask([guard](qs::SynthLink* link) {
    const std::string text = link ? qs::CheckConnection(*link).text
                                  : "No port is open: choose one in Settings › Connect at.";
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr) return;
    QMetaObject::invokeMethod(app, [guard, text] {
      if (guard) guard->setEnabled(true);
      ShowAlert(QString::fromStdString(text));
    }, Qt::QueuedConnection);
  });
}
