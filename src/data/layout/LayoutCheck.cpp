/*
 * Checks a layout table by comparing bit ranges and returns the problems as text, so an empty
 * vector means nothing was found. CheckLayout tests each row alone and then against the rows after
 * it, while CheckNoGaps walks a bit range looking for uncovered bits. Both treat ranges as
 * half-open and count a field's units as well as its main bits.
 */
#include "data/layout/LayoutCheck.h"

#include <cstring>

namespace qs {

namespace {

std::string Describe(const Field& f) {
  return std::string(f.section) + " " + f.name + " (" + std::to_string(f.at.byte) + ":" +
         std::to_string(f.at.bit) + " w" + std::to_string(f.at.width) + ")";
}

bool Covers(Bits b, unsigned bit) { return b.width && bit >= b.first() && bit < b.end(); }

// Ranges that merely touch do not overlap: one ending at bit 7 leaves bit 7 free for the next. The
// width tests keep an empty range lying inside another from counting.
bool Overlap(Bits a, Bits b) {
  return a.width && b.width && a.first() < b.end() && b.first() < a.end();
}

// A zero mask never qualifies, so overlaps of such a row are reported. Within a section, masks 1
// and 2 are alternatives, but 1 and 3 share a type and are not.
bool Alternatives(const Field& a, const Field& b) {
  return a.typeMask && b.typeMask && (a.typeMask & b.typeMask) == 0 &&
         std::strcmp(a.section, b.section) == 0;
}

}  // namespace

std::vector<std::string> CheckLayout(const Layout& layout) {
  std::vector<std::string> out;
  const unsigned bits = 8u * unsigned(layout.size);
  for (std::size_t i = 0; i < layout.fields.size(); ++i) {
    const Field& f = layout.fields[i];
    const bool wide = f.encoding == Encoding::Name || f.encoding == Encoding::Untouched;
    if (f.at.width == 0) out.push_back(Describe(f) + " has no width");
    if (f.at.width > 8 && !wide) out.push_back(Describe(f) + " is wider than 8 bits");
    if (f.at.end() > bits || f.units.end() > bits)
      out.push_back(Describe(f) + " leaves the " + std::to_string(layout.size) + "-byte block");
    if (f.encoding == Encoding::SplitTime && f.units.width == 0)
      out.push_back(Describe(f) + " is a split time without units");
    if (Overlap(f.at, f.units)) out.push_back(Describe(f) + " overlaps its own units");
    for (std::size_t j = i + 1; j < layout.fields.size(); ++j) {
      const Field& g = layout.fields[j];
      if (Alternatives(f, g)) continue;
      if (Overlap(f.at, g.at) || Overlap(f.at, g.units) || Overlap(f.units, g.at) ||
          Overlap(f.units, g.units))
        out.push_back(Describe(f) + " overlaps " + Describe(g));
    }
  }
  return out;
}

std::vector<std::string> CheckNoGaps(const Layout& layout, unsigned fromBit, unsigned toBit) {
  std::vector<std::string> out;
  // A gapStart equal to toBit means that no gap is open. The loop runs on to toBit itself and
  // counts it as covered, which closes a gap reaching the end of the range.
  unsigned gapStart = toBit;
  for (unsigned bit = fromBit; bit <= toBit; ++bit) {
    bool covered = bit == toBit;
    for (const Field& f : layout.fields)
      if (!covered && (Covers(f.at, bit) || Covers(f.units, bit))) covered = true;
    if (!covered && gapStart == toBit) gapStart = bit;
    if (covered && gapStart != toBit) {
      out.push_back("bits " + std::to_string(gapStart) + ".." + std::to_string(bit - 1) +
                    " of " + layout.name + " are not covered");
      gapStart = toBit;
    }
  }
  return out;
}

}  // namespace qs
