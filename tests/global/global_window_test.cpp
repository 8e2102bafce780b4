/*
 * Drives the global settings window with simulated mouse and keyboard input and checks the 20
 * record bytes it edits in place. A Panel hands its own array to the window, so a test acts on a
 * control and then reads the array directly. Text fields write only when committed, by Return or
 * the Apply button, while radios and check boxes write at once. Several tests compare the full
 * array, so a write outside the intended field fails too. The last test goes through the editor
 * registry instead, to check how windows are opened, counted and released.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <array>
#include <functional>
#include <memory>

#include "support/Menus.h"
#include "controls/TextControl.h"
#include "global/GlobalView.h"
#include "global/GlobalWindow.h"
#include "library/MyGlobalItem.h"
#include "window/EditorRegistry.h"

namespace {

using Record = std::array<std::uint8_t, 20>;

// Owns both the record and the window editing it. The record is declared first, so it is destroyed
// last and the window's pointer into it stays valid for the window's whole life.
struct Panel {
  explicit Panel(const Record& initial) : record(initial) {
    window = std::make_unique<GlobalWindow>(nullptr, record.data());
    // The unique_ptr owns the window, so Qt must not delete it on close as well.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }
  QWidget* Box(const char* name) const { return window->findChild<QWidget*>(name); }
  template <class T>
  T* Labelled(const char* box, const QString& label) const {
    // The search stays inside one box because captions repeat: "Transpose :" occurs in both "Pi"
    // and "Kb", and "Reset" style captions are matched in full, not by part.
    for (T* w : Box(box)->findChildren<T*>(Qt::FindDirectChildrenOnly))
      if (fixture::Shown(w->text()) == label) return w;
    ADD_FAILURE() << "no " << label.toStdString() << " in " << box;
    return nullptr;
  }
  QRadioButton* Radio(const char* box, const char* label) const { return Labelled<QRadioButton>(box, label); }
  QCheckBox* Check(const char* box, const char* label) const { return Labelled<QCheckBox>(box, label); }
  TextControl* Field(const char* box, const char* label) const {
    for (auto* f : Box(box)->findChildren<TextControl*>(Qt::FindDirectChildrenOnly))
      if (f->findChild<QLabel*>()->text() == label) return f;
    ADD_FAILURE() << "no field " << label << " in " << box;
    return nullptr;
  }
  TextControl* Named(const char* name) const { return window->findChild<TextControl*>(name); }
  // Selecting everything first makes the typed text replace the old number instead of extending
  // it. Return is what commits it.
  static void Type(TextControl* f, const QString& text) {
    f->Edit()->selectAll();
    QTest::keyClicks(f->Edit(), text);
    QTest::keyClick(f->Edit(), Qt::Key_Return);
  }
  Record record;
  std::unique_ptr<GlobalWindow> window;
};

Record Pattern() {
  // Bits above the edited fields are set, so that a write that spills shows.
  Record r{};
  // Byte 4 starts as 0xA4, for example, so choosing curve 1 must give 0xA5 with the high bits
  // intact.
  for (std::size_t i = 0; i < r.size(); ++i) r[i] = std::uint8_t(0xA0 + i);
  return r;
}

TEST(GlobalWindowTest, ShowsTheRecord) {
  Record r{};
  r[1] = 0xF4;  // pitch transpose -12
  r[2] = 99;
  r[3] = 120;   // scaling above its range is shown as stored
  r[4] = 3;     // no curve radio
  r[5] = 0xFF;  // keyboard transpose -1
  // Mode codes are 0 for Normal, 1 for Ch. SOLO and channel + 1 for OUT, so channels 1 to 16 are
  // stored as 2 to 17. Byte 13 uses the same scheme for Off, On and Channel.
  r[6] = 5;     // OUT : channel 4
  r[7] = 64;
  r[12] = 121;
  r[13] = 1;
  // Bit 0 selects 44 kHz and bit 1 the internal clock, so 2 is 48 kHz with internal and 3 is 44
  // kHz with internal.
  r[15] = 2;    // 48 kHz, internal
  r[17] = 1;
  // Routing codes are 0 for local only, 1 for MIDI only and 2 for both; they are not one bit per
  // box.
  r[19] = 2;    // local and MIDI
  Panel p(r);
  EXPECT_EQ(p.Field("Pi", "Transpose :")->Text(), "-12");
  EXPECT_EQ(p.Field("Pi", "Fine Tuning :")->Text(), "99");
  EXPECT_EQ(p.Field("Kb", "Scaling :")->Text(), "120");
  EXPECT_EQ(p.Field("Kb", "Transpose :")->Text(), "-1");
  for (const char* c : {"Weighted", "Plastic", "Maximum"}) EXPECT_FALSE(p.Radio("Cu", c)->isChecked()) << c;
  EXPECT_TRUE(p.Radio("Mo", "OUT :")->isChecked());
  EXPECT_TRUE(p.Named("KeyModeOut")->isEnabled());
  EXPECT_EQ(p.Named("KeyModeOut")->Text(), "4");
  EXPECT_TRUE(p.Radio("Mp", "On")->isChecked());
  EXPECT_FALSE(p.Named("MidiProgSelChan")->isEnabled());
  // Code 1 carries no channel, so the disabled field falls back to 1.
  EXPECT_EQ(p.Named("MidiProgSelChan")->Text(), "1");
  EXPECT_EQ(p.Field("Co", "A :")->Text(), "64");
  EXPECT_EQ(p.Field("Pe", "2 :")->Text(), "121");
  EXPECT_TRUE(p.Radio("Clock1", "48 kHz")->isChecked());
  EXPECT_TRUE(p.Radio("Clock2", "Internal")->isChecked());
  EXPECT_TRUE(p.Check("Mi", "GM Reset")->isChecked());
  EXPECT_FALSE(p.Check("Co", "Reset")->isChecked());
  EXPECT_TRUE(p.Check("Co", "Local")->isChecked());
  EXPECT_TRUE(p.Check("Co", "MIDI")->isChecked());
  EXPECT_EQ(p.record, r);  // showing writes nothing
}

// Expected values show each field's width. Mode takes the low five bits, so channel 16 turns 0xA6
// into 0xA0 | 17, while a transpose takes the whole byte and -3 becomes 0xFD. Routing starts with
// 3 in its low two bits, outside the three codes, and a MIDI click still gives 1.
TEST(GlobalWindowTest, EveryControlWritesItsFieldAndNothingElse) {
  struct Case {
    const char* what;
    std::function<void(Panel&)> act;
    std::size_t byte;
    std::uint8_t expected;
  };
  const Case cases[] = {
      {"curve", [](Panel& p) { QTest::mouseClick(p.Radio("Cu", "Plastic"), Qt::LeftButton); }, 4, 0xA5},
      {"scaling", [](Panel& p) { Panel::Type(p.Field("Kb", "Scaling :"), "42"); }, 3, 0x80 | 42},
      {"kb transpose", [](Panel& p) { Panel::Type(p.Field("Kb", "Transpose :"), "-3"); }, 5, 0xFD},
      {"mode solo", [](Panel& p) { QTest::mouseClick(p.Radio("Mo", "Ch. SOLO"), Qt::LeftButton); }, 6, 0xA1},
      {"mode out", [](Panel& p) { Panel::Type(p.Named("KeyModeOut"), "16"); }, 6, 0xA0 | 17},
      {"pitch transpose", [](Panel& p) { Panel::Type(p.Field("Pi", "Transpose :"), "7"); }, 1, 7},
      {"fine tuning", [](Panel& p) { Panel::Type(p.Field("Pi", "Fine Tuning :"), "-99"); }, 2, 0x9D},
      {"prog select on", [](Panel& p) { QTest::mouseClick(p.Radio("Mp", "On"), Qt::LeftButton); }, 13, 0xA1},
      {"prog select chan", [](Panel& p) { Panel::Type(p.Named("MidiProgSelChan"), "3"); }, 13, 0xA4},
      {"gm reset", [](Panel& p) { QTest::mouseClick(p.Check("Mi", "GM Reset"), Qt::LeftButton); }, 17, 0xB0},
      {"controller D", [](Panel& p) { Panel::Type(p.Field("Co", "D :"), "120"); }, 10, 0x80 | 120},
      {"controller reset", [](Panel& p) { QTest::mouseClick(p.Check("Co", "Reset"), Qt::LeftButton); }, 18, 0xB3},
      {"pedal 1", [](Panel& p) { Panel::Type(p.Field("Pe", "1 :"), "11"); }, 11, 0x80 | 11},
      {"pedal 2", [](Panel& p) { Panel::Type(p.Field("Pe", "2 :"), "5"); }, 12, 0x80 | 5},
      {"clock 48", [](Panel& p) { QTest::mouseClick(p.Radio("Clock1", "48 kHz"), Qt::LeftButton); }, 15, 0xAE},
      {"routing midi", [](Panel& p) { QTest::mouseClick(p.Check("Co", "MIDI"), Qt::LeftButton); }, 19, 0xB1},
  };
  for (const Case& c : cases) {
    // A new panel for each case keeps one case's write out of the next comparison.
    Panel p(Pattern());
    c.act(p);
    Record expected = Pattern();
    expected[c.byte] = c.expected;
    EXPECT_EQ(p.record, expected) << c.what;
  }
}

TEST(GlobalWindowTest, TypedNumbersAreClampedAndShownAsStored) {
  Record r{};
  r[6] = 3;  // the channel fields are enabled
  r[13] = 3;
  Panel p(r);
  // The rows hold widget pointers because one panel serves them all. They cover both ends of a
  // range, refused letters and a number too large for 32 bits, which ends at the maximum like a
  // smaller excess. Typing 17 as a channel shows 16 and stores 17, since the code is one higher.
  struct Case { TextControl* field; const char* typed; const char* shown; std::size_t byte; std::uint8_t stored; };
  const Case cases[] = {
      {p.Field("Kb", "Transpose :"), "20", "12", 5, 12},
      {p.Field("Kb", "Scaling :"), "150", "99", 3, 99},
      {p.Field("Pi", "Transpose :"), "-40", "-12", 1, 0xF4},
      {p.Field("Pi", "Fine Tuning :"), "12abc", "12", 2, 12},  // letters are refused
      {p.Field("Co", "A :"), "x", "0", 7, 0},
      {p.Field("Co", "B :"), "99999999999", "120", 8, 120},
      {p.Named("KeyModeOut"), "0", "1", 6, 2},
      {p.Named("MidiProgSelChan"), "17", "16", 13, 17},
  };
  // Changed behind the window's back: the field still shows 0, so the row typing "x" passes only
  // if Return really writes 0 over the 50.
  p.record[7] = 50;
  for (const Case& c : cases) {
    Panel::Type(c.field, c.typed);
    EXPECT_EQ(c.field->Text(), c.shown) << c.typed;
    EXPECT_EQ(p.record[c.byte], c.stored) << c.typed;
  }
}

TEST(GlobalWindowTest, StoredValuesAreKeptUntilTheFieldIsCommitted) {
  Record r{};
  r[5] = 0xFF;
  r[3] = 120;
  Panel p(r);
  p.window->activateWindow();
  // Keyboard focus takes effect only in an active window, and the focus changes below depend on
  // it.
  ASSERT_TRUE(QTest::qWaitForWindowActive(p.window.get()));
  // Passing through a field without typing commits nothing.
  TextControl* scaling = p.Field("Kb", "Scaling :");
  scaling->Edit()->setFocus();
  p.Field("Kb", "Transpose :")->Edit()->setFocus();
  EXPECT_EQ(p.record[3], 120);
  // Enter commits the unchanged -1 as 0xFF again.
  QTest::keyClick(p.Field("Kb", "Transpose :")->Edit(), Qt::Key_Return);
  EXPECT_EQ(p.record[5], 0xFF);
  QTest::keyClick(scaling->Edit(), Qt::Key_Return);
  // Only now is the out-of-range 120 clamped, because Return commits the field even though its
  // text was not edited.
  EXPECT_EQ(p.record[3], 99);
  EXPECT_EQ(scaling->Text(), "99");
}

TEST(GlobalWindowTest, ApplyCommitsTheFieldBeingEdited) {
  Panel p(Record{});
  p.window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(p.window.get()));
  TextControl* d = p.Field("Co", "D :");
  d->Edit()->setFocus();
  d->Edit()->selectAll();
  QTest::keyClicks(d->Edit(), "200");
  // Typing alone leaves the record as it was; the clamped 120 arrives with Apply.
  EXPECT_EQ(p.record[10], 0);
  QPushButton* apply = nullptr;
  for (auto* b : p.window->findChildren<QPushButton*>())
    if (fixture::Shown(b->text()) == "Apply") apply = b;
  ASSERT_TRUE(apply);
  QTest::mouseClick(apply, Qt::LeftButton);
  EXPECT_EQ(p.record[10], 120);
  EXPECT_EQ(d->Text(), "120");
  // Clicking Apply must not take the focus away from the field being edited.
  EXPECT_TRUE(d->Edit()->hasFocus());
}

TEST(GlobalWindowTest, ModeRadiosAndChannelField) {
  Record r{};
  r[6] = 9;  // OUT : channel 8
  Panel p(r);
  TextControl* out = p.Named("KeyModeOut");
  QTest::mouseClick(p.Radio("Mo", "Normal"), Qt::LeftButton);
  EXPECT_EQ(p.record[6], 0);
  EXPECT_FALSE(out->isEnabled());
  // Leaving OUT disables the field but keeps its 8, which is how choosing OUT again can store 8 +
  // 1 = 9.
  EXPECT_EQ(out->Text(), "8");
  QTest::mouseClick(p.Radio("Mo", "OUT :"), Qt::LeftButton);
  EXPECT_EQ(p.record[6], 9);
  EXPECT_TRUE(out->isEnabled());
  QTest::mouseClick(p.Radio("Mp", "Channel :"), Qt::LeftButton);  // its field shows "1"
  EXPECT_EQ(p.record[13], 2);
  QTest::mouseClick(p.Radio("Mp", "Off"), Qt::LeftButton);
  EXPECT_EQ(p.record[13], 0);
  EXPECT_FALSE(p.Named("MidiProgSelChan")->isEnabled());
}

TEST(GlobalWindowTest, RoutingKeepsOneRouteOn) {
  Panel p(Record{});  // stored 0: local only
  QCheckBox* local = p.Check("Co", "Local");
  QCheckBox* midi = p.Check("Co", "MIDI");
  ASSERT_TRUE(local->isChecked());
  ASSERT_FALSE(midi->isChecked());
  QTest::mouseClick(midi, Qt::LeftButton);
  EXPECT_EQ(p.record[19], 2);
  QTest::mouseClick(local, Qt::LeftButton);
  EXPECT_EQ(p.record[19], 1);
  // Clearing the last route falls back to local only, so the Local box ticks itself and the code
  // returns to 0.
  QTest::mouseClick(midi, Qt::LeftButton);  // both cleared
  EXPECT_EQ(p.record[19], 0);
  EXPECT_TRUE(local->isChecked());
  EXPECT_FALSE(midi->isChecked());
}

TEST(GlobalWindowTest, ClockRadiosFormTwoGroups) {
  Record r{};
  r[15] = 3;  // 44 kHz, internal
  Panel p(r);
  QTest::mouseClick(p.Radio("Clock1", "48 kHz"), Qt::LeftButton);
  EXPECT_EQ(p.record[15], 2);
  EXPECT_TRUE(p.Radio("Clock2", "Internal")->isChecked());
  // From 2, External clears bit 1 and gives 0; 44 kHz then sets bit 0 and gives 1. Each group
  // leaves the other's bit alone.
  QTest::mouseClick(p.Radio("Clock2", "External"), Qt::LeftButton);
  QTest::mouseClick(p.Radio("Clock1", "44 kHz"), Qt::LeftButton);
  EXPECT_EQ(p.record[15], 1);
}

TEST(GlobalWindowTest, ItemOpensOneWindowAndClosingReleasesIt) {
  MyGlobalItem item(std::nullopt, 3);
  // The registry is shared, so counts are compared with this starting value rather than with zero.
  const int before = Editors().OpenCount(qs::RecordKind::Global);
  Editors().Edit(&item);
  GlobalWindow* w = Editors().EditorOf(&item);
  ASSERT_TRUE(w);
  EXPECT_EQ(w->windowTitle(), "Global 3");
  EXPECT_EQ(w->size(), QSize(221, 456));  // the panel under the Direct Edit menu bar
  Editors().Edit(&item);
  EXPECT_EQ(Editors().EditorOf(&item), w);
  EXPECT_EQ(Editors().OpenCount(qs::RecordKind::Global), before + 1);
  QPointer<GlobalWindow> guard(w);
  w->close();
  EXPECT_EQ(Editors().OpenCount(qs::RecordKind::Global), before);
  EXPECT_FALSE(Editors().EditorOf(&item));
  // Closing takes the window out of the registry at once, but its deletion is a posted event. No
  // event loop runs here, so it has to be delivered by hand before the guard can become null.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(guard.isNull());
}

}  // namespace
