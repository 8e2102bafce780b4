#include "app/AppIdentity.h"

#include <QGuiApplication>
#include <QStringList>
#include <cstdio>
#include <cstring>
#include <initializer_list>

QString VersionText() {
  return QStringLiteral("%1 %2\nby %3 (%4)\n")
      .arg(kApplicationName, kApplicationVersion, kOrganizationName, kApplicationSignature);
}

QString HelpText() {
  return QStringLiteral(
             "Usage: tonaric [--port NAME] [FILE...]\n"
             "%1 %2, the editor and librarian for the Alesis QS synthesizers, by %3.\n"
             "\n"
             "Options:\n"
             "  --port NAME    connect to this port at start: a serial device such as\n"
             "                 /dev/ttyUSB0, a MIDI port name, or \"Virtual QS\" (a model of\n"
             "                 the instrument). Without it, the first serial port.\n"
             "  -h, --help     show this help and quit\n"
             "  -v, --version  show the version and quit\n"
             "\n"
             "Arguments:\n"
             "  FILE           SysEx bank files (.syx) to load into the library, as when\n"
             "                 opened from the desktop or dropped on the main window.\n"
             "\n"
             "The port can be changed at any time in Settings > Connect at.\n")
      .arg(kApplicationName, kApplicationVersion, kOrganizationName);
}

std::optional<int> AnswerInfoOptions(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    if (std::strcmp(a, "--") == 0) break;
    if (std::strcmp(a, "--port") == 0) {
      ++i;
      continue;
    }
    const bool help = std::strcmp(a, "--help") == 0 || std::strcmp(a, "-h") == 0;
    const bool version = std::strcmp(a, "--version") == 0 || std::strcmp(a, "-v") == 0;
    if (help || version) {
      std::fputs((help ? HelpText() : VersionText()).toLocal8Bit().constData(), stdout);
      std::fflush(stdout);
      return 0;
    }
  }
  return std::nullopt;
}

namespace {
QIcon IconOfSizes(std::initializer_list<int> sizes) {
  QIcon icon;
  for (int size : sizes) icon.addFile(QStringLiteral(":/icons/tonaric-%1.png").arg(size), QSize(size, size));
  return icon;
}
}  // namespace

QIcon ApplicationIcon() { return IconOfSizes({16, 22, 24, 32, 48, 64, 128, 256}); }

void SetDesktopIdentity() { QGuiApplication::setDesktopFileName(kDesktopFileName); }

// The windows carry the small sizes, which title bars and task switchers draw. An X
// window gets every size of its icon decoded and copied into a property at start (a
// quarter of a megabyte more with the large ones); docks and launchers take the large
// sizes from the installed theme icon that the desktop file names.
void ApplyApplicationIcon() { QGuiApplication::setWindowIcon(IconOfSizes({16, 22, 24, 32, 48, 64})); }
