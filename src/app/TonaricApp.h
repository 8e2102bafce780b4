#pragma once
#include <QApplication>

class QMainWindow;

// The application: owns the main window and, later, the one connection to the QS.
class TonaricApp : public QApplication {
  Q_OBJECT
 public:
  TonaricApp(int& argc, char** argv);
  ~TonaricApp() override;

  static TonaricApp* instance() { return qobject_cast<TonaricApp*>(QCoreApplication::instance()); }
  QMainWindow* GetBaseWindow() const { return base_window_; }

 private:
  QMainWindow* base_window_ = nullptr;
};
