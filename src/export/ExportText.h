#pragma once
// Text shared by the exports: record names as the lists show them, Latin-1 (names and
// bank list files) to UTF-8, and escaping for XML and HTML. Standard library only.
#include <cstdint>
#include <string>
#include <string_view>

#include "library/core/BankFile.h"

namespace qs {

// The name of a program item: its program's name, else its effect's ("" for none).
std::string ProgramItemName(const BankProgramSlot& item);
std::string MixName(const std::uint8_t* mix);

// Each byte as the Latin-1 character of that code; control characters (below 0x20 and
// 0x7F..0x9F) become "?", so that the text is fit for any document.
std::string Latin1ToUtf8(std::string_view latin1);
// & < > " ' as character references.
std::string XmlEscaped(std::string_view utf8);

}  // namespace qs
