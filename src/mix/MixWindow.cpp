#include "mix/MixWindow.h"

#include <QAbstractButton>
#include <QActionGroup>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>

#include "app/DataFiles.h"
#include "controls/DirectEdit.h"
#include "controls/Frame.h"
#include "controls/Pot.h"
#include "data/layout/FieldAccess.h"
#include "data/layout/MixLayout.h"
#include "library/MyMixItem.h"
#include "mix/ExpliMixView.h"
#include "mix/MixView.h"
#include "mix/ProgramPopUp.h"

using qs::operator""_4cc;

struct MixWindow::Route {
  qs::FourCC what;
  void (MixWindow::*handle)(const MixMessage&);
  bool stores = true;  // writes into the record
};

const MixWindow::Route MixWindow::kRoutes[] = {
    {"mivo"_4cc, &MixWindow::StoreKnob},          {"mipa"_4cc, &MixWindow::StoreKnob},
    {"mefl"_4cc, &MixWindow::StoreKnob},          {"miou"_4cc, &MixWindow::StoreMenu},
    {"mefb"_4cc, &MixWindow::StoreMenu},          {"mpio"_4cc, &MixWindow::StoreMenu},
    {"mpis"_4cc, &MixWindow::StoreMenu},          {"mlon"_4cc, &MixWindow::StoreMenu},
    {"mhin"_4cc, &MixWindow::StoreMenu},          {"mpac"_4cc, &MixWindow::StoreProg},
    {"melc"_4cc, &MixWindow::StoreProg},          {"mmii"_4cc, &MixWindow::StoreSwitch},
    {"mmio"_4cc, &MixWindow::StoreSwitch},        {"mike"_4cc, &MixWindow::StoreSwitch},
    {"miwh"_4cc, &MixWindow::StoreSwitch},        {"miaf"_4cc, &MixWindow::StoreSwitch},
    {"misu"_4cc, &MixWindow::StoreSwitch},        {"mico"_4cc, &MixWindow::StoreSwitch},
    {"mefc"_4cc, &MixWindow::StoreEffectChannel}, {"memp"_4cc, &MixWindow::StoreEffectChange},
    {"impn"_4cc, &MixWindow::ShowProgramName, false},
    {"msdo"_4cc, &MixWindow::ChooseProgram, false},
    {"mipr"_4cc, &MixWindow::SetProgram},
};

namespace {

QString& ProgramBankPathOverride() {
  static QString path;
  return path;
}

const qs::Field& ChannelField(qs::FourCC what) {
  const qs::Field* f = qs::FindByCode(qs::kMixChannel, what);
  Q_ASSERT(f);
  return *f;
}

const qs::Field& ChannelField(const char* name) {
  const qs::Field* f = qs::FindByName(qs::kMixChannel, "Channel", name);
  Q_ASSERT(f);
  return *f;
}

const qs::Field& HeaderField(qs::FourCC what) {
  const qs::Field* f = qs::FindByCode(qs::kMixHeader, what);
  Q_ASSERT(f);
  return *f;
}

void SetTextColour(QLabel* label, QColor colour) {
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, colour);
  label->setPalette(p);
}

}  // namespace

void MixWindow::SetProgramBankPath(const QString& path) { ProgramBankPathOverride() = path; }

MixWindow::MixWindow(MyMixItem* item, std::uint8_t* record, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint), item_(item), record_(record) {
  setAttribute(Qt::WA_DeleteOnClose);
  QFont small = font();
  small.setPixelSize(11);
  setFont(small);
  const QRect frame = Frame{100, 100, 731, 543}.Rect();
  move(frame.topLeft());
  setFixedSize(frame.size());

  const QString& path = ProgramBankPathOverride();
  popup_ = ReadProgramPopUp(path.isEmpty() ? DataFilePath(kProgramBankFile) : path);

  BuildMenus();

  legend_ = new ExpliMixView(this);
  legend_->setGeometry(Frame{0, 20, 631, 91}.Rect());

  BuildRows();
}

void MixWindow::BuildRows() {
  for (int n = 1; n <= qs::kMixChannels; ++n) {
    auto* row = new MixView(Block(n), n, this);
    row->setGeometry(Frame{0, 22 * n + 70, 631, 22 * n + 91}.Rect());
    connect(row, &MixView::Posted, this, &MixWindow::MessageReceived);
    row->AttachedToWindow();
    row->show();
  }
}

// The record was replaced (the QS edit buffer loaded into it): the rows and the Edit
// menu's marks show it again.
void MixWindow::Reload() {
  for (int n = 1; n <= qs::kMixChannels; ++n) delete Row(n);
  BuildRows();
  const QList<QAction*> channels = channel_group_->actions();
  const unsigned channel = qs::Read(record_, HeaderField("mefc"_4cc));
  if (channel < unsigned(channels.size())) channels[int(channel)]->setChecked(true);
  effect_change_->setChecked(qs::Read(record_, HeaderField("memp"_4cc)) != 0);
}

MixWindow::~MixWindow() = default;

void MixWindow::BuildMenus() {
  menu_bar_ = new QMenuBar(this);
  menu_bar_->setObjectName("SMWMB");
  menu_bar_->setGeometry(0, 0, width(), 20);

  QMenu* edit = menu_bar_->addMenu("Edit");
  QMenu* channels = edit->addMenu("Effect Channel");
  auto* channel_group = channel_group_ = new QActionGroup(channels);
  const qs::Field& channel = HeaderField("mefc"_4cc);
  const unsigned current = qs::Read(record_, channel);
  for (std::size_t i = 0; i < channel.labels.size(); ++i) {
    QAction* a = channels->addAction(channel.labels[i]);
    a->setCheckable(true);
    a->setChecked(i == current);
    channel_group->addAction(a);
    connect(a, &QAction::triggered, this, [this, a, i] {
      MessageReceived(MixMessage{.what = "mefc"_4cc, .source = a, .index = int(i)});
    });
  }
  QAction* change = effect_change_ = edit->addAction("Effect MIDI Change");
  change->setCheckable(true);
  change->setChecked(qs::Read(record_, HeaderField("memp"_4cc)) != 0);
  connect(change, &QAction::triggered, this,
          [this, change] { MessageReceived(MixMessage{.what = "memp"_4cc, .source = change}); });

  direct_ = new DirectEdit(this, menu_bar_, [this] { return item_ ? item_->SendMixNow() : -1; },
                           DirectEdit::Wording::Second);
  direct_->SetRecord({record_, qs::kMixSize, nullptr});
  direct_->SetChangeListener([this] {
    if (item_) item_->MarkModified();
  });
  direct_->SetReloader([this] { Reload(); });
  direct_->SetKind(qs::RecordKind::Mix);
}

std::uint8_t* MixWindow::Block(int channel) const {
  return record_ + qs::MixChannelOffset(channel);
}

MixView* MixWindow::Row(int channel) const {
  return findChild<MixView*>(QString("MixView%1").arg(channel), Qt::FindDirectChildrenOnly);
}

void MixWindow::MessageReceived(const MixMessage& message) {
  for (const Route& r : kRoutes)
    if (r.what == message.what) {
      (this->*r.handle)(message);
      if (r.stores) direct_->RecordChanged();
      return;
    }
}

QTimer* MixWindow::Pulse() const { return direct_->Pulse(); }

void MixWindow::closeEvent(QCloseEvent* event) {
  direct_->Pulse()->stop();
  if (item_) item_->CloseEdit();
  event->accept();
}

// A secondary click on a channel row offers the program pop-up. Clicks the row's
// controls leave unhandled come here too; clicks on the menu bar or the legend do not
// choose a program.
void MixWindow::contextMenuEvent(QContextMenuEvent* event) {
  QWidget* target = childAt(event->pos());
  if (!target) return;
  MixMessage m{.what = "msdo"_4cc, .target = target, .where = target->mapFrom(this, event->pos())};
  MessageReceived(m);
  event->accept();
}

void MixWindow::StoreKnob(const MixMessage& m) {
  auto* pot = qobject_cast<BPot*>(m.source);
  if (!pot || m.channel < 1 || m.channel > qs::kMixChannels) return;
  qs::SetDisplay(Block(m.channel), ChannelField(m.what), pot->Value());
}

void MixWindow::StoreMenu(const MixMessage& m) {
  if (m.index < 0 || m.channel < 1 || m.channel > qs::kMixChannels) return;
  const qs::Field& f = ChannelField(m.what);
  qs::SetDisplay(Block(m.channel), f, f.encoding == qs::Encoding::Offset ? m.index + f.min : m.index);
}

// A ticked "Prog" box stores the sentinel and switches its knob off; cleared, it
// stores the knob's value again, which is the one it had before.
void MixWindow::StoreProg(const MixMessage& m) {
  auto* box = qobject_cast<QAbstractButton*>(m.source);
  if (!box || !m.pot || m.channel < 1 || m.channel > qs::kMixChannels) return;
  const qs::Field& f = ChannelField(m.what);
  if (box->isChecked()) {
    m.pot->setEnabled(false);
    qs::SetSentinel(Block(m.channel), f);
  } else {
    m.pot->setEnabled(true);
    qs::SetDisplay(Block(m.channel), f, m.pot->Value());
  }
}

void MixWindow::StoreSwitch(const MixMessage& m) {
  auto* box = qobject_cast<QAbstractButton*>(m.source);
  if (!box || m.channel < 1 || m.channel > qs::kMixChannels) return;
  qs::Write(Block(m.channel), ChannelField(m.what), box->isChecked() ? 1u : 0u);
}

void MixWindow::StoreEffectChannel(const MixMessage& m) {
  if (m.index < 0) return;
  qs::SetDisplay(record_, HeaderField("mefc"_4cc), m.index);
}

void MixWindow::StoreEffectChange(const MixMessage& m) {
  auto* action = qobject_cast<QAction*>(m.source);
  if (!action) return;
  qs::Write(record_, HeaderField("memp"_4cc), action->isChecked() ? 1u : 0u);
}

void MixWindow::ShowProgramName(const MixMessage& m) {
  if (!popup_ || !m.display) return;
  m.display->setText(ProgramName(popup_->List(), m.bank, m.channel));
}

void MixWindow::ChooseProgram(const MixMessage& m) {
  if (!popup_ || !m.target) return;
  if (m.target == menu_bar_ || menu_bar_->isAncestorOf(m.target) || m.target == legend_ ||
      legend_->isAncestorOf(m.target))
    return;
  // The row is the target's ancestor that is a direct child of the window.
  QWidget* w = m.target;
  QPoint where = m.where;
  while (w->parentWidget() && w->parentWidget() != this) {
    where = w->mapToParent(where);
    w = w->parentWidget();
  }
  auto* row = qobject_cast<MixView*>(w);
  if (!row) return;
  // The pop-up runs its own event loop, in which the item may close this window.
  QPointer<MixWindow> self(this);
  QPointer<MixView> target_row(row);
  QMenu* popup = popup_->Menu();
  QAction* chosen = popup->exec(row->mapToGlobal(where));
  if (!self || !target_row || !chosen) return;
  QMenu* holder = nullptr;
  for (QAction* a : popup->actions())
    if (a->menu() && a->menu()->actions().contains(chosen)) holder = a->menu();
  const int bank = chosen->data().toInt();
  if (!holder && bank != -1) return;
  MixMessage copy{.what = "mipr"_4cc, .source = chosen, .bank = bank};
  row->AddInfo(copy);
  if (holder) copy.index = int(holder->actions().indexOf(chosen));
  MessageReceived(copy);
}

void MixWindow::SetProgram(const MixMessage& m) {
  auto* chosen = qobject_cast<QAction*>(m.source);
  if (m.channel < 1 || m.channel > qs::kMixChannels) return;
  std::uint8_t* block = Block(m.channel);
  QColor colour(0, 0, 0, 255);
  if (m.bank == -1) {
    qs::Write(block, ChannelField("Program enabled"), 0);
    colour = QColor(255, 0, 0, 255);
  } else {
    qs::SetDisplay(block, ChannelField("Bank"), m.bank);
    qs::SetDisplay(block, ChannelField("Program number"), m.index);
    qs::Write(block, ChannelField("Program enabled"), 1);
  }
  if (m.display) {
    SetTextColour(m.display, colour);
    if (chosen) m.display->setText(chosen->text());
  }
}
