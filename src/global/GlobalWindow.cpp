/*
 * Shows a panel for one global record under a menu bar with the Direct Edit menu. The constructor
 * makes the menu bar, the Direct Edit object, its session and the chrome in that order, since each
 * needs the ones before, and then builds the panel on the session. Sending reads the record buffer
 * directly, so that buffer must outlive the window.
 */
#include "global/GlobalWindow.h"

#include <QCloseEvent>
#include <QFont>
#include <QMenuBar>
#include <QTimer>

#include "ui/Alert.h"
#include "app/link/LiveQueue.h"
#include "controls/DirectEdit.h"
#include "controls/EditorChrome.h"
#include "controls/Frame.h"
#include "data/edit/EditSession.h"
#include "data/SynthLink.h"
#include "data/SysExCatalogue.h"
#include "global/GlobalView.h"
#include "library/SynthLine.h"
#include "library/MyGlobalItem.h"

GlobalWindow::GlobalWindow(MyGlobalItem* item, std::uint8_t* record, SynthLine* line, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint), item_(item), line_(line), record_(record) {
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
                           line_, TransmissionError);
  direct_->SetReloader([this] { Reload(); });
  // With an item, the session is the item's own; without one, a session is made here over the bare
  // record.
  direct_->Attach(item_ ? item_->EditSessionOf(qs::RecordKind::Global)
                        : std::make_shared<qs::EditSession>(qs::RecordKind::Global, record_));
  chrome_ = new EditorChrome(this, menu_bar_, direct_->CompareItem());
  // This comes last because Reload() uses both the attached session and chrome_.
  Reload();
}

void GlobalWindow::Reload() {
  // On the first call view_ is null and the delete does nothing. Later calls end pointers obtained
  // earlier from View().
  delete view_;
  view_ = new GlobalView(direct_->Session(), this);
  view_->setGeometry(Frame{0, kMenuBarHeight, 220, 435 + kMenuBarHeight}.Rect());
  view_->show();
  chrome_->OrderTabs();
}

// "Now" and the refresh ticks: the global set as its dump, through the window's line.
int GlobalWindow::SendNow() {
  qs::SynthLink* link = line_ ? line_->Link() : nullptr;
  // Without a line or an open link nothing is sent and the caller gets -1.
  if (!link) return -1;
  const qs::SysExMessage dump = qs::BuildGlobalDump(record_);
  return link->SendSysExToQS(dump.data());
}

GlobalWindow::~GlobalWindow() = default;

void GlobalWindow::closeEvent(QCloseEvent* event) {
  // WA_DeleteOnClose deletes the window after this handler, so the pulse is stopped while direct_
  // still exists.
  direct_->Pulse()->Stop();
  event->accept();
}
