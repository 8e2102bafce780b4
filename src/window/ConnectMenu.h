#pragma once
// Settings › Connect at: one entry per port (the serial devices, the MIDI ports, the
// virtual QS), the one in use marked. The MIDI ports are listed in the background
// each time the menu opens, never while the window starts; a MIDI system that does
// not answer in time leaves a line saying so.
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/edit/WaitClock.h"

class QAction;
class QActionGroup;
class QMenu;
class QTimer;

namespace qs {
class Connection;
template <class T>
class Background;
}  // namespace qs

class ConnectMenu : public QObject {
  Q_OBJECT
 public:
  struct Ports {
    // The entries before "Virtual QS"; unset: the machine's serial devices, then its
    // MIDI ports listed in the background.
    std::optional<std::vector<std::string>> serial;
    std::optional<std::vector<std::string>> midi;
    // The port marked at start; empty: the first serial port.
    QString start;
  };
  // Adds "Connect at" to settings. connection: what the entries open (nullptr: they
  // only mark). failed: tells why a port did not open.
  ConnectMenu(QMenu* settings, qs::Connection* connection, const Ports& ports,
              std::function<void(const QString&)> failed, QObject* parent);
  ~ConnectMenu() override;

  QMenu* Menu() const { return menu_; }
  // The entry marked (empty: none).
  QString Marked() const;
  // Marks the entry of that name and opens its port; the entry stays marked when the
  // port cannot be opened.
  void Change(const QString& port);
  // Lists the MIDI ports into the menu in the background (one listing at a time).
  void ListMidiPorts();

 signals:
  // After each Change, opened or not.
  void Changed();

 private:
  QAction* AddEntry(const QString& name, QAction* before);
  void PollMidiListing();
  // The connection's clock: the listing is given up on it.
  qs::WaitClock& Deadlines() const;

  qs::Connection* connection_;
  std::function<void(const QString&)> failed_;
  QMenu* menu_ = nullptr;
  QActionGroup* group_ = nullptr;
  QAction* virtual_entry_ = nullptr;  // MIDI ports go before it
  QAction* midi_status_ = nullptr;    // "Looking for MIDI ports", or that none answered
  std::shared_ptr<qs::Background<std::vector<std::string>>> midi_listing_;
  QTimer* midi_poll_ = nullptr;
  qs::WaitClock::TimePoint midi_given_up_{};
};
