/*
 * Plays the instrument's side of the conversation, one message at a time. Respond answers requests
 * from the banks, the edit buffers and the card, while notes, dumps, mode changes and parameter
 * edits alter the state and get no reply. Replies carry a computed delay; nothing here waits. Each
 * answered request takes the next requestCount, by which FaultHits decides whether the chosen
 * fault spoils its reply. Handle and LoadBank both go through Respond, the latter with faults
 * switched off.
 */
#include "synth/VirtualQS.h"

#include "library/core/FileAccess.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "data/Codec.h"
#include "data/edit/LiveEdit.h"
#include "data/SysExCatalogue.h"

namespace qs {

namespace {

struct FaultRow {
  Fault fault;
  const char* name;
};
constexpr FaultRow kFaults[] = {
    {Fault::kNone, "none"},           {Fault::kNoReply, "no-reply"},
    {Fault::kWrongSlot, "wrong-slot"}, {Fault::kCutShort, "cut"},
    {Fault::kGarbageBeforeF0, "garbage"}, {Fault::kLateReply, "late"},
    {Fault::kHighBitInPayload, "high-bit"}, {Fault::kBadChecksum, "checksum"},
    {Fault::kBusy, "busy"},
};

// Stray bytes sent before a reply: not a multiple of three, so that the F0 that
// follows does not fall where a reader stepping by three would look.
constexpr std::uint8_t kGarbage[] = {0xFE, 0x55};

bool HasHeader(const std::uint8_t* msg, std::size_t len) {
  // The length test comes first, so the comparison never reads past a short message.
  return len >= kGlobalRequestSize && std::equal(kHeader, kHeader + kHeaderSize, msg);
}

}  // namespace

const char* FaultName(Fault fault) {
  for (const FaultRow& row : kFaults)
    if (row.fault == fault) return row.name;
  return "none";
}

// An unknown name leaves *out as it was.
bool ParseFault(const std::string& name, Fault* out) {
  for (const FaultRow& row : kFaults) {
    if (name == row.name) {
      *out = row.fault;
      return true;
    }
  }
  return false;
}

VirtualQS::VirtualQS() { LoadDefaultBank(); }

std::chrono::microseconds VirtualQS::Paced(std::chrono::microseconds t) const {
  // A pace of 0 or less means no delays at all; otherwise it divides the time, so pace 2 turns a
  // 1.5 s erase into 750 ms.
  if (options.pace <= 0.0) return std::chrono::microseconds(0);
  return std::chrono::microseconds(std::llround(double(t.count()) / options.pace));
}

std::chrono::microseconds VirtualQS::WireTime(std::size_t bytes) const {
  if (options.pace <= 0.0 || options.bitRate <= 0) return std::chrono::microseconds(0);
  // Each byte takes ten bits on the line, a start and a stop bit around its eight: 100 bytes at
  // 31250 bits per second take 32 ms at pace 1.
  const double seconds = double(bytes) * 10.0 / double(options.bitRate) / options.pace;
  return std::chrono::microseconds(std::llround(seconds * 1e6));
}

// The payload's length is not checked here: the caller must have matched it to the opcode. A
// number out of range returns before anything is written.
bool VirtualQS::Store(std::uint8_t opcode, std::uint8_t number, const std::uint8_t* payload) {
  std::uint8_t* record = nullptr;
  std::size_t size = 0;
  switch (opcode) {
    case kOpProgramDump:
      if (number >= kUserPrograms) return false;
      record = programs[number].data(), size = kProgramSize;
      break;
    case kOpProgramEditDump:
      record = programEdit.data(), size = kProgramSize;
      break;
    case kOpEffectDump:
      if (number >= kUserEffects) return false;
      record = effects[number].data(), size = kEffectSize;
      break;
    case kOpEffectEditDump:
      record = effectEdit.data(), size = kEffectSize;
      break;
    case kOpMixDump:
      if (number == kMixEditBuffer)
        record = mixEdit.data();
      else if (number < kUserMixes)
        record = mixes[number].data();
      else
        return false;
      size = kMixSize;
      break;
    case kOpGlobalDump:
      record = global.data(), size = kGlobalSize;
      break;
    default:
      return false;
  }
  SysExToQSData(payload, record, size);
  // Counts only dumps that were stored; LoadBank takes its result from this.
  ++dumpCount;
  return true;
}

// Counts among the notes still kept, so the figure can fall once Hear drops old ones.
int VirtualQS::NoteOnCount() const {
  return int(std::count_if(notes.begin(), notes.end(), [](const Note& n) { return n.on; }));
}

// Note-on and note-off, as they come from a keyboard or a test note.
void VirtualQS::Hear(const std::uint8_t* msg, std::size_t len) {
  if (len < 3 || (msg[1] | msg[2]) & 0x80) return;
  const bool on = (msg[0] & 0xF0) == 0x90 && msg[2] > 0;
  // At the limit the oldest note makes room, which keeps the list to the latest kMaxNotes in
  // order.
  if (notes.size() >= kMaxNotes) notes.erase(notes.begin());
  notes.push_back(Note{(msg[0] & 0x0F) + 1, msg[1], msg[2], on});
}

// The instrument edits the parameter of its edit buffer that the address names,
// limiting the value to the parameter's range; an address it does not know edits
// nothing. A drum's parameters go to the drum last selected in that sound.
bool VirtualQS::ApplyParameterEdit(const std::uint8_t* msg, std::size_t len) {
  ParameterEdit e;
  if (!ParseParameterEdit(msg, len, &e)) return false;
  std::uint8_t* record = nullptr;
  RecordKind kind = RecordKind::Global;
  switch (e.mode) {
    case EditMode::Global: record = global.data(), kind = RecordKind::Global; break;
    case EditMode::Mix: record = mixEdit.data(), kind = RecordKind::Mix; break;
    case EditMode::Program: record = programEdit.data(), kind = RecordKind::Program; break;
    case EditMode::Effect: record = effectEdit.data(), kind = RecordKind::Effect; break;
  }
  // The mask keeps the index into selectedDrum within 0..3.
  const int sound = e.sound & 3;
  const auto target = FindEditTarget(kind, record, e, selectedDrum[sound]);
  if (!target) return false;
  // Choosing a drum only decides where later drum edits go: the record and editCount stay
  // unchanged. A value of 12 selects drum 9.
  if (target->drumSelect) {
    selectedDrum[sound] = std::clamp(e.value, 0, 9);
    return true;
  }
  ApplyEdit(*target, record, e.value);
  ++editCount;
  return true;
}

std::vector<VirtualQS::Reply> VirtualQS::Respond(const std::uint8_t* msg, std::size_t len,
                                                  bool whileSending) {
  std::vector<Reply> replies;
  if (msg == nullptr) return replies;
  // Notes have no SysEx frame, so they are taken out before the length and header tests, which
  // would refuse them.
  if (len >= 3 && (msg[0] & 0xE0) == 0x80) {
    Hear(msg, len);
    return replies;
  }
  len = MessageLength(msg, len);
  if (!HasHeader(msg, len)) return replies;
  // A status byte inside the message breaks it: the instrument ignores it whole.
  for (std::size_t i = 1; i + 1 < len; ++i)
    if (msg[i] & 0x80) return replies;

  const std::uint8_t opcode = msg[kOpcodeIndex];
  const std::uint8_t number = msg[kNumberIndex];
  SysExMessage reply;
  std::chrono::microseconds busy{0};
  if (IsCardOpcode(opcode)) {
    const bool command = opcode != kOpCardAck && opcode != kOpCardNack;
    if (command && options.fault == Fault::kBusy && whileSending && FaultHits(requestCount)) {
      // This return skips the count further down, so the ignored command is counted here and the
      // next one is judged by a new index.
      ++requestCount;
      return replies;
    }
    const bool damaged = options.fault == Fault::kBadChecksum && FaultHits(requestCount);
    auto answer = card.Respond(ParseCardMessage(msg, len), damaged);
    if (!answer) return replies;
    reply = std::move(answer->reply);
    busy = answer->busy;
  } else if (opcode == kOpGlobalRequest && len == kGlobalRequestSize) {
    reply = BuildGlobalDump(global.data());
  } else if (len == kRequestSize && opcode == kOpProgramRequest && number < kUserPrograms) {
    reply = BuildProgramDump(number, programs[number].data());
  } else if (len == kRequestSize && opcode == kOpEffectRequest && number < kUserEffects) {
    reply = BuildEffectDump(number, effects[number].data());
  } else if (len == kRequestSize && opcode == kOpMixRequest && number < kUserMixes) {
    reply = BuildMixDump(number, mixes[number].data());
  } else if (len == kRequestSize && opcode == kOpMixRequest && number == kMixEditBuffer) {
    reply = BuildMixDump(kMixEditBuffer, mixEdit.data());
  } else if (len == kRequestSize && opcode == kOpProgramEditRequest && number <= 16) {
    // There is one edit buffer whatever the number: 0 to 16 all fetch the same record, and the
    // reply repeats the number asked for.
    reply = BuildDump(kOpProgramEditDump, number, programEdit.data(), kProgramSize);
  } else if (len == kRequestSize && opcode == kOpEffectEditRequest && number <= 1) {
    reply = BuildDump(kOpEffectEditDump, number, effectEdit.data(), kEffectSize);
  } else if (opcode == kOpModeSelect && len == kModeSelectSize) {
    // A mode number beyond the last leaves the mode as it is.
    if (number <= std::uint8_t(PlayMode::Mix)) mode = PlayMode(number);
    return replies;
  } else if (opcode == kOpParameterEdit) {
    ApplyParameterEdit(msg, len);
    return replies;
  } else {
    // A dump must have exactly its opcode's length, the 1 being the closing byte; Store relies on
    // this when it unpacks the payload.
    const auto payload = PayloadLengthForOpcode(opcode);
    if (payload && KindOfDump(opcode) && len == kPayloadIndex + *payload + 1)
      Store(opcode, number, msg + kPayloadIndex);
    return replies;
  }

  // Only a message with a reply gets this far, so dumps and edits do not shift which request a
  // fault hits.
  const int index = requestCount++;
  replies.push_back(Reply{std::move(reply), std::chrono::microseconds(0)});
  // The delay covers the whole reply on the wire plus the card's busy time. It is set before
  // ApplyFault, which adjusts it.
  replies.front().delay = WireTime(replies.front().bytes.size()) + Paced(busy);
  if (FaultHits(index)) ApplyFault(number, &replies);
  return replies;
}

void VirtualQS::ApplyFault(std::uint8_t number, std::vector<Reply>* replies) const {
  // This reference dies when a case clears the list or inserts into it, so those cases must not
  // use it afterwards.
  std::vector<std::uint8_t>& bytes = replies->front().bytes;
  switch (options.fault) {
    case Fault::kNone:
    case Fault::kBusy:
      break;
    case Fault::kNoReply:
      replies->clear();
      break;
    // The reply keeps the record asked for but claims the next number: a request for 5 comes back
    // marked 6.
    case Fault::kWrongSlot:
      // An ACK or NACK carries no number to get wrong.
      if (bytes.size() > kRequestSize) bytes[kNumberIndex] = std::uint8_t((number + 1) % kUserMixes);
      break;
    case Fault::kCutShort:
      bytes.resize(bytes.size() / 2);
      replies->front().delay = WireTime(bytes.size());
      break;
    case Fault::kGarbageBeforeF0:
      replies->insert(replies->begin(),
                      Reply{std::vector<std::uint8_t>(std::begin(kGarbage), std::end(kGarbage)),
                            WireTime(sizeof kGarbage)});
      // The reply arrives later by the time the stray bytes occupy the line.
      replies->back().delay += WireTime(sizeof kGarbage);
      break;
    case Fault::kLateReply:
      replies->front().delay += options.lateDelay;
      break;
    case Fault::kHighBitInPayload:
      // The third payload byte becomes a status byte from 0x80 to 0x8F. Dropping its upper bits
      // matters: 0x77 with only the top bit set would be 0xF7, the end of the message, but here it
      // gives 0x87.
      if (bytes.size() > kPayloadIndex + 3)
        bytes[kPayloadIndex + 2] = std::uint8_t(0x80 | (bytes[kPayloadIndex + 2] & 0x0F));
      break;
    case Fault::kBadChecksum:
      // A block write has been answered with NACK 3 already.
      if (bytes.size() == kCardBlockMessageSize && bytes[kOpcodeIndex] == kOpCardBlock)
        bytes[kCardChecksumIndex] ^= 0x01;
      break;
  }
}

std::vector<std::vector<std::uint8_t>> VirtualQS::Handle(const std::uint8_t* msg,
                                                         std::size_t len) {
  std::vector<std::vector<std::uint8_t>> out;
  for (Reply& reply : Respond(msg, len)) out.push_back(std::move(reply.bytes));
  return out;
}

int VirtualQS::LoadBank(const std::uint8_t* data, std::size_t len) {
  const int before = dumpCount;
  const Fault fault = options.fault;
  // Faults are off while the bank loads, and requestCount is put back at the end, so requests
  // found in the data do not use up the count that faults go by.
  options.fault = Fault::kNone;
  const int requests = requestCount;
  std::size_t i = 0;
  while (i < len) {
    // Bytes between messages are skipped one by one until the next start byte.
    if (data[i] != kSysExStart) {
      ++i;
      continue;
    }
    const std::size_t n = MessageLength(data + i, len - i);
    // An unfinished message ends the loading; the dumps before it stay stored.
    if (n == 0) break;
    Respond(data + i, n);
    i += n;
  }
  options.fault = fault;
  requestCount = requests;
  return dumpCount - before;
}

bool VirtualQS::LoadBankFile(const std::string& path) {
  std::vector<std::uint8_t> data;
  // A folder, an endless FIFO or /dev/zero is refused, not read into memory.
  if (ReadWholeFile(path, kMaxBankFileBytes, &data) != ReadResult::kOk) return false;
  // A readable file without a single storable dump counts as a failure.
  return LoadBank(data.data(), data.size()) > 0;
}

}  // namespace qs
