// Saves that fail for real, chosen through the main window's menus and file panel: a
// disk that is full (a small tmpfs filled up), a folder that turns read-only while
// the panel is open, a folder that disappears. Each save shows the alert, leaves the
// old file exactly as it was and leaves no stray file behind; once the disk has room
// again the same save works.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <vector>

#include "ui/Alert.h"
#include "data/Constante.h"
#include "data/SysExCatalogue.h"
#include "window/BankFileIO.h"
#include "window/BaseWindow.h"
#include "library/Library.h"
#include "reliability/Tmpfs.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

using reliability::Tmpfs;

Bytes ReadFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  const QByteArray a = f.readAll();
  return Bytes(a.begin(), a.end());
}

bool WriteFile(const QString& path, const Bytes& b) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) &&
         f.write(reinterpret_cast<const char*>(b.data()), qint64(b.size())) == qint64(b.size()) &&
         f.flush();
}

// Writes until the file system has no room left.
void FillUp(const QString& path) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
  const QByteArray chunk(4096, 'x');
  while (f.write(chunk) > 0) {
  }
  const QByteArray one(1, 'x');
  while (f.write(one) > 0) {
  }
}

Bytes Pattern(std::size_t n, int seed) {
  Bytes r(n);
  for (std::size_t i = 0; i < n; ++i) r[i] = std::uint8_t(i * 7 + seed * 31);
  return r;
}

// A bank of 40 programs with effects, 10 mixes and a global set: about 22 KB.
Bytes Bank(int seed) {
  Bytes out;
  auto add = [&out](const qs::SysExMessage& m) { out.insert(out.end(), m.begin(), m.end()); };
  for (int i = 0; i < 40; ++i) add(qs::BuildProgramDump(std::uint8_t(i), Pattern(qs::kProgramSize, seed + i).data()));
  for (int i = 0; i < 40; ++i) add(qs::BuildEffectDump(std::uint8_t(i), Pattern(qs::kEffectSize, seed + i).data()));
  for (int i = 0; i < 10; ++i) add(qs::BuildMixDump(std::uint8_t(i), Pattern(qs::kMixSize, seed + i).data()));
  add(qs::BuildGlobalDump(Pattern(qs::kGlobalSize, seed).data()));
  return out;
}

using qs::operator""_4cc;

// The four saves of the File menu's panel, by their command.
const qs::FourCC kSaves[] = {"bass"_4cc, "basa"_4cc, "bspn"_4cc, "bsmn"_4cc};

std::string Name(qs::FourCC code) {
  return {char(code >> 24), char(code >> 16), char(code >> 8), char(code)};
}

class SaveFailure : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp_.isValid());
    SetAlertHandler([this](const QString& text) { alerts_.push_back(text); });
    const QString bank = temp_.filePath("library.syx");
    ASSERT_TRUE(WriteFile(bank, Bank(1)));
    window_ = std::make_unique<BaseWindow>();
    window_->show();
    ASSERT_EQ(window_->LoadSyx(bank), 0);
    ASSERT_GT(window_->library().SaveSyx().size(), 20000u);
    folder_ = temp_.filePath("folder");
    ASSERT_TRUE(QDir().mkpath(folder_));
  }
  void TearDown() override {
    window_.reset();
    SetAlertHandler(nullptr);
  }

  // Opens the panel of that save from the menu bar and chooses path in it; `meanwhile`
  // runs between the choice and the click on "Save". 'basa' has no menu entry: the
  // window's save of that kind is called as its request would.
  void SaveThroughPanel(qs::FourCC command, const QString& path,
                        const std::function<void()>& meanwhile = {}) {
    QAction* action = window_->Action(command);
    if (action == nullptr) {
      ASSERT_EQ(command, "basa"_4cc);
      if (meanwhile) meanwhile();
      window_->Save(command, path);
      return;
    }
    action->trigger();
    QFileDialog* panel = window_->FilePanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->isVisible());
    panel->selectFile(path);
    if (meanwhile) meanwhile();
    // Replacing a file is confirmed in a box of the panel's own: answer "Yes".
    QTimer confirm;
    QObject::connect(&confirm, &QTimer::timeout, [] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
        if (QAbstractButton* yes = box->button(QMessageBox::Yes)) yes->click();
    });
    confirm.start(10);
    static_cast<QDialog*>(panel)->accept();
  }

  Bytes Expected(qs::FourCC command) const {
    Library& l = window_->library();
    if (command == "bass"_4cc) return l.SaveSyx();
    if (command == "basa"_4cc) return l.SaveAll();
    const std::string text = command == "bspn"_4cc ? l.SaveProgName() : l.SaveMixName();
    return Bytes(text.begin(), text.end());
  }

  // Every save fails with the alert and leaves the folder as it was.
  void ExpectEverySaveFails(const QString& old, const std::function<void()>& meanwhile = {}) {
    const Bytes before = ReadFile(old);
    const QStringList entries = QDir(folder_).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (qs::FourCC command : kSaves) {
      SCOPED_TRACE(Name(command));
      alerts_.clear();
      SaveThroughPanel(command, old, meanwhile);
      ASSERT_EQ(alerts_.size(), 1u);
      EXPECT_EQ(alerts_[0], CannotWriteText(old));
      EXPECT_EQ(ReadFile(old), before) << "the old file was damaged";
      EXPECT_EQ(QDir(folder_).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), entries);
    }
  }

  QTemporaryDir temp_;
  QString folder_;
  std::unique_ptr<BaseWindow> window_;
  std::vector<QString> alerts_;
};

TEST_F(SaveFailure, FullDiskKeepsTheOldFileAndSavesOnceThereIsRoom) {
  Tmpfs disk(QFile::encodeName(folder_).toStdString(), "64k");
  if (!disk.ok())
    GTEST_SKIP() << "mounting a tmpfs was refused (" << disk.error()
                 << "): the full-disk save was not tried; it needs root";
  const QString old = folder_ + "/old.syx";
  ASSERT_TRUE(WriteFile(old, Bank(7)));
  FillUp(folder_ + "/filler");
  ExpectEverySaveFails(old);

  ASSERT_TRUE(QFile::remove(folder_ + "/filler"));
  for (qs::FourCC command : kSaves) {
    SCOPED_TRACE(Name(command));
    alerts_.clear();
    SaveThroughPanel(command, old);
    EXPECT_TRUE(alerts_.empty());
    EXPECT_EQ(ReadFile(old), Expected(command));
  }
}

TEST_F(SaveFailure, FolderThatTurnsReadOnlyWhileThePanelIsOpen) {
  const QString old = folder_ + "/old.syx";
  if (geteuid() == 0) {
    // Permission bits do not hold root back; a read-only file system does.
    Tmpfs disk(QFile::encodeName(folder_).toStdString(), "1m");
    if (!disk.ok())
      GTEST_SKIP() << "mounting a tmpfs was refused (" << disk.error()
                   << "): as root, a read-only folder needs a read-only mount";
    ASSERT_TRUE(WriteFile(old, Bank(7)));
    bool readOnly = false;
    ExpectEverySaveFails(old, [&] { readOnly = readOnly || disk.MakeReadOnly(); });
    EXPECT_TRUE(readOnly);
  } else {
    ASSERT_TRUE(WriteFile(old, Bank(7)));
    ExpectEverySaveFails(old, [&] { chmod(QFile::encodeName(folder_).constData(), 0555); });
    chmod(QFile::encodeName(folder_).constData(), 0755);
  }
}

TEST_F(SaveFailure, FolderThatDisappearsWhileThePanelIsOpen) {
  const QString gone = folder_ + "/sub";
  for (qs::FourCC command : kSaves) {
    SCOPED_TRACE(Name(command));
    ASSERT_TRUE(QDir().mkpath(gone));
    alerts_.clear();
    SaveThroughPanel(command, gone + "/new.syx", [&] { ASSERT_TRUE(QDir(gone).removeRecursively()); });
    ASSERT_EQ(alerts_.size(), 1u);
    EXPECT_EQ(alerts_[0], CannotWriteText(gone + "/new.syx"));
    EXPECT_FALSE(QFileInfo::exists(gone)) << "the save made the folder again";
  }
  // The library is still whole: the same save into a folder that exists works.
  alerts_.clear();
  SaveThroughPanel("bass"_4cc, folder_ + "/new.syx");
  EXPECT_TRUE(alerts_.empty());
  EXPECT_EQ(ReadFile(folder_ + "/new.syx"), Expected("bass"_4cc));
}

}  // namespace
