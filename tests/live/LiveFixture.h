#pragma once
// Live editing against a virtual QS: in process ("Virtual QS") or served on a
// pseudo-terminal. The fixture's line (on a clock the test steps) goes through the
// connection and is the editors' line; the fixture answers alerts,
// and reads the instrument's edit buffers; ControlsOf and Turn drive every control of
// an editor window as a user does.
#include <gtest/gtest.h>

#include <QAbstractSlider>
#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QSettings>
#include <QTest>
#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "support/Knobs.h"
#include "support/Menus.h"
#include "ui/Alert.h"
#include "app/link/Connection.h"
#include "app/link/LiveQueue.h"
#include "controls/DirectEdit.h"
#include "controls/MenuField.h"
#include "controls/Pot.h"
#include "data/SysExCatalogue.h"
#include "data/edit/Clock.h"
#include "data/edit/TestNote.h"
#include "library/SynthLine.h"
#include "window/EditorRegistry.h"
#include "link/PtyServer.h"
#include "synth/VirtualQS.h"

namespace live_test {

using Bytes = std::vector<std::uint8_t>;
using namespace std::chrono_literals;

// Passes every message on and keeps a copy; can make each send slow, as a slow line.
struct RecordingLink : qs::SynthLink {
  explicit RecordingLink(qs::SynthLink* next) : next(next) {}
  int SendSysExToQS(const std::uint8_t* msg) override {
    Bytes m;
    for (const std::uint8_t* p = msg;; ++p) {
      m.push_back(*p);
      if (*p == 0xF7) break;
    }
    if (delay.count() > 0) std::this_thread::sleep_for(delay);
    {
      std::lock_guard<std::mutex> lock(mutex);
      sent.push_back(m);
    }
    return next->SendSysExToQS(msg);
  }
  int SendShortToQS(const std::uint8_t* msg, std::size_t len) override {
    return next->SendShortToQS(msg, len);
  }
  int GetSysExFromQS(std::uint8_t* buf, std::size_t n) override { return next->GetSysExFromQS(buf, n); }
  void DiscardPendingInput() override { next->DiscardPendingInput(); }
  std::vector<Bytes> Sent() {
    std::lock_guard<std::mutex> lock(mutex);
    return sent;
  }
  qs::SynthLink* next;
  std::chrono::milliseconds delay{0};
  std::mutex mutex;
  std::vector<Bytes> sent;
};

class LiveFixture : public ::testing::Test {
 public:
  void SetUp() override {
    QSettings().remove("DirectEdit");  // each test starts with Live off
    old_alerts_ = SetAlertHandler([this](const QString& text) { alerts.push_back(text); });
    link.SetTransmissionErrorHandler([] { TransmissionError(); });
    Editors().SetLine(&line);
  }
  void TearDown() override {
    line.Queue().WaitIdle(5s);
    if (Editors().Line() == &line) Editors().SetLine(nullptr);
    SetAlertHandler(old_alerts_);
    if (pty) pty->Stop();
  }
  void UseVirtualQS() {
    ASSERT_EQ(link.ChangeConnectionType(qs::Connection::kVirtualQSName), 0);
    line.SetLink(&link);
  }
  void UsePty() {
    pty = std::make_unique<qs::PtyServer>();
    ASSERT_TRUE(pty->ok());
    pty->Start();
    ASSERT_EQ(link.ChangeConnectionType(pty->path()), 0);
    line.SetLink(&link);
  }
  void With(const std::function<void(qs::VirtualQS&)>& f) {
    if (pty)
      pty->synth().With(f);
    else
      link.WithVirtualQS(f);
  }
  static std::uint8_t* Buffer(qs::VirtualQS& s, qs::RecordKind kind) {
    switch (kind) {
      case qs::RecordKind::Program: return s.programEdit.data();
      case qs::RecordKind::Effect: return s.effectEdit.data();
      case qs::RecordKind::Mix: return s.mixEdit.data();
      case qs::RecordKind::Global: return s.global.data();
    }
    return nullptr;
  }
  Bytes EditBuffer(qs::RecordKind kind) {
    Bytes out;
    With([&](qs::VirtualQS& s) { out.assign(Buffer(s, kind), Buffer(s, kind) + qs::RecordSize(kind)); });
    return out;
  }
  // Everything queued has gone, and the instrument holds want (a serial line
  // delivers a moment later).
  bool Heard(qs::RecordKind kind, const std::uint8_t* want) {
    if (!line.Queue().WaitIdle(5s)) return false;
    const Bytes expected(want, want + qs::RecordSize(kind));
    return QTest::qWaitFor([&] { return EditBuffer(kind) == expected; }, pty ? 2000 : 200);
  }
  int Dumps() {
    int n = 0;
    With([&](qs::VirtualQS& s) { n = s.dumpCount; });
    return n;
  }

  // Everything queued has gone, then the test note's hold and what it ended.
  bool HoldEnded() {
    if (!line.Queue().WaitIdle(5s)) return false;
    QCoreApplication::processEvents();
    clock.Advance(qs::TestNote::kHold);
    return line.Queue().WaitIdle(5s);
  }

  qs::Connection link;
  qs::ManualClock clock;
  SynthLine line{clock};  // no link until UseVirtualQS or UsePty
  std::unique_ptr<qs::PtyServer> pty;
  std::vector<QString> alerts;

 private:
  AlertHandler old_alerts_;
};

// The controls a user can act on in a window, in a stable order.
inline std::vector<QWidget*> ControlsOf(QWidget* window) {
  std::vector<QWidget*> out;
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (!w->isEnabled() || !w->isVisibleTo(window)) continue;
    if (qobject_cast<BPot*>(w) || qobject_cast<MenuField*>(w) || qobject_cast<QCheckBox*>(w) ||
        qobject_cast<QRadioButton*>(w) || qobject_cast<QAbstractSlider*>(w) ||
        qobject_cast<QLineEdit*>(w))
      out.push_back(w);
  }
  return out;
}

inline std::string Describe(QWidget* w) {
  std::string text = w->metaObject()->className();
  for (QObject* o = w; o; o = o->parent())
    if (!o->objectName().isEmpty()) text += " " + o->objectName().toStdString();
  return text;
}

// The items of a menu that choose something, those of its submenus (octaves) too.
inline QList<QAction*> Leaves(QMenu* menu) {
  QList<QAction*> out;
  for (QAction* a : menu->actions()) {
    if (a->menu())
      out += Leaves(a->menu());
    else if (!a->isSeparator())
      out.push_back(a);
  }
  return out;
}

// Turns a knob to its other end, types another number into a field, moves a slider one step, chooses the next item of a
// menu, clicks a box or an unchecked radio. False when the control offers no other value.
inline bool Turn(QWidget* w) {
  if (auto* pot = qobject_cast<BPot*>(w)) {
    int lo, hi;
    pot->GetValueRange(&lo, &hi);
    const int target = pot->Value() == hi ? lo : hi;
    fixture::Drag(pot, int((pot->AngleForValue(target) - pot->Angle()) / 2.0f));
    return true;
  }
  if (auto* menu = qobject_cast<MenuField*>(w)) {
    const QList<QAction*> items = Leaves(menu->Menu());
    if (items.size() < 2) return false;
    items.at((std::max(menu->Marked(), 0) + 1) % items.size())->trigger();
    return true;
  }
  if (auto* line = qobject_cast<QLineEdit*>(w)) {
    if (line->isReadOnly()) return false;
    line->setFocus();
    line->selectAll();
    QTest::keyClicks(line, line->text() == "5" ? "7" : "5");
    QTest::keyClick(line, Qt::Key_Return);
    return true;
  }
  if (auto* slider = qobject_cast<QAbstractSlider*>(w)) {
    QTest::keyClick(slider, slider->value() == slider->maximum() ? Qt::Key_Down : Qt::Key_Up);
    return true;
  }
  if (auto* radio = qobject_cast<QRadioButton*>(w)) {
    if (radio->isChecked()) return false;
    QTest::mouseClick(radio, Qt::LeftButton);
    return true;
  }
  if (auto* box = qobject_cast<QCheckBox*>(w)) {
    QTest::mouseClick(box, Qt::LeftButton);
    return true;
  }
  return false;
}

inline QAction* FindAction(QMenu* menu, const QString& text) {
  for (QAction* a : menu->actions()) {
    if (fixture::Shown(a->text()) == text) return a;
    if (a->menu())
      if (QAction* inner = FindAction(a->menu(), text)) return inner;
  }
  return nullptr;
}

}  // namespace live_test
