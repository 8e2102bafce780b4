#pragma once
// A private X server for a test: Xvfb on a display number it picks itself (so tests
// may run side by side), with a black root window, stopped by the destructor.
#include <QByteArray>
#include <QElapsedTimer>
#include <QImage>
#include <QString>
#include <cstdint>
#include <sys/types.h>

struct xcb_connection_t;

namespace desktop_test {

class XDisplay {
 public:
  XDisplay();  // starts Xvfb; ok() tells whether it came up
  ~XDisplay();
  XDisplay(const XDisplay&) = delete;
  XDisplay& operator=(const XDisplay&) = delete;

  bool ok() const { return !name_.isEmpty(); }
  const QString& name() const { return name_; }  // ":N"

  // The whole screen, read over a connection of the display's own (a few milliseconds,
  // so that a benchmark can watch a window settle); as `xwd -root` reads it when the
  // server's pixels are not the usual 32-bit TrueColor. A null image on failure.
  QImage Screenshot() const;

  // Drawing anywhere on the screen as the X server reports it (its Damage extension),
  // from StartWatching() on, without reading the screen: WaitSettled waits for the
  // first drawing and then until nothing has been drawn for quietMs, and returns when
  // the last drawing came (clock's milliseconds); -1 when nothing was drawn within
  // timeoutMs. StartWatching is false when the server cannot report drawing.
  bool StartWatching();
  double WaitSettled(const QElapsedTimer& clock, int quietMs, int timeoutMs);

 private:
  QImage XwdScreenshot() const;
  bool Connect() const;

  pid_t pid_ = -1;
  QString name_;
  mutable xcb_connection_t* connection_ = nullptr;
  std::uint32_t damage_ = 0;
};

// Decodes an X window dump of a 24- or 32-bit TrueColor screen.
QImage DecodeXwd(const QByteArray& dump);

}  // namespace desktop_test
