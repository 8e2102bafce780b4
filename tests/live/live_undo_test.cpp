// Undo while Live: the instrument hears the record go back and forth, through the
// library's undo stack and the item's open editor.
#include <QSignalSpy>
#include <QUndoStack>

#include "LiveFixture.h"
#include "library/Library.h"
#include "library/MyMixItem.h"
#include "mix/MixView.h"
#include "mix/MixWindow.h"
#include "window/EditorRegistry.h"
#include "window/LibraryUndo.h"

using namespace live_test;

namespace {

class LiveUndo : public LiveFixture {};

TEST_F(LiveUndo, UndoAndRedoOfAnEditAreHeardByTheInstrument) {
  UseVirtualQS();
  Library library;
  LibraryUndo undo(library);
  qs::VirtualQS factory;
  MyMixItem* item = library.Mixes().Append(std::make_unique<MyMixItem>(Bytes(factory.mixes[3].begin(), factory.mixes[3].end())));
  Editors().Edit(item);
  MixWindow* w = Editors().EditorOf(item);
  ASSERT_NE(w, nullptr);
  w->Direct()->LiveItem()->trigger();
  const std::uint8_t* record = item->GetMix();
  ASSERT_TRUE(Heard(qs::RecordKind::Mix, record));
  const Bytes opened(record, record + qs::kMixSize);
  BPot* volume = w->Row(2)->findChild<BPot*>("Volume");
  ASSERT_NE(volume, nullptr);
  ASSERT_TRUE(Turn(volume));
  const Bytes edited(record, record + qs::kMixSize);
  ASSERT_NE(edited, opened);
  ASSERT_TRUE(Heard(qs::RecordKind::Mix, edited.data()));
  const int dumps = Dumps();
  UndoStackOf(library)->undo();
  EXPECT_EQ(Bytes(record, record + qs::kMixSize), opened);
  EXPECT_TRUE(Heard(qs::RecordKind::Mix, opened.data()));
  UndoStackOf(library)->redo();
  EXPECT_TRUE(Heard(qs::RecordKind::Mix, edited.data()));
  // As parameter edits, not as dumps.
  EXPECT_EQ(Dumps(), dumps);
  EXPECT_TRUE(alerts.empty());
  w->close();
}

// Compare plays the record as it opened and the edit in turn, as the instrument's own
// Compare button does; an edit while comparing is refused.
TEST_F(LiveUndo, CompareSwitchesTheRecordViewsAndInstrumentAndRefusesEdits) {
  UseVirtualQS();
  Library library;
  LibraryUndo undo(library);
  qs::VirtualQS factory;
  MyMixItem* item = library.Mixes().Append(std::make_unique<MyMixItem>(Bytes(factory.mixes[5].begin(), factory.mixes[5].end())));
  Editors().Edit(item);
  MixWindow* w = Editors().EditorOf(item);
  DirectEdit* direct = w->Direct();
  direct->LiveItem()->trigger();
  const std::uint8_t* record = item->GetMix();
  const Bytes opened(record, record + qs::kMixSize);
  auto volume = [&] { return w->Row(3)->findChild<BPot*>("Volume"); };
  const int openedValue = volume()->Value();
  ASSERT_TRUE(Turn(volume()));
  const Bytes edited(record, record + qs::kMixSize);
  const int editedValue = volume()->Value();
  ASSERT_NE(edited, opened);
  const int steps = UndoStackOf(library)->count();

  QAction* compare = direct->CompareItem();
  ASSERT_NE(compare, nullptr);
  EXPECT_EQ(compare->shortcut().toString(), "Ctrl+K");
  compare->trigger();
  EXPECT_TRUE(direct->IsComparing());
  EXPECT_EQ(Bytes(record, record + qs::kMixSize), opened);
  EXPECT_EQ(volume()->Value(), openedValue);
  EXPECT_TRUE(Heard(qs::RecordKind::Mix, opened.data()));

  // An edit while comparing changes nothing and says why.
  QSignalSpy refused(direct, &DirectEdit::editRefused);
  ASSERT_TRUE(Turn(volume()));
  EXPECT_EQ(refused.count(), 1);
  QCoreApplication::processEvents();
  EXPECT_EQ(Bytes(record, record + qs::kMixSize), opened);
  EXPECT_EQ(volume()->Value(), openedValue);
  EXPECT_TRUE(Heard(qs::RecordKind::Mix, opened.data()));

  compare->trigger();
  EXPECT_FALSE(direct->IsComparing());
  EXPECT_EQ(Bytes(record, record + qs::kMixSize), edited);
  EXPECT_EQ(volume()->Value(), editedValue);
  EXPECT_TRUE(Heard(qs::RecordKind::Mix, edited.data()));
  // Comparing is no edit: nothing to undo came of it.
  EXPECT_EQ(UndoStackOf(library)->count(), steps);

  // Closing while comparing keeps the edit in the record.
  compare->trigger();
  w->close();
  EXPECT_EQ(Bytes(record, record + qs::kMixSize), edited);
  EXPECT_TRUE(alerts.empty());
}

}  // namespace
