#pragma once
// Bank files and name lists on disk. A file that cannot be read or written is
// reported with an alert naming it; a save replaces its target only once every byte
// was written, so a failed save leaves the old file as it was.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "library/core/FileAccess.h"

class Library;

// Appends the bank file's records to the library. 0 on success, -1 when the file
// cannot be read, is too large to be a bank file or holds no record ("No QS records in
// FILE"). What was skipped or converted in a file read in part, and why a file gave
// nothing, is the report (empty when there is nothing to tell).
struct LoadOutcome {
  int result = 0;
  QString report;
};
LoadOutcome LoadSyxFileQuietly(Library& library, const QString& path);
// The same for several files: read from disk, parsed and their items made side by side
// on a few worker threads from the moment it is made, while its maker goes on (the main
// window reads the files it starts with while it builds itself); AppendTo appends them
// in their order. No library is touched until then.
class BankFilesReading {
 public:
  // workers: the threads that read beside the maker's own; by default one fewer than
  // the cores, up to 7, and none when a file is large (a file is held whole while it is
  // parsed, so large files are read one at a time).
  static constexpr std::size_t kAsCoresAllow = ~std::size_t(0);
  explicit BankFilesReading(QStringList paths, std::size_t workers = kAsCoresAllow);
  // Waits for the file a worker is reading; the files no worker took are left unread.
  ~BankFilesReading();
  BankFilesReading(const BankFilesReading&) = delete;
  BankFilesReading& operator=(const BankFilesReading&) = delete;

  const QStringList& Paths() const;
  // Reads what no worker took yet, waits for the workers, then appends the files to
  // library in their order; one outcome per path. Once: a second call appends nothing.
  std::vector<LoadOutcome> AppendTo(Library& library);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The same with the report in an alert.
int LoadSyxFile(Library& library, const QString& path);
// The one alert that tells what loading files reported: a report alone as it is;
// several under "N of the M files opened:", the first few in full.
QString LoadReportsText(int files, const QStringList& reports);

// Far more than any library (a standard bank file is under 70 KB); what is larger is
// not read into memory.
inline const qint64 kMaxBankFileSize = qint64(qs::kMaxBankFileBytes);

// Writes bytes to path. 0 on success, -1 (with an alert) on failure; a read-only
// file is replaced only when the user says so (1 when not).
int WriteWholeFile(const QString& path, const std::vector<std::uint8_t>& bytes);
int WriteWholeFile(const QString& path, const std::string& text);

// Alert texts.
QString CannotReadText(const QString& path);
QString CannotWriteText(const QString& path);
QString TooLargeText(const QString& path);
QString ReadOnlyQuestionText(const QString& path);
