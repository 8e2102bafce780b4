// The program editor's four sound windows, driven through their menus and controls;
// every check reads the program record's bytes.
#include <gtest/gtest.h>

#include <cmath>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <array>
#include <functional>
#include <memory>

#include "support/Menus.h"
#include "ui/Alert.h"
#include "app/link/Connection.h"
#include "controls/DirectEdit.h"
#include "controls/MenuField.h"
#include "controls/Pot.h"
#include "data/layout/ProgramLayout.h"
#include "data/edit/Clock.h"
#include "support/EditorLine.h"
#include "support/Knobs.h"
#include "library/MyProgramItem.h"
#include "program/GetBitmap.h"
#include "program/ProgramWindow.h"
#include "program/SampleDrumView.h"
#include "program/SampleKeyboardView.h"
#include "program/SamplePopUp.h"
#include "controls/StateColours.h"
#include "program/VelocityCurveView.h"
#include "program/TrackingView.h"
#include "program/TaggedValues.h"
#include "program/SoundTags.h"
#include "synth/VirtualQS.h"
#include "window/EditorRegistry.h"
#include "support/RecordBits.h"

namespace {

using qs::operator""_4cc;
using Record = std::vector<std::uint8_t>;

// Fields as the program record places them, written out here independently of the
// editor's tables: (byte, bit, width) from a base byte.
using fixture::Bits;
using fixture::DragTo;
using fixture::Get;
using fixture::Put;
// Sounds are 85 bytes long and start at 10, 95, 180 and 265; the fourth ends at 350, the size of
// the record.
int Sound(int n) { return 10 + 85 * n; }
// Drum fields count from byte 1 of this base, because byte 0 of the sound holds the type bit. Drum
// 9 of sound 0 has base 82, and its last field lies in byte 90.
int DrumBase(int n, int d) { return Sound(n) + 8 * d; }

// These count from the start of the sound, not from a drum's base. The enable bit has a different
// place in each layout: byte 81 follows the ten 8-byte drum columns, byte 84 is the last of the
// sound.
constexpr Bits kType{0, 0, 1}, kKeyboardEnable{84, 3, 1}, kDrumEnable{81, 0, 1};
// Fields may cross a byte: kSampleNumber starts at bit 4 of byte 1 and, being 7 wide, ends at bit
// 2 of byte 2, right below kVolume.
constexpr Bits kSampleGroup{1, 0, 4}, kSampleNumber{1, 4, 7}, kVolume{2, 3, 5}, kPan{3, 0, 3},
    kOutput{3, 3, 2}, kLevel{3, 5, 6}, kBus{4, 3, 2}, kTune{4, 5, 7}, kVelPitch{5, 4, 3},
    kVelFilter{5, 7, 2}, kCurve{6, 1, 4}, kNote{6, 5, 7}, kDecay{7, 4, 7}, kMute{8, 3, 2},
    kRange{8, 5, 2};

// Bits set everywhere, so that a write that spills shows; sound 2 is a drum sound.
Record Pattern() {
  Record r(350);
  fixture::FillSpillPattern(r);
  // The types go in after the fill, so that they decide the layouts whatever the fill left in
  // those bits.
  for (int n = 0; n < 4; ++n) Put(r, Sound(n), kType, n == 1 ? 1 : 0);
  return r;
}

// Gives the first knob with this code, or null. The same codes recur in each drum column, so pass
// one column rather than the whole window.
BPot* Knob(QWidget* view, qs::FourCC code) {
  for (BPot* pot : view->findChildren<BPot*>())
    if (pot->Code() == code) return pot;
  return nullptr;
}

// Depth first: an action's own text is tested before its submenu, and the first match wins. Null
// means that neither this menu nor its submenus hold the text.
QAction* Find(QMenu* menu, const QString& text) {
  for (QAction* a : menu->actions()) {
    if (fixture::Shown(a->text()) == text) return a;
    if (a->menu())
      if (QAction* inner = Find(a->menu(), text)) return inner;
  }
  return nullptr;
}
// Searches inside the menus of the bar; the titles on the bar itself are not matched.
QAction* MenuItem(ProgramWindow* w, const QString& text) {
  for (QAction* top : w->MenuBar()->actions())
    if (QAction* a = top->menu() ? Find(top->menu(), text) : nullptr) return a;
  return nullptr;
}

// A test prepares a record and any files, calls Open, works the widgets, and compares Bytes() with
// a record it has edited by hand through Put. Comparing all 350 bytes catches a write to a
// neighbouring field as well as a missing one.
class ProgramWindowTest : public ::testing::Test {
 public:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    WriteSampleFile(kDrumSampleFile, "[Kick]\nKick A\n*comment\n\nKick B\n[Snare]\nSnare A\n");
    WriteSampleFile(kKeyboardSampleFile, "[Piano]\nGrand\n");
    SetSampleBankFolder(dir_.path());
  }
  void TearDown() override {
    // The item goes first, since the count below expects its windows to be gone with it. The two
    // folder settings live outside the fixture and are cleared so that the next test does not
    // inherit them.
    item.reset();
    SetSampleBankFolder({});
    SetPictureFolder({});
    EXPECT_EQ(Editors().OpenCount(qs::RecordKind::Program), 0);
  }
  // Truncating lets a test replace a list that SetUp wrote; do so before Open. The file is closed
  // when f goes out of scope.
  void WriteSampleFile(const char* name, const QByteArray& text) {
    QFile f(dir_.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
  }
  // The editors get a plain pointer while the fixture keeps ownership, so item must stay alive as
  // long as its windows are in use.
  void Open(const Record& r) {
    item = std::make_unique<MyProgramItem>(r, std::nullopt, MyProgramItem::kProgram);
    Editors().EditProgram(item.get());
    for (int n = 0; n < 4; ++n) ASSERT_TRUE(W(n));
  }
  // Counts from 0, so W(1) is the window titled [2].
  ProgramWindow* W(int n) const { return Editors().ProgramWindows(item.get())[std::size_t(n)]; }
  // A fresh copy at each call, so a saved result does not follow later edits.
  Record Bytes() const { return Record(item->GetProgram(), item->GetProgram() + 350); }

  // A secondary click on w, as the platform delivers it; answer gets the pop-up that
  // opens and must close it. Returns whether one opened.
  bool RightClick(QWidget* w, QPoint at, const std::function<void(QMenu*)>& answer) {
    bool opened = false;
    // Queued before the click, because a pop-up running its own event loop would hold up
    // mouseClick until it closes; the timer then fires inside that loop. If nothing opens, it
    // fires in processEvents below, while the captured locals still exist.
    QTimer::singleShot(0, [&] {
      if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
        opened = true;
        answer(menu);
      }
    });
    QTest::mouseClick(w, Qt::RightButton, {}, at);
    QCoreApplication::processEvents();
    // Closes a pop-up that answer left open, for example after a failed assertion in Pick, so that
    // it cannot take the next click.
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) menu->close();
    return opened;
  }
  // The contrast ratio of two colours (WCAG): 4.5 and more reads as text.
  static double Contrast(QColor a, QColor b) {
    // Relative luminance: each channel is made linear first, then weighted by how bright it looks.
    auto lum = [](QColor c) {
      auto ch = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
      return 0.2126 * ch(c.redF()) + 0.7152 * ch(c.greenF()) + 0.0722 * ch(c.blueF());
    };
    const double x = lum(a), y = lum(b);
    // The lighter colour goes on top, so the order of the arguments does not matter. Black on
    // white gives 1.05 / 0.05 = 21.
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
  }
  // Works the menu by keys: Right opens the group's submenu and Return triggers the entry. Entry 0
  // is "OFF", so the entry's index is also the stored sample number: Pick(m, 0, 2) stores group 0,
  // number 2.
  static void Pick(QMenu* popup, int group, int entry) {
    QAction* a = popup->actions().at(group);
    popup->setActiveAction(a);
    QTest::keyClick(popup, Qt::Key_Right);
    QMenu* sub = a->menu();
    ASSERT_TRUE(sub && sub->isVisible());
    sub->setActiveAction(sub->actions().at(entry));
    QTest::keyClick(sub, Qt::Key_Return);
  }

  std::unique_ptr<MyProgramItem> item;
  QTemporaryDir dir_;
};

TEST_F(ProgramWindowTest, OpensTheFourWindowsAtTheirFramesWithTheLayoutOfEachSound) {
  Open(Pattern());
  for (int n = 0; n < 4; ++n) {
    // Each window lies 20 pixels left of and above the one before; the fourth is at (41, 40).
    EXPECT_EQ(W(n)->pos(), QPoint(101 - 20 * n, 100 - 20 * n));
    // A disabled sound's title says so.
    const bool enabled = Get(Bytes(), Sound(n), n == 1 ? kDrumEnable : kKeyboardEnable) != 0;
    EXPECT_EQ(W(n)->windowTitle(), item->Name() + QString(" [%1]").arg(n + 1) + (enabled ? "" : " (disabled)"));
  }
  // Frames are inclusive: (0,0)-(699,470) for the drums, (0,0)-(620,670) for a keyboard.
  EXPECT_EQ(W(1)->size(), QSize(700, 471));
  EXPECT_EQ(W(1)->Layout(), "drty"_4cc);
  EXPECT_EQ(W(0)->size(), QSize(621, 671));
  EXPECT_EQ(W(0)->Layout(), "kety"_4cc);
  EXPECT_TRUE(qobject_cast<SampleKeyboardView*>(W(0)->Content()));
  EXPECT_EQ(W(1)->MenuBar()->objectName(), "SPWMB");
  for (int d = 0; d < 10; ++d) {
    ASSERT_TRUE(W(1)->Drum(d));
    // Ten columns of 70 fill the width of 700, and 20 + 451 reaches the window's height of 471.
    EXPECT_EQ(W(1)->Drum(d)->geometry(), QRect(70 * d, 20, 70, 451));
  }
  EXPECT_TRUE(MenuItem(W(1), "Drum")->isChecked());
  EXPECT_TRUE(MenuItem(W(0), "Keyboard")->isChecked());
}

// Every control of every drum column of sound 2 edits its own field and nothing else.
TEST_F(ProgramWindowTest, EachDrumColumnEditsItsOwnEightBytes) {
  const Record start = Pattern();
  Open(start);
  ProgramWindow* w = W(1);
  // Collects the edits of the whole test. Each control is checked against it at once, so a spill
  // is reported at the control that caused it, even if it lands in another drum or sound.
  Record expected = start;
  const auto check = [&](const char* what, int d) {
    ASSERT_EQ(Bytes(), expected) << what << " of drum " << d;
  };
  struct KnobCase {
    qs::FourCC code;
    Bits bits;
    int max;
  };
  // max is the top of the knob, which can lie below what the bits hold: kTune has 7 bits and could
  // store 127, but its knob ends at 97.
  const KnobCase knobs[] = {{"drpi"_4cc, kTune, 97},    {"dvtp"_4cc, kVelPitch, 7},
                            {"dvef"_4cc, kVelFilter, 3}, {"pefl"_4cc, kLevel, 63},
                            {"prpa"_4cc, kPan, 6},      {"prvo"_4cc, kVolume, 31}};
  struct MenuCase {
    const char* name;
    Bits bits;
    int items;
  };
  const MenuCase menus[] = {{"Note", kNote, 128}, {"Range", kRange, 4}, {"Bus", kBus, 4},
                            {"Out", kOutput, 3},  {"Mute", kMute, 4}};
  for (int d = 0; d < 10; ++d) {
    SampleDrumView* drum = w->Drum(d);
    const int base = DrumBase(1, d);
    for (const KnobCase& k : knobs) {
      BPot* pot = Knob(drum, k.code);
      ASSERT_TRUE(pot);
      // A stored value past the knob's end shows as the end.
      EXPECT_EQ(pot->Value(), std::min<int>(Get(start, base, k.bits), k.max));
      // The target is an end of the range where the knob does not stand already, so the drag is
      // sure to change something.
      const int target = pot->Value() == k.max ? 0 : k.max;
      DragTo(pot, target);
      Put(expected, base, k.bits, unsigned(target));
      check("knob", d);
    }
    for (const MenuCase& m : menus) {
      auto* field = drum->findChild<MenuField*>(m.name);
      ASSERT_TRUE(field);
      // Out has 2 bits but three items: a stored 3 marks item 2, and the choice below then wraps
      // to item 0.
      EXPECT_EQ(field->Marked(), std::min<int>(Get(start, base, m.bits), m.items - 1)) << m.name;
      const int choice = (field->Marked() + 1) % m.items;
      field->Items().at(choice)->trigger();
      Put(expected, base, m.bits, unsigned(choice));
      check(m.name, d);
    }
    auto* curve = drum->findChild<VelocityCurveView*>();
    ASSERT_TRUE(curve);
    const int next = (curve->Curve() + 1) % 13;
    QTest::mouseClick(curve, Qt::LeftButton);
    Put(expected, base, kCurve, unsigned(next));
    check("curve", d);
    // Decay: to the top of the knob, gated or not as the box shows.
    QCheckBox* gated = drum->GatedBox();
    EXPECT_EQ(gated->isChecked(), Get(start, base, kDecay) >= 100);
    BPot* decay = Knob(drum, "dpid"_4cc);
    DragTo(decay, decay->Value() == 99 ? 0 : 99);
    // Ungated decay is stored as the knob shows it, 0 to 99. Gated decay is stored as 100 plus a
    // fifth of the knob, rounded down: 99 gives 119 and 0 gives 100.
    Put(expected, base, kDecay, gated->isChecked() ? unsigned(decay->Value() / 5 + 100) : unsigned(decay->Value()));
    check("decay", d);
  }
}

TEST_F(ProgramWindowTest, GatedDecayIsStoredGatedAndConvertedByTheBox) {
  Record r = Pattern();
  // Three starting points: plain 0 for the conversions below, 110 as a gated value, and 99 as the
  // highest ungated one, right below the limit of 100.
  Put(r, DrumBase(1, 3), kDecay, 0);
  Put(r, DrumBase(1, 5), kDecay, 110);
  Put(r, DrumBase(1, 6), kDecay, 99);
  Open(r);
  // Stored 110: the box ticked and the knob at 50; stored 99: clear, at 99.
  EXPECT_TRUE(W(1)->Drum(5)->GatedBox()->isChecked());
  EXPECT_EQ(Knob(W(1)->Drum(5), "dpid"_4cc)->Value(), 50);
  EXPECT_FALSE(W(1)->Drum(6)->GatedBox()->isChecked());
  EXPECT_EQ(Knob(W(1)->Drum(6), "dpid"_4cc)->Value(), 99);

  SampleDrumView* drum = W(1)->Drum(3);
  BPot* decay = Knob(drum, "dpid"_4cc);
  DragTo(decay, 50);
  EXPECT_EQ(Get(Bytes(), DrumBase(1, 3), kDecay), 50u);
  // Ticking the box converts what is stored: 50 / 5 + 100 = 110.
  QTest::mouseClick(drum->GatedBox(), Qt::LeftButton);
  EXPECT_EQ(Get(Bytes(), DrumBase(1, 3), kDecay), 110u);
  EXPECT_EQ(decay->Value(), 50);  // the knob stays
  // The knob already stands at 50, so it is moved away and back to make it store again. 51 also
  // gives 110, because the division drops the rest.
  DragTo(decay, 51);
  DragTo(decay, 50);
  EXPECT_EQ(Get(Bytes(), DrumBase(1, 3), kDecay), 110u);
  // Clearing the box stores the knob's own value again, 50.
  QTest::mouseClick(drum->GatedBox(), Qt::LeftButton);
  EXPECT_EQ(Get(Bytes(), DrumBase(1, 3), kDecay), 50u);
}

TEST_F(ProgramWindowTest, SwitchingTheTypeRewritesOnlyTheTypeBit) {
  const Record start = Pattern();
  Open(start);
  ProgramWindow* w = W(0);
  MenuItem(w, "Drum")->trigger();
  EXPECT_EQ(w->Layout(), "drty"_4cc);
  EXPECT_EQ(w->size(), QSize(700, 471));
  EXPECT_EQ(w->MenuBar()->width(), 700);
  Record expected = start;
  // The other 84 bytes of the sound keep their contents and are merely read through another
  // layout.
  Put(expected, Sound(0), kType, 1);
  EXPECT_EQ(Bytes(), expected);
  // The columns read the same bytes through the drum layout.
  for (int d : {0, 9})
    EXPECT_EQ(Knob(w->Drum(d), "drpi"_4cc)->Value(), std::min<int>(Get(start, DrumBase(0, d), kTune), 97));

  MenuItem(w, "Keyboard")->trigger();
  EXPECT_EQ(w->Layout(), "kety"_4cc);
  EXPECT_EQ(w->size(), QSize(621, 671));
  // The columns exist only under the drum layout, so a pointer from Drum() must not be kept across
  // a switch.
  EXPECT_FALSE(w->Drum(0));
  // Switching there and back restores the record exactly, since neither switch converted a field.
  EXPECT_EQ(Bytes(), start);
}

TEST_F(ProgramWindowTest, EnableTogglesTheEnableBitOfTheLayoutInUse) {
  Record r = Pattern();
  // One sound starts enabled and the other disabled, so the first trigger is tested in both
  // directions.
  Put(r, Sound(0), kKeyboardEnable, 1);
  Put(r, Sound(1), kDrumEnable, 0);
  Open(r);
  struct Case {
    int sound;
    Bits bit;
  };
  for (const Case c : {Case{0, kKeyboardEnable}, Case{1, kDrumEnable}}) {
    QAction* enable = MenuItem(W(c.sound), "Enable");
    const bool was = Get(r, Sound(c.sound), c.bit) != 0;
    EXPECT_EQ(enable->isChecked(), was);
    enable->trigger();
    // Built from r each time, which holds because the second trigger puts the bit back before the
    // next case.
    Record expected = r;
    Put(expected, Sound(c.sound), c.bit, was ? 0 : 1);
    EXPECT_EQ(Bytes(), expected);
    enable->trigger();
    EXPECT_EQ(Bytes(), r);
  }
  // After a switch the item shows the other layout's bit.
  MenuItem(W(0), "Drum")->trigger();
  EXPECT_EQ(MenuItem(W(0), "Enable")->isChecked(), Get(r, Sound(0), kDrumEnable) != 0);
}

// The four windows edit one program, so one pulse is enough to send it; it belongs to the first
// window. The menu ticks must still agree in all four.
TEST_F(ProgramWindowTest, ARefreshChosenInAnyWindowPulsesOnlyTheFirst) {
  Open(Pattern());
  MenuItem(W(2), "Every 5 seconds")->trigger();
  EXPECT_TRUE(W(0)->Direct()->Pulse()->IsActive());
  EXPECT_EQ(W(0)->Direct()->Pulse()->Interval().count(), 5000);
  for (int n = 0; n < 4; ++n) {
    if (n > 0) {
      EXPECT_FALSE(W(n)->Direct()->Pulse()->IsActive()) << n;
    }
    EXPECT_TRUE(MenuItem(W(n), "Every 5 seconds")->isChecked()) << n;
  }
  // Stopping from a window other than the one that started it shows that the setting is shared.
  MenuItem(W(3), "Never")->trigger();
  EXPECT_FALSE(W(0)->Direct()->Pulse()->IsActive());
  for (int n = 0; n < 4; ++n) EXPECT_TRUE(MenuItem(W(n), "Never")->isChecked()) << n;
}

TEST_F(ProgramWindowTest, ASecondaryClickOffersTheSampleMenuAndStoresIntoThatDrum) {
  Record r = Pattern();
  // Four cases against the list from SetUp, where Kick holds numbers 0 to 2 and Snare 0 and 1:
  // drum 4 is number 0, drum 5 a listed sample, drum 6 one number past the end of Kick, and drum 7
  // a group past the last.
  Put(r, DrumBase(1, 4), kSampleGroup, 1);
  Put(r, DrumBase(1, 4), kSampleNumber, 0);
  Put(r, DrumBase(1, 5), kSampleGroup, 0);
  Put(r, DrumBase(1, 5), kSampleNumber, 2);
  Put(r, DrumBase(1, 6), kSampleGroup, 0);
  Put(r, DrumBase(1, 6), kSampleNumber, 3);
  Put(r, DrumBase(1, 7), kSampleGroup, 2);
  Put(r, DrumBase(1, 7), kSampleNumber, 1);
  Open(r);
  ProgramWindow* w = W(1);
  const auto shown = [&](int d) { return w->Drum(d)->Display()->text(); };
  const auto colour = [&](int d) { return w->Drum(d)->Display()->palette().color(QPalette::WindowText); };
  EXPECT_EQ(shown(4), "OFF");
  EXPECT_EQ(colour(4), kOffColour);
  EXPECT_EQ(shown(5), "Kick B");
  EXPECT_EQ(colour(5), QColor(0, 0, 0));
  // Past the group's samples, past the groups: what is stored, and it stays stored.
  EXPECT_EQ(shown(6), "Group 0 #3");
  EXPECT_EQ(shown(7), "Group 2 #1");
  for (int d : {6, 7}) EXPECT_EQ(colour(d), kUnknownColour);
  // Showing an unknown sample must not replace it with something the list knows.
  EXPECT_EQ(Get(Bytes(), DrumBase(1, 7), kSampleGroup), 2u);
  // "OFF" and what the lists do not hold are read on the panel's background.
  for (int d : {4, 6}) EXPECT_GE(Contrast(colour(d), w->Drum(d)->Display()->palette().color(QPalette::Window)), 4.5);

  // The pop-up marks the drum's sample, and the group that holds it.
  QAction* markedGroup = nullptr;
  QAction* markedSample = nullptr;
  EXPECT_TRUE(RightClick(w->Drum(5), {30, 240}, [&](QMenu* m) {
    for (QAction* g : m->actions()) {
      if (!g->menu()) continue;  // Hold, below the groups
      // A group is marked by bold type, a sample by its check mark.
      if (g->font().bold()) markedGroup = g;
      for (QAction* a : g->menu()->actions())
        if (a->isChecked()) markedSample = a;
    }
    m->close();
  }));
  ASSERT_TRUE(markedGroup && markedSample);
  EXPECT_EQ(markedGroup->text(), "Kick");
  EXPECT_EQ(markedSample->text(), "Kick B");

  // The file's two groups: "OFF" first, the comment and the empty line skipped.
  QMenu* popup = w->SamplePopUp();
  ASSERT_TRUE(popup);
  ASSERT_EQ(popup->actions().size(), 2);
  QStringList kick, snare;
  for (QAction* a : popup->actions()[0]->menu()->actions()) kick << a->text();
  for (QAction* a : popup->actions()[1]->menu()->actions()) snare << a->text();
  EXPECT_EQ(kick, QStringList({"OFF", "Kick A", "Kick B"}));
  EXPECT_EQ(snare, QStringList({"OFF", "Snare A"}));

  const Record before = Bytes();
  BPot* knob = Knob(w->Drum(4), "drpi"_4cc);
  // The click lands on a knob, not on the column: the menu must open there too and store into the
  // drum that holds the knob.
  EXPECT_TRUE(RightClick(knob, {8, 8}, [](QMenu* m) { Pick(m, 0, 2); }));
  Record expected = before;
  Put(expected, DrumBase(1, 4), kSampleGroup, 0);
  Put(expected, DrumBase(1, 4), kSampleNumber, 2);
  EXPECT_EQ(Bytes(), expected);
  EXPECT_EQ(shown(4), "Kick B");
  EXPECT_EQ(colour(4), QColor(0, 0, 0));
  // The secondary click must not have turned the knob.
  EXPECT_EQ(knob->Value(), std::min<int>(Get(before, DrumBase(1, 4), kTune), 97));

  // "OFF" in the second group, from a click on the column's empty space.
  EXPECT_TRUE(RightClick(w->Drum(4), {30, 240}, [](QMenu* m) { Pick(m, 1, 0); }));
  // "OFF" is number 0 within a group, so the group chosen with it is stored as well.
  Put(expected, DrumBase(1, 4), kSampleGroup, 1);
  Put(expected, DrumBase(1, 4), kSampleNumber, 0);
  EXPECT_EQ(Bytes(), expected);
  EXPECT_EQ(shown(4), "OFF");
  EXPECT_EQ(colour(4), kOffColour);

  // The menu bar offers nothing.
  EXPECT_FALSE(RightClick(w->MenuBar(), {200, 10}, [](QMenu* m) { m->close(); }));
  EXPECT_EQ(Bytes(), expected);
}

// A card program's sample (group 17, sample 40 of a Hip Hop card) reads as the card's
// sample and can be chosen; a group beyond the lists reads as stored and stays so.
TEST_F(ProgramWindowTest, CardSamplesAreShownAndChosenAndUnknownGroupsStayStored) {
  QByteArray list;
  // The ordinary groups take positions 0 to 16, so the card comes at 17, the group number stored
  // below.
  for (int g = 0; g < 17; ++g) list += "[Group" + QByteArray::number(g) + "]\nWave\n";
  list += "[Card 17]\n[Rhythm]\nLoop\n";
  WriteSampleFile(kKeyboardSampleFile, list);
  // A keyboard sound places its sample differently from a drum: the group has 6 bits, right after
  // the type bit, and so reaches 63, where a drum's 4 bits end at 15. The number runs from bit 7
  // of byte 0 to bit 5 of byte 1.
  constexpr Bits kKeyGroup{0, 1, 6}, kKeyNumber{0, 7, 7};
  Record r = Pattern();
  Put(r, Sound(0), kKeyGroup, 17);
  Put(r, Sound(0), kKeyNumber, 40);
  Put(r, Sound(2), kKeyGroup, 32);
  Put(r, Sound(2), kKeyNumber, 5);
  Open(r);
  auto display = [&](int n) { return W(n)->findChild<SampleKeyboardView*>()->SampleDisplay(); };
  EXPECT_EQ(display(0)->text(), "Card 17 #40");
  EXPECT_EQ(display(0)->palette().color(QPalette::WindowText), QColor(0, 0, 0));
  EXPECT_EQ(display(2)->text(), "Group 32 #5");
  EXPECT_EQ(display(2)->palette().color(QPalette::WindowText), kUnknownColour);
  EXPECT_EQ(Get(Bytes(), Sound(2), kKeyGroup), 32u);
  EXPECT_EQ(Get(Bytes(), Sound(2), kKeyNumber), 5u);

  // The pop-up holds the card's numbers, marks the current one, and stores a choice.
  auto* view = W(0)->findChild<SampleKeyboardView*>();
  QString marked;
  EXPECT_TRUE(RightClick(view, {300, 600}, [&](QMenu* m) {
    for (QAction* a : m->actions()[17]->menu()->actions())
      if (a->isChecked()) marked = a->text();
    // One entry for each value of the 7-bit number, 0 to 127, so an entry's position is its number
    // and picking 41 stores 41.
    EXPECT_EQ(m->actions()[17]->menu()->actions().size(), 128);
    Pick(m, 17, 41);
  }));
  EXPECT_EQ(marked, "Card 17 #40");
  EXPECT_EQ(Get(Bytes(), Sound(0), kKeyGroup), 17u);
  EXPECT_EQ(Get(Bytes(), Sound(0), kKeyNumber), 41u);
  EXPECT_EQ(display(0)->text(), "Card 17 #41");
}

// Sample names hold '&' ("Slap&Harm"): the pop-up shows them as written (no letter
// taken as a mnemonic) and the display shows the name chosen.
TEST_F(ProgramWindowTest, ASampleNameWithAnAmpersandReadsAsWritten) {
  // Takes the place of the keyboard list from SetUp. A single '&' in a Qt action's text would be
  // taken as a mnemonic, which is what the names here provoke.
  WriteSampleFile(kKeyboardSampleFile, "[Bass & Harm]\nSlap&Harm\nFingr&Harm\n");
  Open(Pattern());
  auto* view = W(0)->findChild<SampleKeyboardView*>();
  QStringList groups, entries;
  EXPECT_TRUE(RightClick(view, {300, 600}, [&](QMenu* m) {
    for (QAction* g : m->actions()) groups << fixture::Shown(g);
    for (QAction* a : m->actions()[0]->menu()->actions()) entries << fixture::Shown(a);
    Pick(m, 0, 2);
  }));
  EXPECT_EQ(groups, QStringList({"Bass & Harm"}));
  EXPECT_EQ(entries, QStringList({"OFF", "Slap&Harm", "Fingr&Harm"}));
  EXPECT_EQ(view->SampleDisplay()->text(), "Fingr&Harm");
}

TEST_F(ProgramWindowTest, WithoutTheSampleFileTheWindowWorksAndOffersNothing) {
  // This folder was never created. It replaces the one from SetUp and has to be set before the
  // windows open.
  SetSampleBankFolder(dir_.filePath("missing"));
  Open(Pattern());
  ProgramWindow* w = W(1);
  EXPECT_FALSE(w->SamplePopUp());
  EXPECT_EQ(w->Drum(0)->Display()->text(), "");
  const Record before = Bytes();
  EXPECT_FALSE(RightClick(w->Drum(2), {30, 240}, [](QMenu* m) { m->close(); }));
  EXPECT_EQ(Bytes(), before);
}

TEST_F(ProgramWindowTest, AVelocityCurveStepsThroughTheThirteenCurves) {
  Record r = Pattern();
  // Four bits hold up to 15, but there are thirteen curves, 0 to 12. A stored 15 shows as 12, and
  // the next click goes from there to 0.
  Put(r, DrumBase(1, 2), kCurve, 15);
  Put(r, DrumBase(1, 4), kCurve, 7);
  Open(r);
  auto* high = W(1)->Drum(2)->findChild<VelocityCurveView*>();
  EXPECT_EQ(high->Curve(), 12);
  EXPECT_EQ(Get(Bytes(), DrumBase(1, 2), kCurve), 15u);  // kept until clicked
  QTest::mouseClick(high, Qt::LeftButton);
  EXPECT_EQ(Get(Bytes(), DrumBase(1, 2), kCurve), 0u);

  auto* curve = W(1)->Drum(4)->findChild<VelocityCurveView*>();
  std::vector<unsigned> seen;
  for (int i = 0; i < 13; ++i) {
    QTest::mouseClick(curve, Qt::LeftButton);
    seen.push_back(Get(Bytes(), DrumBase(1, 4), kCurve));
  }
  // Thirteen clicks from 7 pass through all the curves, wrap after 12, and end at 7 again.
  EXPECT_EQ(seen, (std::vector<unsigned>{8, 9, 10, 11, 12, 0, 1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(ProgramWindowTest, NowSendsTheWholeProgramToTheEditBuffer) {
  qs::Connection connection;
  ASSERT_EQ(connection.ChangeConnectionType(qs::Connection::kVirtualQSName), 0);
  // Declared after connection, so it is destroyed first and its pointer never outlives the link.
  fixture::EditorLine line(&connection);
  Open(Pattern());
  // Edited in the second window but sent from the fourth, so what arrives must come from the
  // shared record.
  DragTo(Knob(W(1)->Drum(7), "prvo"_4cc), 3);
  MenuItem(W(3), "Now")->trigger();
  const qs::VirtualQS* synth = connection.GetVirtualQS();
  ASSERT_TRUE(synth);
  EXPECT_EQ(Record(synth->programEdit.begin(), synth->programEdit.end()), Bytes());
}

TEST_F(ProgramWindowTest, AFailedRefreshIsToldOnceAndStopsInEveryWindow) {
  std::vector<QString> alerts;
  // The handler refers to the local alerts, so the old one has to be put back before this function
  // ends.
  AlertHandler old = SetAlertHandler([&](const QString& text) { alerts.push_back(text); });
  fixture::EditorLine line;  // no link: every send fails
  Open(Pattern());
  qs::ManualClock clock;
  // With the manual clock, time moves only when the test advances it; the 1000 ms below are
  // exactly one interval.
  for (int n = 0; n < 4; ++n) W(n)->Direct()->SetClock(clock);
  MenuItem(W(1), "Every 1 second")->trigger();
  clock.Advance(std::chrono::milliseconds(1000));
  ASSERT_FALSE(alerts.empty());
  EXPECT_FALSE(W(0)->Direct()->Pulse()->IsActive());
  for (int n = 0; n < 4; ++n) EXPECT_TRUE(MenuItem(W(n), "Never")->isChecked()) << n;
  // One failed pulse gives one message, not one for each window.
  EXPECT_EQ(alerts.size(), 1u);
  SetAlertHandler(old);
}

// The keyboard sound's compound messages, as its envelope, LFO, route and tracking
// editors send them, each stored into its own bits.
TEST_F(ProgramWindowTest, KeyboardMessagesStoreIntoTheirFields) {
  // Sound 2 is a keyboard sound in the pattern and starts at byte 180; the bits below count from
  // there.
  const Record start = Pattern();
  Open(start);
  ProgramWindow* w = W(2);
  Record expected = start;
  const int s = Sound(2);
  auto* view = qobject_cast<SampleKeyboardView*>(w->Content());
  ASSERT_TRUE(view);
  // What an envelope, LFO or route editor sends: its unit, then its values in the
  // order of its message fields.
  const auto send = [&](qs::FourCC what, const char* unitTag, int unit, qs::Labels fields,
                        std::vector<int> values) {
    TaggedValues t;
    t.what = what;
    t.Add(unitTag, unit);
    // Pairs fields and values in order and stops at the shorter list.
    for (std::size_t k = 0; k < fields.size() && k < values.size(); ++k) t.Add(fields[k], values[k]);
    view->StoreTagged(t);
  };

  // Pitch envelope: delay held (100), attack 7 ... velocity modulation 198.
  send("mavc"_4cc, kADSRTypeTag, int("pity"_4cc), qs::kADSRMessageFields, {100, 7, 8, 9, 10, 11, 1, 0, 3, 99, 198});
  // In the order of the message's values, not of the bytes: the first value, 100, goes to byte 55
  // and the second, 7, to byte 52. The last field is 8 bits wide, which 198 needs.
  const Bits pitchEnv[] = {{55, 6, 7}, {52, 2, 7}, {53, 1, 7}, {54, 0, 7}, {56, 5, 7}, {54, 7, 7},
                           {57, 7, 1}, {57, 6, 1}, {57, 4, 2}, {58, 0, 7}, {58, 7, 8}};
  const unsigned pitchValues[] = {100, 7, 8, 9, 10, 11, 1, 0, 3, 99, 198};
  for (std::size_t k = 0; k < 11; ++k) Put(expected, s, pitchEnv[k], pitchValues[k]);
  EXPECT_EQ(Bytes(), expected);
  // The amplitude envelope has no velocity modulation: its eleventh value goes nowhere.
  send("mavc"_4cc, kADSRTypeTag, int("amty"_4cc), qs::kADSRMessageFields, {1, 2, 3, 4, 5, 6, 0, 1, 2, 50, 255});
  // Ten places for eleven values: had the 255 been written anywhere, the comparison below would
  // fail.
  const Bits ampEnv[] = {{71, 0, 7}, {67, 4, 7}, {68, 3, 7}, {69, 2, 7}, {71, 7, 7}, {70, 1, 7},
                         {73, 1, 1}, {73, 0, 1}, {72, 6, 2}, {73, 2, 7}};
  const unsigned ampValues[] = {1, 2, 3, 4, 5, 6, 0, 1, 2, 50};
  for (std::size_t k = 0; k < 10; ++k) Put(expected, s, ampEnv[k], ampValues[k]);
  EXPECT_EQ(Bytes(), expected);

  send("lfoc"_4cc, kLFOTypeTag, int("fity"_4cc), qs::kLFOMessageFields, {5, 60, 30, 150, 20, 99, 2});
  // Again in message order. The two 8-bit fields at bytes 45 and 46 take 150 and 20, and 150 would
  // not fit in 7 bits.
  const Bits filterLfo[] = {{41, 6, 3}, {42, 1, 7}, {43, 0, 7}, {45, 0, 8}, {46, 0, 8}, {44, 1, 7}, {43, 7, 2}};
  const unsigned lfoValues[] = {5, 60, 30, 150, 20, 99, 2};
  for (std::size_t k = 0; k < 7; ++k) Put(expected, s, filterLfo[k], lfoValues[k]);
  EXPECT_EQ(Bytes(), expected);

  // A route is named by its number, here 3, where envelopes and LFOs are named by a four-character
  // code. Its fields adjoin without a gap from bit 3 of byte 29 to bit 5 of byte 31, so a value
  // stored too wide would damage its neighbour.
  send("mmch"_4cc, kModNumberTag, 3, qs::kModulationMessageFields, {24, 180, 1, 31});
  Put(expected, s, {29, 3, 5}, 24);
  Put(expected, s, {30, 5, 8}, 180);
  Put(expected, s, {31, 5, 1}, 1);
  Put(expected, s, {30, 0, 5}, 31);
  EXPECT_EQ(Bytes(), expected);

  // The last tracking point ends next to the enable bit, which it leaves alone.
  view->StorePoint(11, 100);
  // The point runs from bit 4 of byte 83 to bit 2 of byte 84; the enable bit is bit 3 of that
  // byte.
  Put(expected, s, {83, 4, 7}, 100);
  view->Tracking()->InputMenu()->Items().at(22)->trigger();
  Put(expected, s, {74, 1, 5}, 22);
  auto* curve = view->findChild<VelocityCurveView*>();
  ASSERT_TRUE(curve);
  // Clicks on until curve 9 shows, wherever the pattern left it. Thirteen clicks go once round, so
  // the limit ends the loop even if a click has no effect.
  for (int i = 0; i < 13 && curve->Curve() != 9; ++i) QTest::mouseClick(curve, Qt::LeftButton);
  Put(expected, s, {17, 1, 4}, 9);
  auto* detune = qobject_cast<MenuField*>(view->Control("kpdt"_4cc));
  // The cast gives null if the control is missing or is not a menu, and the test stops here.
  ASSERT_TRUE(detune);
  detune->Items().at(1)->trigger();
  Put(expected, s, {6, 1, 1}, 1);
  EXPECT_EQ(Bytes(), expected);

  // A keyboard sound has no control of a drum's row.
  EXPECT_EQ(view->Control("dnnu"_4cc), nullptr);
}

TEST_F(ProgramWindowTest, ACorruptPictureLeavesTheWindowWorking) {
  QFile bad(dir_.filePath("vel.bmp"));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  // The file begins like a BMP, but the header fields after the signature are filled with ones.
  bad.write(QByteArray("BM") + QByteArray(200, '\xff'));
  bad.close();
  SetPictureFolder(dir_.path());  // and no lfo.bmp at all
  Open(Pattern());
  EXPECT_FALSE(W(1)->VelocityPicture());
  EXPECT_FALSE(W(1)->LfoPicture());
  auto* curve = W(1)->Drum(0)->findChild<VelocityCurveView*>();
  const unsigned before = Get(Bytes(), DrumBase(1, 0), kCurve);
  // Grabbing renders the window and its children, so the curves' painting runs with no picture to
  // draw from.
  W(1)->grab();  // draws without the picture
  QTest::mouseClick(curve, Qt::LeftButton);
  // The pattern may have stored 13 to 15, which count as curve 12; the click then goes one further
  // and wraps to 0.
  EXPECT_EQ(Get(Bytes(), DrumBase(1, 0), kCurve), (std::min(before, 12u) + 1) % 13);
}

}  // namespace
