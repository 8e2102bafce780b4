/*
 * Drives the transfer window with simulated clicks and keys against a fake synth, then compares
 * the widgets, the library and what the synth holds. The fixture lends its library and synth to
 * the window and swaps the alert and question handlers for ones that record the text, so no dialog
 * has to be answered by hand. Transfers run on a worker while the test keeps the Qt event loop
 * turning, either through Press or through qWaitFor. Tests that need a transfer stopped at a known
 * point hold the synth in a gate, click, and then open the gate.
 */
#include <gtest/gtest.h>

#include <QFontMetrics>

#include <QCheckBox>
#include <QEventLoop>
#include <QTimer>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <condition_variable>
#include <mutex>

#include "FakeSynth.h"
#include "PressTransfer.h"
#include "ui/Alert.h"
#include "transfer/TransferStatusBar.h"
#include "transfer/TransfertFromQSView.h"
#include "transfer/TransfertQSWindow.h"
#include "transfer/TransfertToQSView.h"
#include "transfer/core/MemoryLibrary.h"
#include "transfer/core/TransferEngine.h"

namespace {

using qs::MemoryLibrary;
using qs::test::FakeSynth;

// Holds the synth inside one chosen request until the test lets it go.
struct Gate {
  std::mutex m;
  std::condition_variable cv;
  // Guarded by m and not reset once true, so a second pause needs a second Gate.
  bool open = false;
  void Wait() {
    std::unique_lock<std::mutex> l(m);
    // The predicate covers an Open that comes before the Wait, as well as spurious wake-ups; a
    // bare wait could block for good.
    cv.wait(l, [&] { return open; });
  }
  void Open() {
    std::lock_guard<std::mutex> l(m);
    open = true;
    cv.notify_all();
  }
};

class TransferWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The previous handlers are kept for TearDown to put back: these lambdas capture the fixture,
    // which is destroyed after each test, while the handlers are installed globally.
    old_ = SetAlertHandler([this](const QString& t) { alerts_.push_back(t); });
    oldQuestion_ = SetQuestionHandler([this](const QString& t, const QStringList&) {
      questions_.push_back(t);
      // Read when the question is asked, so a test can change answer_ between two clicks.
      return answer_;
    });
  }
  void TearDown() override {
    SetAlertHandler(old_);
    SetQuestionHandler(oldQuestion_);
  }

  // Opens a window that the test owns until it is closed.
  TransfertQSWindow* Open(bool sending) {
    auto* w = TransfertQSWindow::Make(sending, &lib_, &synth_);
    // Only counts the closing; the window's deletion comes separately, and tests watch for it
    // through a QPointer.
    w->SetClosedHandler([this](TransfertQSWindow*) { ++closed_; });
    w->show();
    return w;
  }
  int Press(TransfertQSWindow* w, QPushButton* button) {
    return transfer_test::Press(w, button, std::chrono::seconds(10));
  }

  FakeSynth synth_;
  MemoryLibrary lib_;
  std::vector<QString> alerts_;
  std::vector<QString> questions_;
  int answer_ = 0;  // what the questions are answered
  int closed_ = 0;
  AlertHandler old_;
  QuestionHandler oldQuestion_;
};

TEST_F(TransferWindowTest, ViewsStartAsTheUserExpects) {
  QPointer<TransfertQSWindow> get = Open(false);
  EXPECT_EQ(get->windowTitle(), "Transfer From QS Synth");
  // 200 x 215, wider when the title needs it: a title bar shows it whole.
  EXPECT_EQ(get->height(), 215);
  // The title is measured in bold with 100 pixels to spare, so the expected width follows the font
  // of the machine instead of a fixed number.
  QFont bold = get->font();
  bold.setBold(true);
  EXPECT_GE(get->width(), std::max(200, QFontMetrics(bold).horizontalAdvance(get->windowTitle()) + 100));
  TransfertFromQSView* v = get->GettingView();
  ASSERT_NE(v, nullptr);
  // Integer centres are rounded, so a view centred in a window of other parity may be one pixel
  // off.
  EXPECT_LE(std::abs(v->geometry().center().x() - get->rect().center().x()), 1);
  EXPECT_EQ(get->SendingView(), nullptr);
  EXPECT_TRUE(v->AllButton()->isChecked());
  EXPECT_EQ(v->ProgramText()->text(), "0-127");
  EXPECT_EQ(v->MixText()->text(), "0-99");
  // True only when the three fields are all disabled. Its negation would pass with a single field
  // enabled, which is why the enabled state is spelled out separately below.
  auto greyed = [&] {
    return !v->ProgramText()->isEnabled() && !v->MixText()->isEnabled() &&
           !v->GlobalBox()->isEnabled();
  };
  EXPECT_TRUE(greyed());
  EXPECT_FALSE(v->GlobalBox()->isChecked());
  QTest::mouseClick(v->SelectButton(), Qt::LeftButton);
  EXPECT_TRUE(v->ProgramText()->isEnabled() && v->MixText()->isEnabled() &&
              v->GlobalBox()->isEnabled());
  EXPECT_EQ(v->TransfertWhat(), qs::kChoiceSelected);
  QTest::mouseClick(v->AllButton(), Qt::LeftButton);
  EXPECT_TRUE(greyed());
  EXPECT_EQ(v->TransfertWhat(), qs::kChoiceAll);

  QPointer<TransfertQSWindow> send = Open(true);
  EXPECT_EQ(send->windowTitle(), "Transfer to QS Synth");
  EXPECT_EQ(send->height(), 105);
  EXPECT_GE(send->width(), 200);
  ASSERT_NE(send->SendingView(), nullptr);
  EXPECT_TRUE(send->SendingView()->AllButton()->isChecked());
  EXPECT_EQ(send->SendingView()->TransfertWhat(), qs::kChoiceAll);
  EXPECT_EQ(send->StatusBar()->Label(), "Progress");
  EXPECT_EQ(send->StatusBar()->TrailingText(), "");

  get->close();
  send->close();
  EXPECT_EQ(closed_, 2);
  // The closed count is up as soon as close() returns, but the windows go later: qWaitFor runs the
  // event loop until both QPointers have turned null.
  EXPECT_TRUE(QTest::qWaitFor([&] { return get.isNull() && send.isNull(); }));
}

TEST_F(TransferWindowTest, GetAllFillsTheLibrary) {
  QPointer<TransfertQSWindow> w = Open(false);
  int maxSeen = 0;
  EXPECT_EQ(Press(w, w->GettingView()->GetButton()), qs::kResultOK);
  maxSeen = w->StatusBar()->MaxValue();
  // 128 program items, 100 mixes and 1 global: 229 steps, a program and its effect counting as
  // one.
  EXPECT_EQ(maxSeen, 229);
  EXPECT_EQ(w->StatusBar()->TrailingText(), "Result : OK");
  EXPECT_EQ(w->StatusBar()->Label(), "Progress");
  ASSERT_EQ(lib_.programs.size(), 128u);
  for (int s = 0; s < 128; ++s) {
    EXPECT_EQ(lib_.programs[s].program, synth_.programs[s]);
    EXPECT_EQ(lib_.programs[s].effect, synth_.effects[s]);
  }
  ASSERT_EQ(lib_.mixes.size(), 100u);
  EXPECT_EQ(lib_.mixes[99], synth_.mixes[99]);
  ASSERT_EQ(lib_.globals.size(), 1u);
  EXPECT_TRUE(alerts_.empty());
  w->close();
}

TEST_F(TransferWindowTest, RangesTypedInTheFieldsAreGot) {
  QPointer<TransfertQSWindow> w = Open(false);
  TransfertFromQSView* v = w->GettingView();
  QTest::mouseClick(v->SelectButton(), Qt::LeftButton);
  // The field starts out with 0-127, and typed keys would be added to that text.
  v->ProgramText()->clear();
  // The x ends the reading before 6-7 is taken up, so only program 4 is got.
  QTest::keyClicks(v->ProgramText(), "4;6-7x");
  v->MixText()->clear();
  // An open range runs to the last slot, here 99 itself, so one mix comes back.
  QTest::keyClicks(v->MixText(), "99-");
  QTest::mouseClick(v->GlobalBox(), Qt::LeftButton);
  EXPECT_EQ(Press(w, v->GetButton()), qs::kResultOK);
  // The letter shows the help once; what was marked before it is still got.
  ASSERT_EQ(alerts_.size(), 1u);
  EXPECT_TRUE(alerts_[0].startsWith("Try this 1-45;48-."));
  ASSERT_EQ(lib_.programs.size(), 1u);
  EXPECT_EQ(lib_.programs[0].program, synth_.programs[4]);
  ASSERT_EQ(lib_.mixes.size(), 1u);
  EXPECT_EQ(lib_.mixes[0], synth_.mixes[99]);
  EXPECT_EQ(lib_.globals.size(), 1u);
  // One program, one mix and the global.
  EXPECT_EQ(w->StatusBar()->MaxValue(), 3);
  w->close();
}

TEST_F(TransferWindowTest, SendsTheSelectedItemsToTheFirstSlots) {
  for (int i = 0; i < 25; ++i)
    lib_.programs.push_back({FakeSynth::Pattern(qs::kProgramSize, i, 20),
                             FakeSynth::Pattern(qs::kEffectSize, i, 21)});
  // Selected items are packed from slot 0 on: item 4 goes to slot 0, item 9 to slot 1 and item 20
  // to slot 2.
  lib_.selectedPrograms = {4, 9, 20};
  QPointer<TransfertQSWindow> w = Open(true);
  QTest::mouseClick(w->SendingView()->SelectedButton(), Qt::LeftButton);
  EXPECT_EQ(w->SendingView()->TransfertWhat(), qs::kChoiceSelected);
  EXPECT_EQ(Press(w, w->SendingView()->SendButton()), qs::kResultOK);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(synth_.programs[k], lib_.programs[lib_.selectedPrograms[k]].program);
    EXPECT_EQ(synth_.effects[k], lib_.programs[lib_.selectedPrograms[k]].effect);
  }
  // A fresh FakeSynth serves as the reference for untouched content: slot 3, the first after the
  // selection, must still match it.
  EXPECT_EQ(synth_.programs[3], FakeSynth().programs[3]);
  EXPECT_EQ(w->StatusBar()->TrailingText(), "Result : OK");
  // The label names the slots written, not the library positions 4, 9 and 20.
  EXPECT_EQ(w->StatusBar()->Label(), "P 0-2");
  ASSERT_EQ(questions_.size(), 1u);
  EXPECT_TRUE(questions_[0].startsWith(
      "Sending replaces the instrument's programs and effects 0-2 (3 selected program items)."))
      << questions_[0].toStdString();
  w->close();
}

// More than the instrument holds: the question names the slots replaced and what has
// no room; a cancel sends nothing, and the result names what went.
TEST_F(TransferWindowTest, SendingAllAsksFirstAndNamesWhatWasSent) {
  // Too many on purpose: 502 - 128 leaves 374 programs without room, and the second of the two
  // globals has none either.
  for (int i = 0; i < 502; ++i)
    lib_.programs.push_back({FakeSynth::Pattern(qs::kProgramSize, i, 30),
                             FakeSynth::Pattern(qs::kEffectSize, i, 31)});
  for (int i = 0; i < 3; ++i) lib_.mixes.push_back(FakeSynth::Pattern(qs::kMixSize, i, 32));
  for (int i = 0; i < 2; ++i) lib_.globals.push_back(FakeSynth::Pattern(qs::kGlobalSize, i, 33));
  QPointer<TransfertQSWindow> w = Open(true);

  answer_ = 1;  // Cancel
  // A plain click is enough, as the question is answered inside it and no transfer follows to wait
  // for.
  QTest::mouseClick(w->SendingView()->SendButton(), Qt::LeftButton);
  ASSERT_EQ(questions_.size(), 1u);
  EXPECT_EQ(questions_[0].toStdString(),
            "Sending replaces the instrument's programs and effects 0-127 (128 program items), "
            "mixes 0-2 (3 mixes) and the global data.\n"
            "A program item without a program (or effect) leaves that slot's program (or "
            "effect) as it is.\n"
            "The instrument has no room for 374 program items (from item 128 on) and 1 global "
            "set after the first: they are not sent.");
  EXPECT_FALSE(w->Running());
  EXPECT_EQ(synth_.programs[0], FakeSynth().programs[0]);
  EXPECT_EQ(synth_.dumps, 0);

  answer_ = 0;  // Send
  EXPECT_EQ(Press(w, w->SendingView()->SendButton()), qs::kResultOK);
  // The earlier cancel is not remembered as an answer: the second click asks again.
  EXPECT_EQ(questions_.size(), 2u);
  EXPECT_EQ(synth_.programs[127], lib_.programs[127].program);
  EXPECT_EQ(synth_.mixes[2], lib_.mixes[2]);
  EXPECT_EQ(w->StatusBar()->TrailingText(), "Result : OK");
  EXPECT_EQ(w->StatusBar()->Label(), "P 0-127  M 0-2  G");
  EXPECT_EQ(w->StatusBar()->toolTip(),
            "Sent programs and effects 0-127, mixes 0-2 and the global data");
  w->close();
}

TEST_F(TransferWindowTest, CancelAndCloseWhileRunning) {
  Gate gate;
  synth_.onRequest = [&](int i) {
    // Requests are numbered from 0, so holding number 10 leaves the count at 11, which the wait
    // below looks for.
    if (i == 10) gate.Wait();
  };
  QPointer<TransfertQSWindow> w = Open(false);
  QPushButton* get = w->GettingView()->GetButton();
  // 1 marks that no end has been signalled yet; the waits below look for any other value, so it
  // has to be set back before the second run.
  int result = 1;
  QObject::connect(w, &TransfertQSWindow::transferEnded, [&](int r) { result = r; });
  QTest::mouseClick(get, Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return synth_.requests == 11; }));
  EXPECT_FALSE(get->isEnabled());  // no second worker on the same port
  // Cancel comes while the worker is still held. The order matters: with the gate opened first,
  // more requests could go out before the click and the count of 11 would not hold.
  QTest::mouseClick(w->GettingView()->CancelButton(), Qt::LeftButton);
  gate.Open();
  ASSERT_TRUE(QTest::qWaitFor([&] { return result != 1; }));
  EXPECT_EQ(result, qs::kResultCanceled);
  EXPECT_EQ(w->StatusBar()->TrailingText(), "Result : Canceled");
  EXPECT_EQ(synth_.requests, 11);
  // Programs and effects are asked in turn, so 11 requests cover programs 0-5 and effects 0-4: six
  // items, kept despite the cancel.
  EXPECT_EQ(lib_.programs.size(), 6u);
  EXPECT_TRUE(get->isEnabled());

  // Closing mid-transfer cancels it; the window lives until its worker has ended.
  Gate second;
  synth_.onRequest = [&](int i) {
    // The request count runs on from the first get, so 11 + 4 is the fifth request of this one,
    // for program 2.
    if (i == 11 + 4) second.Wait();
  };
  result = 1;
  QTest::mouseClick(get, Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return synth_.requests == 11 + 5; }));
  w->close();
  EXPECT_EQ(closed_, 1);
  // Lets the event loop run while the worker is still held, so that a window deleted too early
  // would show up in the next check.
  QTest::qWait(50);
  EXPECT_FALSE(w.isNull());
  second.Open();
  ASSERT_TRUE(QTest::qWaitFor([&] { return w.isNull(); }));
  EXPECT_EQ(result, qs::kResultCanceled);
  // The second get adds to the library: programs 0-2 come after the six items already there.
  EXPECT_EQ(lib_.programs.size(), 6u + 3u);
}

// A range that runs backwards or names a slot the bank lacks is refused before anything
// is asked, with the valid form, as tonaric-cli refuses it; the last result goes.
TEST_F(TransferWindowTest, ARangeThatNamesNoSlotOfTheBankIsRefusedAndTheLastResultGoes) {
  QPointer<TransfertQSWindow> w = Open(false);
  TransfertFromQSView* v = w->GettingView();
  // A full get first, so that there is a result on the bar for the refusal to clear.
  EXPECT_EQ(Press(w, v->GetButton()), qs::kResultOK);
  ASSERT_EQ(w->StatusBar()->TrailingText(), "Result : OK");
  QTest::mouseClick(v->SelectButton(), Qt::LeftButton);
  struct Case {
    const char *programs, *mixes, *says;
  };
  // One field is bad and the other valid in both cases, so the alert has to name the right one.
  const Case cases[] = {
      {"5-2", "0", "bad program range \"5-2\": the range runs backwards"},
      {"0", "150", "bad mix range \"150\": slot numbers go from 0 to 99"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    v->ProgramText()->setText(c.programs);
    v->MixText()->setText(c.mixes);
    alerts_.clear();
    // Taken just before the click: an equal count afterwards shows that the refusal came before
    // anything was asked.
    const int requests = synth_.requests;
    QTest::mouseClick(v->GetButton(), Qt::LeftButton);
    ASSERT_EQ(alerts_.size(), 1u);
    EXPECT_TRUE(alerts_[0].startsWith(c.says)) << alerts_[0].toStdString();
    EXPECT_TRUE(alerts_[0].contains("as N, N-M or N- (N to the last), separated by ;"));
    EXPECT_EQ(w->StatusBar()->TrailingText(), "");
    EXPECT_FALSE(w->Running());
    EXPECT_EQ(synth_.requests, requests);
  }
  w->close();
}

// The dump on the line is carried to its end before the flag is looked at: the bar
// says at once that the send is being cancelled.
TEST_F(TransferWindowTest, CancelOfAPacedSendSaysSoAtOnce) {
  // Without effects an item is a single dump, so the whole send would be 20 dumps.
  for (int i = 0; i < 20; ++i)
    lib_.programs.push_back({FakeSynth::Pattern(qs::kProgramSize, i, 40), std::nullopt});
  // At 100 ms a dump the send would last about two seconds, which leaves time to cancel it midway.
  synth_.dumpTime = std::chrono::milliseconds(100);
  QPointer<TransfertQSWindow> w = Open(true);
  int result = 1;
  QObject::connect(w, &TransfertQSWindow::transferEnded, [&](int r) { result = r; });
  QTest::mouseClick(w->SendingView()->SendButton(), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return synth_.dumps >= 2; }));
  QTest::mouseClick(w->SendingView()->CancelButton(), Qt::LeftButton);
  // Checked straight after the click, without waiting for the worker, since the dump under way may
  // still hold it up.
  EXPECT_EQ(w->StatusBar()->Label(), "Cancelling…");
  ASSERT_TRUE(QTest::qWaitFor([&] { return result != 1; }));
  EXPECT_EQ(result, qs::kResultCanceled);
  EXPECT_EQ(w->StatusBar()->TrailingText(), "Result : Canceled");
  // How many dumps went out depends on timing, so only a send cut short is required.
  EXPECT_LT(synth_.dumps, 20);
  w->close();
}

}  // namespace
