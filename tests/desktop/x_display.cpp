#include "desktop/x_display.h"

#include <QProcess>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace desktop_test {

XDisplay::XDisplay() {
  int fds[2];
  if (pipe(fds) != 0) return;
  pid_ = fork();
  if (pid_ == 0) {
    // The server goes with the test, also when the test is killed.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    close(fds[0]);
    const int log = open("/dev/null", O_WRONLY);
    if (log >= 0) dup2(log, STDERR_FILENO);
    const std::string fd = std::to_string(fds[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "800x600x24", "-nolisten",
           "tcp", "-br", "-noreset", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  if (pid_ < 0) {
    close(fds[0]);
    return;
  }
  // Xvfb writes its display number and a line feed once it accepts clients.
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  while (poll(&p, 1, 15000) > 0) {
    char c;
    if (read(fds[0], &c, 1) != 1 || c == '\n') break;
    number += c;
  }
  close(fds[0]);
  if (!number.empty()) name_ = ":" + QString::fromStdString(number);
}

XDisplay::~XDisplay() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  int status;
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
}

QImage XDisplay::Screenshot() const {
  QProcess xwd;
  xwd.start("xwd", {"-root", "-silent", "-display", name_});
  if (!xwd.waitForFinished(10000) || xwd.exitCode() != 0) return {};
  return DecodeXwd(xwd.readAllStandardOutput());
}

QImage DecodeXwd(const QByteArray& d) {
  // The header is 25 big-endian 32-bit fields, then the window name; then the colour
  // map (12 bytes an entry), then the pixels in the header's byte order.
  auto field = [&](int i) -> quint32 {
    const auto* b = reinterpret_cast<const uchar*>(d.constData()) + 4 * i;
    return quint32(b[0]) << 24 | quint32(b[1]) << 16 | quint32(b[2]) << 8 | b[3];
  };
  if (d.size() < 100) return {};
  const quint32 headerSize = field(0), version = field(1), format = field(2);
  const int width = int(field(4)), height = int(field(5));
  const quint32 byteOrder = field(7), bitsPerPixel = field(11), bytesPerLine = field(12);
  const quint32 masks[3] = {field(14), field(15), field(16)};
  const quint32 colours = field(19);
  const qint64 start = qint64(headerSize) + 12 * qint64(colours);
  // Xvfb hands out three-byte pixels in four-byte-wide lines once a client has
  // mapped a window, four-byte pixels before.
  const int stride = int(bitsPerPixel / 8);
  if (version != 7 || format != 2 || (bitsPerPixel != 24 && bitsPerPixel != 32) || width <= 0 ||
      height <= 0 || qint64(bytesPerLine) < qint64(stride) * width ||
      d.size() < start + qint64(bytesPerLine) * height)
    return {};
  auto channel = [](quint32 pixel, quint32 mask) {
    if (!mask) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    return int(((pixel & mask) >> shift) * 255 / (mask >> shift));
  };
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const uchar*>(d.constData()) + start + qint64(y) * bytesPerLine;
    for (int x = 0; x < width; ++x) {
      const uchar* b = row + stride * x;
      quint32 pixel = 0;
      for (int i = 0; i < stride; ++i)
        pixel |= quint32(b[i]) << (8 * (byteOrder == 0 ? i : stride - 1 - i));
      image.setPixel(x, y, qRgb(channel(pixel, masks[0]), channel(pixel, masks[1]), channel(pixel, masks[2])));
    }
  }
  return image;
}

}  // namespace desktop_test
