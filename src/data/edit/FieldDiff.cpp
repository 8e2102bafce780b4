/*
 * Finds which layout rows differ between two states of a record and puts names to the result.
 * DiffFields walks the blocks of the record kind and collects one entry per changed bit range,
 * with the sound, drum or channel it lies in. Where a block changed its type, a single entry marks
 * it as reshaped instead. EditName and EditKey then build a title and a key from the paths of
 * those entries.
 */
#include "data/edit/FieldDiff.h"

#include <algorithm>
#include <cstring>

#include "data/layout/EffectLayout.h"
#include "data/layout/FieldAccess.h"
#include "data/layout/GlobalLayout.h"
#include "data/layout/MixLayout.h"
#include "data/layout/ProgramLayout.h"

namespace qs {

namespace {

// A split time keeps its value in two bit ranges. This copy of the row has the units range in the
// place of the main one, so both go through the same comparison.
Field UnitsOf(const Field& f) {
  Field u = f;
  u.at = f.units;
  u.edit = f.unitsEdit;
  return u;
}

// Any width: names span 70 bits.
bool SameBits(const std::uint8_t* a, const std::uint8_t* b, Bits at) {
  // Bits count from the lowest of each byte: bit 10 is bit 2 of byte 1. The end is exclusive.
  for (unsigned i = at.first(); i < at.end(); ++i) {
    const unsigned byte = i / 8, bit = i % 8;
    if (((a[byte] ^ b[byte]) >> bit) & 1u) return false;
  }
  return true;
}

struct Differ {
  FieldChanges out;

  void Block(const Layout& l, const std::uint8_t* before, const std::uint8_t* after,
             std::size_t offset, ChangedField where) {
    // Equal bytes cannot hold a changed row, so most of a large record is passed over without
    // looking at its rows.
    if (std::memcmp(before + offset, after + offset, l.size) == 0) return;
    const std::uint8_t* b = before + offset;
    const std::uint8_t* a = after + offset;
    where.layout = &l;
    where.offset = offset;
    for (const Field& f : l.fields) {
      // The state after the edit decides: a row that only the old state used is not reported.
      if (!InUse(a, l, f)) continue;
      const bool split = f.encoding == Encoding::SplitTime;
      // Pass 0 compares the main range and pass 1 the units, so a split time changed in both gives
      // two entries in a row.
      for (int p = 0; p < (split ? 2 : 1); ++p) {
        const Field part = p ? UnitsOf(f) : f;
        if (SameBits(b, a, part.at)) continue;
        where.field = &f;
        where.units = p == 1;
        out.fields.push_back(where);
      }
    }
  }

  // One given row stands for the whole block when its type changed, since the old and new bytes
  // then belong to different rows and cannot be compared one by one.
  void Reshaped(const Layout& l, const Field& row, std::size_t offset, ChangedField where) {
    where.layout = &l;
    where.field = &row;
    where.offset = offset;
    out.fields.push_back(where);
    out.reshaped = true;
  }
};

const char* KindNoun(RecordKind kind) {
  switch (kind) {
    case RecordKind::Program: return "Program";
    case RecordKind::Effect: return "Effect";
    case RecordKind::Mix: return "Mix";
    case RecordKind::Global: return "Global";
  }
  return "Record";
}

// "Sound 2", "Filter", "Cutoff": the parts of a path.
std::vector<std::string> Parts(const ChangedField& c) {
  std::vector<std::string> p;
  // Sounds and drums count from 0 and are shown from 1, while channels already count from 1. A
  // drum or channel takes the place of the section: sound 1, drum 4 gives "Sound 2", "Drum 5" and
  // the row's name.
  if (c.sound >= 0) p.push_back("Sound " + std::to_string(c.sound + 1));
  if (c.drum >= 0)
    p.push_back("Drum " + std::to_string(c.drum + 1));
  else if (c.channel > 0)
    p.push_back("Channel " + std::to_string(c.channel));
  else
    p.push_back(c.field->section);
  p.push_back(c.field->name);
  return p;
}

std::string Join(const std::vector<std::string>& parts, const char* between, std::size_t from = 0) {
  std::string out;
  for (std::size_t i = from; i < parts.size(); ++i) {
    if (i > from) out += between;
    out += parts[i];
  }
  return out;
}

}  // namespace

std::string ChangedField::Path() const { return Join(Parts(*this), " / "); }

FieldChanges DiffFields(RecordKind kind, const std::uint8_t* before, const std::uint8_t* after) {
  Differ d;
  switch (kind) {
    case RecordKind::Global:
      d.Block(kGlobal, before, after, 0, {});
      break;
    case RecordKind::Mix:
      d.Block(kMixHeader, before, after, 0, {});
      for (int n = 1; n <= kMixChannels; ++n)
        d.Block(kMixChannel, before, after, MixChannelOffset(n), {.channel = n});
      break;
    case RecordKind::Program:
      d.Block(kProgramHeader, before, after, 0, {});
      for (int s = 0; s < kProgramSounds; ++s) {
        const std::size_t offset = ProgramSoundOffset(s);
        const std::uint8_t* a = after + offset;
        const Layout& l = SoundLayout(a);
        // The type is read from both states. On a switch between drum and normal sound the drum
        // blocks are skipped as well, as the one entry covers them.
        if (IsDrumSound(before + offset) != IsDrumSound(a)) {
          d.Reshaped(l, l.fields[0], offset, {.sound = s});
          continue;
        }
        d.Block(l, before, after, offset, {.sound = s});
        if (!IsDrumSound(a)) continue;
        for (int drum = 0; drum < kDrums; ++drum)
          d.Block(kDrum, before, after, offset + DrumOffset(drum), {.sound = s, .drum = drum});
      }
      break;
    case RecordKind::Effect: {
      const Layout& l = EffectLayout(after);
      // Another configuration means another layout, so the row at index 1 is reported for the
      // whole effect.
      if (EffectConfiguration(before) != EffectConfiguration(after)) {
        d.Reshaped(l, l.fields[1], 0, {});
        break;
      }
      d.Block(l, before, after, 0, {});
      break;
    }
  }
  return d.out;
}

std::string EditName(RecordKind kind, const FieldChanges& changes, const std::uint8_t* after) {
  const std::vector<ChangedField>& f = changes.fields;
  if (f.empty()) return std::string("Edit ") + KindNoun(kind);
  // The enclosing block ("Sound 2") is left out of the name; fields of one section
  // (the points of an envelope) are named by their section.
  std::vector<std::string> first = Parts(f.front());
  // Compares row and offset rather than counting entries, so that both halves of a split time
  // still pass as one field.
  const bool one = std::all_of(f.begin(), f.end(), [&](const ChangedField& c) {
    return c.field == f.front().field && c.offset == f.front().offset;
  });
  if (one) {
    // Keeps the last two parts: "Sound 2", "Filter", "Cutoff" starts at index 1 and gives "Filter
    // Cutoff"; a path of two parts starts at 0 and stays whole.
    std::string name = Join(first, " ", first.size() > 2 ? first.size() - 2 : 0);
    if (!after) return name;
    const std::string value = DisplayText(after + f.front().offset, *f.front().field);
    return value.empty() ? name : name + " " + value;
  }
  first.pop_back();
  // The paths must agree in all but the name. Two rows of the filter in Sound 2 give "Filter"; the
  // same rows in Sound 1 and Sound 2 differ in their first part and fall through to "Edit
  // Program".
  const bool shared = std::all_of(f.begin(), f.end(), [&](const ChangedField& c) {
    std::vector<std::string> p = Parts(c);
    p.pop_back();
    return p == first;
  });
  if (shared && !first.empty()) return first.back();
  return std::string("Edit ") + KindNoun(kind);
}

std::string EditKey(const FieldChanges& changes) {
  std::string key;
  const ChangedField* last = nullptr;
  for (const ChangedField& c : changes.fields) {
    // Both halves of a split time have the same path and follow each other, so a look at the last
    // entry is enough to list it once.
    if (last && last->field == c.field && last->offset == c.offset) continue;
    if (!key.empty()) key += '\n';
    // Only paths go in, no values: two edits of the same fields get the same key whatever they
    // were set to.
    key += c.Path();
    last = &c;
  }
  return key;
}

}  // namespace qs
