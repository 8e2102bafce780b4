#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "ui/DataFiles.h"

namespace {

void Touch(const QString& path, const QByteArray& text) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(text);
}

// An installed tree: <prefix>/bin holds the program, <prefix>/share/tonaric the data.
TEST(DataFiles, BesideTheExecutableFirstThenTheInstallDataFolder) {
  QTemporaryDir prefix;
  ASSERT_TRUE(prefix.isValid());
  const QString bin = prefix.filePath("bin");
  QDir().mkpath(bin);
  Touch(prefix.filePath("share/tonaric/QS_ProgramBank"), "[installed]\n");
  Touch(prefix.filePath("share/tonaric/QS_SoundDrumBank"), "[installed]\n");
  Touch(bin + "/QS_SoundDrumBank", "[beside]\n");
  QDir().mkpath(bin + "/QS_SoundKeyboardBank");  // a folder is not the file

  EXPECT_EQ(DataFilePath("QS_ProgramBank", bin), prefix.filePath("share/tonaric/QS_ProgramBank"));
  EXPECT_EQ(DataFilePath("QS_SoundDrumBank", bin), bin + "/QS_SoundDrumBank");
  EXPECT_EQ(DataFilePath("QS_SoundKeyboardBank", bin), QString());
  EXPECT_EQ(DataFilePath("QS_Missing", bin), QString());

  // The folders come from the executable's own place, wherever the tree was unpacked.
  EXPECT_EQ(DataFileFolders(bin + "/"),
            (QStringList{bin, prefix.filePath("share/tonaric")}));
}

}  // namespace
