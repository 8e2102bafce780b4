#pragma once
// Bank files and name lists on disk. A file that cannot be read or written is
// reported with an alert naming it; a save replaces its target only once every byte
// was written, so a failed save leaves the old file as it was.
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

#include "library/core/FileAccess.h"

class Library;

// Appends the bank file's records to the library. 0 on success, -1 (with an alert)
// when the file cannot be read, is too large to be a bank file or holds nothing that
// could be read (an empty file is read quietly). Messages skipped in a file that was
// read in part are told in an alert.
int LoadSyxFile(Library& library, const QString& path);

// Far more than any library (a standard bank file is under 70 KB); what is larger is
// not read into memory.
inline const qint64 kMaxBankFileSize = qint64(qs::kMaxBankFileBytes);

// Writes bytes to path. 0 on success, -1 (with an alert) on failure.
int WriteWholeFile(const QString& path, const std::vector<std::uint8_t>& bytes);
int WriteWholeFile(const QString& path, const std::string& text);

// Alert texts.
QString CannotReadText(const QString& path);
QString CannotWriteText(const QString& path);
QString TooLargeText(const QString& path);
