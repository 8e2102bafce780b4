/*
 * Moves banks and name lists between the library and files on disk. The menu commands open a
 * panel, the panel's signal hands the chosen paths to Load or Save, and those two do the reading,
 * the questions, the writing and the alerts. They pass results back as 0 for done, 1 for given up
 * and -1 for failed. The single panel pointer is shared: a new panel first deletes the one before
 * it. The library's modified mark is cleared only after a write that covers all its banks.
 */
#include "window/FileCommands.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>

#include "library/Library.h"
#include "library/core/BankWrite.h"
#include "ui/Alert.h"
#include "window/BankFileIO.h"
#include "window/RecentFiles.h"

using qs::operator""_4cc;

namespace {
// The file dialogs' filters, the bank files first.
constexpr const char* kBankFilters = "SysEx bank files (*.syx);;All files (*)";
constexpr const char* kNameListFilters = "Text files (*.txt);;All files (*)";
constexpr const char* kFolderKey = "Files/lastFolder";

// Asked when the library fills more than one bank and one file would load back the same items;
// otherwise Save takes SplitQuestionText.
QString BanksQuestionText(const Library& lib) {
  return QString(
             "The library holds %1 program items, %2 mixes and %3 global sets: %4 banks. A bank "
             "file of the standard format holds one bank (128 program items, 100 mixes, one "
             "global set), as the instrument's memory does.\n\nSave the whole library, bank "
             "after bank in one file, or the first bank only?")
      .arg(lib.Programs().Count())
      .arg(lib.Mixes().Count())
      .arg(lib.Globals().Count())
      .arg(lib.BankCount());
}

// Banks count from 0 here and from 1 in the names: bank 0 of NAME.syx is NAME-1.syx. The path
// passes through QFile's file name encoding both ways, as the library core takes std::string
// paths.
QString BankFileName(const QString& path, int bank) {
  return QFile::decodeName(
      QByteArray::fromStdString(qs::BankFilePath(QFile::encodeName(path).toStdString(), std::size_t(bank))));
}

// The same question when one file would not load back the same items.
QString SplitQuestionText(const Library& lib, const std::string& changes, const QString& path) {
  // The last three texts go in with one arg call: in a chain of calls, a file name holding "%7"
  // would be taken for a placeholder by the next one.
  return QString(
             "The library holds %1 program items, %2 mixes and %3 global sets: %4 banks.\n\nSaved "
             "whole in one file, it would not load back the same items: %5. One file per bank "
             "(%6, %7, ...) loads back exactly.\n\nSave one file per bank, the whole library in "
             "one file, or the first bank only?")
      .arg(lib.Programs().Count())
      .arg(lib.Mixes().Count())
      .arg(lib.Globals().Count())
      .arg(lib.BankCount())
      .arg(QString::fromStdString(changes), QFileInfo(BankFileName(path, 0)).fileName(),
           QFileInfo(BankFileName(path, 1)).fileName());
}

constexpr const char* kNothingToSaveText = "Nothing to save: the library is empty.";
}  // namespace

FileCommands::FileCommands(Library& library, QWidget* window, QMenu* recent)
    : QObject(window), library_(library), window_(window), recent_(new RecentFiles(recent, this)) {
  // A recent file that fails to load leaves the menu.
  connect(recent_, &RecentFiles::chosen, this, [this](const QString& path) {
    if (Load(path) != 0) recent_->Remove(path);
  });
}

// The panels are children of the window, not of this object, so they have to be deleted here. The
// pointer is null when the panel has already gone, and deleting null does nothing.
FileCommands::~FileCommands() { delete panel_.data(); }

// Falls back to the home folder when none was kept or the kept one no longer exists.
QString FileCommands::LastFolder() const {
  const QString folder = QSettings().value(kFolderKey).toString();
  return !folder.isEmpty() && QDir(folder).exists() ? folder : QDir::homePath();
}

void FileCommands::RememberFolder(const QString& file) {
  QSettings().setValue(kFolderKey, QFileInfo(file).absolutePath());
}

void FileCommands::OpenLoadPanel() {
  delete panel_.data();
  auto* panel = new QFileDialog(window_, "Load", LastFolder(), kBankFilters);
  panel->setOption(QFileDialog::DontUseNativeDialog);
  panel->setFileMode(QFileDialog::ExistingFiles);
  panel->setAcceptMode(QFileDialog::AcceptOpen);
  // Load's result can be dropped here, since Load shows its own alert.
  connect(panel, &QFileDialog::filesSelected, this, [this](const QStringList& paths) {
    if (!paths.isEmpty()) RememberFolder(paths.first());
    Load(paths);
  });
  panel_ = panel;
  panel->show();
}

// Bank types get the .syx filter and suffix, the name lists .txt. The type is captured by value
// because this method returns before a file is chosen.
void FileCommands::OpenSavePanel(qs::FourCC type) {
  delete panel_.data();
  const bool bank = type == "bass"_4cc || type == "basa"_4cc;
  auto* panel = new QFileDialog(window_, "Save", LastFolder(), bank ? kBankFilters : kNameListFilters);
  panel->setOption(QFileDialog::DontUseNativeDialog);
  panel->setFileMode(QFileDialog::AnyFile);
  panel->setAcceptMode(QFileDialog::AcceptSave);
  panel->setDefaultSuffix(bank ? "syx" : "txt");
  connect(panel, &QFileDialog::fileSelected, this, [this, type](const QString& path) {
    RememberFolder(path);
    Save(type, path);
  });
  panel_ = panel;
  panel->show();
}

int FileCommands::Load(const QString& path) { return Load(QStringList{path}); }

int FileCommands::Load(const QStringList& paths) {
  BankFilesReading reading(paths);
  return Load(reading);
}

// Outcome i belongs to path i. Of three files with the second failing, the first and third enter
// the recent menu, the result is -1 and one alert holds the reports. A file that loaded may have a
// report too, so reports are collected whatever the result.
int FileCommands::Load(BankFilesReading& reading) {
  int result = 0;
  QStringList reports, loaded;
  const QStringList& paths = reading.Paths();
  const std::vector<LoadOutcome> outcomes = reading.AppendTo(library_);
  if (outcomes.empty()) return 0;
  for (qsizetype i = 0; i < paths.size(); ++i) {
    const LoadOutcome& o = outcomes[std::size_t(i)];
    if (o.result == 0) loaded << paths[i];
    if (o.result != 0) result = -1;
    if (!o.report.isEmpty()) reports << o.report;
  }
  recent_->Add(loaded);
  if (!reports.isEmpty()) ShowAlert(LoadReportsText(int(paths.size()), reports));
  return result;
}

// Stops at the first write that fails: the files before it stay on disk and the library stays
// marked as modified.
int FileCommands::SaveBanks(const QString& path) {
  for (int b = 0; b < library_.BankCount(); ++b)
    if (const int r = WriteWholeFile(BankFileName(path, b), library_.SaveBank(b)); r != 0) return r;
  library_.SetModified(false);
  return 0;
}

int FileCommands::Save(qs::FourCC type, const QString& path) {
  switch (type) {
    case "bass"_4cc: {
      if (library_.BankCount() == 0) {
        ShowAlert(kNothingToSaveText);
        return 1;
      }
      // A library of one bank is saved without a question.
      bool whole = true;
      if (library_.BankCount() > 1) {
        // Empty when one file would load back the same items. That decides the question, the list
        // of answers and what each answer's number means below.
        const std::string changes = qs::LoadBackText(library_.LoadBackChanges());
        const QStringList answers =
            changes.empty() ? QStringList{"Whole Library", "First Bank Only", "Cancel"}
                            : QStringList{"One File per Bank", "Whole Library in One File",
                                          "First Bank Only", "Cancel"};
        const int answer = AskQuestion(
            changes.empty() ? BanksQuestionText(library_) : SplitQuestionText(library_, changes, path),
            answers);
        // Cancel is the last answer in both lists: number 2 of three, or 3 of four.
        if (answer == int(answers.size()) - 1) return 1;
        if (!changes.empty() && answer == 0) return SaveBanks(path);
        // With three answers 0 is the whole library; with four, 0 has returned above and 1 is the
        // whole library. Either way the answer left over is the first bank only.
        whole = answer == (changes.empty() ? 0 : 1);
      }
      const int r = WriteWholeFile(path, whole ? library_.SaveAll() : library_.SaveSyx());
      // After saving the first bank only, the later banks are not on disk, so the library stays
      // modified.
      if (r == 0 && whole) library_.SetModified(false);
      return r;
    }
    case "basa"_4cc: {
      if (library_.BankCount() == 0) {
        ShowAlert(kNothingToSaveText);
        return 1;
      }
      const int r = WriteWholeFile(path, library_.SaveAll());
      if (r == 0) library_.SetModified(false);
      return r;
    }
    // Name lists hold no sounds, so saving them leaves the modified mark alone.
    case "bspn"_4cc:
    case "bsmn"_4cc: {
      const bool programs = type == "bspn"_4cc;
      if ((programs ? library_.Programs().Count() : library_.Mixes().Count()) == 0) {
        ShowAlert(programs ? "Nothing to save: the library holds no program item."
                           : "Nothing to save: the library holds no mix.");
        return 1;
      }
      return WriteWholeFile(path, programs ? library_.SaveProgName() : library_.SaveMixName());
    }
    default:
      return -1;
  }
}

// This panel runs modally, unlike the others, because the caller needs the result before it goes
// on quitting. Save can still return 1 after a file was chosen, when the bank question is
// cancelled or the library is empty.
int FileCommands::SaveBeforeQuit() {
  delete panel_.data();
  QFileDialog panel(window_, "Save", LastFolder(), kBankFilters);
  panel.setOption(QFileDialog::DontUseNativeDialog);
  panel.setFileMode(QFileDialog::AnyFile);
  panel.setAcceptMode(QFileDialog::AcceptSave);
  panel.setDefaultSuffix("syx");
  if (panel.exec() != QDialog::Accepted || panel.selectedFiles().isEmpty()) return 1;
  const QString path = panel.selectedFiles().front();
  RememberFolder(path);
  return Save("bass"_4cc, path);
}
