/*
 * Checks the channel by which a later start of the program hands its file names to the one already
 * running. A server object listens on a socket path in a temporary folder and notes each list its
 * callback receives, while a second object on the same path forwards from another thread. The
 * callback needs this thread's event loop, so forwarding to a live server goes through the helper
 * that keeps the loop running. The last test covers how the default path follows from the
 * environment.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <future>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "app/OpenWithChannel.h"

namespace {

// Forwards on a thread of its own while this one runs the event loop that serves it.
bool ForwardServed(const QString& path, const QStringList& files, int timeoutMs = 3000) {
  // The lambda holds references to the arguments; they stay valid because get() below waits for
  // the thread before this function returns.
  auto result = std::async(std::launch::async,
                           [&] { return OpenWithChannel(path).Forward(files, timeoutMs); });
  // The wait outlasts Forward's own limit, 5000 ms against 3000 by default, so a forward that
  // times out can still report false itself.
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
      timeoutMs + 2000));
  return result.get();
}

class OpenWithChannelTest : public ::testing::Test {
 protected:
  QTemporaryDir dir_;
  // Declared after dir_, because members are initialised in that order and the path needs the
  // folder.
  QString path_ = dir_.filePath("open-test");
};

TEST_F(OpenWithChannelTest, FilesOfALaterStartReachTheRunningProgramIntact) {
  OpenWithChannel server(path_);
  QList<QStringList> batches;
  ASSERT_TRUE(server.Listen([&](const QStringList& files) { batches << files; }));

  // A space, a line break and non-ASCII letters: a name must arrive as one entry whatever it
  // contains.
  const QStringList names = {dir_.filePath("My Bank.syx"), dir_.filePath("new\nline.syx"),
                             dir_.filePath("Résumé ✓.syx")};
  EXPECT_TRUE(ForwardServed(path_, names));
  // A relative name is made absolute by the sender, whose working folder it names.
  const QString cwd = QDir::currentPath();
  // The working folder belongs to the whole process, so it is restored only after the forward has
  // finished.
  QDir::setCurrent(dir_.path());
  EXPECT_TRUE(ForwardServed(path_, {"relative.syx"}));
  QDir::setCurrent(cwd);

  ASSERT_EQ(batches.size(), 2);
  EXPECT_EQ(batches[0], names);
  EXPECT_EQ(batches[1], QStringList{QDir(dir_.path()).absoluteFilePath("relative.syx")});
}

TEST_F(OpenWithChannelTest, WithNoOneListeningTheStartOpensItsFilesItself) {
  EXPECT_FALSE(OpenWithChannel(path_).Forward({"a.syx"}, 500));
  EXPECT_FALSE(OpenWithChannel(path_).Forward({}, 500));
}

TEST_F(OpenWithChannelTest, AStartWithoutFilesHandsOverAnEmptyListToRaiseTheRunningWindow) {
  OpenWithChannel server(path_);
  QList<QStringList> batches;
  ASSERT_TRUE(server.Listen([&](const QStringList& files) { batches << files; }));
  EXPECT_TRUE(ForwardServed(path_, {}));
  EXPECT_TRUE(ForwardServed(path_, {dir_.filePath("b.syx")}));
  ASSERT_EQ(batches.size(), 2);
  EXPECT_TRUE(batches[0].isEmpty());
  EXPECT_EQ(batches[1], QStringList{dir_.filePath("b.syx")});
}

TEST_F(OpenWithChannelTest, ASocketLeftByAProgramThatDiedIsTakenOverAndALiveOneIsNot) {
  // What a killed program leaves: a socket file with no one behind it.
  {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strcpy(addr.sun_path, QFile::encodeName(path_).constData());
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ::listen(fd, 1);
    // Closing a bound Unix socket does not remove its file, so the path still exists but
    // connecting to it is refused.
    close(fd);
  }
  EXPECT_FALSE(OpenWithChannel(path_).Forward({"a.syx"}, 500));

  OpenWithChannel first(path_);
  QStringList got;
  ASSERT_TRUE(first.Listen([&](const QStringList& files) { got = files; }));
  OpenWithChannel second(path_);
  // The failed Listen must also leave the first one's socket in place, which the forward after it
  // proves.
  EXPECT_FALSE(second.Listen([](const QStringList&) {})) << "took the channel of a live program";
  EXPECT_TRUE(ForwardServed(path_, {"/b.syx"}));
  EXPECT_EQ(got, QStringList{"/b.syx"});
}

TEST(OpenWithChannelPath, OnePerUserAndDisplayInAFolderOfTheUsersOwn) {
  QTemporaryDir runtime;
  const struct {
    const char* platform;
    const char* display;
    const char* wayland;
    const char* expected;  // file name, or nullptr: no channel
  } cases[] = {
      {"xcb", ":7", "", "open-:7"},
      {"", ":0.0", "", "open-:0.0"},
      {"wayland", ":0", "wayland-1", "open-wayland-1"},
      {"offscreen", ":0", "", nullptr},
      {"xcb", "", "", nullptr},
  };
  // qgetenv gives a null array for an unset variable and an empty one for a variable set to
  // nothing; the restore at the end relies on that difference.
  const QByteArray saved[] = {qgetenv("QT_QPA_PLATFORM"), qgetenv("DISPLAY"), qgetenv("WAYLAND_DISPLAY"),
                              qgetenv("XDG_RUNTIME_DIR")};
  qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
  for (const auto& c : cases) {
    qputenv("QT_QPA_PLATFORM", c.platform);
    qputenv("DISPLAY", c.display);
    qputenv("WAYLAND_DISPLAY", c.wayland);
    const auto path = OpenWithChannel::DefaultPath();
    if (!c.expected) {
      EXPECT_FALSE(path) << c.platform << " " << c.display;
      continue;
    }
    ASSERT_TRUE(path) << c.platform << " " << c.display;
    EXPECT_EQ(*path, runtime.path() + "/tonaric/" + c.expected);
  }
  struct stat st;
  ASSERT_EQ(stat(QFile::encodeName(runtime.path() + "/tonaric").constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // A folder others may enter is not used.
  chmod(QFile::encodeName(runtime.path() + "/tonaric").constData(), 0777);
  // The last row left DISPLAY empty, which alone yields no path. With the values of the first row
  // back, only the folder's mode can be the reason for the refusal.
  qputenv("QT_QPA_PLATFORM", "xcb");
  qputenv("DISPLAY", ":7");
  EXPECT_FALSE(OpenWithChannel::DefaultPath());

  // Same order as saved, since both are read with one index.
  const char* names[] = {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR"};
  for (int i = 0; i < 4; ++i) {
    if (saved[i].isNull()) qunsetenv(names[i]);
    else qputenv(names[i], saved[i]);
  }
}

}  // namespace
