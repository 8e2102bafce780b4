/*
 * Sends each alert text to the installed handler, else to a message box, else to stderr when there
 * is no widget application. The choice runs on the application's thread, or on the caller's when
 * no application exists.
 */
#include "app/Alert.h"

#include <QApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <QThread>
#include <mutex>

namespace {
std::mutex g_mutex;
AlertHandler g_handler;

void ShowOnThisThread(const QString& text) {
  QMessageBox box(QMessageBox::Information, QString(), text, QMessageBox::NoButton);
  box.addButton("Close", QMessageBox::AcceptRole);
  box.exec();
}
}  // namespace

AlertHandler SetAlertHandler(AlertHandler handler) {
  std::lock_guard<std::mutex> lock(g_mutex);
  std::swap(g_handler, handler);
  return handler;
}

void ShowAlert(const QString& text) {
  AlertHandler handler;
  {
    // Copied under the lock but called after its release, so a handler may itself call
    // SetAlertHandler without deadlock.
    std::lock_guard<std::mutex> lock(g_mutex);
    handler = g_handler;
  }
  QCoreApplication* app = QCoreApplication::instance();
  auto show = [&] {
    if (handler)
      handler(text);
    else if (qobject_cast<QApplication*>(app))
      ShowOnThisThread(text);
    else
      fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
  };
  // A blocking queued call to the caller's own thread would deadlock, so show runs directly here.
  if (app == nullptr || QThread::currentThread() == app->thread()) {
    show();
  } else {
    // Only the GUI thread shows widgets; the calling worker waits until it is closed.
    QMetaObject::invokeMethod(app, show, Qt::BlockingQueuedConnection);
  }
}

void TransmissionError() { ShowAlert(QString::fromLatin1(kTransmissionErrorText)); }
