// The sound design commands while Live is on: after each paste, swap or mutation the
// virtual QS's edit buffer holds what the record holds.
#include <QMenuBar>

#include "LiveFixture.h"
#include "data/layout/EffectLayout.h"
#include "data/layout/FieldAccess.h"
#include "data/layout/ProgramLayout.h"
#include "effect/EffectWindow.h"
#include "library/Clipboard.h"
#include "library/MyProgramItem.h"
#include "program/ProgramWindow.h"
#include "program/SoundPartMenu.h"
#include "support/Menus.h"
#include "window/EditorRegistry.h"

using namespace live_test;

namespace {

class LiveDesign : public LiveFixture {};

// Every row of the block's layout holds a legal value of its own, different from row to
// row and from seed to seed.
void FillLegal(std::uint8_t* block, const qs::Layout& layout, int seed) {
  int i = seed;
  for (const qs::Field& f : layout.fields) {
    if (f.encoding == qs::Encoding::Untouched || f.encoding == qs::Encoding::Name || &f == layout.fields.data())
      continue;
    const qs::Range r = qs::RangeOf(f);
    qs::SetDisplay(block, f, r.min + (i += 7) % (r.max - r.min + 1));
  }
}

TEST_F(LiveDesign, EveryPasteAndSwapIsHeardAtOnce) {
  UseVirtualQS();
  TonaricClipboard().Clear();
  qs::VirtualQS bank;
  std::array<std::uint8_t, qs::kProgramSize> r = bank.programs[12];
  for (int n = 0; n < 4; ++n) {
    std::uint8_t* sound = r.data() + qs::ProgramSoundOffset(n);
    qs::SetSoundType(sound, n == 1);
    if (n == 1)
      for (int d = 0; d < qs::kDrums; ++d) FillLegal(sound + qs::DrumOffset(d), qs::kDrum, 3 * d);
    else
      FillLegal(sound, qs::kKeyboardSound, n);
  }
  auto item = std::make_unique<MyProgramItem>(Bytes(r.begin(), r.end()),
                                              Bytes(bank.effects[4].begin(), bank.effects[4].end()),
                                              MyProgramItem::kProgramAndEffect);
  Editors().EditProgram(item.get());
  const auto w = Editors().ProgramWindows(item.get());
  std::uint8_t* program = item->GetProgram();
  w[0]->Direct()->LiveItem()->trigger();
  ASSERT_TRUE(Heard(qs::RecordKind::Program, program));

  const Bytes before(program, program + qs::kProgramSize);
  const struct {
    int window;
    const char* item;
  } steps[] = {
      {0, "Edit/Copy Sound"},       {1, "Edit/Paste Sound"},          // a keyboard sound over a drum
      {2, "Edit/Swap With Sound/Sound 4"}, {3, "Edit/Swap With Sound/Sound 1"},
      {3, "Edit/Copy Sound"},       {1, "Edit/Paste Sound"},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.item);
    QAction* a = fixture::MenuPath(w[std::size_t(s.window)]->MenuBar(), s.item);
    ASSERT_NE(a, nullptr);
    a->trigger();
    EXPECT_TRUE(Heard(qs::RecordKind::Program, program));
  }
  EXPECT_NE(Bytes(program, program + qs::kProgramSize), before);
  // Drums between columns of a drum sound.
  w[2]->TypeItem(1)->trigger();
  ASSERT_TRUE(Heard(qs::RecordKind::Program, program));
  fixture::MenuPath(w[2]->MenuBar(), "Edit/Copy Drum/Drum 2")->trigger();
  fixture::MenuPath(w[2]->MenuBar(), "Edit/Paste Drum/Drum 9")->trigger();
  EXPECT_TRUE(Heard(qs::RecordKind::Program, program));

  // An effect of another configuration pasted into the open effect.
  ASSERT_TRUE(Editors().EditEffect(item.get()));
  EffectWindow* fx = Editors().EffectEditor(item.get());
  fx->Direct()->LiveItem()->trigger();
  ASSERT_TRUE(Heard(qs::RecordKind::Effect, item->GetEffect()));
  std::array<std::uint8_t, qs::kEffectSize> other = bank.effects[30];
  qs::SetEffectConfiguration(other.data(), (qs::EffectConfiguration(item->GetEffect()) + 1) % 5);
  TonaricClipboard().SetPart(qs::CopyEffect(other.data()));
  fixture::MenuPath(fx->MenuBar(), "Edit/Paste Effect")->trigger();
  EXPECT_TRUE(Heard(qs::RecordKind::Effect, item->GetEffect()));
  // Mutations, the effect taking part, each heard at once.
  item->Mutation().seed = 7;
  item->Mutation().seeded = true;
  item->Mutation().used = true;
  item->Mutation().settings = {40, ~0u};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const Bytes last(program, program + qs::kProgramSize);
    fixture::MenuPath(w[std::size_t(i)]->MenuBar(), "Edit/Mutate Again")->trigger();
    EXPECT_NE(Bytes(program, program + qs::kProgramSize), last);
    EXPECT_TRUE(Heard(qs::RecordKind::Program, program));
    EXPECT_TRUE(Heard(qs::RecordKind::Effect, item->GetEffect()));
  }
  EXPECT_TRUE(alerts.empty());
  item.reset();
}

}  // namespace
