#include "global/GlobalWindow.h"

#include <algorithm>
#include <vector>

#include <QAbstractButton>
#include <QCloseEvent>
#include <QFont>
#include <QLineEdit>
#include <QMenuBar>
#include <QTimer>

#include "app/Alert.h"
#include "app/link/LiveQueue.h"
#include "controls/DirectEdit.h"
#include "data/edit/EditSession.h"
#include "controls/Frame.h"
#include "controls/TextControl.h"
#include "data/Codec.h"
#include "data/layout/FieldAccess.h"
#include "data/layout/GlobalLayout.h"
#include "data/SynthLink.h"
#include "data/SysExCatalogue.h"
#include "global/GlobalView.h"
#include "library/ItemLink.h"
#include "library/MyGlobalItem.h"

using qs::operator""_4cc;

struct GlobalWindow::Route {
  qs::FourCC what;
  void (GlobalWindow::*handle)(const GlobalMessage&);
};

const GlobalWindow::Route GlobalWindow::kRoutes[] = {
    {"gkcu"_4cc, &GlobalWindow::StoreChoice},   {"gkm1"_4cc, &GlobalWindow::StoreChoice},
    {"gps1"_4cc, &GlobalWindow::StoreChoice},   {"gkm2"_4cc, &GlobalWindow::StoreChannel},
    {"gps2"_4cc, &GlobalWindow::StoreChannel},  {"gkcs"_4cc, &GlobalWindow::StoreTyped},
    {"gkct"_4cc, &GlobalWindow::StoreTyped},    {"gptr"_4cc, &GlobalWindow::StoreTyped},
    {"gpft"_4cc, &GlobalWindow::StoreTyped},    {"gcon"_4cc, &GlobalWindow::StoreTyped},
    {"gped"_4cc, &GlobalWindow::StoreTyped},    {"gmgm"_4cc, &GlobalWindow::StoreSwitch},
    {"gcor"_4cc, &GlobalWindow::StoreSwitch},   {"gcom"_4cc, &GlobalWindow::StoreRouting},
    {"gclo"_4cc, &GlobalWindow::StoreClock},    {"gapl"_4cc, &GlobalWindow::Apply},
};

namespace {

const qs::Field& Row(qs::FourCC what, int index = -1) {
  const qs::Field* f = qs::FindByCode(qs::kGlobal, what, index);
  Q_ASSERT(f);
  return *f;
}

bool Checked(QObject* source) {
  auto* b = qobject_cast<QAbstractButton*>(source);
  return b && b->isChecked();
}

}  // namespace

GlobalWindow::GlobalWindow(MyGlobalItem* item, std::uint8_t* record, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint), item_(item), record_(record) {
  setAttribute(Qt::WA_DeleteOnClose);
  QFont small = font();
  small.setPixelSize(11);
  setFont(small);
  // The panel's frame, and above it the menu bar of the Direct Edit menu.
  const QRect frame = Frame{100, 100, 320, 535 + kMenuBarHeight}.Rect();
  move(frame.topLeft());
  setFixedSize(frame.size());
  menu_bar_ = new QMenuBar(this);
  menu_bar_->setGeometry(0, 0, width(), kMenuBarHeight);
  direct_ = new DirectEdit(this, menu_bar_, [this] { return SendNow(); }, DirectEdit::Wording::Seconds,
                           &ItemLiveQueue(), TransmissionError);
  direct_->SetReloader([this] { Reload(); });
  direct_->Attach(item_ ? item_->EditSessionOf(qs::RecordKind::Global)
                        : std::make_shared<qs::EditSession>(qs::RecordKind::Global, record_));
  Reload();
}

void GlobalWindow::Reload() {
  delete view_;
  view_ = new GlobalView(record_, this);
  view_->setGeometry(Frame{0, kMenuBarHeight, 220, 435 + kMenuBarHeight}.Rect());
  connect(view_, &GlobalView::Posted, this, &GlobalWindow::MessageReceived);
  view_->show();
}

// "Now" and the refresh ticks: the global set as its dump, through the items' link.
int GlobalWindow::SendNow() {
  qs::SynthLink* link = ItemLink();
  if (!link) return -1;
  const qs::SysExMessage dump = qs::BuildGlobalDump(record_);
  return link->SendSysExToQS(dump.data());
}

GlobalWindow::~GlobalWindow() = default;

void GlobalWindow::MessageReceived(const GlobalMessage& message) {
  // A handler that wrote into the record tells the library, which then counts as
  // changed since it was last saved.
  const std::vector<std::uint8_t> before(record_, record_ + qs::kGlobalSize);
  for (const Route& r : kRoutes)
    if (r.what == message.what) {
      (this->*r.handle)(message);
      break;
    }
  if (std::equal(before.begin(), before.end(), record_)) return;
  direct_->RecordChanged();
}

void GlobalWindow::closeEvent(QCloseEvent* event) {
  direct_->Pulse()->stop();
  if (item_) item_->CloseEdit();
  event->accept();
}

// The first two radios of a mode group store their value and grey the channel field,
// which keeps its number.
void GlobalWindow::StoreChoice(const GlobalMessage& m) {
  const qs::Field& f = Row(m.what);
  qs::Write(record_, f, unsigned(m.value));
  if (f.encoding == qs::Encoding::Channel)
    if (TextControl* channel = view_->ChannelField(f.altCode)) channel->setEnabled(false);
}

// The third radio, or a commit of its field: channel 1..16 stored as channel + 1.
// A commit does not select the radio.
void GlobalWindow::StoreChannel(const GlobalMessage& m) {
  TextControl* channel = view_->ChannelField(m.what);
  if (!channel) return;
  const long n = qs::CheckData(channel->Number(), 1, 16);
  channel->SetText(QString::number(n));
  channel->setEnabled(true);
  qs::Write(record_, Row(m.what), qs::ChannelToStored(int(n)));
}

void GlobalWindow::StoreTyped(const GlobalMessage& m) {
  auto* field = qobject_cast<TextControl*>(m.source);
  if (!field) return;
  // A typed field's value is its instance: the controller or pedal it names.
  const qs::Field& f = Row(m.what, m.value);
  const long n = qs::CheckData(field->Number(), f.min, f.max);
  field->SetText(QString::number(n));
  qs::SetDisplay(record_, f, int(n));
}

void GlobalWindow::StoreSwitch(const GlobalMessage& m) {
  qs::Write(record_, Row(m.what), Checked(m.source) ? 1u : 0u);
}

void GlobalWindow::StoreRouting(const GlobalMessage&) {
  auto* local = view_->findChild<QAbstractButton*>("ControlerLocal");
  auto* midi = view_->findChild<QAbstractButton*>("ControlerMidi");
  if (!local || !midi) return;
  const unsigned stored = qs::RoutingToStored(local->isChecked(), midi->isChecked());
  qs::Write(record_, Row("gcom"_4cc), stored);
  if (stored == 0) local->setChecked(true);  // one route is always on
}

void GlobalWindow::StoreClock(const GlobalMessage&) {
  const bool rate44 = Checked(view_->findChild<QAbstractButton*>("ClockFrequence44"));
  const bool internal = Checked(view_->findChild<QAbstractButton*>("ClockOriginInt"));
  qs::Write(record_, Row("gclo"_4cc, 0), rate44 ? 1u : 0u);
  qs::Write(record_, Row("gclo"_4cc, 1), internal ? 1u : 0u);
}

// Forces the commit of the text field being edited.
void GlobalWindow::Apply(const GlobalMessage&) {
  QWidget* focused = focusWidget();
  if (!focused) return;
  focused->clearFocus();
  focused->setFocus(Qt::OtherFocusReason);
}
