/*
 * Moves whole files between disk and memory: a load reads everything before the library sees a
 * byte, and both save overloads end in one Write(). Each failure shows one alert and returns -1,
 * so callers need not report it again.
 */
#include "library/BankFileIO.h"

#include <QFile>
#include <QSaveFile>

#include "app/Alert.h"
#include "library/Library.h"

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
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    ShowAlert(CannotReadText(path));
    return -1;
  }
  // The size is checked before readAll() so that a huge file is never pulled into memory; a file
  // of exactly the limit still loads.
  if (file.size() > kMaxBankFileSize) {
    ShowAlert(TooLargeText(path));
    return -1;
  }
  const QByteArray bytes = file.readAll();
  // readAll() has no failure result of its own, so a read broken off halfway shows only in
  // error().
  if (file.error() != QFileDevice::NoError) {
    ShowAlert(CannotReadText(path));
    return -1;
  }
  library.LoadSyx(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                  std::size_t(bytes.size()));
  return 0;
}

namespace {
int Write(const QString& path, const char* data, qint64 size) {
  QSaveFile file(path);
  bool ok = file.open(QIODevice::WriteOnly);
  // A short count is a failure too, not just -1.
  if (ok) ok = file.write(data, size) == size;
  // QSaveFile::commit() does not look at errors of its final flush: a short file
  // still in the write buffer would replace the old one, empty, on a full disk.
  if (ok) ok = file.flush();
  if (ok)
    ok = file.commit();
  else
    file.cancelWriting();
  if (!ok) {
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
