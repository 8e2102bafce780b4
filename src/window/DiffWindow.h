#pragma once
// "Compare With…": what differs between two program items, or between a program item
// and the QS edit buffer, field by field (the record diff of the core). A group per
// sound, drum and effect block with its count, a row per field with both values as
// the instrument shows them. A double-click on a row opens the first item's editor at
// the field's control. Refresh reads the items again.
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "data/edit/RecordDiff.h"

class ItemList;
class MyProgramItem;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
namespace qs {
class EditSession;
class LiveSender;
}  // namespace qs

class DiffWindow : public QWidget {
  Q_OBJECT
 public:
  // programs: the list the items belong to (an item gone from it is read no more).
  // b: the second item; nullptr compares with the QS edit buffer (AskInstrument).
  DiffWindow(ItemList& programs, MyProgramItem* a, MyProgramItem* b, QWidget* parent = nullptr);
  ~DiffWindow() override;

  // Asks the QS for its program and effect edit buffers through sender and compares
  // with them once they came; the summary tells a missing connection or answer.
  void AskInstrument(qs::LiveSender* sender);

  const qs::RecordDiff& Diff() const { return diff_; }
  QTreeWidget* Tree() const { return tree_; }
  QLabel* Summary() const { return summary_; }
  QPushButton* RefreshButton() const { return refresh_; }
  // Reads the items' records again and shows what differs now.
  void Refresh();
  // Opens the first item's editor at the control of the row (group g, row r).
  void OpenAt(std::size_t group, std::size_t row);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Side {
    MyProgramItem* item = nullptr;
    std::vector<std::uint8_t> program, effect;  // empty: none
  };
  bool Alive(const MyProgramItem* item) const;
  void Read(Side& side) const;
  void Show();
  void Fetched(std::optional<std::vector<std::uint8_t>> program, std::optional<std::vector<std::uint8_t>> effect,
               const QString& failure);

  ItemList& programs_;
  Side a_, b_;
  bool instrument_ = false;
  bool fetched_ = false;
  qs::RecordDiff diff_;
  QLabel* summary_ = nullptr;
  QTreeWidget* tree_ = nullptr;
  QPushButton* refresh_ = nullptr;
  std::shared_ptr<qs::EditSession> asking_[2];
  std::vector<std::uint8_t> scratch_[2];
};
