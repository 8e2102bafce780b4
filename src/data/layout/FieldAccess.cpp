/*
 * Moves values between packed record bits, the numbers an editor holds and the text shown for
 * them. Reads go from the bit pieces through the conversion for the row's encoding to a number or
 * a string; writes clamp to the row's range first, then encode, then store. The functions keep no
 * state: the caller's block holds the data and the row says how to interpret it. Row searches
 * return pointers into the layout's own table, so they last only as long as its rows.
 */
#include "data/layout/FieldAccess.h"

#include <algorithm>

#include "data/Codec.h"
#include "data/NoteLabel.h"

namespace qs {

namespace {

unsigned ReadBits(const std::uint8_t* block, Bits b) {
  unsigned v = 0;
  for (unsigned done = 0; done < b.width && done < 32;) {
    const unsigned pos = b.first() + done;
    const unsigned n = std::min(8u - pos % 8, unsigned(b.width) - done);
    v |= unsigned(GetValeur(block, std::uint8_t(pos / 8), std::uint8_t(pos % 8), std::uint8_t(n)))
         << done;
    done += n;
  }
  return v;
}

// Must cut the range exactly as ReadBits does, low bits first, or a field crossing a byte boundary
// would not read back as written.
void WriteBits(std::uint8_t* block, Bits b, unsigned value) {
  for (unsigned done = 0; done < b.width && done < 32;) {
    const unsigned pos = b.first() + done;
    const unsigned n = std::min(8u - pos % 8, unsigned(b.width) - done);
    SetValeur(block, std::uint8_t(pos / 8), std::uint8_t(pos % 8), std::uint8_t(n),
              std::uint8_t((value >> done) & ((1u << n) - 1)));
    done += n;
  }
}

int Clamp(const Field& f, int v) {
  const Range r = RangeOf(f);
  return std::clamp(v, r.min, r.max);
}

}  // namespace

// Bounds are in shown values, not stored ones. A list or channel row whose min and max are both 0
// takes its range from its labels, so three labels give 0..2; an explicit range wins over the
// label count.
Range RangeOf(const Field& f) {
  switch (f.encoding) {
    case Encoding::Switch:
      return {0, 1};
    case Encoding::Note:
      return {0, 127};
    case Encoding::List:
    case Encoding::Channel:
      if (f.min == 0 && f.max == 0 && !f.labels.empty()) return {0, int(f.labels.size()) - 1};
      break;
    default:
      break;
  }
  return {f.min, f.max};
}

unsigned Read(const std::uint8_t* block, const Field& f) { return ReadBits(block, f.at); }

void Write(std::uint8_t* block, const Field& f, unsigned stored) { WriteBits(block, f.at, stored); }

int ToDisplay(const Field& f, unsigned stored) {
  const int s = int(stored);
  switch (f.encoding) {
    case Encoding::List: {
      const int n = int(f.labels.size());
      if (s < n) return s;
      if (f.overflow == Overflow::First) return 0;
      if (f.overflow == Overflow::Last) return n - 1;
      // The result can lie past the last label here, so a caller must check it before indexing
      // labels.
      return s;
    }
    case Encoding::Offset: {
      // The top is compared in stored terms: with max 2 and offset 2 it is 4, so a stored 7 shows
      // as 2 under Overflow::Last and as 5 otherwise.
      const int top = f.max + f.offset;
      return (f.overflow == Overflow::Last && s > top ? top : s) - f.offset;
    }
    case Encoding::Signed: {
      const int span = 1 << f.at.width;
      return s >= span / 2 ? s - span : s;
    }
    case Encoding::Horn:
      // With min -6 the negative part starts at 122, so 125 reads as -3. Values from 7 to 121 come
      // back unchanged, above the knob's range.
      return s >= 128 + f.min ? s - 128 : s;
    case Encoding::GatedDecay:
      return IsGated(stored) ? std::min((s - 100) * 5, int(f.max)) : s;
    default:
      return s;
  }
}

unsigned ToStored(const Field& f, int value) {
  const int v = Clamp(f, value);
  // Shifting a 32-bit one by 32 is undefined, hence the separate case. In a 7-bit field the mask
  // turns -3 into 125, which ToDisplay reads back as -3 for a horn.
  const unsigned mask = f.at.width >= 32 ? ~0u : (1u << f.at.width) - 1;
  // Signed values and the horn keep the low bits of their two's complement.
  return unsigned(f.encoding == Encoding::Offset ? v + f.offset : v) & mask;
}

int GetDisplay(const std::uint8_t* block, const Field& f) {
  if (f.encoding == Encoding::SplitTime)
    return 10 * int(ReadBits(block, f.at)) + int(ReadBits(block, f.units));
  return ToDisplay(f, Read(block, f));
}

void SetDisplay(std::uint8_t* block, const Field& f, int value) {
  if (f.encoding == Encoding::SplitTime) {
    // Clamping the whole time before the split keeps the two parts consistent: 47 is stored as 4
    // and 7.
    const int t = Clamp(f, value);
    WriteBits(block, f.at, unsigned(t / 10));
    WriteBits(block, f.units, unsigned(t % 10));
    return;
  }
  Write(block, f, ToStored(f, value));
}

bool IsSentinel(const Field& f, unsigned stored) {
  return f.sentinel >= 0 && stored == unsigned(f.sentinel);
}

bool IsSentinelSet(const std::uint8_t* block, const Field& f) {
  return IsSentinel(f, Read(block, f));
}

void SetSentinel(std::uint8_t* block, const Field& f) {
  if (f.sentinel >= 0) Write(block, f, unsigned(f.sentinel));
}

bool IsGated(unsigned stored) { return stored >= 100; }

// Gated decays keep only steps of five, rounded down: 47 becomes 109, which reads back as 45. The
// clamp to 99 keeps the gated result at 119 or below.
unsigned GatedDecayToStored(int decay, bool gated) {
  const int d = std::clamp(decay, 0, 99);
  return gated ? unsigned(d / 5 + 100) : unsigned(d);
}

// A value already in the requested state is returned unchanged, so repeating a toggle does no
// harm. Gating and then ungating 47 gives 45.
unsigned ToggleGated(unsigned stored, bool gated) {
  if (gated && stored <= 99) return stored / 5 + 100;
  if (!gated && stored > 99) return unsigned(std::min(int(stored) * 5 - 500, 99));
  return stored;
}

int ChannelChoice(unsigned stored) { return stored >= 2 ? 2 : int(stored); }
int ChannelOfChoice(unsigned stored) { return stored >= 2 ? int(stored) - 1 : 0; }
unsigned ChannelToStored(int channel) { return unsigned(std::clamp(channel, 1, 16) + 1); }

namespace {

std::string Signed(int v) { return v > 0 ? "+" + std::to_string(v) : std::to_string(v); }

std::string WithUnit(std::string text, const Field& f) {
  return f.unit ? text + " " + f.unit : text;
}

}  // namespace

std::string NumberText(const Field& f, int value) {
  switch (f.encoding) {
    case Encoding::Offset:
    case Encoding::Signed:
    case Encoding::Horn:
      return WithUnit(Signed(value), f);
    default: {
      const int shown = value + f.shownOffset;
      // The sign depends on the row's lowest shown value, not on this one, so a row showing
      // -99..+99 writes 5 as "+5" while a row starting at 0 writes "5".
      const bool bipolar = RangeOf(f).min + f.shownOffset < 0;
      return WithUnit(bipolar ? Signed(shown) : std::to_string(shown), f);
    }
  }
}

std::string DisplayText(const std::uint8_t* block, const Field& f) {
  const unsigned stored = Read(block, f);
  // Tested before any conversion, because a sentinel is a raw stored value that ToDisplay would
  // treat as an ordinary number.
  if (IsSentinel(f, stored)) return f.sentinelLabel ? f.sentinelLabel : "";
  switch (f.encoding) {
    case Encoding::List: {
      const int i = ToDisplay(f, stored);
      return i < int(f.labels.size()) ? f.labels[std::size_t(i)] : std::to_string(stored);
    }
    case Encoding::Switch:
      return stored ? "On" : "Off";
    case Encoding::Note:
      return NoteLabel(int(stored));
    case Encoding::Offset:
    case Encoding::Signed:
      return NumberText(f, ToDisplay(f, stored));
    case Encoding::Horn:  // the knob stops at its ends
      return NumberText(f, Clamp(f, ToDisplay(f, stored)));
    case Encoding::SplitTime:
      // The two parts are stored independently and can add up to more than the row's maximum.
      return NumberText(f, std::min(GetDisplay(block, f), int(f.max)));
    case Encoding::GatedDecay:
      return IsGated(stored) ? "Gated " + std::to_string(ToDisplay(f, stored))
                             : std::to_string(stored);
    case Encoding::Channel: {
      if (f.labels.size() < 3) return std::to_string(stored);
      const int c = ChannelChoice(stored);
      if (c < 2) return f.labels[std::size_t(c)];
      return std::string(f.labels[2]) + " " + std::to_string(ChannelOfChoice(stored));
    }
    case Encoding::Name: {
      const std::string quoted = StoredText(block, f);
      // Strips the quotes StoredText puts around the name.
      return quoted.substr(1, quoted.size() - 2);
    }
    case Encoding::Untouched:
      return StoredText(block, f);
    case Encoding::Number:
      break;
  }
  return NumberText(f, int(stored));
}

std::string DisplayText(const Field& f, int value) {
  // The value goes through the row into a scratch block, so the text is the one the
  // row gives for what would be stored.
  std::uint8_t scratch[512] = {};
  // SetDisplay clamps, so a value outside the range gets the text of the nearest end.
  SetDisplay(scratch, f, value);
  return DisplayText(scratch, f);
}

std::string StoredText(const std::uint8_t* block, const Field& f) {
  if (f.encoding == Encoding::SplitTime)
    return std::to_string(ReadBits(block, f.at)) + "," + std::to_string(ReadBits(block, f.units));
  if (f.encoding == Encoding::Name) {
    char name[kNameLength + 1] = {};
    // The name's first bit tells which kind of record the block is; any position other than the
    // two listed is read as an effect name.
    switch (f.at.first()) {
      case kProgramNameBit: LireNomProgram(block, name); break;
      case kMixNameBit: LireNomMix(block, name); break;
      default: LireNomEffect(block, name); break;
    }
    return std::string("\"") + name + "\"";
  }
  return std::to_string(Read(block, f));
}

std::vector<std::string> MenuLabels(const Field& f) {
  std::vector<std::string> out;
  if (f.encoding == Encoding::List || f.encoding == Encoding::Channel) {
    for (const char* l : f.labels) out.emplace_back(l);
    return out;
  }
  // Item i stands for shown value min + i, so with offset 2 the first item of "-2".."2" is stored
  // as 0.
  const Range r = RangeOf(f);
  for (int v = r.min; v <= r.max; ++v)
    out.push_back(f.encoding == Encoding::Note ? NoteLabel(v) : std::to_string(v));
  return out;
}

// A negative index accepts any instance, and the first match in table order wins, whether or not
// its type is in force. Rows without a second control hold altCode 0, so code must not be 0.
const Field* FindByCode(const Layout& layout, FourCC code, int index) {
  for (const Field& f : layout.fields)
    if ((f.code == code || f.altCode == code) && (index < 0 || f.index == index)) return &f;
  return nullptr;
}

std::vector<const Field*> FindAllByCode(const Layout& layout, FourCC code) {
  std::vector<const Field*> out;
  for (const Field& f : layout.fields)
    if (f.code == code || f.altCode == code) out.push_back(&f);
  return out;
}

const Field* FindByName(const Layout& layout, std::string_view section, std::string_view name) {
  for (const Field& f : layout.fields)
    if (section == f.section && name == f.name) return &f;
  return nullptr;
}

std::vector<const Field*> Section(const Layout& layout, std::string_view section) {
  std::vector<const Field*> out;
  for (const Field& f : layout.fields)
    if (section == f.section) out.push_back(&f);
  return out;
}

// A row with no mask, or whose section has no "Type" row, counts as in use. A mask for types 1 and
// 2 is 6, so type 1 passes and type 0 does not.
bool InUse(const std::uint8_t* block, const Layout& layout, const Field& f) {
  if (f.typeMask == 0) return true;
  const Field* type = FindByName(layout, f.section, "Type");
  if (!type) return true;
  const int t = ToDisplay(*type, Read(block, *type));
  // The bounds keep the shift within the 16-bit mask, and a type of 16 or more matches no masked
  // row.
  return t >= 0 && t < 16 && (f.typeMask >> t) & 1u;
}

}  // namespace qs
