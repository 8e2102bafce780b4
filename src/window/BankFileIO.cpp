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

int LoadSyxFile(Library& library, const QString& path) {
  std::vector<std::uint8_t> bytes;
  // At most the limit and one byte: a FIFO or /dev/zero never fills the memory.
  switch (qs::ReadWholeFile(QFile::encodeName(path).toStdString(), qs::kMaxBankFileBytes, &bytes)) {
    case qs::ReadResult::kOk:
      break;
    case qs::ReadResult::kTooLarge:
      ShowAlert(TooLargeText(path));
      return -1;
    default:
      ShowAlert(CannotReadText(path));
      return -1;
  }
  const Library::LoadResult r = library.LoadSyx(std::move(bytes));
  const std::string report = qs::SkippedReport(path.toStdString(), r.records, r.skipped, r.oldMixes);
  if (!report.empty()) ShowAlert(QString::fromStdString(report));
  if (r.records == 0 && r.skipped.Any()) return -1;
  return 0;
}

namespace {
int Write(const QString& path, const char* data, qint64 size) {
  // A new file renamed onto the target once it is whole; a link is followed, the
  // target's permissions are kept, a FIFO or device is written in place.
  if (!qs::WriteFileReplacing(QFile::encodeName(path).toStdString(), data, std::size_t(size))) {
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
