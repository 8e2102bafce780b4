// The Flash card windows as File › Flash Card opens them, over the in-process virtual
// QS with a card in its slot: the menu entries triggered, the fields typed into, the
// buttons pressed, and the image's and the card's bytes read.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QProgressBar>
#include <QRegularExpression>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>

#include "app/link/Connection.h"
#include "card/CardLink.h"
#include "support/MainWindow.h"
#include "support/Menus.h"
#include "synth/VirtualQS.h"
#include "transfer/CardBackupWindow.h"
#include "transfer/CardRestoreWindow.h"
#include "transfer/CardTexts.h"
#include "transfer/core/CardImageFile.h"
#include "ui/Alert.h"
#include "library/Library.h"
#include "library/MyProgramItem.h"
#include "window/EditorRegistry.h"
#include "controls/DirectEdit.h"
#include "program/ProgramWindow.h"
#include "transfer/TransfertToQSView.h"
#include "transfer/TransfertFromQSView.h"
#include "transfer/TransferStatusBar.h"
#include "transfer/TransfertQSWindow.h"
#include "window/FlashCardWindows.h"

namespace {

namespace fs = std::filesystem;
using qs::VirtualQS;
using qs::test::CardPattern;
using qs::test::ReadBytes;
using Kind = CardWindow::Kind;

// Two sectors are the least that leave a whole sector behind a cancel while another is still to
// do. The sizes in the expected messages follow from it: 256 blocks of 1 KB, so "256 KB" and "of
// 256 blocks".
constexpr std::size_t kTwoSectors = 2 * qs::kCardSectorSize;
constexpr int kTwoSectorBlocks = 2 * qs::kCardBlocksPerSector;
// A block in about 10 ms over the MIDI rate: slow enough to cancel in the middle.
constexpr double kSlowPace = 40;

// Opens the main window on a connection to the virtual QS and drives the card windows through
// their widgets. Alerts and questions are caught by handlers instead of being shown, so no dialog
// can stop a test and what was said can be checked afterwards. Tests reach the synth's card and
// timing through With, Card and Pace, and wait for transfers with Press, StartUntil and WaitEnd.
class CardWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    // The handlers replaced here are kept, since they are process-wide and TearDown has to put
    // them back for the tests that follow.
    oldAlert_ = SetAlertHandler([this](const QString& t) { alerts_ << t; });
    oldQuestion_ = SetQuestionHandler([this](const QString& text, const QStringList&) {
      questions_ << text;
      // Read when the question is asked, so a test sets answer_ before the click that brings the
      // question up.
      return answer_;
    });
    // The virtual QS has to be connected before the main window opens on this link and before With
    // is used to put a card in it.
    ASSERT_EQ(link_.ChangeConnectionType(qs::Connection::kVirtualQSName), 0);
    BaseWindowOptions options = fixture::NoPorts();
    options.connection = &link_;
    base_ = fixture::OpenMainWindow(options);
  }
  void TearDown() override {
    // The main window goes first: it works with a pointer to link_, so the connection may be
    // changed only once no window uses it. The handlers come last because they capture this
    // fixture, and an alert raised while closing still lands in alerts_.
    base_.reset();
    QCoreApplication::processEvents();
    link_.ChangeConnectionType("");
    SetAlertHandler(oldAlert_);
    SetQuestionHandler(oldQuestion_);
  }

  void With(const std::function<void(VirtualQS&)>& f) { link_.WithVirtualQS(f); }
  // Puts a card holding these bytes in the slot and sets how fast the synth answers. An ASSERT
  // inside the lambda leaves only the lambda: if the card is not accepted, the test is marked
  // failed but goes on with the pace and rate it had.
  void Card(std::vector<std::uint8_t> bytes, double pace = 0) {
    With([&](VirtualQS& s) {
      ASSERT_TRUE(s.card.Insert(std::move(bytes)));
      s.options.pace = pace;
      s.options.bitRate = qs::kMidiBitRate;
    });
  }
  void Pace(double pace) {
    With([&](VirtualQS& s) { s.options.pace = pace; });
  }
  // Returns a copy taken inside the callback, so the caller can compare it after With has
  // returned.
  std::vector<std::uint8_t> CardBytes() {
    std::vector<std::uint8_t> b;
    With([&](VirtualQS& s) { b = s.card.Bytes(); });
    return b;
  }

  // Goes through the menu entry as a user would, then asks the main window for the card window of
  // that kind. The checks here do not end the test, so a caller must test the result for null
  // before using it.
  CardWindow* Open(const char* entry, Kind kind) {
    QAction* a = fixture::MenuPath(base_->menuBar(), {"File", "Flash Card", entry});
    EXPECT_NE(a, nullptr) << entry;
    if (!a) return nullptr;
    a->trigger();
    CardWindow* w = base_->Cards()->Window(kind);
    EXPECT_NE(w, nullptr);
    EXPECT_TRUE(w && w->isVisible());
    return w;
  }

  std::string Path(const char* name) const { return dir_.filePath(name).toStdString(); }
  static void TypeImage(CardWindow* w, const std::string& path) {
    // Selecting all first makes the typed path replace the one in the field instead of being added
    // to it; Return then ends the edit, as a user would.
    w->ImageField()->selectAll();
    QTest::keyClicks(w->ImageField(), QString::fromStdString(path));
    QTest::keyClick(w->ImageField(), Qt::Key_Return);
  }

  // Clicks the button and waits for the transfer it starts to end; its result.
  static int Press(CardWindow* w, QPushButton* button) {
    // Stays -1 when no transfer ended, either because the click was refused or because the time
    // ran out, so it cannot be taken for a real result.
    int result = -1;
    QEventLoop loop;
    // Connected before the click, so that an end that comes while the click is still being handled
    // is not missed.
    auto c = QObject::connect(w, &CardWindow::transferEnded, [&](int r) {
      result = r;
      loop.quit();
    });
    // Bounds the wait to a minute. The timer is tied to loop, so it cannot fire into it after
    // Press has returned.
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    QTest::mouseClick(button, Qt::LeftButton);
    // A start refused at once runs nothing and ends nothing; entering the loop then would only sit
    // out the minute.
    if (w->Running()) loop.exec();
    QObject::disconnect(c);
    return result;
  }
  // Clicks the button and runs the events until the bar has reached blocks.
  static bool StartUntil(CardWindow* w, QPushButton* button, int blocks) {
    // Returns true only if the transfer is still running with at least this many blocks done. The
    // bar may be past the number asked for, so callers compare with "at least". False means it was
    // refused, ended too early or took over 30 seconds.
    QTest::mouseClick(button, Qt::LeftButton);
    QElapsedTimer t;
    t.start();
    while (w->Bar()->value() < blocks && w->Running() && t.elapsed() < 30000)
      QTest::qWait(5);
    return w->Running() && w->Bar()->value() >= blocks;
  }
  // Runs the events until the window has shown its transfer's end: the worker stops a
  // moment before the window hears of it, so a stopped worker is not yet the end.
  static int WaitEnd(CardWindow* w) {
    // Gives -1 both on a time-out and when Start was refused before any transfer began, as no end
    // is signalled then. Call it straight after the click, before events run, or the end may be
    // signalled before this connection exists.
    int result = -1;
    auto c = QObject::connect(w, &CardWindow::transferEnded, [&](int r) { result = r; });
    const bool ended =
        QTest::qWaitFor([&] {
          // A refusal before the start leaves Start enabled; a transfer disables it until its end shows.
          return !w->Running() && (w->PhaseText().startsWith("Result : ") || w->StartButton()->isEnabled());
        }, 30000);
    QObject::disconnect(c);
    return ended ? result : -1;
  }

  // Declared before base_ so that it is destroyed after it, even when SetUp fails part way: the
  // main window points to it.
  qs::Connection link_;
  std::unique_ptr<BaseWindow> base_;
  QTemporaryDir dir_;
  QStringList alerts_, questions_;
  // What the question handler returns: 0 lets the restore go ahead, 1 turns it down.
  int answer_ = 0;
  AlertHandler oldAlert_;
  QuestionHandler oldQuestion_;
};

// Follows one image through a cancelled backup, its resume and two verifies, with the Verify
// window left open throughout. The synth's own log of reads shows that the resume does not read
// again what was kept.
TEST_F(CardWindows, BackUpCancelledGoesOnWithResumeAndVerifyNamesADifferentBlock) {
  const std::vector<std::uint8_t> card = CardPattern(kTwoSectors, 21);
  Card(card, kSlowPace);
  auto* w = qobject_cast<CardBackupWindow*>(Open("Back Up…", Kind::kBackup));
  ASSERT_NE(w, nullptr);
  // Two sectors, typed as a number of sectors.
  w->SizeChoice()->setFocus();
  // End selects the last entry of the size list, the one that enables the field for a number of
  // sectors.
  QTest::keyClick(w->SizeChoice(), Qt::Key_End);
  ASSERT_TRUE(w->SectorsField()->isEnabled());
  w->SectorsField()->selectAll();
  QTest::keyClicks(w->SectorsField(), "2");
  const std::string image = Path("card.img");
  TypeImage(w, image);
  // Resume is offered only for an unfinished backup of this image, and there is none yet.
  EXPECT_TRUE(w->ResumeBox()->isHidden());

  ASSERT_TRUE(StartUntil(w, w->StartButton(), 40));
  EXPECT_EQ(w->PhaseText(), "Reading");
  EXPECT_NE(w->ProgressText().indexOf(QRegularExpression("^\\d+ of 256 blocks, [\\d.]+ KB/s, \\d+ s left$")), -1)
      << w->ProgressText().toStdString();
  // Another window cannot start on the port meanwhile.
  CardWindow* verify = Open("Verify…", Kind::kVerify);
  ASSERT_NE(verify, nullptr);
  // card.img does not exist until the backup is complete, yet the message expected below is about
  // the port: the busy line is what the user hears of, not the absent file.
  TypeImage(verify, image);
  QTest::mouseClick(verify->StartButton(), Qt::LeftButton);
  EXPECT_EQ(verify->MessageText(), "A Flash card transfer is using the port: wait for it to end, then try again.");
  EXPECT_FALSE(verify->Running());

  QTest::mouseClick(w->CancelButton(), Qt::LeftButton);
  // The click only asks for the cancel. The phase changes at once, and the end comes later through
  // the event loop, which is why WaitEnd follows.
  EXPECT_EQ(w->PhaseText(), "Cancelling…");
  EXPECT_EQ(WaitEnd(w), qs::kResultCanceled);
  EXPECT_EQ(w->PhaseText(), "Result : Canceled");
  EXPECT_NE(w->MessageText().indexOf("are kept in card.img.partial: tick Resume"), -1)
      << w->MessageText().toStdString();
  EXPECT_FALSE(fs::exists(image));
  ASSERT_FALSE(w->ResumeBox()->isHidden());
  EXPECT_TRUE(w->ResumeBox()->isChecked());
  // The size is fixed by the backup being resumed, so it cannot be chosen while Resume is ticked.
  EXPECT_FALSE(w->SizeChoice()->isEnabled());
  std::string why;
  const auto kept = qs::ReadPartialBackup(image, &why);
  ASSERT_TRUE(kept) << why;
  // At least 40, not exactly: the worker may read further blocks between the bar reaching 40 and
  // the cancel taking hold.
  EXPECT_GE(kept->blocks, 40);
  EXPECT_NE(w->ResumeBox()->text().indexOf(QString("(%1 of 256 blocks read)").arg(kept->blocks)), -1);

  // Resumed, the backup asks only for the blocks it lacks.
  std::size_t readBefore = 0;
  // The log still holds the first run's reads, so the resume is judged by what is added after this
  // point.
  With([&](VirtualQS& s) { readBefore = s.card.reads.size(); });
  Pace(0);
  ASSERT_EQ(Press(w, w->StartButton()), qs::kResultOK) << w->MessageText().toStdString();
  EXPECT_EQ(w->PhaseText(), "Result : OK");
  EXPECT_EQ(w->Bar()->value(), kTwoSectorBlocks);
  EXPECT_TRUE(w->ProgressText().startsWith("256 of 256 blocks")) << w->ProgressText().toStdString();
  EXPECT_EQ(w->MessageText(), "The card's first 256 KB are in card.img.");
  EXPECT_EQ(ReadBytes(image), card);
  EXPECT_FALSE(fs::exists(qs::PartialPath(image)));
  EXPECT_TRUE(w->ResumeBox()->isHidden());
  With([&](VirtualQS& s) {
    // With 45 blocks kept, for example, 211 reads are added and the first is block 45 of sector 0,
    // since 0 * 128 + 45 = 45. A block read twice or skipped would change the count.
    ASSERT_EQ(s.card.reads.size(), readBefore + std::size_t(kTwoSectorBlocks - kept->blocks));
    EXPECT_EQ(s.card.reads[readBefore].sector * qs::kCardBlocksPerSector + s.card.reads[readBefore].block,
              kept->blocks);
  });

  ASSERT_EQ(Press(verify, verify->StartButton()), qs::kResultOK) << verify->MessageText().toStdString();
  EXPECT_EQ(verify->MessageText(), "The card matches card.img.");
  // Flips one bit in byte 9 of block 5 of sector 1, at offset 131072 + 5 * 1024 + 9 = 136201, so
  // that exactly one block differs from the image.
  With([](VirtualQS& s) { s.card.Bytes()[qs::kCardSectorSize + 5 * qs::kCardBlockSize + 9] ^= 0x10; });
  EXPECT_EQ(Press(verify, verify->StartButton()), qs::kResultError);
  EXPECT_EQ(verify->PhaseText(), "Result : Error");
  EXPECT_NE(verify->MessageText().indexOf("1 block differs from the image: block 5 of sector 1."), -1)
      << verify->MessageText().toStdString();
  // Opening an open window brings it forward instead of opening another.
  EXPECT_EQ(Open("Verify…", Kind::kVerify), verify);
}

// Checks the card's log of erases as well as its bytes, since the bytes alone would not show
// whether a refused restore touched the card or where a resumed one began.
TEST_F(CardWindows, RestoreAsksFirstThenWritesAndResumesAfterACancel) {
  Card(std::vector<std::uint8_t>(kTwoSectors, qs::kCardErased));
  const std::vector<std::uint8_t> image = CardPattern(kTwoSectors, 22);
  const std::string path = Path("restore.img");
  fixture::WriteFile(dir_, "restore.img", image);
  auto* w = qobject_cast<CardRestoreWindow*>(Open("Restore…", Kind::kRestore));
  ASSERT_NE(w, nullptr);
  TypeImage(w, path);
  EXPECT_TRUE(w->VerifyBox()->isChecked());
  EXPECT_TRUE(w->ResumeBox()->isHidden());

  // Said no to, the question leaves the card alone.
  answer_ = 1;
  // The question is asked and answered within the click, so its text and the refusal can be
  // checked without waiting.
  QTest::mouseClick(w->StartButton(), Qt::LeftButton);
  ASSERT_EQ(questions_.size(), 1);
  EXPECT_NE(questions_[0].indexOf("its first 256 KB (2 sectors) are erased and written from restore.img"), -1)
      << questions_[0].toStdString();
  EXPECT_FALSE(w->Running());
  With([](VirtualQS& s) { EXPECT_TRUE(s.card.erases.empty()); });

  // Cancelled in the second sector: the first is confirmed, and a resume starts there.
  answer_ = 0;
  Pace(kSlowPace);
  // 128 + 10 = 138 blocks: past the end of sector 0 and well short of the end of sector 1, so the
  // cancel leaves one sector confirmed and one begun.
  ASSERT_TRUE(StartUntil(w, w->StartButton(), qs::kCardBlocksPerSector + 10));
  QTest::mouseClick(w->CancelButton(), Qt::LeftButton);
  EXPECT_EQ(WaitEnd(w), qs::kResultCanceled);
  EXPECT_NE(w->MessageText().indexOf("tick Resume and restore again"), -1) << w->MessageText().toStdString();
  ASSERT_FALSE(w->ResumeBox()->isHidden());
  EXPECT_NE(w->ResumeBox()->text().indexOf("(1 of 2 sectors confirmed)"), -1)
      << w->ResumeBox()->text().toStdString();
  EXPECT_NE(CardBytes(), image);

  Pace(0);
  ASSERT_EQ(Press(w, w->StartButton()), qs::kResultOK) << w->MessageText().toStdString();
  EXPECT_EQ(w->MessageText(), "The card holds restore.img now: every block was read back and matches.");
  EXPECT_EQ(CardBytes(), image);
  // Sectors 0 and 1 come from the cancelled run and the second 1 from the resume. Progress is kept
  // by whole sectors, so the sector cut off is erased and written again from its start, while
  // sector 0 is left as it is.
  With([](VirtualQS& s) { EXPECT_EQ(s.card.erases, (std::vector<int>{0, 1, 1})); });
  EXPECT_TRUE(w->ResumeBox()->isHidden());
  EXPECT_FALSE(fs::exists(qs::RestoreProgressPath(path)));
}

TEST_F(CardWindows, RefusalsAreSaidInPlainWords) {
  const std::string image = Path("plain.img");
  fixture::WriteFile(dir_, "plain.img", CardPattern(qs::kCardSectorSize, 23));
  fixture::WriteFile(dir_, "short.img", std::vector<std::uint8_t>(100, 0));
  // One refusal: the window to open, how to prepare the card, the image to type and the words that
  // must appear in the window's message.
  struct Case {
    const char* entry;
    Kind kind;
    std::function<void(VirtualQS&)> card;
    std::string file;
    std::string said;
  };
  const Case cases[] = {
      {"Back Up…", Kind::kBackup, [](VirtualQS& s) { s.card.Remove(); }, Path("none.img"),
       qs::CardErrorSentence(std::uint8_t(qs::CardError::kNoCard))},
      {"Restore…", Kind::kRestore,
       [](VirtualQS& s) {
         s.card.InsertBlank(qs::kCardSectorSize);
         s.card.writeProtected = true;
       },
       image, qs::CardErrorSentence(std::uint8_t(qs::CardError::kWriteProtected))},
      {"Verify…", Kind::kVerify, [](VirtualQS& s) { s.card.InsertBlank(qs::kCardSectorSize); },
       Path("short.img"), "short.img is no card image: its size is not whole blocks of 1 KB"},
  };
  for (const Case& c : cases) {
    With(c.card);
    CardWindow* w = Open(c.entry, c.kind);
    ASSERT_NE(w, nullptr);
    TypeImage(w, c.file);
    QTest::mouseClick(w->StartButton(), Qt::LeftButton);
    // Some refusals come from the window before anything starts and others from the card once
    // asked. WaitEnd covers both, and its result is ignored because the first kind gives -1.
    WaitEnd(w);
    EXPECT_NE(w->MessageText().indexOf(QString::fromStdString(c.said)), -1)
        << c.entry << ": " << w->MessageText().toStdString();
    w->close();
  }
  With([](VirtualQS& s) { EXPECT_TRUE(s.card.erases.empty()); });
  EXPECT_FALSE(fs::exists(Path("none.img")));
  // A backup that read nothing must not leave a partial file, or the window would later offer to
  // resume it.
  EXPECT_FALSE(fs::exists(qs::PartialPath(Path("none.img"))));

  // Closing a window cancels its transfer; what was read is kept for a resume.
  Card(CardPattern(kTwoSectors, 24), kSlowPace);
  // The window deletes itself after being closed, so a QPointer is needed: it turns null at that
  // moment, which is what the loop below waits for.
  QPointer<CardWindow> w = Open("Back Up…", Kind::kBackup);
  ASSERT_TRUE(w);
  TypeImage(w, Path("closed.img"));
  ASSERT_TRUE(StartUntil(w, w->StartButton(), 5));
  // Closing does not destroy the window at once: it stays until its cancelled transfer has ended,
  // so events must keep running.
  w->close();
  QElapsedTimer t;
  t.start();
  while (w && t.elapsed() < 10000) QTest::qWait(5);
  EXPECT_FALSE(w) << "the window did not go once its transfer ended";
  EXPECT_TRUE(fs::exists(qs::PartialPath(Path("closed.img"))));
  EXPECT_TRUE(alerts_.isEmpty()) << alerts_.join("\n").toStdString();
}

// A card transfer and a bank transfer never share the line: neither starts while the
// other runs, and each says why; an editor's test note waits for the card too.
TEST_F(CardWindows, ACardTransferAndABankTransferNeverShareTheLine) {
  Card(CardPattern(kTwoSectors, 31), kSlowPace);
  auto* backup = qobject_cast<CardBackupWindow*>(Open("Back Up…", Kind::kBackup));
  ASSERT_NE(backup, nullptr);
  backup->SizeChoice()->setFocus();
  QTest::keyClick(backup->SizeChoice(), Qt::Key_End);
  backup->SectorsField()->selectAll();
  QTest::keyClicks(backup->SectorsField(), "2");
  TypeImage(backup, Path("line.img"));
  ASSERT_TRUE(StartUntil(backup, backup->StartButton(), 10));

  const QString cardBusy = "A Flash card transfer is using the port: wait for it to end, then try again.";
  // These two actions open the bank windows for getting and for sending. Opening them is allowed
  // during a card transfer; only starting is refused.
  base_->Action(qs::MakeFourCC("blqs"))->trigger();
  QPointer<TransfertQSWindow> get = qobject_cast<TransfertQSWindow*>(base_->GettingWindow());
  base_->Action(qs::MakeFourCC("bsqs"))->trigger();
  QPointer<TransfertQSWindow> send = qobject_cast<TransfertQSWindow*>(base_->SendingWindow());
  ASSERT_TRUE(get && send);
  QTest::mouseClick(get->GettingView()->GetButton(), Qt::LeftButton);
  QTest::mouseClick(send->SendingView()->SendButton(), Qt::LeftButton);
  for (TransfertQSWindow* t : {get.data(), send.data()}) {
    EXPECT_FALSE(t->Running());
    EXPECT_EQ(t->StatusBar()->Label(), cardBusy);
  }
  // The test note of an open editor: a tooltip says why, no note goes.
  MyProgramItem* program = base_->library().NewProgram();
  ASSERT_TRUE(Editors().EditProgram(program));
  ProgramWindow* editor = Editors().ProgramWindows(program)[0];
  ASSERT_NE(editor, nullptr);
  // The spy must exist before the note is triggered, or a signal sent straight away would be lost.
  QSignalSpy busy(editor->Direct(), &DirectEdit::lineBusy);
  QAction* note = fixture::MenuPath(editor->MenuBar(), {"Direct Edit", "Play Test Note"});
  ASSERT_NE(note, nullptr);
  note->trigger();
  ASSERT_TRUE(QTest::qWaitFor([&] { return busy.count() == 1; }, 2000));
  EXPECT_EQ(busy.at(0).at(0).toString(), cardBusy);
  EXPECT_TRUE(alerts_.empty()) << alerts_.join("\n").toStdString();
  Editors().CloseAll(program);

  QTest::mouseClick(backup->CancelButton(), Qt::LeftButton);
  ASSERT_EQ(WaitEnd(backup), qs::kResultCanceled);
  // Starts at -1 so that the check fails if the callback never ran. Counting after the card
  // transfer's end also catches a note that was sent at any time while it ran.
  int notes = -1;
  With([&](VirtualQS& s) { notes = s.NoteOnCount(); });
  EXPECT_EQ(notes, 0);

  // The other way round: while the bank window gets, the card waits.
  Pace(kSlowPace);
  // Set up before the click so that the end is counted whenever it comes; the refused card start
  // in between must not disturb this transfer, which still has to end in OK.
  QSignalSpy got(get.data(), &TransfertQSWindow::transferEnded);
  QTest::mouseClick(get->GettingView()->GetButton(), Qt::LeftButton);
  ASSERT_TRUE(get->Running());
  QTest::mouseClick(backup->StartButton(), Qt::LeftButton);
  EXPECT_FALSE(backup->Running());
  EXPECT_EQ(backup->MessageText(), "A bank transfer is using the port: wait for it to end, then start again.");
  ASSERT_TRUE(QTest::qWaitFor([&] { return got.count() == 1; }, 30000));
  EXPECT_EQ(get->StatusBar()->TrailingText(), "Result : OK");
  // Free again, the card starts.
  Pace(0);
  // Shows that the bank transfer gave the line back when it ended. The backup cancelled earlier is
  // the one that goes on here.
  EXPECT_EQ(Press(backup, backup->StartButton()), qs::kResultOK) << backup->MessageText().toStdString();
}

}  // namespace
