#include "synth/MessageLog.h"

#include <algorithm>

#include "data/Constante.h"

namespace qs {

namespace {
struct OpcodeRow {
  std::uint8_t opcode;
  const char* name;
  bool numbered;
};
constexpr OpcodeRow kOpcodes[] = {
    {kOpProgramDump, "program dump", true},      {kOpProgramRequest, "program request", true},
    {kOpProgramEditDump, "program edit dump", false}, {kOpUnused04, "message 04", true},
    {kOpEffectDump, "effect dump", true},        {kOpEffectRequest, "effect request", true},
    {kOpEffectEditDump, "effect edit dump", false}, {kOpGlobalDump, "global dump", false},
    {kOpGlobalRequest, "global request", false}, {kOpMixDump, "mix dump", true},
    {kOpMixRequest, "mix request", true},
};
}  // namespace

std::string DescribeMessage(const std::uint8_t* msg, std::size_t len) {
  const std::string size = " (" + std::to_string(len) + " bytes)";
  if (len < 7 || msg[0] != kSysExStart || !std::equal(kHeader, kHeader + kHeaderSize, msg))
    return "unknown message" + size;
  for (const OpcodeRow& row : kOpcodes) {
    if (row.opcode != msg[kOpcodeIndex]) continue;
    std::string text = row.name;
    if (row.numbered && len > kNumberIndex + 1) text += " " + std::to_string(msg[kNumberIndex]);
    return text + size;
  }
  return "QS message " + std::to_string(msg[kOpcodeIndex]) + size;
}

}  // namespace qs
