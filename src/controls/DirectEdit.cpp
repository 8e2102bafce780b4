#include "controls/DirectEdit.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

#include "app/Alert.h"

DirectEdit::DirectEdit(QObject* parent, QMenuBar* bar, Sender send, Wording wording)
    : QObject(parent), send_(std::move(send)) {
  pulse_ = new QTimer(this);
  connect(pulse_, &QTimer::timeout, this, &DirectEdit::Tick);

  menu_ = bar->addMenu("Direct Edit");
  now_ = menu_->addAction("Now");
  connect(now_, &QAction::triggered, this, [this] { SendNow(); });
  QMenu* refresh = menu_->addMenu("Set Refresh Time");
  refresh_group_ = new QActionGroup(refresh);
  refresh_group_->setExclusive(true);
  for (int i = 0; i < kPeriodCount; ++i) {
    const Period& p = kPeriods[i];
    QAction* a = refresh->addAction(wording == Wording::Second ? p.second : p.seconds);
    a->setCheckable(true);
    a->setChecked(i == 0);
    refresh_group_->addAction(a);
    connect(a, &QAction::triggered, this, [this, i] { Choose(kPeriods[i].microseconds, i); });
  }
}

DirectEdit::~DirectEdit() = default;

QAction* DirectEdit::RefreshItem(int index) const {
  const QList<QAction*> items = refresh_group_->actions();
  return index >= 0 && index < items.size() ? items[index] : nullptr;
}

int DirectEdit::SendNow() {
  const int result = send_ ? send_() : -1;
  if (result != 0) TransmissionError();
  return result;
}

void DirectEdit::SetRefreshChooser(RefreshChooser chooser) { chooser_ = std::move(chooser); }

void DirectEdit::SetPulsePeriod(long microseconds) {
  period_ = microseconds > 0 ? microseconds : 0;
  if (period_ == 0)
    pulse_->stop();
  else
    pulse_->start(int(period_ / 1000));
}

void DirectEdit::MarkRefresh(int index) {
  if (QAction* a = RefreshItem(index)) a->setChecked(true);
}

int DirectEdit::MarkedRefresh() const {
  QAction* a = refresh_group_->checkedAction();
  return a ? int(refresh_group_->actions().indexOf(a)) : -1;
}

void DirectEdit::RecordChanged() {
  if (listener_) listener_();
}

void DirectEdit::Choose(long microseconds, int index) {
  if (chooser_) return chooser_(microseconds, index);
  SetPulsePeriod(microseconds);
  MarkRefresh(index);
}

void DirectEdit::Tick() {
  if ((send_ ? send_() : -1) == 0) return;
  // Stop first: the alert waits for the user, and the timer must not fire meanwhile.
  pulse_->stop();
  Choose(0, 0);
  TransmissionError();
}
