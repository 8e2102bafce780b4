#pragma once
// A private X server for a test: Xvfb on a display number it picks itself (so tests
// may run side by side), with a black root window, stopped by the destructor.
#include <QByteArray>
#include <QImage>
#include <QString>
#include <sys/types.h>

namespace desktop_test {

class XDisplay {
 public:
  XDisplay();  // starts Xvfb; ok() tells whether it came up
  ~XDisplay();
  XDisplay(const XDisplay&) = delete;
  XDisplay& operator=(const XDisplay&) = delete;

  bool ok() const { return !name_.isEmpty(); }
  const QString& name() const { return name_; }  // ":N"

  // The whole screen as `xwd -root` reads it; a null image on failure.
  QImage Screenshot() const;

 private:
  pid_t pid_ = -1;
  QString name_;
};

// Decodes an X window dump of a 24- or 32-bit TrueColor screen.
QImage DecodeXwd(const QByteArray& dump);

}  // namespace desktop_test
