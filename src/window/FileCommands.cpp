#include "window/FileCommands.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>

#include "library/Library.h"
#include "ui/Alert.h"
#include "window/BankFileIO.h"
#include "window/RecentFiles.h"

using qs::operator""_4cc;

namespace {
// The file dialogs' filters, the bank files first.
constexpr const char* kBankFilters = "SysEx bank files (*.syx);;All files (*)";
constexpr const char* kNameListFilters = "Text files (*.txt);;All files (*)";
constexpr const char* kFolderKey = "Files/lastFolder";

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
}  // namespace

FileCommands::FileCommands(Library& library, QWidget* window, QMenu* recent)
    : QObject(window), library_(library), window_(window), recent_(new RecentFiles(recent, this)) {
  connect(recent_, &RecentFiles::chosen, this, [this](const QString& path) {
    if (Load(path) != 0) recent_->Remove(path);
  });
}

FileCommands::~FileCommands() { delete panel_.data(); }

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
  connect(panel, &QFileDialog::filesSelected, this, [this](const QStringList& paths) {
    if (!paths.isEmpty()) RememberFolder(paths.first());
    for (const QString& path : paths) Load(path);
  });
  panel_ = panel;
  panel->show();
}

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

int FileCommands::Load(const QString& path) {
  const int result = LoadSyxFile(library_, path);
  if (result == 0) recent_->Add(path);
  return result;
}

int FileCommands::Save(qs::FourCC type, const QString& path) {
  switch (type) {
    case "bass"_4cc: {
      bool whole = true;
      if (library_.BankCount() > 1) {
        const int answer =
            AskQuestion(BanksQuestionText(library_), {"Whole Library", "First Bank Only", "Cancel"});
        if (answer == 2) return 1;
        whole = answer == 0;
      }
      const int r = WriteWholeFile(path, whole ? library_.SaveAll() : library_.SaveSyx());
      if (r == 0 && whole) library_.SetModified(false);
      return r;
    }
    case "basa"_4cc: {
      const int r = WriteWholeFile(path, library_.SaveAll());
      if (r == 0) library_.SetModified(false);
      return r;
    }
    case "bspn"_4cc:
      return WriteWholeFile(path, library_.SaveProgName());
    case "bsmn"_4cc:
      return WriteWholeFile(path, library_.SaveMixName());
    default:
      return -1;
  }
}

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
