/*
 * Turns stored names into text that can stand in the exported documents: a name is read from its
 * record as Latin-1, converted to UTF-8, and escaped last where the target is XML.
 */
#include "export/ExportText.h"

#include "data/Codec.h"

namespace qs {

std::string ProgramItemName(const BankProgramSlot& item) {
  char name[kNameLength + 1] = {};
  if (item.program)
    LireNomProgram(item.program, name);
  else if (item.effect)
    LireNomEffect(item.effect, name);
  return name;
}

std::string MixName(const std::uint8_t* mix) {
  char name[kNameLength + 1] = {};
  LireNomMix(mix, name);
  return name;
}

std::string Latin1ToUtf8(std::string_view latin1) {
  std::string out;
  out.reserve(latin1.size());
  for (const char ch : latin1) {
    const auto c = std::uint8_t(ch);
    if (c < 0x20 || (c >= 0x7F && c < 0xA0)) {
      out += '?';
    } else if (c < 0x80) {
      out += char(c);
    } else {
      // Codes from 0xA0 take two bytes: 0xE9 gives 0xC3, then 0xA9.
      out += char(0xC0 | (c >> 6));
      out += char(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::string XmlEscaped(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  // Bytes of multi-byte characters are all 0x80 or above, so they pass unchanged.
  for (const char c : utf8) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace qs
