#pragma once
// The main window's file commands: the Load and Save panels (one at a time,
// non-modal, hidden when done, opened in the folder of the file last loaded or
// saved), reading a bank file into the library, saving it whole or its first bank,
// the name lists, the save asked for on quitting, and Open Recent.
#include <QFileDialog>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "data/Constante.h"

class BankFilesReading;
class Library;
class QMenu;
class QWidget;
class RecentFiles;

class FileCommands : public QObject {
  Q_OBJECT
 public:
  // The panels open over window; recent: the File › Open Recent menu.
  FileCommands(Library& library, QWidget* window, QMenu* recent);
  ~FileCommands() override;

  RecentFiles* Recent() const { return recent_; }
  QFileDialog* Panel() const { return panel_.data(); }

  void OpenLoadPanel();
  // 'bass', 'basa', 'bspn', 'bsmn'.
  void OpenSavePanel(qs::FourCC type);
  // What the panels do once a file is chosen. 0 on success, -1 (with an alert) when
  // the file cannot be read or written, 1 when the user cancelled or there was nothing
  // to save (an alert says so). 'bass' on a library larger than one bank asks whether
  // to save it whole, bank after bank, or its first bank only, and offers one file per
  // bank (NAME-1.syx, ...) when one file would not load back the same items; 'basa'
  // saves it whole.
  int Load(const QString& path);
  int Save(qs::FourCC type, const QString& path);
  // Loads the files one after the other; what they tell comes in one alert once all
  // are loaded. 0 when every file loaded.
  int Load(const QStringList& paths);
  // The same for files already being read.
  int Load(BankFilesReading& reading);
  // The save on quitting: a modal save panel, then Save('bass'). 0 when saved.
  int SaveBeforeQuit();

 private:
  QString LastFolder() const;
  void RememberFolder(const QString& file);
  // The library one file per bank, NAME-1.syx, NAME-2.syx, ... beside path.
  int SaveBanks(const QString& path);

  Library& library_;
  QWidget* window_;
  RecentFiles* recent_;
  QPointer<QFileDialog> panel_;
};
