// Live editing between a record and the virtual QS: what changed goes as parameter
// edits, and the instrument applying them ends with the record's bits.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "data/edit/LiveEdit.h"
#include "data/SysExCatalogue.h"
#include "data/layout/EffectLayout.h"
#include "data/layout/FieldAccess.h"
#include "data/layout/GlobalLayout.h"
#include "data/layout/MixLayout.h"
#include "data/layout/ProgramLayout.h"
#include "synth/VirtualQS.h"

namespace qs {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The pointer leads into synth itself, so what a test writes through it is what the next edit is
// applied to, and it lasts only as long as synth does. Global settings have no buffer apart: their
// edits land in synth.global directly.
std::uint8_t* EditBuffer(VirtualQS& synth, RecordKind kind) {
  switch (kind) {
    case RecordKind::Program: return synth.programEdit.data();
    case RecordKind::Effect: return synth.effectEdit.data();
    case RecordKind::Mix: return synth.mixEdit.data();
    case RecordKind::Global: return synth.global.data();
  }
  // Reached only by a kind that has no case above; the tests would then copy to or from a null
  // pointer, so a new kind needs its case first.
  return nullptr;
}

// Messages go in the order each edit lists them, which matters for a drum: its select has to
// arrive before the value. An edit is expected to draw no reply, so any answer fails the test.
void Play(VirtualQS& synth, const LiveChanges& changes) {
  for (const LiveEdit& e : changes.edits)
    for (const SysExMessage& m : e.Messages()) EXPECT_TRUE(synth.Handle(m.data(), m.size()).empty());
}

// A legal stored value other than the current one, within the row's editor range and
// the instrument's limit.
unsigned OtherValue(const Field& f, unsigned now) {
  const Range r = RangeOf(f);
  // The search runs down from the top, so the highest usable value wins. A candidate must survive
  // the trip to its edit value and back; one that the instrument's limit would pull to another
  // value could never arrive as written.
  for (int shown = r.max; shown >= r.min; --shown) {
    const unsigned stored = ToStored(f, shown);
    if (stored == now || StoredFromEdit(f, EditValue(f, stored)) != stored) continue;
    return stored;
  }
  // No other value fits. The caller then finds the record unchanged and passes over the row.
  return now;
}

// The layout's rows count from offset, not from the start of the record, so Read and Write are
// given the record's address plus offset. The text in what only labels failures.
struct Block {
  RecordKind kind;
  const Layout* layout;
  std::size_t offset;
  const char* what;
};

// Every addressed row of every record kind: change it alone in the record, send the
// difference, and the edit buffer holding the old record ends equal to the new one.
TEST(LiveEdit, EveryAddressedRowReachesTheEditBuffer) {
  // Only a source of starting records; each row is played into a fresh synth, so no edit can hide
  // the failure of a later one.
  VirtualQS reference;
  Bytes drumProgram(reference.programs[1].begin(), reference.programs[1].end());
  // Sound index 2 is made a drum sound because the three drum blocks below read and write there;
  // the comparison must see the same type before and after.
  SetSoundType(drumProgram.data() + ProgramSoundOffset(2), true);
  const Block blocks[] = {
      {RecordKind::Global, &kGlobal, 0, "global"},
      {RecordKind::Mix, &kMixHeader, 0, "mix header"},
      {RecordKind::Mix, &kMixChannel, MixChannelOffset(1), "mix channel 1"},
      {RecordKind::Mix, &kMixChannel, MixChannelOffset(16), "mix channel 16"},
      {RecordKind::Program, &kKeyboardSound, ProgramSoundOffset(0), "keyboard sound 1"},
      {RecordKind::Program, &kKeyboardSound, ProgramSoundOffset(3), "keyboard sound 4"},
      {RecordKind::Program, &kDrumSound, ProgramSoundOffset(2), "drum sound 3"},
      {RecordKind::Program, &kDrum, ProgramSoundOffset(2) + DrumOffset(0), "drum 1"},
      {RecordKind::Program, &kDrum, ProgramSoundOffset(2) + DrumOffset(9), "drum 10"},
  };
  // Counts the rows really played, since the loop skips some silently.
  int edited = 0;
  for (const Block& b : blocks) {
    for (const Field& f : b.layout->fields) {
      if (!f.edit.Valid() || f.code == "ptyp"_4cc) continue;
      Bytes before;
      switch (b.kind) {
        case RecordKind::Global: before.assign(reference.global.begin(), reference.global.end()); break;
        case RecordKind::Mix: before.assign(reference.mixes[3].begin(), reference.mixes[3].end()); break;
        default: before = drumProgram;
      }
      Bytes after = before;
      const unsigned now = Read(before.data() + b.offset, f);
      Write(after.data() + b.offset, f, OtherValue(f, now));
      // Without this skip a row with no other legal value would give no edits and fail the count
      // of one below.
      if (after == before) continue;
      VirtualQS synth;
      // The instrument starts from the old record, so only the edit can account for the new bits.
      std::copy(before.begin(), before.end(), EditBuffer(synth, b.kind));
      const LiveChanges changes = DiffRecord(b.kind, before.data(), after.data());
      EXPECT_FALSE(changes.needsDump) << b.what << " " << f.name;
      ASSERT_EQ(changes.edits.size(), 1u) << b.what << " " << f.name;
      Play(synth, changes);
      // The whole record is compared, not just the row, so an edit that disturbs a neighbouring
      // field fails too.
      EXPECT_EQ(Bytes(EditBuffer(synth, b.kind), EditBuffer(synth, b.kind) + before.size()), after)
          << b.what << " " << f.section << " " << f.name;
      ++edited;
    }
  }
  // Guards against the skips above emptying the loop and letting the test pass with nothing tried.
  EXPECT_GT(edited, 150);
}

// The same for each effect configuration, split times by both their parts; a row
// whose address the instrument could not tell from another's goes in the dump.
TEST(LiveEdit, EveryEffectRowOfEachConfigurationReachesTheEditBuffer) {
  VirtualQS reference;
  int edited = 0, dumped = 0;
  for (int c = 0; c < kEffectConfigurationCount; ++c) {
    // Each configuration starts from an effect of its own, 10 + c, and is then forced to
    // configuration c so that the layout matches the record.
    Bytes base(reference.effects[std::size_t(10 + c)].begin(), reference.effects[std::size_t(10 + c)].end());
    SetEffectConfiguration(base.data(), c);
    const Layout& layout = kEffectConfigurations[c];
    for (const Field& f : layout.fields) {
      if (!f.edit.Valid() || f.code == "efcc"_4cc) continue;
      for (bool units : {false, true}) {
        if (units && f.encoding != Encoding::SplitTime) continue;
        Field part = f;
        // The copy points at the units part and its address, so the same steps test the second
        // half of a split time. InUse is still asked about f, the row as the layout has it.
        if (units) part.at = f.units, part.edit = f.unitsEdit;
        Bytes before = base;
        if (!InUse(before.data(), layout, f)) continue;
        Bytes after = before;
        Write(after.data(), part, Read(before.data(), part) == 0 ? 1 : 0);
        // Asked again because the new value may itself put the row out of use.
        if (!InUse(after.data(), layout, f) || after == before) continue;
        const LiveChanges changes = DiffRecord(RecordKind::Effect, before.data(), after.data());
        if (changes.needsDump) {
          ++dumped;
          continue;
        }
        VirtualQS synth;
        std::copy(before.begin(), before.end(), synth.effectEdit.begin());
        Play(synth, changes);
        EXPECT_EQ(Bytes(synth.effectEdit.begin(), synth.effectEdit.end()), after)
            << layout.name << " " << f.section << " " << f.name << (units ? " units" : "");
        ++edited;
      }
    }
  }
  EXPECT_GT(edited, 150);
  // Falling back to the dump is allowed for a few rows only; a fault that sent many of them there
  // would pass every other check.
  EXPECT_LT(dumped, 12);
}

// Each case is checked both ways. Drum tune is stored 48 above what is sent, so 97 goes as 49;
// transpose is stored as a signed byte, so 0xF4 (244) goes as 244 - 256 = -12.
TEST(LiveEdit, ValuesGoSignedAndAreLimitedByTheInstrument) {
  const Field& drumTune = *FindByCode(kDrum, "drpi"_4cc);
  const Field& transpose = *FindByCode(kGlobal, "gptr"_4cc);
  const Field& volume = *FindByCode(kMixChannel, "mivo"_4cc);
  const Field& octave = *FindByCode(kMixChannel, "mpio"_4cc);
  struct Case {
    const Field* f;
    unsigned stored;
    int sent;
  } cases[] = {
      {&drumTune, 0, -48}, {&drumTune, 97, 49}, {&transpose, 0xF4, -12}, {&transpose, 12, 12},
      {&volume, 99, 99},   {&octave, 0, -2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EditValue(*c.f, c.stored), c.sent) << c.f->name;
    EXPECT_EQ(StoredFromEdit(*c.f, c.sent), c.stored) << c.f->name;
  }
  // Out of range: the nearest legal value.
  EXPECT_EQ(StoredFromEdit(volume, 120), 99u);
  EXPECT_EQ(StoredFromEdit(volume, -5), 0u);
  // The limit applies to the signed value before it is stored: -40 becomes -12, hence 0xF4.
  EXPECT_EQ(StoredFromEdit(transpose, -40), 0xF4u);
  EXPECT_EQ(StoredFromEdit(drumTune, 100), 97u);

  VirtualQS synth;
  const SysExMessage tooLoud = BuildParameterEdit(
      {.mode = EditMode::Mix, .function = 1, .channel = 4, .pot = 0, .value = 127});
  synth.Handle(tooLoud.data(), tooLoud.size());
  // The edit counts channels from 0 and MixChannelOffset from 1, so channel 4 in the message is
  // channel 5 here. The 127 sent is held to 99.
  EXPECT_EQ(Read(synth.mixEdit.data() + MixChannelOffset(5), volume), 99u);
  // An address the instrument does not have edits nothing.
  const auto global = synth.global;
  const SysExMessage nowhere = BuildParameterEdit({.mode = EditMode::Global, .function = 7, .value = 1});
  synth.Handle(nowhere.data(), nowhere.size());
  EXPECT_EQ(synth.global, global);
  // Only the volume edit counted; the one without a known address did not.
  EXPECT_EQ(synth.editCount, 1);
}

TEST(LiveEdit, ADrumEditSelectsItsDrumFirst) {
  VirtualQS synth;
  // Done before the copies are taken, so that the sound type is not itself a difference.
  SetSoundType(synth.programEdit.data() + ProgramSoundOffset(1), true);
  Bytes before(synth.programEdit.begin(), synth.programEdit.end()), after = before;
  const Field& volume = *FindByCode(kDrum, "prvo"_4cc);
  std::uint8_t* drum7 = after.data() + ProgramSoundOffset(1) + DrumOffset(6);
  // Picks 4 when the volume is already 3, so there is always exactly one change.
  Write(drum7, volume, Read(drum7, volume) == 3 ? 4 : 3);
  const LiveChanges changes = DiffRecord(RecordKind::Program, before.data(), after.data());
  ASSERT_EQ(changes.edits.size(), 1u);
  const std::vector<SysExMessage> messages = changes.edits[0].Messages();
  ASSERT_EQ(messages.size(), 2u);
  ParameterEdit select, edit;
  ASSERT_TRUE(ParseParameterEdit(messages[0].data(), messages[0].size(), &select));
  ASSERT_TRUE(ParseParameterEdit(messages[1].data(), messages[1].size(), &edit));
  // The closing 6 is the seventh drum counted from 0, matching DrumOffset(6).
  EXPECT_EQ(select, (ParameterEdit{EditMode::Program, 1, 1, 0, 0, 3, 6}));
  EXPECT_EQ(edit.function, 1);
  EXPECT_EQ(edit.pot, 0);
  // The same parameter of another drum is another parameter for the queue.
  LiveEdit other = changes.edits[0];
  other.select->value = 5;
  // The second message is the same for both drums, so the key has to take in the select's value as
  // well.
  EXPECT_NE(other.Key(), changes.edits[0].Key());
  Play(synth, changes);
  EXPECT_EQ(Bytes(synth.programEdit.begin(), synth.programEdit.end()), after);
  EXPECT_EQ(synth.selectedDrum[1], 6);
}

TEST(LiveEdit, FieldsWithoutAnAddressAskForTheDump) {
  VirtualQS synth;
  // The pitch envelope case below writes through the keyboard layout, so sound 0 must be a
  // keyboard sound.
  SetSoundType(synth.programEdit.data() + ProgramSoundOffset(0), false);
  struct Case {
    RecordKind kind;
    std::function<void(std::uint8_t*)> change;
    const char* what;
  } cases[] = {
      {RecordKind::Mix, [](std::uint8_t* r) { r[3] ^= 0x10; }, "mix name"},
      {RecordKind::Program, [](std::uint8_t* r) { r[4] ^= 0x01; }, "program name"},
      {RecordKind::Program,
       [](std::uint8_t* r) { SetSoundType(r + ProgramSoundOffset(3), !IsDrumSound(r + ProgramSoundOffset(3))); },
       "keyboard to drum"},
      {RecordKind::Effect, [](std::uint8_t* r) { SetEffectConfiguration(r, (EffectConfiguration(r) + 1) % 5); },
       "effect configuration"},
      {RecordKind::Program,
       [](std::uint8_t* r) {
         // An edit's value is held to the instrument's limit, so this stored value would not
         // survive being sent as one.
         SetSentinel(r + ProgramSoundOffset(0), *FindByName(kKeyboardSound, "Pitch Envelope", "Delay"));
       },
       "pitch envelope hold, beyond the delay's limit"},
  };
  for (const Case& c : cases) {
    Bytes before(EditBuffer(synth, c.kind), EditBuffer(synth, c.kind) + RecordSize(c.kind));
    Bytes after = before;
    c.change(after.data());
    EXPECT_TRUE(DiffRecord(c.kind, before.data(), after.data()).needsDump) << c.what;
  }
  // Equal records must give neither edits nor a dump request.
  Bytes same(synth.mixEdit.begin(), synth.mixEdit.end());
  EXPECT_TRUE(DiffRecord(RecordKind::Mix, same.data(), same.data()).empty());
}

TEST(VirtualQS, AnswersEditBufferRequestsAndHearsNotes) {
  VirtualQS synth;
  // Three different values at the same place, so a reply taken from the wrong buffer shows.
  synth.programEdit[9] = 0x12;
  synth.effectEdit[9] = 0x34;
  synth.mixEdit[9] = 0x56;
  struct Case {
    SysExMessage request;
    ReplyExpectation expect;
    std::uint8_t value;
  } cases[] = {
      {BuildProgramEditRequest(), {RecordKind::Program, 0, true}, 0x12},
      {BuildEffectEditRequest(), {RecordKind::Effect, 0, true}, 0x34},
      {BuildMixRequest(kMixEditBuffer), {RecordKind::Mix, kMixEditBuffer}, 0x56},
  };
  for (const Case& c : cases) {
    const auto replies = synth.Handle(c.request.data(), c.request.size());
    ASSERT_EQ(replies.size(), 1u);
    Bytes record(RecordSize(c.expect.kind));
    ASSERT_TRUE(UnpackReply(c.expect, replies[0].data(), replies[0].size(), record.data()));
    EXPECT_EQ(record[9], c.value);
  }
  // The low digit of the status byte is the channel from 0, so 0x93 is channel 4. By MIDI
  // convention a note on with velocity 0 is a note off, which is why three messages give one note
  // on.
  const std::uint8_t on[] = {0x93, 60, 100}, off[] = {0x83, 60, 0}, quiet[] = {0x93, 60, 0};
  for (const auto* m : {on, off, quiet}) EXPECT_TRUE(synth.Handle(m, 3).empty());
  ASSERT_EQ(synth.notes.size(), 3u);
  EXPECT_EQ(synth.NoteOnCount(), 1);
  EXPECT_EQ(synth.notes[0].channel, 4);
  EXPECT_EQ(synth.notes[0].key, 60);
  EXPECT_FALSE(synth.notes[2].on);
}

}  // namespace
}  // namespace qs
