#include "app/AppIdentity.h"

#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QStringList>
#include <QThreadPool>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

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

namespace {

// Qt's own options, which QApplication takes from the command line: with a value,
// and without.
constexpr const char* kQtValueOptions[] = {
    "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry", "qwindowicon",
    "qwindowtitle", "style", "stylesheet", "display", "geometry", "title", "name", "session"};
constexpr const char* kQtFlagOptions[] = {"reverse", "nograb", "dograb", "sync", "widgetcount"};

bool IsQtOption(std::string_view a, bool* takesValue) {
  if (a.size() < 2 || a[0] != '-') return false;
  a.remove_prefix(a[1] == '-' ? 2 : 1);
  const bool inline_ = a.find('=') != std::string_view::npos;
  const std::string_view name = a.substr(0, a.find('='));
  for (const char* o : kQtValueOptions)
    if (name == o) {
      *takesValue = !inline_;
      return true;
    }
  for (const char* o : kQtFlagOptions)
    if (a == o) {
      *takesValue = false;
      return true;
    }
  return false;
}

int Refuse(const std::string& why) {
  std::fprintf(stderr, "tonaric: %s\nUsage: tonaric [--port NAME] [FILE...]  (tonaric --help tells more)\n",
               why.c_str());
  return 2;
}

}  // namespace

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
  // Anything else that looks like an option is refused before a window opens.
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a == "--") break;
    if (a == "--port" || a.substr(0, 7) == "--port=") {
      const bool separate = a == "--port";
      if (separate ? i + 1 >= argc || argv[i + 1][0] == 0 : a.size() == 7)
        return Refuse("--port needs a port name");
      i += separate ? 1 : 0;
      continue;
    }
    bool takesValue = false;
    if (IsQtOption(a, &takesValue)) {
      if (takesValue && ++i >= argc) return Refuse(std::string(a) + " needs a value");
      continue;
    }
    if (a.size() > 1 && a[0] == '-') return Refuse("unknown option " + std::string(a));
  }
  return std::nullopt;
}

namespace {
// Read as the PNGs they are: an image reader left to find the format asks every image
// plugin whether it reads PNG, which loads them all (some 2 ms at start).
std::vector<QImage> ReadIcons(std::initializer_list<int> sizes) {
  std::vector<QImage> images;
  for (int size : sizes) {
    QImageReader reader(QStringLiteral(":/icons/tonaric-%1.png").arg(size), "png");
    reader.setAutoDetectImageFormat(false);
    if (QImage image = reader.read(); !image.isNull()) images.push_back(std::move(image));
  }
  return images;
}

QIcon IconOf(const std::vector<QImage>& images) {
  QIcon icon;
  for (const QImage& image : images) icon.addPixmap(QPixmap::fromImage(image));
  return icon;
}
}  // namespace

QIcon ApplicationIcon() { return IconOf(ReadIcons({16, 22, 24, 32, 48, 64, 128, 256})); }

void SetDesktopIdentity() { QGuiApplication::setDesktopFileName(kDesktopFileName); }

// The windows carry the small sizes, which title bars and task switchers draw. An X
// window gets every size of its icon decoded and copied into a property at start (a
// quarter of a megabyte more with the large ones); docks and launchers take the large
// sizes from the installed theme icon that the desktop file names.
// The images are decoded on a thread of the pool while the first window draws itself.
void ApplyApplicationIcon() {
  QThreadPool::globalInstance()->start([] {
    std::vector<QImage> images = ReadIcons({16, 22, 24, 32, 48, 64});
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [images = std::move(images)] { QGuiApplication::setWindowIcon(IconOf(images)); },
        Qt::QueuedConnection);
  });
}
