#pragma once
// One modulation route of an effect: its source, destination and level. The
// destination list depends on the configuration; SetConfiguration refills it and
// marks the stored destination without ever changing the record.
#include <QWidget>
#include <cstdint>

class BPot;
class MenuField;
namespace qs {
class EditSession;
}

class EffectModulationView : public QWidget {
  Q_OBJECT
 public:
  // route: 1 or 2. The panel covers origin .. origin + (150, 90).
  // Its controls write through their rows into the effect's session.
  EffectModulationView(QPoint origin, int route, qs::EditSession* session, QWidget* parent);

  int Route() const { return route_; }
  void AttachedToWindow();
  void SetConfiguration(int configuration);

  MenuField* Source() const { return source_; }
  MenuField* Destination() const { return destination_; }
  BPot* Level() const { return level_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void Store(const char* name, int value);

  int route_;
  qs::EditSession* session_;
  const std::uint8_t* effect_;
  int configuration_ = 0;
  MenuField* source_ = nullptr;
  MenuField* destination_ = nullptr;
  BPot* level_ = nullptr;
};
