#include "app/TonaricApp.h"

#include <QMainWindow>

TonaricApp::TonaricApp(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName("Tonaric");
  setApplicationVersion(TONARIC_VERSION);
  setOrganizationName("vemmar");
  base_window_ = new QMainWindow;
  base_window_->setWindowTitle("Tonaric");
  base_window_->setAttribute(Qt::WA_DeleteOnClose, false);
  base_window_->show();
}

TonaricApp::~TonaricApp() { delete base_window_; }
