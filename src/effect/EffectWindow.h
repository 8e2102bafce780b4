#pragma once
// The editor of a program item's effect: the blocks of the effect's configuration in a
// grid of four columns, the two modulation panels and the menu bar. It edits the
// 65-byte effect record through its edit session: every control writes its value
// through the layout row it edits. Choosing another configuration rewrites only
// the configuration field and rebuilds the blocks, which then read what the bits hold.
// Nothing is sent while knobs turn: "Direct Edit" sends the whole effect to the QS edit
// buffer, once or at each tick of its refresh period.
#include <QPoint>
#include <QWidget>
#include <cstdint>
#include <vector>

class ColorView;
class DirectEdit;
class EditorChrome;
class EffectBlockView;
class EffectModulationView;
class MyProgramItem;
class QAction;
class QActionGroup;
class QMenuBar;
class SynthLine;
namespace qs {
struct Field;
}

class EffectWindow : public QWidget {
  Q_OBJECT
 public:
  EffectWindow(MyProgramItem* item, std::uint8_t* effect, QPoint topLeft, const QString& title,
               SynthLine* line = nullptr, QWidget* parent = nullptr);
  ~EffectWindow() override;

  MyProgramItem* Item() const { return item_; }
  std::uint8_t* Effect() const { return effect_; }
  int Configuration() const { return configuration_; }

  QMenuBar* MenuBar() const { return menu_bar_; }
  DirectEdit* Direct() const { return direct_; }
  // Edit › Copy Effect and Paste Effect (the whole effect but its name), through
  // Tonaric's clipboard; a paste is one undo step.
  QAction* CopyEffectItem() const { return copy_; }
  QAction* PasteEffectItem() const { return paste_; }
  EffectModulationView* Modulation(int route) const { return route == 1 ? route1_ : route2_; }
  // The block views of the configuration shown, in grid order.
  const std::vector<EffectBlockView*>& Blocks() const { return blocks_; }
  ColorView* Background() const { return background_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  // Over a control: Hold its field, which the program editor's Mutate then leaves.
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void BuildMenus();
  void BuildRoutes();
  void Reload();
  void SetConfiguration(int configuration);
  void RemoveView();
  void ShowHeldFields();

  void ChangeConfiguration(int configuration);

  MyProgramItem* item_;
  SynthLine* line_;  // where Direct Edit sends (nullptr: nowhere)
  std::uint8_t* effect_;
  int configuration_ = 0;
  QMenuBar* menu_bar_ = nullptr;
  QActionGroup* configuration_group_ = nullptr;
  EditorChrome* chrome_ = nullptr;
  DirectEdit* direct_ = nullptr;
  QAction* copy_ = nullptr;
  QAction* paste_ = nullptr;
  ColorView* background_ = nullptr;
  EffectModulationView* route1_ = nullptr;
  EffectModulationView* route2_ = nullptr;
  std::vector<EffectBlockView*> blocks_;
};
