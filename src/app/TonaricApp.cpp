#include "app/TonaricApp.h"

#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QTimer>
#include <cstdio>
#include <optional>

#include "app/QuickStartStyle.h"
#include "catalogue/window/CatalogueLink.h"

#include "ui/Alert.h"
#include "window/BaseWindow.h"
#include "window/WindowCascade.h"

namespace {

// `--catalogue` opens the catalogue window at start; `--catalogue FILE` or
// `--catalogue=FILE` opens it over FILE. The word after `--catalogue` is its file when
// that is an SQLite file or does not exist yet; a bank file there stays one to load.
std::optional<QString> TakeCatalogueArgument(QStringList& args) {
  std::optional<QString> catalogue;
  for (int i = 1; i < args.size(); ++i) {
    if (args[i].startsWith("--catalogue=")) {
      catalogue = args[i].mid(12);
      args.removeAt(i--);
    } else if (args[i] == "--catalogue") {
      catalogue = QString();
      args.removeAt(i);
      if (i < args.size() && !args[i].startsWith('-')) {
        QFile file(args[i]);
        const bool sqlite = file.open(QIODevice::ReadOnly) && file.read(15) == "SQLite format 3";
        if (sqlite || !QFileInfo::exists(args[i])) catalogue = args.takeAt(i);
      }
      --i;
    }
  }
  return catalogue;
}

}  // namespace

TonaricApp::TonaricApp(int& argc, char** argv, qs::WaitClock& deadlines)
    : QApplication(argc, argv), connection_(deadlines) {
  setApplicationName("Tonaric");
  setApplicationVersion(TONARIC_VERSION);
  setOrganizationName("vemmar");
  // The style Qt chose, less what it reads at start for a button seldom shown.
  setStyle(new QuickStartStyle(style()->name()));
  // TransmissionError may be called from the transfer thread: the alert is shown by
  // the GUI thread while that thread waits.
  connection_.SetTransmissionErrorHandler([] { TransmissionError(); });
  QStringList args = arguments();
  const std::optional<QString> catalogue = TakeCatalogueArgument(args);
  if (catalogue && !catalogue->isEmpty()) CatalogueLink::SetPath(*catalogue);
  ParseArguments(args, &startup_port_, &startup_files_);

  BaseWindowOptions options;
  options.connection = &connection_;
  options.files = startup_files_;
  options.port = startup_port_;
  auto* base = new BaseWindow(options);
  connect(base, &BaseWindow::aboutRequested, this, &TonaricApp::AboutRequested);
  base_window_ = base;
  base_window_->show();
  if (catalogue) QTimer::singleShot(0, base, &BaseWindow::OpenCatalogue);
}

TonaricApp::~TonaricApp() {
  delete base_window_;
  connection_.SetTransmissionErrorHandler(nullptr);
}

bool TonaricApp::ParseArguments(const QStringList& args, QString* port, QStringList* files) {
  bool ok = true;
  for (int i = 1; i < args.size(); ++i) {
    const QString& a = args[i];
    if (a == "--") {
      files->append(args.mid(i + 1));
      break;
    }
    if (a == "--port") {
      if (i + 1 < args.size()) {
        *port = args[++i];
      } else {
        std::fprintf(stderr, "tonaric: --port needs a port name\n");
        ok = false;
      }
    } else if (a.startsWith("--port=")) {
      *port = a.mid(7);
    } else if (!a.startsWith('-')) {
      files->append(a);
    }
  }
  return ok;
}

int TonaricApp::ChangeConnectionType(const QString& name) {
  return connection_.ChangeConnectionType(name.toStdString());
}

QString TonaricApp::AboutText() {
  return QStringLiteral(
             "Tonaric, an editor and librarian for the Alesis QS, by Vemmar.\n"
             "\t\n"
             "Version : %1\n"
             "\n"
             "Thanks to every QS owner who tried it and told what was wrong.")
      .arg(TONARIC_VERSION);
}

void TonaricApp::AboutRequested() { ShowAlert(AboutText()); }

void TonaricApp::RefsReceived(const QStringList& files) {
  auto* base = qobject_cast<BaseWindow*>(base_window_);
  if (!base) return;
  QMetaObject::invokeMethod(
      base,
      [base, files] {
        base->RefsReceived(files);
        BringForward(base);
      },
      Qt::QueuedConnection);
}
