// The record codec: every dump that arrives is unpacked by it, and every edit goes
// through its bit fields.
#include <cstring>
#include <memory>
#include <string>

#include "Formats.h"
#include "FuzzSupport.h"
#include "data/Codec.h"

namespace {

bool NameBitsOnly(const std::vector<std::uint8_t>& before, const std::vector<std::uint8_t>& after,
                  unsigned start) {
  for (std::size_t bit = 0; bit < before.size() * 8; ++bit) {
    const bool changed = ((before[bit / 8] ^ after[bit / 8]) >> (bit % 8)) & 1;
    if (changed && (bit < start || bit >= start + 7u * qs::kNameLength)) return false;
  }
  return true;
}

// What a name reads back as once written: ten characters at most, each kept to
// seven bits above the blank, trailing blanks dropped.
std::string Stored(const char* name) {
  std::string out;
  for (int i = 0; i < qs::kNameLength && name[i] != 0; ++i)
    out += char(((std::uint8_t(name[i]) - 32) & 0x7F) + 32);
  out.resize(qs::kNameLength, ' ');
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const std::size_t kind = in.Byte() % 4;
  const std::size_t recordSize = fuzz::kCodecRecordSizes[kind];
  const std::uint16_t fieldByte = in.Word();
  const std::uint8_t fieldBit = in.Byte();
  const std::uint8_t fieldWidth = in.Byte();
  const std::uint8_t fieldValue = in.Byte();
  std::vector<std::uint8_t> nameBytes = in.Bytes(fuzz::kCodecNameBytes);
  std::vector<std::uint8_t> payload = in.Rest();

  // Unpack as many whole bytes as the payload holds, at most one record, from a
  // buffer of exactly the packed length.
  std::size_t n = recordSize;
  while (n > 0 && qs::PackedSize(n) > payload.size()) --n;
  payload.resize(qs::PackedSize(n));
  std::vector<std::uint8_t> record(n);
  qs::SysExToQSData(payload.data(), record.data(), n);

  // Packing gives seven-bit bytes that unpack to the same record.
  std::vector<std::uint8_t> packed(qs::PackedSize(n));
  qs::QSDataToSysEx(record.data(), packed.data(), n);
  for (std::uint8_t b : packed) FUZZ_CHECK(b < 0x80);
  std::vector<std::uint8_t> again(n);
  qs::SysExToQSData(packed.data(), again.data(), n);
  FUZZ_CHECK(again == record);

  // A field that lies inside the record reads back what was written and changes no
  // other bit. The byte of a field is counted from the start of the block it belongs
  // to, so it is below 256.
  record.resize(recordSize);
  const unsigned width = 1 + fieldWidth % 8;
  const unsigned bit = fieldBit % 8;
  const unsigned byte = fieldByte % std::min<std::size_t>(recordSize, 256);
  if (8 * byte + bit + width <= 8 * recordSize) {
    const std::vector<std::uint8_t> before = record;
    qs::SetValeur(record.data(), std::uint8_t(byte), std::uint8_t(bit), std::uint8_t(width),
                  fieldValue);
    const unsigned mask = (1u << width) - 1;
    FUZZ_CHECK(qs::GetValeur(record.data(), std::uint8_t(byte), std::uint8_t(bit),
                             std::uint8_t(width)) == (fieldValue & mask));
    for (std::size_t i = 0; i < recordSize * 8; ++i) {
      const bool inField = i >= 8 * byte + bit && i < 8 * byte + bit + width;
      const bool changed = ((before[i / 8] ^ record[i / 8]) >> (i % 8)) & 1;
      FUZZ_CHECK(inField || !changed);
    }
  }

  // Names: written from a string of any bytes, read into exactly eleven bytes.
  nameBytes.push_back(0);
  const char* name = reinterpret_cast<const char*>(nameBytes.data());
  struct NameAccess {
    void (*write)(std::uint8_t*, const char*);
    void (*read)(const std::uint8_t*, char*);
    unsigned start;
  };
  const NameAccess access[] = {{qs::EcrireNomProgram, qs::LireNomProgram, qs::kProgramNameBit},
                               {qs::EcrireNomEffect, qs::LireNomEffect, qs::kEffectNameBit},
                               {qs::EcrireNomMix, qs::LireNomMix, qs::kMixNameBit}};
  if (kind < 3) {
    const NameAccess& a = access[kind];
    const std::vector<std::uint8_t> before = record;
    a.write(record.data(), name);
    FUZZ_CHECK(NameBitsOnly(before, record, a.start));
    auto out = std::make_unique<char[]>(qs::kNameLength + 1);
    a.read(record.data(), out.get());
    FUZZ_CHECK(std::strlen(out.get()) <= std::size_t(qs::kNameLength));
    FUZZ_CHECK(Stored(name) == out.get());
  }
  return 0;
}
