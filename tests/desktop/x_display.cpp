/*
 * Runs a private Xvfb as a child process and reads back what it shows. The constructor forks the
 * server and learns its display number through a pipe; an empty name marks failure. Connect opens
 * one xcb connection on first need, which screenshots and the drawing watch share. StartWatching
 * must come before each WaitSettled, which ends the watch when it returns. Screenshot copies the
 * server's pixels directly when their layout matches Qt's, and otherwise runs xwd and has
 * DecodeXwd unpack the dump.
 */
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
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <QElapsedTimer>

#include <algorithm>
#include <memory>

namespace desktop_test {

XDisplay::XDisplay() {
  int fds[2];
  // With no pipe, pid_ stays -1 and the name empty, so ok() is false and the destructor has no
  // process to stop.
  if (pipe(fds) != 0) return;
  pid_ = fork();
  if (pid_ == 0) {
    // The server goes with the test, also when the test is killed.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // The write end stays open across the exec, since Xvfb is given its number in -displayfd.
    close(fds[0]);
    const int log = open("/dev/null", O_WRONLY);
    if (log >= 0) dup2(log, STDERR_FILENO);
    const std::string fd = std::to_string(fds[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "800x600x24", "-nolisten",
           "tcp", "-br", "-noreset", static_cast<char*>(nullptr));
    // Reached only when the exec fails. _exit skips the exit handlers and stdio buffers copied
    // from the test process; the closed pipe then ends the parent's read with no number.
    _exit(127);
  }
  // While the parent held a write end itself, read could not report end of file after the server
  // died.
  close(fds[1]);
  if (pid_ < 0) {
    close(fds[0]);
    return;
  }
  // Xvfb writes its display number and a line feed once it accepts clients.
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  // The 15 seconds apply to each wait for a byte, not to the whole number.
  while (poll(&p, 1, 15000) > 0) {
    char c;
    if (read(fds[0], &c, 1) != 1 || c == '\n') break;
    number += c;
  }
  close(fds[0]);
  // "7" becomes ":7". After a timeout the name stays empty though the child may live; pid_ still
  // lets the destructor stop it.
  if (!number.empty()) name_ = ":" + QString::fromStdString(number);
}

XDisplay::~XDisplay() {
  if (connection_) xcb_disconnect(connection_);
  // kill with -1 would signal every process the user may signal, so an unset pid_ must not get
  // past here.
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  int status;
  // Reaps the child so that no zombie stays; a signal that interrupts the wait only repeats it.
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
}

bool XDisplay::Connect() const {
  if (connection_) return true;
  if (!ok()) return false;
  connection_ = xcb_connect(name_.toLocal8Bit().constData(), nullptr);
  // xcb_connect returns an object even on failure, so the error is asked for separately and the
  // failed connection still has to be released. Resetting the pointer lets a later call try again.
  if (!xcb_connection_has_error(connection_)) return true;
  xcb_disconnect(connection_);
  connection_ = nullptr;
  return false;
}

bool XDisplay::StartWatching() {
  if (!Connect()) return false;
  const xcb_query_extension_reply_t* damage = xcb_get_extension_data(connection_, &xcb_damage_id);
  if (!damage || !damage->present) return false;
  // The Damage extension expects the client to announce its version before other requests; the
  // answer itself is not used.
  std::free(xcb_damage_query_version_reply(
      connection_, xcb_damage_query_version(connection_, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION),
      nullptr));
  // A repeated call replaces the earlier watch.
  if (damage_) xcb_damage_destroy(connection_, damage_);
  damage_ = xcb_generate_id(connection_);
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
  // Every drawing is told, the inferior windows' too: nothing needs to be subtracted.
  xcb_damage_create(connection_, damage_, screen->root, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
  // A round trip: the server has the watch before anything is started.
  std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
  while (xcb_generic_event_t* e = xcb_poll_for_event(connection_)) std::free(e);
  return true;
}

double XDisplay::WaitSettled(const QElapsedTimer& clock, int quietMs, int timeoutMs) {
  if (!damage_) return -1;
  // The server assigns each extension its first event number at run time, so the code to look for
  // is computed.
  const std::uint8_t notify = xcb_get_extension_data(connection_, &xcb_damage_id)->first_event + XCB_DAMAGE_NOTIFY;
  double last = -1;
  for (;;) {
    while (xcb_generic_event_t* e = xcb_poll_for_event(connection_)) {
      // The mask drops the top bit, which marks events sent by another client. The time is when
      // the event is read here.
      if ((e->response_type & 0x7F) == notify) last = double(clock.nsecsElapsed()) / 1e6;
      std::free(e);
    }
    const double now = double(clock.nsecsElapsed()) / 1e6;
    // Until something is drawn, timeoutMs counts from the clock's start; afterwards only the quiet
    // time counts. With quietMs 300, a last drawing at 1200 and now 1350, 150 ms are left.
    const double left = last < 0 ? timeoutMs - now : quietMs - (now - last);
    if (left <= 0 || xcb_connection_has_error(connection_)) break;
    pollfd p{xcb_get_file_descriptor(connection_), POLLIN, 0};
    // A remainder such as 0.4 ms would truncate to 0 and make the loop spin, so it waits at least
    // 1 ms.
    poll(&p, 1, std::max(1, int(left)));
  }
  xcb_damage_destroy(connection_, damage_);
  damage_ = 0;
  // No reply is awaited here, so the request would otherwise stay in xcb's output buffer.
  xcb_flush(connection_);
  return last;
}

QImage XDisplay::Screenshot() const {
  if (!Connect()) return XwdScreenshot();
  const xcb_setup_t* setup = xcb_get_setup(connection_);
  const xcb_screen_t* screen = xcb_setup_roots_iterator(setup).data;
  int bitsPerPixel = 0;
  for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
    if (f.data->depth == screen->root_depth) bitsPerPixel = f.data->bits_per_pixel;
  const xcb_visualtype_t* visual = nullptr;
  for (auto d = xcb_screen_allowed_depths_iterator(screen); d.rem && !visual; xcb_depth_next(&d))
    for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v))
      if (v.data->visual_id == screen->root_visual) visual = v.data;
  // Under these conditions a pixel lies in memory as blue, green, red and a spare byte.
  const bool usual = screen->root_depth == 24 && bitsPerPixel == 32 &&
                     setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST && visual &&
                     visual->red_mask == 0xFF0000 && visual->green_mask == 0xFF00 && visual->blue_mask == 0xFF;
  if (!usual) return XwdScreenshot();
  const int width = screen->width_in_pixels, height = screen->height_in_pixels;
  const std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> reply(
      xcb_get_image_reply(connection_,
                          xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, 0, 0,
                                        std::uint16_t(width), std::uint16_t(height), ~0u),
                          nullptr),
      &std::free);
  // An 800x600 screen needs 1,920,000 bytes. The QImage below only borrows the reply's buffer,
  // hence its copy before the reply is freed.
  if (!reply || xcb_get_image_data_length(reply.get()) < 4 * width * height) return {};
  // 32-bit pixels with no line padding beyond them: Qt's RGB32 as it lies.
  return QImage(xcb_get_image_data(reply.get()), width, height, 4 * width, QImage::Format_RGB32).copy();
}

QImage XDisplay::XwdScreenshot() const {
  QProcess xwd;
  xwd.start("xwd", {"-root", "-silent", "-display", name_});
  if (!xwd.waitForFinished(10000) || xwd.exitCode() != 0) return {};
  return DecodeXwd(xwd.readAllStandardOutput());
}

QImage DecodeXwd(const QByteArray& d) {
  // The header is 25 big-endian 32-bit fields, then the window name; then the colour
  // map (12 bytes an entry), then the pixels in the header's byte order.
  auto field = [&](int i) -> quint32 {
    // Assembling single bytes works for either host byte order and any alignment.
    const auto* b = reinterpret_cast<const uchar*>(d.constData()) + 4 * i;
    return quint32(b[0]) << 24 | quint32(b[1]) << 16 | quint32(b[2]) << 8 | b[3];
  };
  // 25 fields of 4 bytes; field() checks nothing itself, so this has to come before its first
  // call.
  if (d.size() < 100) return {};
  const quint32 headerSize = field(0), version = field(1), format = field(2);
  const int width = int(field(4)), height = int(field(5));
  const quint32 byteOrder = field(7), bitsPerPixel = field(11), bytesPerLine = field(12);
  const quint32 masks[3] = {field(14), field(15), field(16)};
  const quint32 colours = field(19);
  // Summed in 64 bits so that large header values cannot wrap: 160 + 12 * 256 = 3232.
  const qint64 start = qint64(headerSize) + 12 * qint64(colours);
  // Xvfb hands out three-byte pixels in four-byte-wide lines once a client has
  // mapped a window, four-byte pixels before.
  const int stride = int(bitsPerPixel / 8);
  if (version != 7 || format != 2 || (bitsPerPixel != 24 && bitsPerPixel != 32) || width <= 0 ||
      height <= 0 || qint64(bytesPerLine) < qint64(stride) * width ||
      d.size() < start + qint64(bytesPerLine) * height)
    return {};
  // Scales a masked value to 0..255: mask 0xF800 gives shift 11, and a value of 16 out of 31
  // becomes 131. A zero mask would keep the shift loop from ending.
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
      // Bytes 56 34 12 give 0x123456 when byteOrder is 0; otherwise the first byte is the most
      // significant and they give 0x563412.
      for (int i = 0; i < stride; ++i)
        pixel |= quint32(b[i]) << (8 * (byteOrder == 0 ? i : stride - 1 - i));
      image.setPixel(x, y, qRgb(channel(pixel, masks[0]), channel(pixel, masks[1]), channel(pixel, masks[2])));
    }
  }
  return image;
}

}  // namespace desktop_test
