#pragma once
// The main window's File › Export commands: a song set-up of the selected mixes (at
// a tempo asked first), the MIDNAM document of the library's names, and a patch
// sheet of the library or of the selection. Each asks for a file, asks before
// replacing one, and writes it whole through the same code as tonaric-cli.
#include <QFileDialog>
#include <QInputDialog>
#include <QObject>
#include <QPointer>
#include <functional>
#include <vector>

class Library;
class QWidget;

class LibraryExports : public QObject {
  Q_OBJECT
 public:
  using Rows = std::function<std::vector<int>()>;
  LibraryExports(QWidget* window, Library* library, Rows selectedPrograms, Rows selectedMixes);

  void ExportSetUp();
  void ExportMidnam();
  void ExportSheet();

  // What is open while a command waits for its answer: the tempo box, then the save
  // panel. For tests.
  QInputDialog* TempoBox() const { return tempo_.data(); }
  QFileDialog* Panel() const { return panel_.data(); }

  // Writes bytes to path, asking first when a file is there; an alert tells a failure.
  // 0 when written, 1 when the user kept the old file, -1 on failure.
  static int WriteAsked(const QString& path, const std::vector<std::uint8_t>& bytes);

 private:
  void OpenPanel(const QString& title, const QString& filters, const QString& suffix,
                 std::function<void(const QString&)> chosen);

  QWidget* window_;
  Library* library_;
  Rows selected_programs_, selected_mixes_;
  QPointer<QInputDialog> tempo_;
  QPointer<QFileDialog> panel_;
};
