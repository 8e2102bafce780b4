/*
 * Exports a song set-up, a MIDNAM document or a patch sheet from the library. Each command gathers
 * what it needs first, opens the shared save panel and returns; the work goes on in the callback
 * once a file name is chosen. The callbacks read the library's contents at that moment, and they
 * all write through WriteAsked, which settles whether an existing file may be replaced.
 */
#include "window/LibraryExports.h"

#include <QDate>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLocale>

#include "ui/Alert.h"
#include "ui/DataFiles.h"
#include "export/ExportFile.h"
#include "export/Midnam.h"
#include "export/PatchSheet.h"
#include "export/SheetFormat.h"
#include "export/SongSetUp.h"
#include "library/Library.h"

namespace {

std::string LocalPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

// A data file that is not found gives an empty list, and the export goes on without its names.
qs::BankList ReadList(const char* name) {
  const QString path = DataFilePath(QString::fromLatin1(name));
  return path.isEmpty() ? qs::BankList{} : qs::ReadBankListFile(LocalPath(path));
}

}  // namespace

LibraryExports::LibraryExports(QWidget* window, Library* library, Rows selectedPrograms,
                               Rows selectedMixes)
    : QObject(window),
      window_(window),
      library_(library),
      selected_programs_(std::move(selectedPrograms)),
      selected_mixes_(std::move(selectedMixes)) {}

// The replace flag becomes true only after the user agreed, and WriteExport is told so. Declining
// returns 1 before anything is written.
int LibraryExports::WriteAsked(const QString& path, const std::vector<std::uint8_t>& bytes) {
  bool replace = false;
  if (qs::ExportTargetExists(LocalPath(path))) {
    const QString text = QString("%1 already exists.\nReplace it?").arg(QFileInfo(path).fileName());
    if (AskQuestion(text, {"Replace", "Cancel"}) != 0) return 1;
    replace = true;
  }
  std::string why;
  if (qs::WriteExport(LocalPath(path), bytes.data(), bytes.size(), replace, &why) ==
      qs::ExportWrite::kWritten)
    return 0;
  ShowAlert(QString("Cannot write the file\n%1\n%2").arg(path, QString::fromLocal8Bit(why.c_str())));
  return -1;
}

void LibraryExports::OpenPanel(const QString& title, const QString& filters, const QString& suffix,
                               std::function<void(const QString&)> chosen) {
  // One save panel at a time: an earlier one, open or hidden, goes first.
  delete panel_.data();
  auto* panel = new QFileDialog(window_, title, QString(), filters);
  panel->setOption(QFileDialog::DontUseNativeDialog);
  // Replacing is asked by WriteAsked, the same question whatever the panel.
  panel->setOption(QFileDialog::DontConfirmOverwrite);
  panel->setFileMode(QFileDialog::AnyFile);
  panel->setAcceptMode(QFileDialog::AcceptSave);
  panel->setDefaultSuffix(suffix);
  connect(panel, &QFileDialog::fileSelected, this, std::move(chosen));
  panel_ = panel;
  panel->show();
}

// Runs in stages: check the selection, try the plan, ask the tempo, ask the file, then plan again
// and write. Both dialogs return at once, so each stage starts from the signal of the one before.
void LibraryExports::ExportSetUp() {
  std::vector<int> mixes = selected_mixes_();
  if (mixes.empty()) {
    ShowAlert("Select the mixes of the song in the mix list first.");
    return;
  }
  // This plan is made only to find out early that it fails, before the user is asked for a tempo
  // and a file; the one that is written is made in the callback.
  qs::SongSetUp setUp;
  std::string why;
  if (!qs::PlanSongSetUp(library_->Contents(), mixes, &setUp, &why)) {
    ShowAlert(QString("No song set-up: %1.").arg(QString::fromStdString(why)));
    return;
  }
  delete tempo_.data();
  auto* box = new QInputDialog(window_);
  box->setObjectName("SetUpTempo");
  box->setWindowTitle("Song Set-Up");
  box->setLabelText("Tempo of the set-up file (beats a minute):");
  box->setInputMode(QInputDialog::DoubleInput);
  box->setDoubleRange(qs::kMinBpm, qs::kMaxBpm);
  box->setDoubleDecimals(1);
  box->setDoubleValue(120.0);
  // The mixes are captured by value: the rows selected when the command was given count, whatever
  // is selected later.
  connect(box, &QInputDialog::doubleValueSelected, this, [this, mixes](double bpm) {
    OpenPanel("Export Song Set-Up", "MIDI files (*.mid *.midi)", "mid", [this, mixes, bpm](const QString& path) {
      qs::SongSetUp s;
      std::string why;
      // Planned again: the library may have changed while the panel was open.
      if (!qs::PlanSongSetUp(library_->Contents(), mixes, &s, &why)) {
        ShowAlert(QString("No song set-up: %1.").arg(QString::fromStdString(why)));
        return;
      }
      qs::SetUpTiming timing;
      timing.file.bpm = bpm;
      // The warning about missing programs comes only after the file was written; when the user
      // kept the old file or the write failed, there is nothing to warn about.
      if (WriteAsked(path, qs::WriteSongSetUpFile(s, timing)) != 0 || s.missingPrograms.empty()) return;
      QStringList missing;
      for (int slot : s.missingPrograms) missing << QString::number(slot);
      ShowAlert(QString("The mixes play user programs that the library does not hold: %1. "
                        "The QS keeps what it has in those slots.")
                    .arg(missing.join(", ")));
    });
  });
  tempo_ = box;
  // Opens the box without blocking, so the pointer must be stored before and the tempo arrives by
  // the signal.
  box->open();
}

void LibraryExports::ExportMidnam() {
  // The document is built after the file is chosen, so it has the names the library holds then.
  OpenPanel("Export MIDNAM", "MIDI name documents (*.midnam)", "midnam", [this](const QString& path) {
    const std::string xml =
        qs::WriteMidnam(qs::QsBanks(library_->Contents(), ReadList(qs::kProgramListFile)));
    WriteAsked(path, std::vector<std::uint8_t>(xml.begin(), xml.end()));
  });
}

void LibraryExports::ExportSheet() {
  qs::SheetSelection selection;
  selection.programs = selected_programs_();
  selection.mixes = selected_mixes_();
  // The question is asked only when something is selected in the program or the mix list.
  if (!selection.programs.empty() || !selection.mixes.empty()) {
    const int answer = AskQuestion("A patch sheet of the selected items or of the whole library?",
                                   {"Selection", "Whole Library", "Cancel"});
    if (answer == 2) return;
    // Answer 0 keeps to the selected rows, 1 takes the whole library.
    selection.all = answer == 1;
  }
  OpenPanel("Export Patch Sheet", "PDF (*.pdf);;HTML (*.html *.htm);;CSV (*.csv)", "pdf",
            [this, selection](const QString& path) {
              // The name's ending sets the format, not the filter picked in the panel: "sheet.csv"
              // is written as CSV under the PDF filter too. A name typed without an ending gets
              // .pdf from the panel.
              const auto format = qs::SheetFormatOfPath(LocalPath(path));
              if (!format) {
                ShowAlert("A patch sheet's name ends in .pdf, .html or .csv.");
                return;
              }
              const qs::SheetLists lists{ReadList(qs::kProgramListFile),
                                         ReadList(qs::kKeyboardSampleListFile),
                                         ReadList(qs::kDrumSampleListFile)};
              qs::SheetPage page;
              // Only the US system gives Letter; the metric and the UK imperial systems give A4.
              page.paper = QLocale::system().measurementSystem() == QLocale::ImperialUSSystem
                               ? qs::SheetPage::Paper::Letter
                               : qs::SheetPage::Paper::A4;
              page.fileName = QFileInfo(path).fileName().toStdString();
              page.date = QDate::currentDate().toString(Qt::ISODate).toStdString();
              const qs::PatchSheet sheet = qs::MakePatchSheet(library_->Contents(), lists, selection);
              WriteAsked(path, qs::WriteSheet(sheet, page, *format));
            });
}
