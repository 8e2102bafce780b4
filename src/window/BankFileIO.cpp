#include "window/BankFileIO.h"

#include <QFile>

#include "ui/Alert.h"
#include "library/Library.h"
#include "library/core/BankFile.h"
#include "library/core/FileAccess.h"

QString CannotReadText(const QString& path) {
  return QString("Cannot read the file\n%1").arg(path);
}

QString CannotWriteText(const QString& path) {
  return QString("Cannot write the file\n%1").arg(path);
}

QString TooLargeText(const QString& path) {
  return QString("The file is too large to be a bank file\n%1").arg(path);
}

QString ReadOnlyQuestionText(const QString& path) {
  return QString("%1 is read-only.\n\nReplace it all the same?").arg(path);
}

LoadOutcome LoadSyxFileQuietly(Library& library, const QString& path) {
  std::vector<std::uint8_t> bytes;
  // At most the limit and one byte: a FIFO or /dev/zero never fills the memory.
  switch (qs::ReadWholeFile(QFile::encodeName(path).toStdString(), qs::kMaxBankFileBytes, &bytes)) {
    case qs::ReadResult::kOk:
      break;
    case qs::ReadResult::kTooLarge:
      return {-1, TooLargeText(path)};
    default:
      return {-1, CannotReadText(path)};
  }
  const Library::LoadResult r = library.LoadSyx(std::move(bytes));
  const std::string report = qs::SkippedReport(path.toStdString(), r.records, r.skipped, r.oldMixes);
  return {r.records == 0 ? -1 : 0, QString::fromStdString(report)};
}

int LoadSyxFile(Library& library, const QString& path) {
  const LoadOutcome o = LoadSyxFileQuietly(library, path);
  if (!o.report.isEmpty()) ShowAlert(o.report);
  return o.result;
}

QString LoadReportsText(int files, const QStringList& reports) {
  if (reports.size() <= 1) return reports.join("");
  // A screenful at most: the rest are counted.
  constexpr int kShown = 8;
  QString text = QString("%1 of the %2 files opened:\n\n").arg(reports.size()).arg(files);
  text += QStringList(reports.mid(0, kShown)).join("\n\n");
  if (reports.size() > kShown) text += QString("\n\n... and %1 more.").arg(reports.size() - kShown);
  return text;
}

namespace {
int Write(const QString& path, const char* data, qint64 size) {
  // A new file renamed onto the target once it is whole; a link is followed, the
  // target's permissions are kept, a FIFO or device is written in place.
  const std::string native = QFile::encodeName(path).toStdString();
  qs::WriteOptions options;
  if (qs::IsReadOnlyFile(native)) {
    if (AskQuestion(ReadOnlyQuestionText(path), {"Replace", "Cancel"}) != 0) return 1;
    options.replaceReadOnly = true;
  }
  if (!qs::WriteFileReplacing(native, data, std::size_t(size), nullptr, options)) {
    ShowAlert(CannotWriteText(path));
    return -1;
  }
  return 0;
}
}  // namespace

int WriteWholeFile(const QString& path, const std::vector<std::uint8_t>& bytes) {
  return Write(path, reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
}

int WriteWholeFile(const QString& path, const std::string& text) {
  return Write(path, text.data(), qint64(text.size()));
}
