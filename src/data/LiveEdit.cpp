/*
 * Turns the difference between two copies of a record into single parameter edits, and carries an
 * edit the other way into a record. DiffRecord splits the record into blocks and hands each to
 * Differ, which either queues an edit for a changed row or sets needsDump when the parameter
 * message cannot carry the change. FindEditTarget maps an edit's address back to a row, and
 * ApplyEdit writes the value there. Both directions share EditValue and StoredFromEdit, and both
 * consider only rows in use under the record's current contents.
 */
#include "data/LiveEdit.h"

#include <algorithm>

#include "data/layout/EffectLayout.h"
#include "data/layout/FieldAccess.h"
#include "data/layout/GlobalLayout.h"
#include "data/layout/MixLayout.h"
#include "data/layout/ProgramLayout.h"

namespace qs {

namespace {

// A drum is selected with the pot 3 of page 0 of the function being edited; these
// are the functions that carry a drum's parameters.
bool SelectsDrum(const ParameterEdit& e) {
  return e.page == 0 && e.pot == 3 && (e.function <= 6 || e.function == 8);
}

// Presents the units half of a split time as a field of its own, so that Read, Write and the value
// conversions handle it like the main half.
Field UnitsOf(const Field& f) {
  Field u = f;
  u.at = f.units;
  u.edit = f.unitsEdit;
  return u;
}

// An address with a send of its own puts it where the sound number would go; a negative send
// leaves the caller's sound in place.
ParameterEdit AddressedEdit(EditMode mode, const EditAddress& a, std::uint8_t sound,
                            std::uint8_t channel, int value) {
  return ParameterEdit{.mode = mode, .function = std::uint8_t(a.function),
                       .sound = std::uint8_t(a.send >= 0 ? a.send : sound), .page = a.page,
                       .channel = channel, .pot = a.pot, .value = value};
}

// With bySend set, the edit's sound bits are compared as a send number. An address whose send is
// negative matches whatever they hold.
bool Matches(const EditAddress& a, const ParameterEdit& e, bool bySend) {
  return a.Valid() && a.function == e.function && a.page == e.page && a.pot == e.pot &&
         (!bySend || a.send < 0 || a.send == e.sound);
}

// Two fields in use under one address (the parameter list gives some of the effect's
// fifth configuration twice): the instrument could not tell which is meant.
bool SameAddress(const EditAddress& a, const EditAddress& b) {
  return a.Valid() && b.Valid() && a.function == b.function && a.page == b.page && a.pot == b.pot &&
         (a.send < 0 || b.send < 0 || a.send == b.send);
}
// The row itself is recognised by its address in memory, so the caller must pass the element of
// l.fields and not a copy. That is why Row hands over f and not part.
bool Ambiguous(const Layout& l, const std::uint8_t* block, const Field& row, const EditAddress& a) {
  for (const Field& f : l.fields) {
    if (&f == &row || !InUse(block, l, f)) continue;
    if (SameAddress(f.edit, a) || SameAddress(f.unitsEdit, a)) return true;
  }
  return false;
}

struct Differ {
  LiveChanges out;
  const Layout* layout = nullptr;

  // One row of a block: unchanged, sent, or a reason for the dump.
  void Row(const Field& f, const std::uint8_t* before, const std::uint8_t* after, EditMode mode,
           std::uint8_t sound, std::uint8_t channel, std::optional<ParameterEdit> select) {
    const bool split = f.encoding == Encoding::SplitTime;
    const Field parts[2] = {f, split ? UnitsOf(f) : f};
    for (int p = 0; p < (split ? 2 : 1); ++p) {
      const Field& part = parts[p];
      // Both copies are read through the same row, which is sound only while they share a layout;
      // DiffRecord rules out the other cases before it calls Block.
      const unsigned now = Read(after, part);
      if (Read(before, part) == now) continue;
      // No address, or a value the instrument would limit (a pitch envelope's "Hold"
      // beyond the parameter's range): only the dump carries it.
      if (!part.edit.Valid() || StoredFromEdit(part, EditValue(part, now)) != now ||
          Ambiguous(*layout, after, f, part.edit)) {
        // The round trip exposes values that would be limited: with offset 0 and limit 99, a
        // stored 100 comes back as 99, so the dump is asked for. Other rows still yield their
        // edits.
        out.needsDump = true;
        continue;
      }
      LiveEdit e{.select = std::nullopt,
                 .edit = AddressedEdit(mode, part.edit, sound, channel, EditValue(part, now))};
      // The drum must be selected within the function that the edit addresses, so the function is
      // filled in here, row by row; DiffRecord leaves it open.
      if (select) {
        e.select = *select;
        e.select->function = std::uint8_t(part.edit.function);
      }
      out.edits.push_back(e);
    }
  }

  // The before and after pointers are to the start of the block, not of the record. Whether a row
  // is in use is judged by the new contents.
  void Block(const Layout& l, const std::uint8_t* before, const std::uint8_t* after, EditMode mode,
             std::uint8_t sound = 0, std::uint8_t channel = 0,
             std::optional<ParameterEdit> select = std::nullopt) {
    layout = &l;
    for (const Field& f : l.fields)
      if (InUse(after, l, f)) Row(f, before, after, mode, sound, channel, select);
  }
};

}  // namespace

// Signed and horn fields travel as their display value, the others as the stored number shifted by
// the offset: stored 5 with offset -2 is sent as 3.
int EditValue(const Field& f, unsigned stored) {
  if (f.encoding == Encoding::Signed || f.encoding == Encoding::Horn) return ToDisplay(f, stored);
  return int(stored) + f.edit.offset;
}

// The inverse of EditValue, with out-of-range values limited rather than refused. The meaning of
// edit.limit depends on the encoding: the highest value for a signed field (offset being the
// lowest), the bound on both sides for a horn field, and the highest stored number otherwise. A
// signed -3 in a 7-bit field is stored as 125.
unsigned StoredFromEdit(const Field& f, int value) {
  // Shifting a 32-bit value by 32 is undefined, hence the separate case for full width.
  const unsigned mask = f.at.width >= 32 ? ~0u : (1u << f.at.width) - 1;
  if (f.encoding == Encoding::Signed)
    return unsigned(std::clamp<int>(value, f.edit.offset, f.edit.limit)) & mask;
  if (f.encoding == Encoding::Horn) return ToStored(f, std::clamp<int>(value, -f.edit.limit, f.edit.limit));
  return std::min(unsigned(std::clamp<int>(value - f.edit.offset, 0, f.edit.limit)), mask);
}

std::vector<SysExMessage> LiveEdit::Messages() const {
  std::vector<SysExMessage> m;
  // The selection goes first because the edit's own address has no room for a drum number.
  if (select) m.push_back(BuildParameterEdit(*select));
  m.push_back(BuildParameterEdit(edit));
  return m;
}

// Edits of the same parameter get the same key whatever their values.
std::uint64_t LiveEdit::Key() const {
  const SysExMessage m = BuildParameterEdit(edit);
  // The address bytes without the value's top bit, and the drum selected before it.
  std::uint64_t k = std::uint64_t(m[6]) << 16 | std::uint64_t(m[7]) << 8 | (m[8] & 0x7Eu);
  // The added 0x100 keeps a selection of drum 0 distinct from no selection at all.
  if (select) k |= std::uint64_t(0x100u | unsigned(select->value & 0xFF)) << 24;
  return k;
}

LiveChanges DiffRecord(RecordKind kind, const std::uint8_t* before, const std::uint8_t* after) {
  Differ d;
  switch (kind) {
    case RecordKind::Global:
      d.Block(kGlobal, before, after, EditMode::Global);
      break;
    case RecordKind::Mix:
      d.Block(kMixHeader, before, after, EditMode::Mix);
      // MixChannelOffset counts channels from 1, the message counts them from 0.
      for (int n = 1; n <= kMixChannels; ++n)
        d.Block(kMixChannel, before + MixChannelOffset(n), after + MixChannelOffset(n),
                EditMode::Mix, 0, std::uint8_t(n - 1));
      break;
    case RecordKind::Program:
      d.Block(kProgramHeader, before, after, EditMode::Program);
      for (int s = 0; s < kProgramSounds; ++s) {
        const std::uint8_t* b = before + ProgramSoundOffset(s);
        const std::uint8_t* a = after + ProgramSoundOffset(s);
        // A sound that changes kind is read through other rows: it goes whole.
        if (IsDrumSound(b) != IsDrumSound(a)) {
          d.out.needsDump = true;
          // Only this sound is left out; the remaining sounds are still compared, so the result
          // can hold edits as well as needsDump.
          continue;
        }
        d.Block(SoundLayout(a), b, a, EditMode::Program, std::uint8_t(s));
        if (!IsDrumSound(a)) continue;
        for (int drum = 0; drum < kDrums; ++drum) {
          const ParameterEdit select{.mode = EditMode::Program, .sound = std::uint8_t(s),
                                     .page = 0, .pot = 3, .value = drum};
          d.Block(kDrum, b + DrumOffset(drum), a + DrumOffset(drum), EditMode::Program,
                  std::uint8_t(s), 0, select);
        }
      }
      break;
    case RecordKind::Effect:
      // Another configuration reads every bit through other rows: the effect goes whole.
      if (Read(before, EffectLayout(before).fields[1]) != Read(after, EffectLayout(after).fields[1])) {
        d.out.needsDump = true;
        break;
      }
      d.Block(EffectLayout(after), before, after, EditMode::Effect);
      break;
  }
  return d.out;
}

// The result points at the layout's own row and gives the offset of its block within the record.
// No match gives nullopt.
std::optional<EditTarget> FindEditTarget(RecordKind kind, const std::uint8_t* record,
                                         const ParameterEdit& e, int selectedDrum) {
  auto find = [&](const Layout& l, std::size_t offset, bool bySend) -> std::optional<EditTarget> {
    for (const Field& f : l.fields) {
      if (!InUse(record + offset, l, f)) continue;
      if (Matches(f.edit, e, bySend)) return EditTarget{.field = &f, .blockOffset = offset};
      if (f.encoding == Encoding::SplitTime && Matches(f.unitsEdit, e, bySend))
        return EditTarget{.field = &f, .blockOffset = offset, .units = true};
    }
    return std::nullopt;
  };
  switch (kind) {
    case RecordKind::Global:
      return e.mode == EditMode::Global ? find(kGlobal, 0, false) : std::nullopt;
    case RecordKind::Mix:
      if (e.mode != EditMode::Mix) return std::nullopt;
      if (auto t = find(kMixHeader, 0, false)) return t;
      return find(kMixChannel, MixChannelOffset(e.channel + 1), false);
    case RecordKind::Program: {
      // The sound number must be checked before it is turned into an offset into the record.
      if (e.mode != EditMode::Program || e.sound >= kProgramSounds) return std::nullopt;
      const std::size_t sound = ProgramSoundOffset(e.sound);
      if (!IsDrumSound(record + sound)) return find(kKeyboardSound, sound, false);
      // The sound's own rows are tried first, then the drum selection, and only then the rows of
      // the selected drum.
      if (auto t = find(kDrumSound, sound, false)) return t;
      // This target has no field: the edit's value is the drum chosen, for the caller to pass as
      // selectedDrum with later edits.
      if (SelectsDrum(e)) return EditTarget{.blockOffset = sound, .drumSelect = true};
      if (selectedDrum < 0 || selectedDrum >= kDrums) return std::nullopt;
      return find(kDrum, sound + DrumOffset(selectedDrum), false);
    }
    case RecordKind::Effect:
      if (e.mode != EditMode::Effect) return std::nullopt;
      // Effect rows can differ by send alone, so here the sound bits take part in the match.
      return find(EffectLayout(record), 0, true);
  }
  return std::nullopt;
}

// Returns false and leaves the record alone for a target without a field, such as a drum
// selection. Otherwise the value is limited to the field's range and written.
bool ApplyEdit(const EditTarget& t, std::uint8_t* record, int value) {
  if (t.field == nullptr) return false;
  const Field f = t.units ? UnitsOf(*t.field) : *t.field;
  Write(record + t.blockOffset, f, StoredFromEdit(f, value));
  return true;
}

}  // namespace qs
