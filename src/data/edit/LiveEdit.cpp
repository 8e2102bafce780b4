/*
 * Turns the changed fields of a record into parameter-edit messages, and takes a received message
 * back to the field it names. On the way out, each changed row is read from the edited record,
 * converted to the message's value and given the row's own address; a change that cannot go this
 * way sets needsDump instead. On the way in, FindEditTarget searches the layouts in force for a
 * row in use with that address, and ApplyEdit writes the value there. No state is kept between
 * calls, so the caller remembers the drum last selected and passes it in.
 */
#include "data/edit/LiveEdit.h"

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

// The units of a split time have their own bits and their own address. The copy moves both into at
// and edit, so Read, Write and the value conversions treat the units as they would a plain row.
Field UnitsOf(const Field& f) {
  Field u = f;
  u.at = f.units;
  u.edit = f.unitsEdit;
  return u;
}

// An address with a send (0 or more) puts it in the message's sound slot in place of the sound.
ParameterEdit AddressedEdit(EditMode mode, const EditAddress& a, std::uint8_t sound,
                            std::uint8_t channel, int value) {
  return ParameterEdit{.mode = mode, .function = std::uint8_t(a.function),
                       .sound = std::uint8_t(a.send >= 0 ? a.send : sound), .page = a.page,
                       .channel = channel, .pot = a.pot, .value = value};
}

// bySend is for the effect, where the sound slot carries the send. A program's sound has already
// chosen the block, so it is not compared here.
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
// Rows not in use may share the address without harm. The row itself is skipped by its place in
// memory, so pass the layout's own Field and not a copy such as UnitsOf makes.
bool Ambiguous(const Layout& l, const std::uint8_t* block, const Field& row, const EditAddress& a) {
  for (const Field& f : l.fields) {
    if (&f == &row || !InUse(block, l, f)) continue;
    if (SameAddress(f.edit, a) || SameAddress(f.unitsEdit, a)) return true;
  }
  return false;
}

EditMode ModeOf(RecordKind kind) {
  switch (kind) {
    case RecordKind::Program: return EditMode::Program;
    case RecordKind::Effect: return EditMode::Effect;
    case RecordKind::Mix: return EditMode::Mix;
    case RecordKind::Global: return EditMode::Global;
  }
  return EditMode::Global;
}

}  // namespace

// With an edit offset of -50, a stored 60 goes out as 10, and StoredFromEdit turns 10 back into 60
// if the limit allows it.
int EditValue(const Field& f, unsigned stored) {
  if (f.encoding == Encoding::Signed || f.encoding == Encoding::Horn) return ToDisplay(f, stored);
  return int(stored) + f.edit.offset;
}

// The meaning of edit.limit depends on the encoding: the highest message value of a signed row,
// the reach to both sides of zero of a Horn row, and the highest stored value of the others.
unsigned StoredFromEdit(const Field& f, int value) {
  // Shifting a 32-bit one by 32 is undefined, so a full-width row gets its mask separately.
  const unsigned mask = f.at.width >= 32 ? ~0u : (1u << f.at.width) - 1;
  // The mask cuts the two's complement value to the row's width: -3 in 7 bits is stored as 0x7D.
  if (f.encoding == Encoding::Signed)
    return unsigned(std::clamp<int>(value, f.edit.offset, f.edit.limit)) & mask;
  if (f.encoding == Encoding::Horn) return ToStored(f, std::clamp<int>(value, -f.edit.limit, f.edit.limit));
  return std::min(unsigned(std::clamp<int>(value - f.edit.offset, 0, f.edit.limit)), mask);
}

// The selection must go first, because the edit itself does not say which drum it is for.
std::vector<SysExMessage> LiveEdit::Messages() const {
  std::vector<SysExMessage> m;
  if (select) m.push_back(BuildParameterEdit(*select));
  m.push_back(BuildParameterEdit(edit));
  return m;
}

std::uint64_t LiveEdit::Key() const {
  const SysExMessage m = BuildParameterEdit(edit);
  // The address bytes without the value's top bit, and the drum selected before it.
  std::uint64_t k = std::uint64_t(m[6]) << 16 | std::uint64_t(m[7]) << 8 | (m[8] & 0x7Eu);
  // The 0x100 marks that a drum was selected; without it drum 0 would share its key with an edit
  // that selects none. Drum 3 adds 0x103 above the 24 address bits.
  if (select) k |= std::uint64_t(0x100u | unsigned(select->value & 0xFF)) << 24;
  return k;
}

LiveChanges LiveEditsOf(RecordKind kind, const std::uint8_t* after, const FieldChanges& changes) {
  LiveChanges out;
  // Another configuration or sound kind reads every bit through other rows: the record
  // goes whole.
  if (changes.reshaped) {
    out.needsDump = true;
    return out;
  }
  const EditMode mode = ModeOf(kind);
  for (const ChangedField& c : changes.fields) {
    const Field part = c.units ? UnitsOf(*c.field) : *c.field;
    const std::uint8_t* block = after + c.offset;
    // A value goes out only if it would come back unchanged: with offset 0 and limit 99, a stored
    // 100 would return as 99.
    const unsigned now = Read(block, part);
    // No address, or a value the instrument would limit (a pitch envelope's "Hold"
    // beyond the parameter's range): only the dump carries it.
    if (!part.edit.Valid() || StoredFromEdit(part, EditValue(part, now)) != now ||
        Ambiguous(*c.layout, block, *c.field, part.edit)) {
      // The remaining fields still get their edits; the flag says that these alone do not carry
      // the whole change.
      out.needsDump = true;
      continue;
    }
    const std::uint8_t sound = std::uint8_t(c.sound >= 0 ? c.sound : 0);
    // Channels count from 1 in the change and from 0 in the message; a header field, channel 0, is
    // sent as 0 too.
    const std::uint8_t channel = std::uint8_t(c.channel > 0 ? c.channel - 1 : 0);
    LiveEdit e{.select = std::nullopt,
               .edit = AddressedEdit(mode, part.edit, sound, channel, EditValue(part, now))};
    if (c.drum >= 0)
      e.select = ParameterEdit{.mode = mode, .function = std::uint8_t(part.edit.function),
                               .sound = sound, .page = 0, .pot = 3, .value = c.drum};
    out.edits.push_back(e);
  }
  return out;
}

LiveChanges DiffRecord(RecordKind kind, const std::uint8_t* before, const std::uint8_t* after) {
  return LiveEditsOf(kind, after, DiffFields(kind, before, after));
}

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
      // The header is tried first, and a match there ignores the message's channel.
      if (auto t = find(kMixHeader, 0, false)) return t;
      return find(kMixChannel, MixChannelOffset(e.channel + 1), false);
    case RecordKind::Program: {
      if (e.mode != EditMode::Program || e.sound >= kProgramSounds) return std::nullopt;
      const std::size_t sound = ProgramSoundOffset(e.sound);
      if (!IsDrumSound(record + sound)) return find(kKeyboardSound, sound, false);
      if (auto t = find(kDrumSound, sound, false)) return t;
      // This must come before the check of selectedDrum, or the first selection, made while no
      // drum is selected, would be refused.
      if (SelectsDrum(e)) return EditTarget{.blockOffset = sound, .drumSelect = true};
      if (selectedDrum < 0 || selectedDrum >= kDrums) return std::nullopt;
      return find(kDrum, sound + DrumOffset(selectedDrum), false);
    }
    case RecordKind::Effect:
      if (e.mode != EditMode::Effect) return std::nullopt;
      return find(EffectLayout(record), 0, true);
  }
  return std::nullopt;
}

// A drum selection has no field: it writes nothing and returns false, so the caller checks
// drumSelect itself.
bool ApplyEdit(const EditTarget& t, std::uint8_t* record, int value) {
  if (t.field == nullptr) return false;
  const Field f = t.units ? UnitsOf(*t.field) : *t.field;
  Write(record + t.blockOffset, f, StoredFromEdit(f, value));
  return true;
}

}  // namespace qs
