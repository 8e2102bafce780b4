/*
 * Checks how the programs answer their command lines and that the application icon is built in.
 * Cases that must print something and exit run the built program as a child process and look at
 * its exit code and output. Cases that must let the start go on call AnswerInfoOptions directly
 * and expect no answer, which avoids opening a window.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <string>
#include <vector>

#include "app/AppIdentity.h"

namespace {

// The default exit code of -1 stands for a run that did not end by itself, so it never passes for
// success.
struct Answer {
  int exitCode = -1;
  QString out;
};

// Runs a program of the build tree with no display at all: --help and --version must
// not need one.
Answer RunProgram(const QString& name, const QStringList& args) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // Removing the platform variable as well keeps a setting from the test's own environment, such
  // as offscreen, from hiding a need for a display.
  for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(v);
  p.setProcessEnvironment(env);
  p.start(QCoreApplication::applicationDirPath() + "/" + name, args);
  if (!p.waitForFinished(20000)) {
    // Waiting again after the kill lets the child end before the QProcess object is destroyed.
    p.kill();
    p.waitForFinished();
    return {};
  }
  // After a crash the exit code says nothing reliable, so it is replaced by -1.
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
          QString::fromLocal8Bit(p.readAllStandardOutput())};
}

TEST(CommandLine, TonaricAnswersHelpAndVersionWithoutADisplay) {
  // The last case shows that help is answered even when a file comes first.
  const struct {
    QStringList args;
    QStringList expected;
  } cases[] = {
      {{"--version"}, {"Tonaric 1.1.1", "vemmar", "application/x-vnd.vemmar.Tonaric"}},
      {{"-v"}, {"Tonaric 1.1.1"}},
      {{"--help"}, {"Usage: tonaric [--port NAME] [FILE...]", "--port NAME", "FILE", "--version", "Tonaric 1.1.1", "vemmar"}},
      {{"-h"}, {"Usage: tonaric"}},
      {{"bank.syx", "--help"}, {"Usage: tonaric"}},
  };
  for (const auto& c : cases) {
    const Answer a = RunProgram("tonaric", c.args);
    EXPECT_EQ(a.exitCode, 0) << c.args.join(' ').toStdString();
    for (const QString& e : c.expected)
      EXPECT_TRUE(a.out.contains(e)) << c.args.join(' ').toStdString() << " lacks " << e.toStdString()
                                     << " in:\n" << a.out.toStdString();
  }
}

// The backups and restores that the README teaches are in the tool's own help.
TEST(CommandLine, TonaricCliHelpDocumentsTheBackupAndRestoreCommands) {
  const Answer a = RunProgram("tonaric-cli", {"--help"});
  EXPECT_EQ(a.exitCode, 0);
  for (const char* e : {"tonaric-cli get --port NAME", "--programs RANGE", "--mixes RANGE",
                        "--global", "tonaric-cli send --port NAME"})
    EXPECT_TRUE(a.out.contains(e)) << "lacks " << e << " in:\n" << a.out.toStdString();
}

TEST(CommandLine, PortValuesAndFilesAfterDoubleDashAreNotOptions) {
  // Here --help is the value of --port and --version follows the double dash, so both are plain
  // text to the parser.
  const std::vector<std::vector<std::string>> starts = {
      {"tonaric"}, {"tonaric", "--port", "--help"}, {"tonaric", "--", "--version"}, {"tonaric", "a.syx"}};
  for (auto args : starts) {
    // The pointers refer to the strings in args, a copy made for this round that outlives the
    // call.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    EXPECT_EQ(AnswerInfoOptions(int(argv.size()), argv.data()), std::nullopt) << args.back();
  }
}

// A mistyped command line is told and ends the start: no window opens on a display
// (the offscreen one here) to wait for the user.
TEST(CommandLine, TonaricRefusesUnknownOptionsAndAPortWithoutAName) {
  const struct {
    QStringList args;
    const char* says;
  } cases[] = {
      {{"--bogus"}, "unknown option --bogus"},
      {{"-x"}, "unknown option -x"},
      {{"bank.syx", "--frob=1"}, "unknown option --frob=1"},
      {{"--port="}, "--port needs a port name"},
      {{"--port"}, "--port needs a port name"},
      {{"--port", ""}, "--port needs a port name"},
      {{"-style"}, "-style needs a value"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With a working platform, a wrongly accepted command line would open a window and keep
    // running, which the wait below detects as a timeout.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.start(QCoreApplication::applicationDirPath() + "/tonaric", c.args);
    const bool ended = p.waitForFinished(10000);
    // The child is stopped before the assertion, because a failing ASSERT_TRUE leaves the test at
    // once.
    if (!ended) {
      p.kill();
      p.waitForFinished();
    }
    ASSERT_TRUE(ended) << "the window started";
    // Exit code 2 marks a refused command line, apart from the 0 of help and version.
    EXPECT_EQ(p.exitCode(), 2);
    EXPECT_TRUE(QString::fromLocal8Bit(p.readAllStandardError()).contains(c.says));
  }
  // Qt's own options and whatever follows "--" pass.
  const std::vector<std::vector<std::string>> starts = {
      {"tonaric", "-platform", "offscreen", "-reverse"}, {"tonaric", "--", "-odd.syx"}, {"tonaric", "--port=QS"}};
  // No answer means the start continues. The word after -platform is that option's value, and
  // -odd.syx after the double dash is a file despite its leading dash.
  for (auto args : starts) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    EXPECT_EQ(AnswerInfoOptions(int(argv.size()), argv.data()), std::nullopt) << args[1];
  }
}

TEST(CommandLine, IconsAreCompiledIntoTheProgram) {
  const QIcon icon = ApplicationIcon();
  for (int size : {16, 32, 256}) {
    const QPixmap p = icon.pixmap(size, size);
    ASSERT_FALSE(p.isNull()) << size;
    // QIcon may return a smaller pixmap than asked for when it has no larger source, so the width
    // shows that each size is really covered.
    EXPECT_EQ(p.width(), size);
    // Drawn, not empty: the tile's corners are clear and its middle is not.
    const QImage image = p.toImage();
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << size;
    EXPECT_EQ(qAlpha(image.pixel(size / 2, size / 2)), 255) << size;
  }
}

}  // namespace
