#pragma once
// One channel row of the mix window: the program display, three knobs, six menu
// fields and nine check boxes, built from one column table and set from the channel
// block once, when attached. Each control writes through its channel row into the
// mix's edit session.
#include <QWidget>
#include <cstdint>
#include <functional>
#include <utility>

class QLabel;
namespace qs {
class EditSession;
}

class MixView : public QWidget {
  Q_OBJECT
 public:
  // The name of program `program` in the pop-up's submenu `item` (bank + 1).
  using ProgramNamer = std::function<QString(int item, int program)>;

  // Edits channel n = 1..16 of the session's mix.
  MixView(qs::EditSession* session, int channel, QWidget* parent);

  int Channel() const { return channel_; }
  QLabel* Display() const { return display_; }
  // Builds the controls from the block and shows the program's name.
  void AttachedToWindow(const ProgramNamer& name);
  // Shows the program's name again ("Disable" in red for a disabled channel).
  void ShowProgram(const ProgramNamer& name);
  // A program chosen from the pop-up (bank -1: "Disable", the channel plays none);
  // text is the item chosen.
  void SetProgram(int bank, int program, const QString& text);
  // The pop-up's item for the channel's program: {bank + 1, program}; {0, 0} for
  // "Disable".
  std::pair<int, int> ProgramItem() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const std::uint8_t* Block() const;

  qs::EditSession* session_;
  int channel_;
  QLabel* display_ = nullptr;
};
