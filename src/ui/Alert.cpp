/*
 * Shows alerts and questions, in a modal box or through an installed handler. Both entry points
 * copy their handler under g_mutex and call it after the lock is released, so a handler may itself
 * install another. An alert runs on the application's thread and holds the caller until it is
 * done; with neither handler nor QApplication it goes to stderr, and a question takes its last
 * answer.
 */
#include "ui/Alert.h"

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QMetaObject>
#include <QPushButton>
#include <QThread>
#include <mutex>
#include <vector>

#include "ui/Mnemonics.h"

namespace {
std::mutex g_mutex;
AlertHandler g_handler;
QuestionHandler g_question;

// The window the alert belongs to: the dialog or window the user is in, else the
// main window. The box is centred on it and stays above it.
QWidget* AlertParent() {
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  if (QWidget* active = QApplication::activeWindow()) return active->window();
  // With neither a modal nor an active window, the first visible main window serves, or no parent
  // at all.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && qobject_cast<QMainWindow*>(w)) return w;
  return nullptr;
}

void ShowOnThisThread(const QString& text) {
  QMessageBox box(QMessageBox::Information, QString(), text, QMessageBox::NoButton, AlertParent());
  box.addButton("&Close", QMessageBox::AcceptRole);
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
    std::lock_guard<std::mutex> lock(g_mutex);
    handler = g_handler;
  }
  QCoreApplication* app = QCoreApplication::instance();
  // Capturing by reference works because the blocking call below keeps this frame alive until show
  // has run.
  auto show = [&] {
    if (handler)
      handler(text);
    else if (qobject_cast<QApplication*>(app))
      ShowOnThisThread(text);
    else
      fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
  };
  // A blocking queued call to the caller's own thread would deadlock, so that thread runs show
  // directly.
  if (app == nullptr || QThread::currentThread() == app->thread()) {
    show();
  } else {
    // Only the GUI thread shows widgets; the calling worker waits until it is closed.
    QMetaObject::invokeMethod(app, show, Qt::BlockingQueuedConnection);
  }
}

void TransmissionError() { ShowAlert(QString::fromLatin1(kTransmissionErrorText)); }

QuestionHandler SetQuestionHandler(QuestionHandler handler) {
  std::lock_guard<std::mutex> lock(g_mutex);
  std::swap(g_question, handler);
  return handler;
}

int AskQuestion(const QString& text, const QStringList& answers) {
  if (answers.isEmpty()) return -1;
  QuestionHandler handler;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    handler = g_question;
  }
  const int last = int(answers.size()) - 1;
  if (handler) {
    const int chosen = handler(text, answers);
    // An index outside 0 to last counts as the last answer, like Escape.
    return chosen >= 0 && chosen <= last ? chosen : last;
  }
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return last;
  QMessageBox box(QMessageBox::Warning, QString(), text, QMessageBox::NoButton, AlertParent());
  std::vector<QAbstractButton*> buttons;
  const QStringList marked = mnemonics::Given(answers);
  // buttons keeps the order of answers, so the position of the clicked button is the index to
  // return.
  for (int i = 0; i <= last; ++i)
    buttons.push_back(box.addButton(marked[i], i == last ? QMessageBox::RejectRole
                                                         : QMessageBox::AcceptRole));
  box.setDefaultButton(static_cast<QPushButton*>(buttons.front()));
  box.setEscapeButton(buttons.back());
  box.exec();
  for (int i = 0; i <= last; ++i)
    if (box.clickedButton() == buttons[std::size_t(i)]) return i;
  return last;
}
