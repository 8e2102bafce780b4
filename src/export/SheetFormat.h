#pragma once
// Choosing how a patch sheet is written: by the target's name, the paper by its word,
// and the footer's file name and date. Standard library only.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "export/PatchSheet.h"

namespace qs {

enum class SheetFormat { Pdf, Html, Csv };

// By the name's ending (.pdf, .html or .htm, .csv; any case); nothing for another.
std::optional<SheetFormat> SheetFormatOfPath(const std::string& path);
// "a4" or "letter", any case.
bool ParsePaper(const std::string& word, SheetPage::Paper* out);

// The file's bytes in that format.
std::vector<std::uint8_t> WriteSheet(const PatchSheet& sheet, const SheetPage& page,
                                     SheetFormat format);

// What follows the last "/" of path.
std::string BaseName(const std::string& path);
// The local date as YYYY-MM-DD.
std::string TodayText();

}  // namespace qs
