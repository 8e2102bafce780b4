/*
 * Builds the mix editor's window and joins its rows, menus, pop-up and sending to one edit
 * session. The constructor's order matters: the pop-up and the session come first because menus
 * and rows use them, then BuildMenus makes the chrome that BuildRows needs for the tab order. Rows
 * get program names through NameOf, and ShowNames asks for them again when the library's program
 * list changes. A secondary click goes through contextMenuEvent to ChooseProgram, which hands the
 * choice to the row.
 */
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

#include "ui/DataFiles.h"
#include "ui/Alert.h"
#include "ui/Mnemonics.h"
#include "app/link/LiveQueue.h"
#include "controls/DirectEdit.h"
#include "controls/EditorChrome.h"
#include "controls/Frame.h"
#include "controls/Pot.h"
#include "data/edit/EditSession.h"
#include "data/layout/FieldAccess.h"
#include "data/layout/MixLayout.h"
#include "library/Library.h"
#include "library/SynthLine.h"
#include "library/core/MixSlots.h"
#include "library/MyMixItem.h"
#include "mix/ExpliMixView.h"
#include "mix/MixView.h"
#include "mix/ProgramPopUp.h"
#include "controls/ListPopUp.h"

using qs::operator""_4cc;

namespace {

// Read once in the window's constructor, so a path set later reaches only windows opened after it.
QString& ProgramBankPathOverride() {
  static QString path;
  return path;
}

const qs::Field& HeaderField(qs::FourCC what) {
  const qs::Field* f = qs::FindByCode(qs::kMixHeader, what);
  Q_ASSERT(f);
  return *f;
}

}  // namespace

void MixWindow::SetProgramBankPath(const QString& path) { ProgramBankPathOverride() = path; }

MixWindow::MixWindow(MyMixItem* item, std::uint8_t* record, SynthLine* line, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint), item_(item), line_(line), record_(record) {
  setAttribute(Qt::WA_DeleteOnClose);
  QFont small = font();
  small.setPixelSize(11);
  setFont(small);
  // 443 pixels high, which is where the last row ends: BuildRows puts the bottom of row 16 at 22 *
  // 16 + 91 = 443.
  const QRect frame = Frame{100, 100, 731, 543}.Rect();
  move(frame.topLeft());
  setFixedSize(frame.size());

  const QString& path = ProgramBankPathOverride();
  popup_ = ReadProgramPopUp(path.isEmpty() ? DataFilePath(kProgramBankFile) : path);
  // With an item, the session is the one the item gives out; without one, the window makes its own
  // on the record.
  session_ = item_ ? item_->EditSessionOf(qs::RecordKind::Mix)
                   : std::make_shared<qs::EditSession>(qs::RecordKind::Mix, record_);

  BuildMenus();

  legend_ = new ExpliMixView(this);
  legend_->setGeometry(Frame{0, 20, 631, 91}.Rect());

  BuildRows();
  // The user bank's names are the library's: they follow its program list.
  if (const Library* library = Library::Of(item_)) {
    const ItemList* programs = &library->Programs();
    connect(programs, &QAbstractItemModel::rowsInserted, this, &MixWindow::ShowNames);
    connect(programs, &QAbstractItemModel::rowsRemoved, this, &MixWindow::ShowNames);
    connect(programs, &QAbstractItemModel::layoutChanged, this, &MixWindow::ShowNames);
    connect(programs, &QAbstractItemModel::dataChanged, this, &MixWindow::ShowNames);
    connect(programs, &QAbstractItemModel::modelReset, this, &MixWindow::ShowNames);
  }
}

void MixWindow::BuildRows() {
  for (int n = 1; n <= qs::kMixChannels; ++n) {
    auto* row = new MixView(session_.get(), n, this);
    // Rows are 22 pixels apart: row 1 starts at 92, just below the legend, and row 2 at 114.
    row->setGeometry(Frame{0, 22 * n + 70, 631, 22 * n + 91}.Rect());
    row->AttachedToWindow([this](int item, int program) { return NameOf(item, program); });
    // Needed when Reload calls this: Qt does not show a child added to a window that is already
    // visible.
    row->show();
  }
  chrome_->OrderTabs();
}

// The record was replaced (the QS edit buffer loaded into it): the rows and the Edit
// menu's marks show it again.
void MixWindow::Reload() {
  // The old rows go before the new ones are built, since both carry the same object names and Row
  // looks them up by name.
  for (int n = 1; n <= qs::kMixChannels; ++n) delete Row(n);
  BuildRows();
  const QList<QAction*> channels = channel_group_->actions();
  const unsigned channel = qs::Read(record_, HeaderField("mefc"_4cc));
  // setChecked does not emit triggered, so showing the new marks writes nothing back to the
  // session. A stored channel beyond the menu's entries leaves the mark as it is.
  if (channel < unsigned(channels.size())) channels[int(channel)]->setChecked(true);
  effect_change_->setChecked(qs::Read(record_, HeaderField("memp"_4cc)) != 0);
}

MixWindow::~MixWindow() = default;

// The mix's position in its list is looked up at each call, as it decides which bank of the
// library the slot belongs to. Without a library, user-bank names come from the bank list file
// like the others.
QString MixWindow::NameOf(int item, int program) const {
  if (item == qs::kUserBank + 1)
    if (const Library* library = Library::Of(item_)) {
      return library->References().SlotName(item_->List()->IndexOf(item_), program);
    }
  return popup_ ? ProgramName(popup_->List(), item, program) : QString();
}

// Runs each time before the pop-up opens, so its texts follow the library. Entry 0 is "Disable"
// and entry 1 holds the user bank, whose submenu position is the slot number. Without a library or
// that submenu, the texts stay as they are.
void MixWindow::NameUserEntries(QMenu* popup) const {
  const QList<QAction*> top = popup->actions();
  if (!Library::Of(item_) || top.size() <= qs::kUserBank + 1 || !top[qs::kUserBank + 1]->menu()) return;
  const QList<QAction*> entries = top[qs::kUserBank + 1]->menu()->actions();
  for (int i = 0; i < entries.size(); ++i) entries[i]->setText(NameOf(qs::kUserBank + 1, i));
}

void MixWindow::ShowNames() {
  for (int n = 1; n <= qs::kMixChannels; ++n)
    if (MixView* row = Row(n)) row->ShowProgram([this](int item, int program) { return NameOf(item, program); });
}

void MixWindow::BuildMenus() {
  menu_bar_ = new QMenuBar(this);
  menu_bar_->setObjectName("SMWMB");
  menu_bar_->setGeometry(0, 0, width(), 20);

  QMenu* edit = menu_bar_->addMenu("&Edit");
  QMenu* channels = edit->addMenu("Effect C&hannel");
  mnemonics::MarkValueList(channels);
  auto* channel_group = channel_group_ = new QActionGroup(channels);
  const qs::Field& channel = HeaderField("mefc"_4cc);
  // The order of the labels is the order of the stored values: label i is marked when the field
  // holds i.
  const unsigned current = qs::Read(record_, channel);
  for (std::size_t i = 0; i < channel.labels.size(); ++i) {
    QAction* a = channels->addAction(channel.labels[i]);
    a->setCheckable(true);
    a->setChecked(i == current);
    channel_group->addAction(a);
    connect(a, &QAction::triggered, this,
            [this, f = &channel, i] { session_->Set(*f, 0, int(i)); });
  }
  QAction* change = effect_change_ = edit->addAction("Effect &MIDI Change");
  change->setCheckable(true);
  change->setChecked(qs::Read(record_, HeaderField("memp"_4cc)) != 0);
  connect(change, &QAction::triggered, this, [this, change] {
    // Qt has already toggled the action when triggered arrives, so isChecked is the new state.
    session_->SetStored(HeaderField("memp"_4cc), 0, change->isChecked() ? 1u : 0u);
  });

  direct_ = new DirectEdit(this, menu_bar_, [this] { return item_ ? item_->SendMixNow(line_ ? line_->Link() : nullptr) : -1; },
                           DirectEdit::Wording::Second, line_, TransmissionError);
  direct_->SetReloader([this] { Reload(); });
  direct_->Attach(session_);
  // Comes after direct_, whose compare item it takes.
  chrome_ = new EditorChrome(this, menu_bar_, direct_->CompareItem());
}

MixView* MixWindow::Row(int channel) const {
  return findChild<MixView*>(QString("MixView%1").arg(channel), Qt::FindDirectChildrenOnly);
}

qs::Clock::Timer* MixWindow::Pulse() const { return direct_->Pulse(); }

void MixWindow::closeEvent(QCloseEvent* event) {
  // The window deletes itself once closed; stopping the timer first keeps a refresh tick from
  // coming in between.
  direct_->Pulse()->Stop();
  event->accept();
}

// A secondary click on a channel row offers the program pop-up. Clicks the row's
// controls leave unhandled come here too; clicks on the menu bar or the legend do not
// choose a program.
void MixWindow::contextMenuEvent(QContextMenuEvent* event) {
  QWidget* target = childAt(event->pos());
  if (!target) return;
  ChooseProgram(target, target->mapFrom(this, event->pos()));
  event->accept();
}

void MixWindow::ChooseProgram(QWidget* target, QPoint where) {
  if (!popup_ || !target) return;
  if (target == menu_bar_ || menu_bar_->isAncestorOf(target) || target == legend_ ||
      legend_->isAncestorOf(target))
    return;
  // The row is the target's ancestor that is a direct child of the window.
  QWidget* w = target;
  while (w->parentWidget() && w->parentWidget() != this) {
    where = w->mapToParent(where);
    // Each step up also maps the point, so where ends in the row's coordinates, as mapToGlobal
    // below expects.
    w = w->parentWidget();
  }
  auto* row = qobject_cast<MixView*>(w);
  if (!row) return;
  // The pop-up runs its own event loop, in which the item may close this window.
  QPointer<MixWindow> self(this);
  // The row needs a guard of its own, because Reload replaces the rows while the window stays
  // open.
  QPointer<MixView> target_row(row);
  QMenu* popup = popup_->Menu();
  NameUserEntries(popup);
  const auto [item, program] = row->ProgramItem();
  QAction* at = MarkCurrent(popup, ProgramItem(popup, item, program));
  // Qt opens the menu with the action at under the pointer. The result is null when the menu is
  // dismissed.
  QAction* chosen = popup->exec(row->mapToGlobal(where), at);
  if (!self || !target_row || !chosen) return;
  // The submenu that holds the chosen action gives the program number by position: its fourth
  // entry is program 3. "Disable" sits at the top level and leaves holder null.
  QMenu* holder = nullptr;
  for (QAction* a : popup->actions())
    if (a->menu() && a->menu()->actions().contains(chosen)) holder = a->menu();
  const int bank = chosen->data().toInt();
  // A top-level action counts only as "Disable", whose data is -1. An action without data reads as
  // 0 and would otherwise pass for bank 0.
  if (!holder && bank != -1) return;
  row->SetProgram(bank, holder ? int(holder->actions().indexOf(chosen)) : -1, mnemonics::Shown(chosen->text()));
}
