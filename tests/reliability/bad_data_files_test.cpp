// Damaged bank list files beside the executable: lines of 10,000 characters, more
// banks and programs than a mix channel can address, binary garbage, a folder where a
// file should be. The test puts this binary, linked under a new name, in a folder of
// its own with the bad files beside it and runs it there (--open-windows): the mix
// window and the main window must open and draw, the program pop-up must offer only
// banks and programs that the channel's fields can store, and picking its last entry
// must store exactly that entry.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>

#include "support/Menus.h"
#include "data/Constante.h"
#include "data/layout/FieldAccess.h"
#include "data/layout/MixLayout.h"
#include "window/BaseWindow.h"
#include "mix/MixView.h"
#include "mix/MixWindow.h"

namespace {

const char* const kBankFiles[] = {"QS_ProgramBank", "QS_SoundKeyboardBank", "QS_SoundDrumBank"};

const qs::Field& ChannelField(const char* name) {
  return *qs::FindByName(qs::kMixChannel, "Channel", name);
}
int Addressable(const char* name) { return qs::RangeOf(ChannelField(name)).max + 1; }

// The child: opens the windows as the program would and prints what they offer, one
// "key value" per line.
int OpenWindowsHere(int argc, char** argv) {
  QApplication app(argc, argv);
  std::array<std::uint8_t, qs::kMixSize> record{};
  std::uint8_t* channel = record.data() + qs::MixChannelOffset(1);
  qs::Write(channel, ChannelField("Program enabled"), 1);

  BaseWindow main;
  main.show();
  MixWindow mix(nullptr, record.data());
  mix.setAttribute(Qt::WA_DeleteOnClose, false);
  mix.show();
  if (!QTest::qWaitForWindowExposed(&mix)) return 3;
  mix.grab();
  main.grab();
  std::printf("opened 1\n");

  QMenu* popup = mix.PopUp();
  std::printf("popup %d\n", popup ? 1 : 0);
  if (popup == nullptr) return 0;
  QMenu* lastBank = nullptr;
  int banks = 0, entries = 0, longest = 0;
  for (QAction* bank : popup->actions()) {
    longest = std::max(longest, int(fixture::Shown(bank).size()));  // as shown, '&' and all
    if (!bank->menu()) continue;
    ++banks;
    lastBank = bank->menu();
    entries = std::max(entries, int(lastBank->actions().size()));
    for (QAction* a : lastBank->actions()) longest = std::max(longest, int(fixture::Shown(a).size()));
  }
  std::printf("banks %d\nentries %d\nlongest %d\n", banks, entries, longest);
  if (lastBank == nullptr || lastBank->actions().isEmpty()) return 0;

  // A right click on channel 1's program display, then the last entry of the last
  // bank, by the keyboard.
  QTimer::singleShot(0, [&] {
    auto* open = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!open) return;
    open->setActiveAction(lastBank->menuAction());
    QTest::keyClick(open, Qt::Key_Right);
    lastBank->setActiveAction(lastBank->actions().last());
    QTest::keyClick(lastBank, Qt::Key_Return);
  });
  QLabel* display = mix.Row(1)->Display();
  QTest::mouseClick(mix.windowHandle(), Qt::RightButton, {}, display->mapTo(&mix, QPoint(5, 5)));
  QCoreApplication::processEvents();
  std::printf("chosen-bank %u\nchosen-program %u\nlast-entries %d\n",
              qs::Read(channel, ChannelField("Bank")), qs::Read(channel, ChannelField("Program number")),
              int(lastBank->actions().size()));
  return 0;
}

QByteArray LongLines() {
  return "[" + QByteArray(10000, 'B') + "]\n" + QByteArray(10000, 'p') + "\nshort\n[Second]\n" +
         QByteArray(10000, '*') + "\n" + QByteArray(99, 'q') + "\n";
}

QByteArray TooManyBanks() {
  QByteArray text;
  for (int b = 0; b < 300; ++b) {
    text += "[Bank " + QByteArray::number(b) + "]\n";
    for (int p = 0; p < 200; ++p) text += "Program " + QByteArray::number(p) + "\n";
  }
  return text;
}

QByteArray Garbage() {
  std::mt19937 rng(7);
  QByteArray bytes(64 * 1024, 0);
  for (char& c : bytes) c = char(rng());
  // Some structure, so that banks and entries do appear among the noise.
  for (int i = 0; i < bytes.size(); i += 97) bytes[i] = (i / 97) % 5 ? '\n' : '[';
  return bytes;
}

struct Case {
  const char* name;
  QByteArray contents;  // of each of the three files
  bool folder = false;  // a folder stands where the files should be
};

class BadDataFiles : public ::testing::TestWithParam<Case> {};

TEST_P(BadDataFiles, WindowsOpenAndThePopUpOffersOnlyWhatTheChannelStores) {
  const Case& c = GetParam();
  // Beside the build's bin folder, so that the binary can be hard-linked there.
  QTemporaryDir dir(QCoreApplication::applicationDirPath() + "/../bad-data-XXXXXX");
  ASSERT_TRUE(dir.isValid());
  const QString self = QCoreApplication::applicationFilePath();
  const QString exe = dir.filePath("tonaric-bad-data");
  if (link(QFile::encodeName(self).constData(), QFile::encodeName(exe).constData()) != 0) {
    ASSERT_TRUE(QFile::copy(self, exe));
  }
  for (const char* name : kBankFiles) {
    if (c.folder) {
      ASSERT_TRUE(QDir(dir.path()).mkdir(name));
      continue;
    }
    QFile f(dir.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(c.contents), c.contents.size());
  }

  QProcess child;
  child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  child.start(exe, {"--open-windows"});
  ASSERT_TRUE(child.waitForFinished(60000)) << "the windows did not open in time";
  ASSERT_EQ(child.exitStatus(), QProcess::NormalExit) << "the program crashed";
  ASSERT_EQ(child.exitCode(), 0);
  std::map<std::string, int> facts;
  for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
    const QList<QByteArray> kv = line.split(' ');
    if (kv.size() == 2) facts[kv[0].toStdString()] = kv[1].toInt();
  }
  EXPECT_EQ(facts["opened"], 1);
  if (!facts["popup"]) {
    EXPECT_TRUE(c.folder) << "a readable file gave no pop-up";
    return;
  }
  EXPECT_LE(facts["banks"], Addressable("Bank"));
  EXPECT_LE(facts["entries"], Addressable("Program number"));
  EXPECT_LE(facts["longest"], int(99));
  if (facts.count("chosen-bank")) {
    EXPECT_EQ(facts["chosen-bank"], facts["banks"] - 1);
    EXPECT_EQ(facts["chosen-program"], facts["last-entries"] - 1);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadDataFiles,
    ::testing::Values(Case{"long_lines", LongLines()}, Case{"too_many_banks", TooManyBanks()},
                      Case{"binary_garbage", Garbage()},
                      Case{"a_million_lines", QByteArray("[Only]\n") + QByteArray(1000000, 'x').replace("x", "x\n")},
                      Case{"empty", QByteArray()}, Case{"folder", QByteArray(), true}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  if (argc >= 2 && std::strcmp(argv[1], "--open-windows") == 0) return OpenWindowsHere(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
