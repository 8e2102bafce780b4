#include <QFileInfo>
#include <memory>
#include <optional>

#include "app/AppIdentity.h"
#include "app/OpenWithChannel.h"
#include "app/TonaricApp.h"
#include "app/link/Connection.h"

namespace {

// What a plain `tonaric [FILE...]` hands to a running Tonaric, as the desktop's "open
// with" or its menu starts it: the files (none: the running window comes forward).
// nullopt when the command line asks for more (a port, Qt's own options) or names
// something that is no file: that start runs on its own.
std::optional<QStringList> FilesToHandOver(int argc, char** argv) {
  QStringList args;
  for (int i = 0; i < argc; ++i) {
    args << QString::fromLocal8Bit(argv[i]);
    if (i > 0 && args.last().startsWith('-')) return std::nullopt;
  }
  QString port;
  QStringList files;
  TonaricApp::ParseArguments(args, &port, &files);
  for (const QString& f : files)
    if (!QFileInfo(f).isFile()) return std::nullopt;
  return files;
}

}  // namespace

int main(int argc, char** argv) {
  if (const auto status = AnswerInfoOptions(argc, argv)) return *status;
  // Files opened from the desktop while Tonaric runs go to the running program.
  std::unique_ptr<OpenWithChannel> channel;
  if (const auto path = OpenWithChannel::DefaultPath()) {
    channel = std::make_unique<OpenWithChannel>(*path);
    const auto files = FilesToHandOver(argc, argv);
    if (files && channel->Forward(*files)) return 0;
  }
  SetDesktopIdentity();
  qs::Connection::ListSerialPortsAhead();
  TonaricApp app(argc, argv);
  ApplyApplicationIcon();
  if (channel) channel->Listen([&app](const QStringList& files) { app.RefsReceived(files); });
  const int status = app.exec();
  channel.reset();
  return status;
}
