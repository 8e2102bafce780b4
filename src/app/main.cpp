#include <QFileInfo>
#include <memory>

#include "app/AppIdentity.h"
#include "app/OpenWithChannel.h"
#include "app/TonaricApp.h"

namespace {

// The files of a plain `tonaric FILE...`, as the desktop's "open with" starts it; empty
// when the command line asks for more (a port, Qt's own options) or names no file.
QStringList FilesToHandOver(int argc, char** argv) {
  QStringList args;
  for (int i = 0; i < argc; ++i) {
    args << QString::fromLocal8Bit(argv[i]);
    if (i > 0 && args.last().startsWith('-')) return {};
  }
  QString port;
  QStringList files;
  TonaricApp::ParseArguments(args, &port, &files);
  for (const QString& f : files)
    if (!QFileInfo(f).isFile()) return {};
  return files;
}

}  // namespace

int main(int argc, char** argv) {
  if (const auto status = AnswerInfoOptions(argc, argv)) return *status;
  // Files opened from the desktop while Tonaric runs go to the running program.
  std::unique_ptr<OpenWithChannel> channel;
  if (const auto path = OpenWithChannel::DefaultPath()) {
    channel = std::make_unique<OpenWithChannel>(*path);
    const QStringList files = FilesToHandOver(argc, argv);
    if (!files.isEmpty() && channel->Forward(files)) return 0;
  }
  SetDesktopIdentity();
  TonaricApp app(argc, argv);
  ApplyApplicationIcon();
  if (channel) channel->Listen([&app](const QStringList& files) { app.RefsReceived(files); });
  const int status = app.exec();
  channel.reset();
  return status;
}
