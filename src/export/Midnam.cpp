/*
 * Gathers program names into numbered banks and writes them out as an XML document. QsBanks
 * converts each name to UTF-8 and keeps it at its program number, with empty names left in as
 * place holders; WriteMidnam then numbers the patches from those positions and escapes the names.
 * Nothing may therefore be dropped or sorted between the two.
 */
#include "export/Midnam.h"

#include <algorithm>
#include <cstdio>

#include "data/Constante.h"
#include "export/ExportText.h"

namespace qs {

std::vector<NamedBank> QsBanks(const BankContents& library, const BankList& programList) {
  std::vector<NamedBank> banks;
  NamedBank user{"User", 0, {}};
  // A shorter library gives a shorter bank; items past the first user bank are left out.
  const std::size_t n = std::min<std::size_t>(library.programs.size(), kUserPrograms);
  for (std::size_t i = 0; i < n; ++i)
    user.names.push_back(Latin1ToUtf8(ProgramItemName(library.programs[i])));
  banks.push_back(std::move(user));
  // The mix records hold the bank in four bits.
  constexpr std::size_t kBanks = 16;
  // Group 0 is passed over, as the library has already supplied bank 0. An empty list gives min(0,
  // 16) = 0, so the loop does not run.
  for (std::size_t k = 1; k < std::min(programList.groups.size(), kBanks); ++k) {
    const BankGroup& g = programList.groups[k];
    NamedBank bank{Latin1ToUtf8(g.name), int(k), {}};
    // A program change carries seven bits, 0 to 127.
    for (std::size_t i = 0; i < std::min<std::size_t>(g.entries.size(), 128); ++i)
      bank.names.push_back(Latin1ToUtf8(g.entries[i]));
    banks.push_back(std::move(bank));
  }
  return banks;
}

std::string WriteMidnam(const std::vector<NamedBank>& banks) {
  // The channel assignments refer to the set by this name, so both places use the one string.
  const std::string nameSet = "QS Programs";
  std::string x;
  x += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  x += "<!DOCTYPE MIDINameDocument PUBLIC \"-//MIDI Manufacturers Association//DTD "
       "MIDINameDocument 1.0//EN\" \"http://www.midi.org/dtds/MIDINameDocument10.dtd\">\n";
  x += "<MIDINameDocument>\n";
  x += "  <Author>Tonaric</Author>\n";
  x += "  <MasterDeviceNames>\n";
  x += "    <Manufacturer>Alesis</Manufacturer>\n";
  x += std::string("    <Model>") + kMidnamModel + "</Model>\n";
  x += "    <CustomDeviceMode Name=\"Default\">\n";
  x += "      <ChannelNameSetAssignments>\n";
  for (int c = 1; c <= 16; ++c)
    x += "        <ChannelNameSetAssign Channel=\"" + std::to_string(c) + "\" NameSet=\"" +
         nameSet + "\"/>\n";
  x += "      </ChannelNameSetAssignments>\n";
  x += "    </CustomDeviceMode>\n";
  x += "    <ChannelNameSet Name=\"" + nameSet + "\">\n";
  x += "      <AvailableForChannels>\n";
  for (int c = 1; c <= 16; ++c)
    x += "        <AvailableChannel Channel=\"" + std::to_string(c) + "\" Available=\"true\"/>\n";
  x += "      </AvailableForChannels>\n";
  for (const NamedBank& b : banks) {
    x += "      <PatchBank Name=\"" + XmlEscaped(b.name) + "\">\n";
    x += "        <MIDICommands>\n";
    x += "          <ControlChange Control=\"0\" Value=\"" + std::to_string(b.bankSelect) +
         "\"/>\n";
    x += "        </MIDICommands>\n";
    x += "        <PatchNameList Name=\"" + XmlEscaped(b.name) + "\">\n";
    for (std::size_t i = 0; i < b.names.size(); ++i) {
      char number[24];
      // The number is a label padded to three digits, while ProgramChange is the value to send:
      // position 5 gives "005" and "5".
      std::snprintf(number, sizeof number, "%03zu", i);
      x += std::string("          <Patch Number=\"") + number + "\" Name=\"" +
           XmlEscaped(b.names[i]) + "\" ProgramChange=\"" + std::to_string(i) + "\"/>\n";
    }
    x += "        </PatchNameList>\n";
    x += "      </PatchBank>\n";
  }
  x += "    </ChannelNameSet>\n";
  x += "  </MasterDeviceNames>\n";
  x += "</MIDINameDocument>\n";
  return x;
}

}  // namespace qs
