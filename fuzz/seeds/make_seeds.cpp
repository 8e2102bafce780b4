// Writes the first corpus of every fuzz target, made by Tonaric's own code: dumps and
// banks of the virtual QS, the replies it sends with each fault, the bank list files
// that ship with the program, and edge cases of each input.
//   tonaric-fuzz-seeds OUTDIR RESOURCES_DIR
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Formats.h"
#include "data/Codec.h"
#include "data/Bmp4.h"
#include "data/CardMessages.h"
#include "data/PictureArt.h"
#include "data/SysExCatalogue.h"
#include "library/core/BankFile.h"
#include "library/core/OldMix.h"
#include "synth/VirtualQS.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Set by main before the first seed function runs. Write puts each target's files in a directory
// of that name below it.
fs::path out;

// Creates the target's directory when it is absent and replaces a file already there, so two seeds
// of one target must not share a name.
void Write(const std::string& target, const std::string& name, const Bytes& bytes) {
  fs::create_directories(out / target);
  std::ofstream f(out / target / name, std::ios::binary);
  f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}
void Write(const std::string& target, const std::string& name, const std::string& text) {
  Write(target, name, Bytes(text.begin(), text.end()));
}
// Takes its left side by value, so a chain such as p0 + e0 + m0 grows a copy and leaves the named
// dumps intact for the next seed.
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

Bytes ReadFile(const fs::path& path) {
  // Binary mode and stream-buffer iterators keep spaces and line ends as they stand in the file.
  std::ifstream f(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// The virtual QS's whole bank as a standard bank file.
Bytes DefaultBankFile(const qs::VirtualQS& synth) {
  qs::BankContents contents;
  for (int i = 0; i < qs::kUserPrograms; ++i)
    contents.programs.push_back({synth.programs[i].data(), synth.effects[i].data()});
  // Bound by reference because data() must point into synth's own record; a copy would be gone at
  // the end of its turn of the loop.
  for (const auto& mix : synth.mixes) contents.mixes.push_back(mix.data());
  contents.globals.push_back(synth.global.data());
  return qs::WriteBankFile(contents, qs::BankLayout::Standard);
}

void BankListSeeds(const fs::path& resources) {
  for (const char* name : {"QS_ProgramBank", "QS_SoundKeyboardBank", "QS_SoundDrumBank"})
    Write("bank_list", name, ReadFile(resources / name));
  Write("bank_list", "long-line", "[Long]\n" + std::string(10000, 'x') + "\nshort\n");
  std::string groups;
  // 300 groups are more than one byte can count.
  for (int g = 0; g < 300; ++g) groups += "[G" + std::to_string(g) + "]\nentry\n";
  Write("bank_list", "many-groups", groups);
  // An unclosed bracket, empty brackets, a leading space, an empty line, an entry ahead of the
  // first named group, and a last line without a newline.
  Write("bank_list", "edge-lines", std::string("[\n[]\n*comment\n blank\n\nbefore\n[A]\nlast"));
}

void CodecSeeds(const qs::VirtualQS& synth) {
  const qs::SysExMessage program = qs::BuildProgramDump(0, synth.programs[0].data());
  const qs::SysExMessage effect = qs::BuildEffectDump(0, synth.effects[0].data());
  const qs::SysExMessage mix = qs::BuildMixDump(0, synth.mixes[0].data());
  const qs::SysExMessage global = qs::BuildGlobalDump(synth.global.data());
  // The order must match the kind byte: 0 program, 1 effect, 2 mix, 3 global.
  const qs::SysExMessage* dumps[] = {&program, &effect, &mix, &global};
  for (std::uint8_t kind = 0; kind < 4; ++kind) {
    // A field straddling two bytes, a name, and the record's payload.
    Bytes seed{kind, 9, 0, 5, 6, 0x2A};
    const std::string name = "Piano  12";
    seed.insert(seed.end(), name.begin(), name.end());
    // Pads the name with zeros to its fixed width behind the six leading bytes, so the payload
    // starts at the same offset in each seed.
    seed.resize(6 + fuzz::kCodecNameBytes, 0);
    const qs::SysExMessage& d = *dumps[kind];
    // Leaves out the dump's header and its closing F7.
    seed.insert(seed.end(), d.begin() + qs::kPayloadIndex, d.end() - 1);
    Write("codec", "kind" + std::to_string(kind), seed);
  }
}

void BankFileSeeds(const qs::VirtualQS& synth) {
  const Bytes bank = DefaultBankFile(synth);
  Write("bank_file", "default-bank", bank);
  const Bytes p0 = qs::BuildProgramDump(0, synth.programs[0].data());
  const Bytes e0 = qs::BuildEffectDump(0, synth.effects[0].data());
  const Bytes m0 = qs::BuildMixDump(0, synth.mixes[0].data());
  const Bytes g = qs::BuildGlobalDump(synth.global.data());
  Write("bank_file", "small", p0 + e0 + m0 + g);
  Write("bank_file", "effect-first", e0 + p0);
  // The effect dump stops after 40 bytes with no F7, so a whole message is followed by an
  // unfinished one.
  Write("bank_file", "cut", p0 + Bytes(e0.begin(), e0.begin() + 40));
  Write("bank_file", "stray-byte", Bytes{0x42} + p0 + m0);
  Bytes unused(qs::kUnused04Size, 0);
  // Framed by hand: bytes 1 and 2 and the whole payload keep their zeros.
  unused[0] = 0xF0, unused[3] = 0x0E, unused[4] = 0x0E, unused[5] = qs::kOpUnused04;
  unused.back() = 0xF7;
  Write("bank_file", "unused-04", p0 + unused + m0);
  Write("bank_file", "requests", qs::BuildProgramRequest(3) + qs::BuildGlobalRequest());
}

// Old-format mixes: a count byte, then the 123-byte records.
void OldMixSeeds() {
  Bytes old(qs::kOldMixSize, 0);
  const char* name = "Old Split";
  for (unsigned i = 0; name[i]; ++i) {
    // Characters are packed seven bits each from bit 13, so most straddle bytes: for i = 1, at is
    // 20, which is byte 2, bit 4. They are stored less 32; the unused tenth stays 0 and reads as a
    // trailing space.
    const unsigned at = 13 + 7 * i;
    qs::SetValeur(old.data(), std::uint8_t(at / 8), std::uint8_t(at % 8), 7, std::uint8_t(name[i] - 32));
  }
  // One value per channel, seven bytes apart, from byte 12 to byte 117. Seven bits from bit 1 end
  // with the byte, so no neighbour is touched.
  for (unsigned c = 0; c < 16; ++c) qs::SetValeur(old.data(), std::uint8_t(12 + 7 * c), 1, 7, 80);
  // The target takes 1 + byte % 3 as its count, so 0 means one record and 1 means two.
  Write("old_mix", "named", Bytes{0} + old);
  Write("old_mix", "two", Bytes{1} + old + Bytes(qs::kOldMixSize, 0x55));
}

void GetBankSeeds() {
  const char* texts[] = {"0-127", "1-45;48-", "5",  "3;3",  " 7 - 9 ", "200",
                         "100-200", "1-4x",   "1;2x", "45-1;", "45-1",   ";;-;"};
  // Files are numbered in list order, so a text inserted in the middle renames the seeds after it.
  int n = 0;
  for (const char* t : texts) Write("get_bank", "range" + std::to_string(n++), std::string(t));
}

// The first byte is the last slot (127 for programs, 99 for mixes).
void SlotRangeSeeds() {
  const char* texts[] = {"0-127", "1-45;48-", "5", "3;3", " 7 - 9 ", "128", "5-3", "", ";",
                         "95-100", "1 2", "-5", "0-"};
  // Each text is written twice, with 127 at even numbers and 99 at odd ones. "95-100" gives
  // range18, where it fits, and range19, where it runs past the last slot.
  int n = 0;
  for (const char* t : texts)
    for (char last : {char(127), char(99)})
      Write("slot_range", "range" + std::to_string(n++), std::string(1, last) + t);
}

void SerialAndQueueSeeds() {
  // A synth of its own, since the loop changes its fault option and the one main shares is const.
  qs::VirtualQS synth;
  const qs::SysExMessage requests[] = {qs::BuildProgramRequest(5), qs::BuildEffectRequest(5),
                                       qs::BuildMixRequest(7), qs::BuildGlobalRequest()};
  for (int f = 0; f < fuzz::kFaultCount; ++f) {
    const qs::Fault fault = fuzz::kFaults[f];
    synth.options.fault = fault;
    for (std::size_t r = 0; r < 4; ++r) {
      // All replies to one request, joined as they would follow each other on the line; it stays
      // empty when there are none.
      Bytes line;
      for (const auto& reply : synth.Respond(requests[r].data(), requests[r].size()))
        line = line + reply.bytes;
      const std::string name = std::string(qs::FaultName(fault)) + "-" + std::to_string(r);
      // The capacity the engine would pass for that reply.
      const std::uint8_t capacity[] = {0, 0, 1, 2};
      Write("serial_framing", name, Bytes{capacity[r]} + line);

      // The queue gets the same reply through the MIDI port (without its framing)
      // and as raw bytes, then two receives.
      Bytes script;
      if (line.size() >= 2 && line.front() == 0xF0) {
        // The first and last bytes are dropped, as the port's call carries only the body. Its
        // length goes low byte first: 300 is written as 0x2C, 0x01.
        const std::size_t body = line.size() - 2;
        script = Bytes{fuzz::kOpSystemExclusive, std::uint8_t(body & 0xFF), std::uint8_t(body >> 8)} +
                 Bytes(line.begin() + 1, line.end() - 1);
      }
      // The push length is a single byte, so a longer line is left out here.
      if (line.size() < 256) script = script + Bytes{fuzz::kOpPush, std::uint8_t(line.size())} + line;
      // With both entries queued, the two receives take one each; with only one queued, the second
      // meets an empty queue.
      script = script + Bytes{fuzz::kOpFirstItem, capacity[r], fuzz::kOpFirstItem, 0, fuzz::kOpDiscard};
      Write("midi_receiver", name, script);
    }
  }
  // Two messages back to back, with real-time bytes between them.
  const Bytes two = qs::BuildGlobalRequest() + Bytes{0xF8, 0xFE} + qs::BuildMixRequest(1);
  Write("serial_framing", "two-messages", Bytes{0} + two);
}

void VirtualQSSeeds(const qs::VirtualQS& synth) {
  const Bytes bank = DefaultBankFile(synth);
  // Includes the last slots, effect 127 and mix 99, and mix 100, one past the last.
  const Bytes asks = qs::BuildProgramRequest(0) + qs::BuildEffectRequest(127) +
                     qs::BuildMixRequest(99) + qs::BuildGlobalRequest() + qs::BuildMixRequest(100);
  for (std::uint8_t f = 0; f < fuzz::kFaultCount; ++f) {
    // The first byte picks the fault, its top bit clear for no card. The target subtracts 1 from
    // the second, so 0 gives a faultRequest of -1.
    Write("virtual_qs", "fault" + std::to_string(f), Bytes{f, 0} + asks);
  }
  // Program 9 goes into slot 4 before slot 4 is requested, so the reply has to come from the
  // stored dump.
  Write("virtual_qs", "store-then-ask",
        Bytes{0, 0} + qs::BuildProgramDump(4, synth.programs[9].data()) +
            qs::BuildProgramRequest(4) + qs::BuildProgramEditDump(synth.programs[1].data()) +
            qs::BuildMixDump(100, synth.mixes[3].data()));
  Write("virtual_qs", "bank", Bytes{0, 0} + bank);
}

// Every card message, damaged copies, and a card session for the virtual QS.
void CardSeeds(const qs::VirtualQS& synth) {
  qs::CardBlock block;
  // Repeats program 1's record until the block is full.
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = synth.programs[1][i % qs::kProgramSize];
  const Bytes write = qs::BuildCardBlock(3, 77, block.data());
  Write("card_reply", "block", write);
  Write("card_reply", "erase", qs::BuildCardErase(63));
  Write("card_reply", "request", qs::BuildCardBlockRequest(0, 127));
  Write("card_reply", "ack", qs::BuildCardAck());
  for (std::uint8_t e = 0; e < 6; ++e) Write("card_reply", "nack" + std::to_string(e), qs::BuildCardNack(e));
  Bytes damaged = write;
  // Flips one bit below the top one, so the byte stays a data byte and the framing holds while the
  // checksum no longer matches.
  damaged[qs::kCardChecksumIndex] ^= 0x40;
  Write("card_reply", "bad-checksum", damaged);
  // The added F7 keeps the shortened message whole as SysEx, so only its length is wrong.
  Write("card_reply", "cut", Bytes(write.begin(), write.begin() + 600) + Bytes{0xF7});
  const Bytes session = qs::BuildCardErase(0) + write + qs::BuildCardBlockRequest(3, 77) +
                        qs::BuildCardBlock(0, 0, block.data()) + qs::BuildCardBlockRequest(8, 0);
  // 0x80 sets the top bit, which makes the target insert a card; the next seed runs the same
  // session without one.
  Write("virtual_qs", "card", Bytes{0x80, 0} + session);
  Write("virtual_qs", "no-card", Bytes{0, 0} + session);
}

}  // namespace

// The two pictures as the generator draws them, a small one, and damaged copies.
void PictureSeeds() {
  const Bytes lfo = qs::EncodeBmp4(qs::DrawLfoPicture());
  Write("picture", "lfo", lfo);
  Write("picture", "vel", qs::EncodeBmp4(qs::DrawVelocityPicture()));
  // Matches neither picture size the target asks for. The modulo keeps each pixel within four
  // bits.
  qs::Bmp4 small(5, 3);
  for (std::size_t i = 0; i < small.pixels.size(); ++i) small.pixels[i] = std::uint8_t(i % 16);
  Write("picture", "small", qs::EncodeBmp4(small));
  // 200 bytes keep the leading headers but lose most of the pixel rows.
  Write("picture", "cut", Bytes(lfo.begin(), lfo.begin() + 200));
  Bytes topDown = lfo;
  topDown[25] = 0xFF;  // height -60: the rows stored top-down
  topDown[24] = 0xFF;
  topDown[23] = 0xFF;
  // The height is little-endian in bytes 22 to 25, so this is its lowest byte: 0xC4 is 256 - 60,
  // and the three 0xFF above it carry the sign.
  topDown[22] = 0xC4;
  Write("picture", "top-down", topDown);
}

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s OUTDIR RESOURCES_DIR\n", argv[0]);
    return 2;
  }
  out = argv[1];
  const qs::VirtualQS synth;
  BankListSeeds(argv[2]);
  CodecSeeds(synth);
  BankFileSeeds(synth);
  OldMixSeeds();
  GetBankSeeds();
  SlotRangeSeeds();
  SerialAndQueueSeeds();
  VirtualQSSeeds(synth);
  CardSeeds(synth);
  PictureSeeds();
  return 0;
}
