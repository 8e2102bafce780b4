#pragma once
// A model of the QS: a user bank of 128 programs, 128 effects, 100 mixes and a
// global set, plus the program, effect and mix edit buffers. It stores every dump
// it receives and answers every request from its memory, as the instrument does.
// It can pace its replies at the rate of its wire and inject faults, so that the
// transports and the transfer engine can be tried against a misbehaving instrument.
// Standard library only.
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "data/Constante.h"
#include "synth/VirtualCard.h"
#include "data/SysExCatalogue.h"

namespace qs {

// Wire rates of the two transports, in bit/s; a byte takes ten bits on either.
inline constexpr long kMidiBitRate = 31250;
inline constexpr long kSerialBitRate = 38400;

enum class Fault {
  kNone,
  kNoReply,          // a request goes unanswered
  kWrongSlot,        // the reply carries the number of another slot
  kCutShort,         // the reply stops in the middle, without its F7
  kGarbageBeforeF0,  // stray bytes precede the reply
  kLateReply,        // the reply comes after lateDelay
  kHighBitInPayload, // one payload byte has bit 7 set
  kBadChecksum,      // a card block goes with a wrong checksum, or a block write is
                     // taken as arriving damaged (NACK 3)
  kBusy,             // a card message that arrives while a reply is still going out
                     // is lost: the instrument takes one command at a time
};

// "none", "no-reply", "wrong-slot", "cut", "garbage", "late", "high-bit", "checksum",
// "busy".
const char* FaultName(Fault fault);
bool ParseFault(const std::string& name, Fault* out);

struct VirtualQSOptions {
  // 0: replies are ready at once. F > 0: bytes travel F times faster than the wire
  // (1: at the wire rate).
  double pace = 0.0;
  long bitRate = kMidiBitRate;
  Fault fault = Fault::kNone;
  // The request (counted from 0 since the last reset of requestCount) that the
  // fault hits; -1: every request.
  int faultRequest = -1;
  // How many requests from faultRequest on it hits.
  int faultCount = 1;
  std::chrono::milliseconds lateDelay{6000};
};

class VirtualQS {
 public:
  using Program = std::array<std::uint8_t, kProgramSize>;
  using Effect = std::array<std::uint8_t, kEffectSize>;
  using Mix = std::array<std::uint8_t, kMixSize>;
  using Global = std::array<std::uint8_t, kGlobalSize>;

  VirtualQS();  // a bank of its own with distinct names

  // One message the instrument sends: the bytes as they go on the wire (a reply, or
  // the stray bytes before one) and how long after the request they are ready.
  struct Reply {
    std::vector<std::uint8_t> bytes;
    std::chrono::microseconds delay{0};
  };

  // Handles one whole message (F0 .. F7) and returns the replies it sends, each a
  // whole message, in order (empty for a dump or an unknown message). Faults apply.
  std::vector<std::vector<std::uint8_t>> Handle(const std::uint8_t* msg, std::size_t len);
  // The same, with the time at which each reply leaves (pacing, late replies).
  // whileSending: the message arrived while an earlier reply was still going out.
  std::vector<Reply> Respond(const std::uint8_t* msg, std::size_t len, bool whileSending = false);

  // Replaces the memory by the dumps of a bank file (concatenated messages); the
  // slots and buffers the file does not hold keep their contents. False when the
  // file cannot be read or holds no dump.
  bool LoadBankFile(const std::string& path);
  // Feeds every message found in the bytes to Handle; returns the number of dumps
  // stored.
  int LoadBank(const std::uint8_t* data, std::size_t len);
  // Fills the memory with the bank of its own.
  void LoadDefaultBank();

  // Time n bytes take on the wire at the paced rate (0 without pacing).
  std::chrono::microseconds WireTime(std::size_t bytes) const;
  // A time of the instrument's own (erasing, programming) at the pace (0 without).
  std::chrono::microseconds Paced(std::chrono::microseconds t) const;

  VirtualQSOptions options;
  int requestCount = 0;  // requests received
  int dumpCount = 0;     // dumps stored
  int editCount = 0;     // parameter edits applied to an edit buffer

  // A note message heard on the instrument's input.
  struct Note {
    int channel;  // 1..16
    int key;
    int velocity;
    bool on;  // a note-on of velocity 0 is a note-off
  };
  std::vector<Note> notes;  // the latest kMaxNotes
  static constexpr std::size_t kMaxNotes = 4096;
  int NoteOnCount() const;
  // The drum each sound of the program edit buffer has selected for editing.
  std::array<int, 4> selectedDrum{};

  std::array<Program, kUserPrograms> programs{};
  std::array<Effect, kUserEffects> effects{};
  std::array<Mix, kUserMixes> mixes{};
  Global global{};
  Program programEdit{};
  Effect effectEdit{};
  Mix mixEdit{};
  // The Flash card in the slot; none until one is inserted.
  VirtualCard card;
  PlayMode mode = PlayMode::Program;  // as the last Mode Select message set it

 private:
  bool Store(std::uint8_t opcode, std::uint8_t number, const std::uint8_t* payload);
  bool ApplyParameterEdit(const std::uint8_t* msg, std::size_t len);
  void Hear(const std::uint8_t* msg, std::size_t len);
  void ApplyFault(std::uint8_t number, std::vector<Reply>* replies) const;
  bool FaultHits(int request) const {
    return options.fault != Fault::kNone &&
           (options.faultRequest < 0 ||
            (request >= options.faultRequest && request < options.faultRequest + options.faultCount));
  }
};

}  // namespace qs
