#pragma once
// The layouts of the fuzz targets' inputs, shared by the targets and by the seed
// generator that writes their first corpora.
#include <cstddef>
#include <cstdint>

#include "data/Constante.h"
#include "synth/VirtualQS.h"

namespace fuzz {

// Receive buffers as the transfer engine passes them (program and effect replies
// share the largest), then a few that are too small for any reply. A selector byte
// picks one, modulo the count.
inline constexpr std::size_t kCapacities[] = {qs::kProgramDumpSize, qs::kMixDumpSize,
                                              qs::kGlobalDumpSize, qs::kEffectDumpSize,
                                              qs::kRequestSize, 2, 1};
inline constexpr std::size_t kCapacityCount = sizeof kCapacities / sizeof kCapacities[0];
inline std::size_t Capacity(std::uint8_t selector) { return kCapacities[selector % kCapacityCount]; }

// codec: [record kind][field: byte lo, byte hi, bit, width, value][12 name bytes]
// [payload...]. The kind byte picks one of these record sizes.
inline constexpr std::size_t kCodecRecordSizes[] = {qs::kProgramSize, qs::kEffectSize,
                                                    qs::kMixSize, qs::kGlobalSize};
inline constexpr std::size_t kCodecNameBytes = 12;

// serial_framing: [capacity selector][bytes the line delivers...].
inline constexpr std::size_t kSerialMaxLine = 4000;  // fits a pseudo-terminal's buffer

// midi_receiver: a script of operations, each [op][fields...]:
enum MidiOp : std::uint8_t {
  kOpSystemExclusive = 0,  // [len lo][len hi][len data bytes]
  kOpPush = 1,             // [len][len raw bytes]
  kOpFirstItem = 2,        // [capacity selector]
  kOpDiscard = 3,
  kMidiOpCount = 4,
};

// virtual_qs: [fault][fault request][messages...], the fault byte modulo the number
// of faults, the request byte minus one (255: every request).
inline constexpr qs::Fault kFaults[] = {
    qs::Fault::kNone,     qs::Fault::kNoReply,         qs::Fault::kWrongSlot,
    qs::Fault::kCutShort, qs::Fault::kGarbageBeforeF0, qs::Fault::kLateReply,
    qs::Fault::kHighBitInPayload, qs::Fault::kBadChecksum};
inline constexpr int kFaultCount = sizeof kFaults / sizeof kFaults[0];

}  // namespace fuzz
