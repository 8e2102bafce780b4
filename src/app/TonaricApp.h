#pragma once
#include <QApplication>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/link/Connection.h"

class QMainWindow;

// The application: owns the main window and the one connection to the QS.
class TonaricApp : public QApplication {
  Q_OBJECT
 public:
  // deadlines: the clock of the connection's deadlines (a test's stands still until
  // stepped).
  TonaricApp(int& argc, char** argv, qs::WaitClock& deadlines = qs::WaitClock::Real());
  ~TonaricApp() override;

  static TonaricApp* instance() { return qobject_cast<TonaricApp*>(QCoreApplication::instance()); }
  QMainWindow* GetBaseWindow() const { return base_window_; }

  // The connection: "Connect at" opens a port by its name; sends may come from any
  // thread, receives from the transfer thread only. A failed receive shows the
  // transmission-error alert.
  qs::Connection& connection() { return connection_; }
  int ChangeConnectionType(const QString& name);
  int GetConnectionType() const { return connection_.GetConnectionType(); }
  int SendSysExToQS(const std::uint8_t* msg) { return connection_.SendSysExToQS(msg); }
  int GetSysExFromQS(std::uint8_t* buf, std::size_t capacity) {
    return connection_.GetSysExFromQS(buf, capacity);
  }

  // From the command line: the port named by --port (empty: the first serial port),
  // and the files to open as bank files.
  QString StartupPort() const { return startup_port_; }
  QStringList StartupFiles() const { return startup_files_; }
  // Reads "--port NAME" or "--port=NAME" and the file arguments; false (and a line
  // on stderr) when --port has no name.
  static bool ParseArguments(const QStringList& args, QString* port, QStringList* files);

  // The five lines of the About box.
  static QString AboutText();

 public slots:
  void AboutRequested();
  // Files opened with the program from the desktop: posted to the main window, which
  // loads them as bank files and comes to the front (also when there are none: a
  // second start without files).
  void RefsReceived(const QStringList& files);

 private:
  qs::Connection connection_;
  QString startup_port_;
  QStringList startup_files_;
  QMainWindow* base_window_ = nullptr;
};
