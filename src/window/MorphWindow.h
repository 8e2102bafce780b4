#pragma once
// Morph…: a slider from program item A (0) to B (100). The window holds the point as
// a program (and an effect when both items have one) of its own, made by the core's
// Morph at each move. Live sends each move to the QS edit buffers through the point's
// edit sessions: only the parameters that changed, coalesced on the live queue as a
// knob's turns are (the first tick sends the whole point once). Keep puts the point
// into the library as a new program item right after B, as one undo step.
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <vector>

class Library;
class MyProgramItem;
class QCheckBox;
class QLabel;
class QPushButton;
class QSlider;
namespace qs {
class EditSession;
class LiveSender;
}  // namespace qs

class MorphWindow : public QWidget {
  Q_OBJECT
 public:
  // live: where Live sends (nullptr: the box is greyed).
  MorphWindow(Library& library, MyProgramItem* a, MyProgramItem* b, qs::LiveSender* live,
              QWidget* parent = nullptr);
  ~MorphWindow() override;

  QSlider* Slider() const { return slider_; }
  QCheckBox* LiveBox() const { return live_box_; }
  QPushButton* KeepButton() const { return keep_; }
  QLabel* PointLabel() const { return point_; }
  // The point as it is now (the effect: empty when the point has none).
  const std::vector<std::uint8_t>& Program() const { return program_; }
  const std::vector<std::uint8_t>& Effect() const { return effect_; }
  // Keep: the new item, or nullptr when B is gone from the library.
  MyProgramItem* Keep();

 private:
  void MoveTo(int percent);
  void SetLive(bool on);

  Library& library_;
  MyProgramItem* a_item_;
  MyProgramItem* b_item_;
  qs::LiveSender* sender_;
  // The two ends as the window opened, and the point.
  std::vector<std::uint8_t> a_, b_, ea_, eb_;
  std::vector<std::uint8_t> program_, effect_;
  std::shared_ptr<qs::EditSession> sessions_[2];
  int watch_[2] = {-1, -1};
  QSlider* slider_ = nullptr;
  QCheckBox* live_box_ = nullptr;
  QPushButton* keep_ = nullptr;
  QLabel* point_ = nullptr;
};
