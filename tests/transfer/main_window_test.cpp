// The transfer windows as the main window opens them, over the application's kind of
// connection: the in-process Virtual QS and a serial line on a pseudo-terminal.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QEventLoop>
#include <QItemSelectionModel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <mutex>
#include <optional>
#include <sstream>

#include "PressTransfer.h"
#include "PtyQS.h"
#include "catalogue/Catalogue.h"
#include "catalogue/window/CatalogueLink.h"
#include "ui/Alert.h"
#include "cli/TransferCommands.h"
#include "app/link/Connection.h"
#include "link/StepClock.h"
#include "data/Codec.h"
#include "window/BaseWindow.h"
#include "library/Library.h"
#include "window/LibraryListView.h"
#include "synth/VirtualQS.h"
#include "transfer/TransferStatusBar.h"
#include "transfer/TransfertFromQSView.h"
#include "transfer/TransfertQSWindow.h"
#include "transfer/TransfertToQSView.h"
#include "transfer/core/AskForReply.h"
#include "transfer/core/BankTransfer.h"
#include "transfer/core/TransferEngine.h"

namespace {

using namespace std::chrono_literals;
using qs::VirtualQS;

class MainWindowTransfer : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = SetAlertHandler([this](const QString& t) { alerts_.push_back(t); });
    // Sends are confirmed.
    oldQuestion_ = SetQuestionHandler([](const QString&, const QStringList&) { return 0; });
    for (qs::Connection* link : {&inProcess_, &line_}) {
      link->SetTransmissionErrorHandler([] { TransmissionError(); });
      link->SetReplyDeadline(1000ms);
      link->SetByteTimeout(500ms);
    }
  }
  void TearDown() override {
    base_.reset();
    if (link_) link_->ChangeConnectionType("");
    stepper_.reset();
    pty_.reset();
    SetAlertHandler(old_);
    SetQuestionHandler(oldQuestion_);
  }

  void OpenMain(const std::string& port) {
    const bool inProcess = port == qs::Connection::kVirtualQSName;
    link_ = inProcess ? &inProcess_ : &line_;
    if (inProcess) stepper_.emplace(clock_);
    ASSERT_EQ(link_->ChangeConnectionType(port), 0);
    BaseWindowOptions options;
    options.connection = link_;
    options.serialPorts = std::vector<std::string>{};
    options.midiPorts = std::vector<std::string>{};
    base_ = std::make_unique<BaseWindow>(options);
    base_->show();
  }

  void OpenPty() {
    pty_ = std::make_unique<qs::test::PtyQS>([this](const std::function<void(VirtualQS&)>& f) {
      std::lock_guard<std::mutex> lock(mutex_);
      f(synth_);
    });
    OpenMain(pty_->Path());
  }

  void With(const std::function<void(VirtualQS&)>& f) {
    if (pty_) {
      std::lock_guard<std::mutex> lock(mutex_);
      f(synth_);
    } else {
      link_->WithVirtualQS(f);
    }
  }

  TransfertQSWindow* OpenTransfer(bool sending) {
    base_->Action(qs::MakeFourCC(sending ? "bsqs" : "blqs"))->trigger();
    auto* w = qobject_cast<TransfertQSWindow*>(sending ? base_->SendingWindow()
                                                       : base_->GettingWindow());
    EXPECT_NE(w, nullptr);
    return w;
  }

  // A whole bank sent over a serial line ends once the line has carried it: 21 s.
  static int Press(TransfertQSWindow* w, QPushButton* button) {
    return transfer_test::Press(w, button, std::chrono::seconds(60));
  }

  // A library whose program and effect of each item carry the item's name, as the
  // items keep them.
  static std::vector<std::uint8_t> NamedBank(int programs, int mixes, bool global) {
    qs::MemoryLibrary lib;
    for (int i = 0; i < programs; ++i) {
      qs::Record p(qs::kProgramSize), e(qs::kEffectSize);
      for (std::size_t b = 0; b < p.size(); ++b) p[b] = std::uint8_t(b * 5 + i * 11);
      for (std::size_t b = 0; b < e.size(); ++b) e[b] = std::uint8_t(b * 3 + i * 7);
      const std::string name = "Prog " + std::to_string(100 + i);
      qs::EcrireNomProgram(p.data(), name.c_str());
      qs::EcrireNomEffect(e.data(), name.c_str());
      lib.programs.push_back({p, e});
    }
    for (int i = 0; i < mixes; ++i) {
      qs::Record m(qs::kMixSize);
      for (std::size_t b = 0; b < m.size(); ++b) m[b] = std::uint8_t(b * 9 + i);
      qs::EcrireNomMix(m.data(), ("Mix " + std::to_string(i)).c_str());
      lib.mixes.push_back(m);
    }
    if (global) lib.globals.push_back(qs::Record(qs::kGlobalSize, 0x15));
    return qs::BankFileFromLibrary(lib);
  }

  // The lists' items from position first on hold the instrument's whole memory.
  void ExpectListsHoldTheQS(int first, int firstMix, int firstGlobal) {
    Library& lib = base_->library();
    ASSERT_EQ(lib.Programs().Count(), first + 128);
    ASSERT_EQ(lib.Mixes().Count(), firstMix + 100);
    ASSERT_EQ(lib.Globals().Count(), firstGlobal + 1);
    With([&](VirtualQS& qs) {
      for (int s = 0; s < 128; ++s) {
        MyProgramItem* item = lib.Programs().at(first + s);
        ASSERT_TRUE(item->GetProgram() && item->GetEffect());
        EXPECT_TRUE(std::equal(qs.programs[s].begin(), qs.programs[s].end(), item->GetProgram()))
            << "program " << s;
        // The effect as received, its own name included.
        EXPECT_TRUE(std::equal(qs.effects[s].begin(), qs.effects[s].end(), item->GetEffect()))
            << "effect " << s;
      }
      for (int s = 0; s < 100; ++s)
        EXPECT_TRUE(std::equal(qs.mixes[s].begin(), qs.mixes[s].end(),
                               lib.Mixes().at(firstMix + s)->GetMix()))
            << "mix " << s;
      EXPECT_TRUE(std::equal(qs.global.begin(), qs.global.end(),
                             lib.Globals().at(firstGlobal)->GetGlobal()));
    });
  }

  // The in-process instrument's connection runs on a manual clock, stepped to each
  // wait's end, so that its time-outs take no real time; a serial line's bytes and
  // time-outs run in real time.
  qs::ManualClock clock_;
  qs::Connection inProcess_{clock_};
  qs::Connection line_;
  qs::Connection* link_ = nullptr;  // the one OpenMain opened
  std::optional<qs::ClockStepper> stepper_;
  std::unique_ptr<BaseWindow> base_;
  std::mutex mutex_;
  VirtualQS synth_;
  std::unique_ptr<qs::test::PtyQS> pty_;
  std::vector<QString> alerts_;
  AlertHandler old_;
  QuestionHandler oldQuestion_;
};

TEST_F(MainWindowTransfer, FromSynthGetsEverythingIntoTheLists) {
  OpenMain(qs::Connection::kVirtualQSName);
  QPointer<TransfertQSWindow> w = OpenTransfer(false);
  ASSERT_TRUE(w);
  EXPECT_EQ(Press(w, w->GettingView()->GetButton()), qs::kResultOK);
  EXPECT_EQ(w->StatusBar()->MaxValue(), 229);
  EXPECT_EQ(w->StatusBar()->TrailingText(), "Result : OK");
  ExpectListsHoldTheQS(0, 0, 0);
  EXPECT_TRUE(alerts_.empty());

  // "from Synth" again brings the same window forward; once closed, a new one opens.
  base_->Action(qs::MakeFourCC("blqs"))->trigger();
  EXPECT_EQ(base_->GettingWindow(), w.data());
  w->close();
  EXPECT_EQ(base_->GettingWindow(), nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return w.isNull(); }));
  QPointer<TransfertQSWindow> again = OpenTransfer(false);
  ASSERT_TRUE(again);
  again->close();
}

// Every get goes into the catalogue too, with its date: the history of the memory.
TEST_F(MainWindowTransfer, AGetGoesIntoTheCatalogue) {
  const QString path = QDir::temp().filePath(QString("tonaric-get-catalogue-%1.sqlite").arg(QCoreApplication::applicationPid()));
  QFile::remove(path);
  CatalogueLink::SetPath(path);
  OpenMain(qs::Connection::kVirtualQSName);
  QPointer<TransfertQSWindow> w = OpenTransfer(false);
  ASSERT_TRUE(w);
  EXPECT_EQ(Press(w, w->GettingView()->GetButton()), qs::kResultOK);
  qs::catalogue::Catalogue c;
  ASSERT_TRUE(c.Open(path.toStdString()).Ok());
  const qs::catalogue::Stats st = c.GetStats();
  EXPECT_EQ(st.sources, 1);
  EXPECT_EQ(st.occurrences, 128 + 100 + 1);  // program items (with their effects), mixes, the global set
  const auto d = c.Detail(c.Find(qs::catalogue::ParseQuery("kind:program"))[0]);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->occurrences[0].source.rfind("got from the QS on ", 0), 0u) << d->occurrences[0].source;
  w->close();
  CatalogueLink::SetPath({});
  for (const char* end : {"", "-wal", "-shm"}) QFile::remove(path + end);
}

TEST_F(MainWindowTransfer, ToSynthSendsTheSelectedItems) {
  OpenMain(qs::Connection::kVirtualQSName);
  std::vector<std::uint8_t> bank = NamedBank(25, 0, false);
  base_->library().LoadSyx(bank.data(), bank.size());
  ASSERT_EQ(base_->library().Programs().Count(), 25);
  QItemSelectionModel* sel = base_->ProgramList()->selectionModel();
  for (int row : {4, 9, 20})
    sel->select(base_->ProgramList()->IndexOf(row), QItemSelectionModel::Select);
  QPointer<TransfertQSWindow> w = OpenTransfer(true);
  ASSERT_TRUE(w);
  QTest::mouseClick(w->SendingView()->SelectedButton(), Qt::LeftButton);
  EXPECT_EQ(Press(w, w->SendingView()->SendButton()), qs::kResultOK);
  With([&](VirtualQS& qs) {
    int k = 0;
    for (int row : {4, 9, 20}) {
      MyProgramItem* item = base_->library().Programs().at(row);
      EXPECT_TRUE(std::equal(qs.programs[k].begin(), qs.programs[k].end(), item->GetProgram()));
      EXPECT_TRUE(std::equal(qs.effects[k].begin(), qs.effects[k].end(), item->GetEffect()));
      ++k;
    }
    EXPECT_FALSE(std::equal(qs.programs[3].begin(), qs.programs[3].end(),
                            base_->library().Programs().at(3)->GetProgram()));
  });
  w->close();
}

TEST_F(MainWindowTransfer, ASilentSynthShowsTheAlertOnceNamingSlotAndCauseAndKeepsWhatCame) {
  OpenMain(qs::Connection::kVirtualQSName);
  With([](VirtualQS& qs) {
    qs.options.fault = qs::Fault::kNoReply;
    qs.options.faultRequest = 7;  // the effect of program 3, and the two tries after
    qs.options.faultCount = qs::kTries;
    qs.requestCount = 0;
  });
  QPointer<TransfertQSWindow> w = OpenTransfer(false);
  EXPECT_EQ(Press(w, w->GettingView()->GetButton()), qs::kResultError);
  EXPECT_EQ(w->StatusBar()->TrailingText(), "Result : Error");
  const QString why = "slot 3 (effect): no answer, asked 3 times";
  EXPECT_EQ(w->StatusBar()->Label(), why);
  ASSERT_EQ(alerts_.size(), 1u);
  EXPECT_EQ(alerts_[0], "OUPS!!! Transmission error.\n" + why +
                            "\nPlease check the cable and/or connection type.");
  ASSERT_EQ(base_->library().Programs().Count(), 4);
  EXPECT_EQ(base_->library().Programs().at(3)->GetEffect(), nullptr);
  EXPECT_NE(base_->library().Programs().at(2)->GetEffect(), nullptr);

  With([](VirtualQS& qs) { qs.options.fault = qs::Fault::kNone; });
  alerts_.clear();
  EXPECT_EQ(Press(w, w->GettingView()->GetButton()), qs::kResultOK);
  ExpectListsHoldTheQS(4, 0, 0);
  EXPECT_TRUE(alerts_.empty());
  w->close();
}

// A backup made through the window is the file tonaric-cli get writes, byte for byte,
// even where the instrument's effects carry names of their own.
TEST_F(MainWindowTransfer, AGetThroughTheWindowSavesWhatTheCommandLineGets) {
  OpenPty();
  With([](VirtualQS& qs) {
    for (int s = 0; s < 128; ++s)
      qs::EcrireNomEffect(qs.effects[s].data(), ("Fx " + std::to_string(s)).c_str());
  });
  QPointer<TransfertQSWindow> get = OpenTransfer(false);
  EXPECT_EQ(Press(get, get->GettingView()->GetButton()), qs::kResultOK);
  get->close();
  const QString dir = QDir::tempPath() + QString("/tonaric-get-%1").arg(QCoreApplication::applicationPid());
  QDir().mkpath(dir);
  ASSERT_EQ(base_->Save(qs::MakeFourCC("bass"), dir + "/window.syx"), 0);
  // The command line opens the same line once the window has let it go.
  link_->ChangeConnectionType("");
  std::ostringstream out, err;
  const std::string cliFile = (dir + "/cli.syx").toStdString();
  ASSERT_EQ(qs::cli::GetCommand({"--port", pty_->Path(), cliFile}, out, err), 0) << err.str();
  QFile a(dir + "/window.syx"), b(dir + "/cli.syx");
  ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
  const QByteArray windowBytes = a.readAll(), cliBytes = b.readAll();
  EXPECT_EQ(windowBytes.size(), 128 * (408 + 83) + 100 * 166 + 31);
  EXPECT_TRUE(windowBytes == cliBytes);
  QDir(dir).removeRecursively();
  EXPECT_TRUE(alerts_.empty());
}

TEST_F(MainWindowTransfer, RoundTripOverASerialLine) {
  OpenPty();
  std::vector<std::uint8_t> bank = NamedBank(128, 100, true);
  base_->library().LoadSyx(bank.data(), bank.size());
  QPointer<TransfertQSWindow> send = OpenTransfer(true);
  EXPECT_EQ(Press(send, send->SendingView()->SendButton()), qs::kResultOK);
  EXPECT_EQ(send->StatusBar()->MaxValue(), 229);
  // The requests follow the dumps on the same line, so they are answered after them.

  QPointer<TransfertQSWindow> get = OpenTransfer(false);
  EXPECT_EQ(Press(get, get->GettingView()->GetButton()), qs::kResultOK);
  ExpectListsHoldTheQS(128, 100, 1);
  // And what came back is what was sent.
  Library& lib = base_->library();
  for (int s = 0; s < 128; ++s) {
    EXPECT_TRUE(std::equal(lib.Programs().at(s)->GetProgram(),
                           lib.Programs().at(s)->GetProgram() + qs::kProgramSize,
                           lib.Programs().at(128 + s)->GetProgram()));
    EXPECT_TRUE(std::equal(lib.Programs().at(s)->GetEffect(),
                           lib.Programs().at(s)->GetEffect() + qs::kEffectSize,
                           lib.Programs().at(128 + s)->GetEffect()));
  }
  for (int s = 0; s < 100; ++s)
    EXPECT_TRUE(std::equal(lib.Mixes().at(s)->GetMix(), lib.Mixes().at(s)->GetMix() + qs::kMixSize,
                           lib.Mixes().at(100 + s)->GetMix()));
  EXPECT_TRUE(alerts_.empty());
  send->close();
  get->close();
}

// Settings › Test Connection tells whether the QS answered, or what to check.
TEST_F(MainWindowTransfer, TestConnectionSaysWhetherTheQSAnswered) {
  OpenPty();
  QAction* test = base_->findChild<QAction*>("TestConnection");
  ASSERT_NE(test, nullptr);
  test->trigger();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !alerts_.empty(); }, 3000));
  EXPECT_TRUE(alerts_[0].startsWith("The QS answered in ")) << alerts_[0].toStdString();
  EXPECT_TRUE(test->isEnabled());

  With([](VirtualQS& qs) { qs.options.fault = qs::Fault::kNoReply; });
  alerts_.clear();
  test->trigger();
  EXPECT_FALSE(test->isEnabled());  // until the answer has come, or the time-out
  ASSERT_TRUE(QTest::qWaitFor([&] { return !alerts_.empty(); }, 3000));
  EXPECT_TRUE(alerts_[0].startsWith("Nothing came back from the QS. Check:"));
  EXPECT_TRUE(alerts_[0].contains("MIDI Program Select"));
  EXPECT_EQ(alerts_.size(), 1u);  // the link's own alert is not raised as well
}

}  // namespace
