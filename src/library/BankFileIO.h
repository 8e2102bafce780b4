#pragma once
// Bank files and name lists on disk. A file that cannot be read or written is
// reported with an alert naming it; a save replaces its target only once every byte
// was written, so a failed save leaves the old file as it was.
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

class Library;

// Appends the bank file's records to the library. 0 on success, -1 (with an alert)
// when the file cannot be read.
int LoadSyxFile(Library& library, const QString& path);

// Writes bytes to path. 0 on success, -1 (with an alert) on failure.
int WriteWholeFile(const QString& path, const std::vector<std::uint8_t>& bytes);
int WriteWholeFile(const QString& path, const std::string& text);

// Alert texts.
QString CannotReadText(const QString& path);
QString CannotWriteText(const QString& path);
