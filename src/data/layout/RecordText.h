#pragma once
// A record as text, one line per field of the layout in force, for `tonaric-cli show`:
//   <block> / <section> / <name> = <stored value> "<value as the QS shows it>"
// Program sounds are read through the keyboard or the drum layout by their type bit,
// an effect through the fields of its configuration (and of its blocks' types), a mix
// as its header and sixteen channels. Two records compare with diff.
#include <cstdint>
#include <string>
#include <vector>

#include "data/SysExCatalogue.h"
#include "data/layout/Field.h"

namespace qs {

// record holds RecordSize(kind) bytes.
std::vector<std::string> RecordText(RecordKind kind, const std::uint8_t* record);

// The lines of one block read through one layout. prefix names the enclosing block
// ("Sound 2 / "); section, when not empty, stands for the rows' own section name (a
// repeated block: "Channel 16", "Drum 10").
void AppendBlockText(std::vector<std::string>& out, const std::string& prefix,
                     const Layout& layout, const std::uint8_t* block,
                     const std::string& section = {});

}  // namespace qs
