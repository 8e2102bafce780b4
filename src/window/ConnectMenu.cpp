#include "window/ConnectMenu.h"

#include <QActionGroup>
#include <QMenu>
#include <QTimer>
#include <algorithm>

#include "app/link/Connection.h"
#include "ui/Mnemonics.h"

ConnectMenu::ConnectMenu(QMenu* settings, qs::Connection* connection, const Ports& ports,
                         std::function<void(const QString&)> failed, QObject* parent)
    : QObject(parent), connection_(connection), failed_(std::move(failed)) {
  menu_ = settings->addMenu("&Connect at");
  // Port names are shown as the system gives them ('&' and all), without mnemonics.
  mnemonics::MarkValueList(menu_);
  group_ = new QActionGroup(this);
  group_->setExclusive(true);
  std::vector<std::string> serial = ports.serial ? *ports.serial : qs::Connection::SerialPortNames();
  // The MIDI systems are not asked while the window starts: a server that is slow or
  // frozen must not keep the window from appearing.
  std::vector<std::string> midi = ports.midi.value_or(std::vector<std::string>{});
  std::vector<std::string> names = serial;
  names.insert(names.end(), midi.begin(), midi.end());
  names.push_back(qs::Connection::kVirtualQSName);
  const QString start = !ports.start.isEmpty()
                            ? ports.start
                            : (serial.empty() ? QString() : QString::fromStdString(serial[0]));
  // A port named at start that the machine does not list (a pseudo-terminal) gets an
  // entry of its own, after the serial devices.
  if (!start.isEmpty() && std::find(names.begin(), names.end(), start.toStdString()) == names.end())
    names.insert(names.begin() + std::ptrdiff_t(serial.size()), start.toStdString());
  for (const std::string& n : names) {
    QAction* a = AddEntry(QString::fromStdString(n), nullptr);
    if (a->data().toString() == start && !group_->checkedAction()) a->setChecked(true);
  }
  virtual_entry_ = group_->actions().last();
  if (ports.midi) return;
  midi_status_ = new QAction(this);
  midi_status_->setEnabled(false);
  midi_status_->setVisible(false);
  menu_->insertAction(virtual_entry_, midi_status_);
  midi_poll_ = new QTimer(this);
  midi_poll_->setInterval(50);
  connect(midi_poll_, &QTimer::timeout, this, &ConnectMenu::PollMidiListing);
  connect(menu_, &QMenu::aboutToShow, this, &ConnectMenu::ListMidiPorts);
}

ConnectMenu::~ConnectMenu() = default;

qs::WaitClock& ConnectMenu::Deadlines() const {
  return connection_ ? connection_->Deadlines() : qs::WaitClock::Real();
}

QString ConnectMenu::Marked() const {
  QAction* marked = group_->checkedAction();
  return marked ? marked->data().toString() : QString();
}

QAction* ConnectMenu::AddEntry(const QString& name, QAction* before) {
  auto* a = new QAction(mnemonics::Escaped(name), menu_);
  a->setData(name);
  a->setCheckable(true);
  group_->addAction(a);
  menu_->insertAction(before, a);
  connect(a, &QAction::triggered, this, [this, a] { Change(a->data().toString()); });
  return a;
}

void ConnectMenu::Change(const QString& port) {
  for (QAction* a : group_->actions())
    if (a->data().toString() == port) a->setChecked(true);
  if (connection_ && connection_->ChangeConnectionType(port.toStdString()) != 0) {
    // The entry stays marked; the caller says why nothing opened ("port in use").
    const std::string why = connection_->LastError();
    if (failed_)
      failed_(QString("Cannot open %1%2").arg(port, why.empty() ? QString() : ": " + QString::fromStdString(why)));
  }
  emit Changed();
}

void ConnectMenu::ListMidiPorts() {
  if (!midi_status_ || midi_listing_) return;
  midi_listing_ = qs::Connection::StartMidiListing();
  midi_given_up_ = Deadlines().Now() + qs::Connection::kMidiDeadline;
  midi_status_->setText("Looking for MIDI ports...");
  midi_status_->setVisible(true);
  midi_poll_->start();
  PollMidiListing();
}

void ConnectMenu::PollMidiListing() {
  if (!midi_listing_) return midi_poll_->stop();
  const auto names = midi_listing_->Take();
  if (!names) {
    if (Deadlines().Now() < midi_given_up_) return;
    // The listing is left to its thread; the next opening of the menu asks again.
    midi_listing_.reset();
    midi_poll_->stop();
    midi_status_->setText(qs::Connection::kMidiSilentText);
    return;
  }
  midi_listing_.reset();
  midi_poll_->stop();
  midi_status_->setVisible(false);
  for (const std::string& n : *names) {
    const QString name = QString::fromStdString(n);
    bool listed = false;
    for (QAction* a : group_->actions()) listed |= a->data().toString() == name;
    if (!listed) AddEntry(name, midi_status_);
  }
}
