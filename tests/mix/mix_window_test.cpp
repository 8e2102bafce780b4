/*
 * Drives the mix editor with simulated mouse, wheel and key input and checks both what it shows
 * and which bits it changes in a 138-byte record. The fixture owns the record and gives the window
 * its address, so an edit can be read back at once. A test sets up the bits, opens the window,
 * acts, and mostly compares the whole record, so that a stray write shows as well as a wrong one.
 * The last two tests open a mix through the editor registry instead, with a link that records
 * messages, and step a manual clock to test the timed refresh.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <array>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "support/Menus.h"
#include "controls/StateColours.h"
#include "ui/Alert.h"
#include "app/link/Connection.h"
#include "controls/DirectEdit.h"
#include "controls/MenuField.h"
#include "controls/Pot.h"
#include "data/Codec.h"
#include "data/SynthLink.h"
#include "data/edit/Clock.h"
#include "support/EditorLine.h"
#include "support/Knobs.h"
#include "library/MyMixItem.h"
#include "mix/ExpliMixView.h"
#include "mix/MixView.h"
#include "mix/MixWindow.h"
#include "synth/VirtualQS.h"
#include "window/EditorRegistry.h"
#include "support/RecordBits.h"

namespace {

using Record = std::array<std::uint8_t, 138>;

// A field as the mix record places it, written out here independently of the
// editor's tables: channel fields are relative to the block at 8 n + 2.
using fixture::Bits;
using fixture::Get;
using fixture::Put;
// Channels count from 1: channel 1 starts at byte 10, and channel 16 at byte 130, whose eight
// bytes end with the record.
int Block(int n) { return 8 * n + 2; }

// Each entry gives first byte, first bit counted from the lowest, and width. The fields follow
// each other without gaps and fill 56 bits, bytes 0 to 6 of a block; byte 7 holds the switches. A
// field may cross bytes: the bank takes bit 7 of byte 0 and bits 0 to 2 of byte 1.
constexpr Bits kProgram{0, 0, 7}, kBank{0, 7, 4}, kEnabled{1, 3, 1}, kVolume{1, 4, 7},
    kPan{2, 3, 3}, kOutput{2, 6, 2}, kEffectLevel{3, 0, 7}, kBus{3, 7, 3}, kOctave{4, 2, 3},
    kSemitone{4, 5, 5}, kLowNote{5, 2, 7}, kHighNote{6, 1, 7};

// Bits that are set everywhere, so that a write that spills shows.
Record Pattern() {
  Record r;
  fixture::FillSpillPattern(r);
  return r;
}

// The window keeps a pointer into the record, so the record is declared first and outlives it.
class MixWindowTest : public ::testing::Test {
 public:
  // Two small banks, A with three programs and B with two, make the menu positions in the tests
  // easy to count.
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    UseBankFile("[A]\np0\np1\np2\n[B]\nq0\nq1\n");
  }
  // The bank path is static and would carry over into the next test, so it is put back to the
  // default here.
  void TearDown() override {
    window.reset();
    MixWindow::SetProgramBankPath({});
  }
  // Call this before Open. The file is closed before its path is handed over, so the text is on
  // disk when it is read.
  void UseBankFile(const QByteArray& text) {
    const QString path = dir_.filePath("QS_ProgramBank");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
    f.close();
    MixWindow::SetProgramBankPath(path);
  }
  // May be called again within a test: the new window replaces the old one. The record is filled
  // first because the window shows it from the start. The unique_ptr owns the window, so closing
  // must not delete it, and the wait makes sure there is a native window for clicks to go to.
  void Open(const Record& initial) {
    record = initial;
    window = std::make_unique<MixWindow>(nullptr, record.data());
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }
  MixView* Row(int n) const { return window->Row(n); }
  // The finders go by object name and return null when the row has no such child; the tests use
  // the result directly, so a misspelt name crashes.
  BPot* Knob(int n, const char* name) const { return Row(n)->findChild<BPot*>(name); }
  MenuField* Menu(int n, const char* name) const { return Row(n)->findChild<MenuField*>(name); }
  QCheckBox* Box(int n, const char* name) const { return Row(n)->findChild<QCheckBox*>(name); }
  QLabel* Display(int n) const { return Row(n)->Display(); }
  // The index counts through the field's items across its submenus, so in a note menu it is the
  // note number. Triggering the item needs no open menu.
  static void Choose(MenuField* field, int index) { field->Items().at(index)->trigger(); }
  static void Drag(BPot* pot, int dx) { fixture::Drag(pot, dx); }
  QAction* MenuAction(const QString& path) const { return fixture::MenuPath(window->MenuBar(), path); }
  // Right-clicks at the point of the widget; `answer` runs on the pop-up if one opens
  // and must close it. Returns whether a pop-up opened.
  bool RightClick(QWidget* w, QPoint at, std::function<void(QMenu*)> answer) {
    // The answer is queued before the click, because a pop-up that runs its own event loop would
    // hold mouseClick until it closes. The zero timer then fires inside that loop.
    bool opened = false;
    QTimer::singleShot(0, [&] {
      if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
        opened = true;
        answer(menu);
      }
    });
    // Through the window, as the platform delivers it, so that Qt makes the context
    // menu event of the click.
    QTest::mouseClick(window->windowHandle(), Qt::RightButton, {}, w->mapTo(window.get(), at));
    // If no pop-up held up the click, the timer runs here at the latest, while the locals it
    // refers to still exist. A pop-up that is still open is then closed so that it cannot catch
    // the next input.
    QCoreApplication::processEvents();
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) menu->close();
    return opened;
  }
  // Works by keys as a user would. A negative entry picks the top item itself, as for "Disable";
  // otherwise Right opens the item's submenu and Return picks the entry in it.
  static void Pick(QMenu* popup, int item, int entry) {
    QAction* a = popup->actions().at(item);
    popup->setActiveAction(a);
    if (entry < 0) {
      QTest::keyClick(popup, Qt::Key_Return);
      return;
    }
    QTest::keyClick(popup, Qt::Key_Right);
    QMenu* sub = a->menu();
    ASSERT_TRUE(sub && sub->isVisible());
    sub->setActiveAction(sub->actions().at(entry));
    QTest::keyClick(sub, Qt::Key_Return);
  }
  QColor TextColour(int n) const { return Display(n)->palette().color(QPalette::WindowText); }

  Record record{};
  std::unique_ptr<MixWindow> window;
  QTemporaryDir dir_;
};

TEST_F(MixWindowTest, ShowsStoredValuesBeyondTheMenusWithoutRewritingThem) {
  Record r{};
  struct Case { int channel; unsigned bus, octave, semitone; const char *busShown, *octaveShown, *semiShown; };
  // Stored values past the last menu entry show as that entry. Octave shows as stored less 2, so 4
  // and above give "2"; semitone as stored less 12, so 24 and above give "12"; bus 4 and above
  // give "Prog".
  const Case cases[] = {
      {1, 5, 5, 25, "Prog", "2", "12"},  {2, 6, 6, 31, "Prog", "2", "12"},
      {3, 7, 7, 24, "Prog", "2", "12"},  {4, 4, 4, 0, "Prog", "2", "-12"},
      {5, 0, 0, 12, "1", "-2", "0"},
  };
  for (const Case& c : cases) {
    Put(r, Block(c.channel), kBus, c.bus);
    Put(r, Block(c.channel), kOctave, c.octave);
    Put(r, Block(c.channel), kSemitone, c.semitone);
  }
  Put(r, Block(6), kVolume, 120);
  Put(r, Block(6), kEffectLevel, 101);
  Put(r, Block(7), kLowNote, 61);
  Put(r, Block(7), kHighNote, 127);
  Put(r, Block(7), kOutput, 3);
  Open(r);
  for (const Case& c : cases) {
    EXPECT_EQ(Menu(c.channel, "EffectBus")->text(), c.busShown) << c.channel;
    EXPECT_EQ(Menu(c.channel, "PitchOctave")->text(), c.octaveShown) << c.channel;
    EXPECT_EQ(Menu(c.channel, "PitchSemitone")->text(), c.semiShown) << c.channel;
  }
  // Volume 120 and effect level 101 both show as 99. Only exactly 100 means that the program
  // decides the level, so at 101 the knob stays enabled.
  EXPECT_EQ(Knob(6, "Volume")->Value(), 99);
  EXPECT_EQ(Knob(6, "Effect level")->Value(), 99);
  EXPECT_TRUE(Knob(6, "Effect level")->isEnabled());
  // Note 61 is five octaves of twelve plus 1, a C sharp, and the octave shown is two lower: 3.
  // Note 127 is ten octaves plus 7, a G in octave 8.
  EXPECT_EQ(Menu(7, "LowNote")->text(), "C#(3)");
  EXPECT_EQ(Menu(7, "HighNote")->text(), "G (8)");
  EXPECT_EQ(Menu(7, "Output")->text(), "Prog");
  // Opening the window must not tidy the record, even where the shown value differs from the
  // stored one.
  EXPECT_EQ(record, r);

  // A value is rewritten only when the user acts on its control.
  Choose(Menu(1, "EffectBus"), 4);
  EXPECT_EQ(Get(record, Block(1), kBus), 4u);
  // A press and release without movement still counts as acting on the knob: it stores the shown
  // 99 over the 120. The effect level beside it, untouched, keeps its 101.
  Drag(Knob(6, "Volume"), 0);
  EXPECT_EQ(Get(record, Block(6), kVolume), 99u);
  EXPECT_EQ(Get(record, Block(6), kEffectLevel), 101u);
}

TEST_F(MixWindowTest, EveryControlWritesItsFieldAndNothingElse) {
  struct Case {
    const char* what;
    int channel;
    std::function<void(MixWindowTest&, int)> act;
    Bits bits;
    unsigned expected;
  };
  // These helpers return the action to run later, so name and index are captured by value.
  auto menu = [](const char* name, int index) {
    return [=](MixWindowTest& t, int n) { Choose(t.Menu(n, name), index); };
  };
  auto box = [](const char* name) {
    return [=](MixWindowTest& t, int n) { QTest::mouseClick(t.Box(n, name), Qt::LeftButton); };
  };
  auto knob = [](const char* name, int value) {
    return [=](MixWindowTest& t, int n) {
      BPot* pot = t.Knob(n, name);
      // Each pixel turns 2 degrees; aim at the value's angle from the current one.
      Drag(pot, int((pot->AngleForValue(value) - pot->Angle()) / 2.0f));
    };
  };
  // The cases include channels 1 and 16, the two ends of the record, and both ends of several
  // ranges.
  const Case cases[] = {
      {"volume", 1, knob("Volume", 0), kVolume, 0},
      {"volume", 16, knob("Volume", 99), kVolume, 99},
      {"pan", 3, knob("Pan", 6), kPan, 6},
      {"effect level", 3, knob("Effect level", 0), kEffectLevel, 0},
      {"output", 4, menu("Output", 2), kOutput, 2},
      {"bus", 5, menu("EffectBus", 3), kBus, 3},
      {"octave", 6, menu("PitchOctave", 4), kOctave, 4},
      {"semitone", 16, menu("PitchSemitone", 24), kSemitone, 24},
      {"semitone", 8, menu("PitchSemitone", 0), kSemitone, 0},
      {"low note", 1, menu("LowNote", 127), kLowNote, 127},
      {"high note", 10, menu("HighNote", 64), kHighNote, 64},
  };
  for (const Case& c : cases) {
    // Every case starts again from the pattern, so one case cannot hide a stray write of another.
    const Record start = Pattern();
    Open(start);
    c.act(*this, c.channel);
    // The expected record is the start with just this field replaced, so the comparison covers all
    // the other bits too.
    Record expected = start;
    Put(expected, Block(c.channel), c.bits, c.expected);
    EXPECT_EQ(record, expected) << c.what << " of channel " << c.channel;
  }
  // The seven switches of byte 7, in the order of their bits.
  const char* switches[] = {"Midi In", "Midi Out", "Keyboard", "Wheels", "Aftertouch", "Sustain", "Pedals"};
  for (int bit = 0; bit < 7; ++bit) {
    const Record start = Pattern();
    Open(start);
    box(switches[bit])(*this, 9);
    Record expected = start;
    // A click turns the switch over from whatever the pattern holds, hence the exclusive or. For
    // channel 9 the byte is 74 + 7 = 81.
    expected[std::size_t(Block(9) + 7)] ^= std::uint8_t(1 << bit);
    EXPECT_EQ(record, expected) << switches[bit];
  }
}

TEST_F(MixWindowTest, TheWheelOnAKnobStoresOneStepPerNotch) {
  Record start = Pattern();
  Put(start, Block(2), kVolume, 40);
  Open(start);
  BPot* volume = Knob(2, "Volume");
  const int before = 40;
  ASSERT_EQ(volume->Value(), before);
  Record expected = start;
  for (int notch = 1; notch <= 3; ++notch) {
    // An angle delta of 120 is one notch of a common mouse wheel in Qt's units.
    QWheelEvent e(QPointF(8, 8), volume->mapToGlobal(QPointF(8, 8)), QPoint(), QPoint(0, 120),
                  Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(volume, &e);
    Put(expected, Block(2), kVolume, unsigned(before + notch));
    EXPECT_EQ(record, expected) << "after notch " << notch;
  }
  // The arrow keys of the focused knob store the same way.
  volume->setFocus();
  QTest::keyClick(volume, Qt::Key_Down);
  // Three notches took the volume from 40 to 43, and one Down brings it back to 42.
  Put(expected, Block(2), kVolume, unsigned(before + 2));
  EXPECT_EQ(record, expected);
  EXPECT_EQ(volume->ValueText(), QString::number(before + 2));
}

TEST_F(MixWindowTest, NoteMenusAreGroupedByOctave) {
  Open(Pattern());
  MenuField* low = Menu(3, "LowNote");
  // 128 notes in groups of twelve make ten full octaves and one of eight notes, so eleven
  // submenus.
  EXPECT_EQ(low->Menu()->actions().size(), 11);
  EXPECT_EQ(low->Items().size(), 128);
  Choose(low, 61);
  EXPECT_EQ(low->text(), "C#(3)");
}

TEST_F(MixWindowTest, ProgBoxesStoreTheSentinelAndSwitchTheirKnob) {
  Record r{};
  // Pan 7 and effect level 100 are the sentinels that leave the setting to the program.
  Put(r, Block(1), kPan, 7);
  Put(r, Block(2), kEffectLevel, 100);
  Open(r);
  EXPECT_TRUE(Box(1, "PanProg")->isChecked());
  EXPECT_FALSE(Knob(1, "Pan")->isEnabled());
  // With a sentinel stored there is no value to show, so the knob rests at its middle: 3 for pan
  // and, below, 49 for the effect level. Clearing the box stores that resting value.
  EXPECT_EQ(Knob(1, "Pan")->Value(), 3);
  EXPECT_TRUE(Box(2, "Effect levelProg")->isChecked());
  EXPECT_FALSE(Knob(2, "Effect level")->isEnabled());
  EXPECT_EQ(Knob(2, "Effect level")->Value(), 49);
  EXPECT_FALSE(Box(3, "PanProg")->isChecked());

  QTest::mouseClick(Box(1, "PanProg"), Qt::LeftButton);  // cleared: the knob's value
  EXPECT_EQ(Get(record, Block(1), kPan), 3u);
  EXPECT_TRUE(Knob(1, "Pan")->isEnabled());
  Drag(Knob(1, "Pan"), 25);  // +50 degrees: 4
  EXPECT_EQ(Get(record, Block(1), kPan), 4u);
  QTest::mouseClick(Box(1, "PanProg"), Qt::LeftButton);
  EXPECT_EQ(Get(record, Block(1), kPan), 7u);
  EXPECT_FALSE(Knob(1, "Pan")->isEnabled());
  Drag(Knob(1, "Pan"), -60);  // a disabled knob stores nothing
  EXPECT_EQ(Get(record, Block(1), kPan), 7u);

  QTest::mouseClick(Box(2, "Effect levelProg"), Qt::LeftButton);
  EXPECT_EQ(Get(record, Block(2), kEffectLevel), 49u);
  // The other direction: channel 3 starts with level 0 and a clear box, and ticking it stores the
  // sentinel 100.
  QTest::mouseClick(Box(3, "Effect levelProg"), Qt::LeftButton);
  EXPECT_EQ(Get(record, Block(3), kEffectLevel), 100u);
  EXPECT_FALSE(Knob(3, "Effect level")->isEnabled());
}

TEST_F(MixWindowTest, HeaderMenus) {
  Record r = Pattern();
  // Bit 0 is the program change switch and bits 1 to 4 hold the channel less one: 0010 is channel
  // 3. Channel 16 stores 1111, which gives 0b11111110 with the top three bits untouched.
  r[0] = 0b11100100;  // name bits above, effect channel 3, program change off
  Open(r);
  QAction* ch3 = MenuAction("Edit/Effect Channel/Channel 3");
  ASSERT_TRUE(ch3);
  EXPECT_TRUE(ch3->isChecked());
  MenuAction("Edit/Effect Channel/Channel 16")->trigger();
  EXPECT_EQ(record[0], 0b11111110);
  QAction* change = MenuAction("Edit/Effect MIDI Change");
  EXPECT_FALSE(change->isChecked());
  change->trigger();
  EXPECT_EQ(record[0], 0b11111111);
  EXPECT_TRUE(change->isChecked());
  change->trigger();
  EXPECT_EQ(record[0], 0b11111110);
  // Byte 0 has been checked step by step, so it is copied over and the comparison covers the other
  // 137 bytes.
  r[0] = record[0];
  EXPECT_EQ(record, r);
}

TEST_F(MixWindowTest, ProgramDisplaysAndThePopUp) {
  UseBankFile("[A]\np0\np1\np2\n[Bank B\nq0\nq1\n");
  Record r{};
  Put(r, Block(1), kEnabled, 1);  // bank 0, program 2
  Put(r, Block(1), kProgram, 2);
  Put(r, Block(2), kEnabled, 1);  // bank 1, program 1
  Put(r, Block(2), kBank, 1);
  Put(r, Block(2), kProgram, 1);
  Put(r, Block(3), kEnabled, 1);  // bank 1, program 2: not listed
  Put(r, Block(3), kBank, 1);
  Put(r, Block(3), kProgram, 2);
  Put(r, Block(4), kEnabled, 1);  // bank 2: not listed
  Put(r, Block(4), kBank, 2);
  Open(r);
  QMenu* popup = window->PopUp();
  ASSERT_TRUE(popup);
  QStringList top;
  for (QAction* a : popup->actions()) top << fixture::Shown(a);
  EXPECT_EQ(top, QStringList({"Disable", "A", "Bank "}));  // a header without "]" loses its last letter
  EXPECT_EQ(popup->actions()[1]->menu()->actions().size(), 3);
  EXPECT_EQ(popup->actions()[2]->menu()->actions().size(), 2);
  EXPECT_EQ(Display(1)->text(), "p2");
  EXPECT_EQ(Display(2)->text(), "q1");
  // Channels 3 and 4 are enabled but point past the listed programs and banks, which is "Not
  // Valid". Channel 5 has its enabled bit clear, and then the display says "Disable" although bank
  // 0, program 0 is listed.
  EXPECT_EQ(Display(3)->text(), "Not Valid");
  EXPECT_EQ(Display(4)->text(), "Not Valid");
  EXPECT_EQ(Display(5)->text(), "Disable");
  EXPECT_EQ(TextColour(5), kOffColour);
  // Programs that the file does not list must stay in the record as they were.
  EXPECT_EQ(record, r);
}

TEST_F(MixWindowTest, RightClickChoosesBankAndProgram) {
  Record r = Pattern();
  // The enabled bit is cleared whatever the pattern holds, so that the choice below has to set it.
  Put(r, Block(3), kEnabled, 0);
  Open(r);
  ASSERT_EQ(Display(3)->text(), "Disable");
  // On the row's program display: second item of bank B.
  ASSERT_TRUE(RightClick(Display(3), QPoint(5, 5), [](QMenu* m) { Pick(m, 2, 1); }));
  Record expected = r;
  // "Disable" is item 0 of the pop-up, so item 2 is bank 1, and entry 1 in it is program 1.
  Put(expected, Block(3), kBank, 1);
  Put(expected, Block(3), kProgram, 1);
  Put(expected, Block(3), kEnabled, 1);
  EXPECT_EQ(record, expected);
  // The mask drops bit 7, which belongs to the bank.
  EXPECT_EQ(record[26] & 0x7F, 1);  // the block of channel 3 starts at byte 26
  EXPECT_EQ(Display(3)->text(), "q1");
  EXPECT_EQ(TextColour(3), QColor(0, 0, 0));
  // The pop-up marks the channel's program and the bank that holds it.
  QStringList marked;
  // The bank is marked by bold type and the program by a check mark, so one of each is expected,
  // in that order.
  ASSERT_TRUE(RightClick(Display(3), QPoint(5, 5), [&](QMenu* m) {
    for (QAction* bank : m->actions()) {
      if (bank->font().bold()) marked << bank->text();
      if (bank->menu())
        for (QAction* a : bank->menu()->actions())
          if (a->isChecked()) marked << a->text();
    }
    m->close();
  }));
  EXPECT_EQ(marked.size(), 2);
  EXPECT_EQ(marked.value(1), "q1");

  // On a knob of the same row: "Disable" clears only the enabled bit.
  ASSERT_TRUE(RightClick(Knob(3, "Volume"), QPoint(8, 8), [](QMenu* m) { Pick(m, 0, -1); }));
  // Bank and program keep their values; the comparison would show it if disabling cleared them.
  Put(expected, Block(3), kEnabled, 0);
  EXPECT_EQ(record, expected);
  EXPECT_EQ(Display(3)->text(), "Disable");
  EXPECT_EQ(TextColour(3), kOffColour);

  // Closing the pop-up without a choice changes nothing.
  ASSERT_TRUE(RightClick(Row(16), QPoint(10, 10), [](QMenu* m) { QTest::keyClick(m, Qt::Key_Escape); }));
  EXPECT_EQ(record, expected);
}

TEST_F(MixWindowTest, RightClickOnTheLegendOrMenuBarOpensNothing) {
  Open(Record{});
  EXPECT_FALSE(RightClick(window->Legend(), QPoint(100, 40), [](QMenu* m) { m->close(); }));
  EXPECT_FALSE(RightClick(window->MenuBar(), QPoint(300, 10), [](QMenu* m) { m->close(); }));
  // The same click on a row does open the pop-up, which shows that the two refusals above are not
  // a failure of the helper.
  EXPECT_TRUE(RightClick(Row(1), QPoint(50, 10), [](QMenu* m) { m->close(); }));
}

TEST_F(MixWindowTest, EmptyOrMissingProgramFile) {
  Record r{};
  Put(r, Block(1), kEnabled, 1);
  // An empty file still gives a pop-up, with "Disable" alone, and an enabled channel is "Not
  // Valid" because no program is listed.
  UseBankFile("");
  Open(r);
  ASSERT_TRUE(window->PopUp());
  EXPECT_EQ(window->PopUp()->actions().size(), 1);
  EXPECT_EQ(Display(1)->text(), "Not Valid");

  // A missing file is a different case: there is no pop-up at all, and an enabled channel shows an
  // empty text rather than "Not Valid". A disabled one still says "Disable".
  MixWindow::SetProgramBankPath(dir_.filePath("missing"));
  Open(r);
  EXPECT_FALSE(window->PopUp());
  EXPECT_EQ(Display(1)->text(), "");
  EXPECT_EQ(Display(2)->text(), "Disable");
  EXPECT_FALSE(RightClick(Row(1), QPoint(50, 10), [](QMenu* m) { m->close(); }));
}

TEST_F(MixWindowTest, ShippedProgramFileNamesTheFactoryBanks) {
  MixWindow::SetProgramBankPath({});  // the file beside the executable
  Record r{};
  Put(r, Block(1), kEnabled, 1);
  Open(r);
  ASSERT_TRUE(window->PopUp());
  // Item 0 is "Disable", so the first bank is at 1.
  EXPECT_EQ(window->PopUp()->actions().at(1)->text(), "User");
  EXPECT_EQ(window->PopUp()->actions().at(1)->menu()->actions().size(), 128);
  EXPECT_NE(Display(1)->text(), "Not Valid");
}

// Records every message and hands it on to the connection.
struct RecordingLink : qs::SynthLink {
  explicit RecordingLink(qs::SynthLink* next) : next(next) {}
  // The length is not passed, so the message is read up to 0xF7, the byte that ends a SysEx
  // message; the caller's buffer must contain one.
  int SendSysExToQS(const std::uint8_t* msg) override {
    std::vector<std::uint8_t> m;
    for (const std::uint8_t* p = msg; ; ++p) {
      m.push_back(*p);
      if (*p == 0xF7) break;
    }
    {
      // The lock lets a test read the count while another thread sends. It is released before the
      // message is passed on, so a slow send does not hold up the reader.
      std::lock_guard<std::mutex> lock(mutex);
      sent.push_back(m);
    }
    // The message is recorded before this, so failed attempts count too. Without a next link every
    // send fails.
    return next ? next->SendSysExToQS(msg) : -1;
  }
  int GetSysExFromQS(std::uint8_t*, std::size_t) override { return -1; }
  std::size_t Count() {
    std::lock_guard<std::mutex> lock(mutex);
    return sent.size();
  }
  qs::SynthLink* next;
  std::mutex mutex;
  std::vector<std::vector<std::uint8_t>> sent;
};

TEST(MixWindowSendTest, NowAndRefreshSendTheMixToTheEditBuffer) {
  qs::Connection connection;
  ASSERT_EQ(connection.ChangeConnectionType(qs::Connection::kVirtualQSName), 0);
  // The link points to the connection and the line to the link, so they are built in this order
  // and torn down in reverse.
  RecordingLink link(&connection);
  fixture::EditorLine line(&link);

  MyMixItem item;
  Editors().Edit(&item);
  MixWindow* w = Editors().EditorOf(&item);
  ASSERT_TRUE(w);
  EXPECT_EQ(w->windowTitle(), "New Mix");
  EXPECT_EQ(w->size(), QSize(632, 444));
  MixView* row = w->Row(5);
  row->findChild<MenuField*>("LowNote")->Items().at(36)->trigger();
  QTest::mouseClick(row->findChild<QCheckBox*>("Sustain"), Qt::LeftButton);
  EXPECT_EQ(link.Count(), 0u);  // edits send nothing

  QAction* now = nullptr;
  QAction* every1 = nullptr;
  QAction* never = nullptr;
  // The actions are found by the text the user sees, so renaming a menu entry leaves a pointer
  // null and stops the test at the check below.
  for (QAction* top : w->findChild<QMenuBar*>("SMWMB")->actions())
    if (fixture::Shown(top->text()) == "Direct Edit")
      for (QAction* a : top->menu()->actions()) {
        if (fixture::Shown(a->text()) == "Now") now = a;
        if (a->menu())
          for (QAction* r : a->menu()->actions()) {
            if (fixture::Shown(r->text()) == "Every 1 second") every1 = r;
            if (fixture::Shown(r->text()) == "Never") never = r;
          }
      }
  ASSERT_TRUE(now && every1 && never);
  EXPECT_TRUE(never->isChecked());
  now->trigger();
  ASSERT_EQ(link.Count(), 1u);
  // The record's 138 bytes are 1104 bits, which take 158 data bytes of seven bits. Seven bytes
  // before them and the closing 0xF7 make 166.
  EXPECT_EQ(link.sent[0].size(), 166u);
  EXPECT_EQ(link.sent[0][5], 0x0E);
  // With 100 in this byte the mix arrives in the virtual QS's mixEdit, which is compared below.
  EXPECT_EQ(link.sent[0][6], 100);
  const qs::VirtualQS* synth = connection.GetVirtualQS();
  ASSERT_TRUE(synth);
  EXPECT_TRUE(std::equal(synth->mixEdit.begin(), synth->mixEdit.end(), item.GetMix()));

  qs::ManualClock clock;
  // The clock is replaced before the refresh is switched on, so the interval runs on manual time
  // and the test waits for nothing.
  w->Direct()->SetClock(clock);
  every1->trigger();
  EXPECT_TRUE(w->Pulse()->IsActive());
  EXPECT_EQ(w->Pulse()->Interval().count(), 1000);
  row->findChild<MenuField*>("HighNote")->Items().at(100)->trigger();
  // The refresh is due at exactly 1000 ms: 999 sends nothing more, and the one millisecond after
  // it brings the second message, with the edited high note.
  clock.Advance(std::chrono::milliseconds(999));
  EXPECT_EQ(link.Count(), 1u);
  clock.Advance(std::chrono::milliseconds(1));
  EXPECT_EQ(link.Count(), 2u);
  EXPECT_TRUE(std::equal(synth->mixEdit.begin(), synth->mixEdit.end(), item.GetMix()));
  never->trigger();
  EXPECT_FALSE(w->Pulse()->IsActive());

  // Compared as a difference, since the registry is shared and other tests may have left editors
  // open.
  const int open = Editors().OpenCount(qs::RecordKind::Mix);
  w->close();
  EXPECT_EQ(Editors().OpenCount(qs::RecordKind::Mix), open - 1);
  EXPECT_FALSE(Editors().EditorOf(&item));
}

TEST(MixWindowSendTest, AFailedSendIsToldOnceAndStopsTheRefresh) {
  RecordingLink link(nullptr);  // every send fails
  fixture::EditorLine line(&link);
  // The handler refers to this list, so the old handler has to be put back before the test ends.
  std::vector<QString> alerts;
  AlertHandler old = SetAlertHandler([&](const QString& text) { alerts.push_back(text); });

  MyMixItem item;
  Editors().Edit(&item);
  MixWindow* w = Editors().EditorOf(&item);
  ASSERT_TRUE(w);
  QAction* every1 = nullptr;
  QAction* never = nullptr;
  QAction* now = nullptr;
  for (QAction* top : w->findChild<QMenuBar*>("SMWMB")->actions())
    for (QAction* a : top->menu()->actions()) {
      if (fixture::Shown(a->text()) == "Now") now = a;
      if (fixture::Shown(a->text()) == "Set Refresh Time")
        for (QAction* r : a->menu()->actions()) {
          if (fixture::Shown(r->text()) == "Every 1 second") every1 = r;
          if (fixture::Shown(r->text()) == "Never") never = r;
        }
    }
  ASSERT_TRUE(now && every1 && never);
  // A send by hand fails first, which gives the first alert and the first recorded message.
  now->trigger();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0], kTransmissionErrorText);

  qs::ManualClock clock;
  w->Direct()->SetClock(clock);
  every1->trigger();
  clock.Advance(std::chrono::milliseconds(1000));
  // The first refresh fails as well and gives one more alert; the refresh then switches itself off
  // and the menu goes back to "Never".
  EXPECT_EQ(alerts.size(), 2u);
  EXPECT_FALSE(w->Pulse()->IsActive());
  EXPECT_TRUE(never->isChecked());
  // Three more intervals pass. A refresh still running would send again, so the count of 2, one by
  // hand and one timed, shows that it stopped.
  clock.Advance(std::chrono::milliseconds(3000));
  EXPECT_EQ(link.Count(), 2u);

  w->close();
  SetAlertHandler(old);
}

}  // namespace
