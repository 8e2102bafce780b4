#pragma once
// What every screenshot program does (not a test: it draws windows offscreen for docs/):
// the window system, a QApplication, the one folder its command line names, and each
// picture saved with a line that says where it went.
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

namespace screenshot {

// The program's window system and QApplication: the offscreen platform unless
// QT_QPA_PLATFORM names another. Without exactly one folder on the command line it
// prints the usage and ok() is false (the program returns 2); the folder is made
// absolute, so that the program may change its working directory.
class Program {
 public:
  Program(int& argc, char** argv, const char* name) : platform_(Offscreen()), app_(argc, argv) {
    if (argc != 2) {
      std::fprintf(stderr, "usage: %s DIR\n", name);
      return;
    }
    dir_ = QDir(QDir(QString::fromLocal8Bit(argv[1])).absolutePath());
    ok_ = true;
  }
  bool ok() const { return ok_; }
  const QDir& dir() const { return dir_; }

 private:
  static bool Offscreen() {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    return true;
  }
  bool platform_;
  QApplication app_;
  QDir dir_;
  bool ok_ = false;
};

inline bool Save(const QImage& image, const QString& path) {
  const bool ok = !image.isNull() && image.save(path, "PNG");
  std::printf("%s %s\n", ok ? "wrote" : "could not write", qPrintable(path));
  return ok;
}

// Shows w, lets it lay itself out and saves what it draws.
inline bool Save(QWidget& w, const QString& path) {
  w.show();
  QApplication::processEvents();
  return Save(w.grab().toImage(), path);
}

}  // namespace screenshot
