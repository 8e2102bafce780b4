#pragma once
// The editor of one sound of a program (sound index 0..3). The item opens the four
// sound windows of a program together and closes them together. Edits the 85-byte
// sound block inside the item's program record in place.
#include <QWidget>
#include <cstdint>

class MyProgramItem;

class ProgramWindow : public QWidget {
  Q_OBJECT
 public:
  ProgramWindow(MyProgramItem* item, std::uint8_t* sound, int index, const QString& title,
                QWidget* parent = nullptr);

  MyProgramItem* Item() const { return item_; }
  std::uint8_t* Sound() const { return sound_; }
  int Index() const { return index_; }

  // The refresh setting the item shares among the four windows: the period in µs
  // (0: never) drives this window's pulse; the index marks the chosen menu entry.
  void SetRefreshPeriod(long microseconds) { refresh_period_ = microseconds; }
  long RefreshPeriod() const { return refresh_period_; }
  void MarkRefreshItem(int index) { refresh_item_ = index; }
  int MarkedRefreshItem() const { return refresh_item_; }

 protected:
  // Tells the item, which closes the other three windows of the set.
  void closeEvent(QCloseEvent* event) override;

 private:
  MyProgramItem* item_;
  std::uint8_t* sound_;
  int index_;
  long refresh_period_ = 0;
  int refresh_item_ = 0;
};
