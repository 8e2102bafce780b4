#pragma once
// The content of a program window below its menu bar: the keyboard sound view, or one
// of the ten drum columns. A sound view reads its initial values from its block of
// the program (the sound, or a drum's eight bytes) and each of its controls writes
// through the layout row it edits into the program's edit session.
#include <QWidget>
#include <cstddef>
#include <cstdint>
#include <functional>

class QLabel;
namespace qs {
class EditSession;
struct Field;
}  // namespace qs

class SoundView : public QWidget {
  Q_OBJECT
 public:
  // Shows sample (group, number) in the display, named as the window's lists name it.
  using SampleShower = std::function<void(QLabel* display, int group, int number)>;

  // offset: where the view's block starts in the session's program record.
  SoundView(qs::EditSession* session, std::size_t offset, QWidget* parent);

  // Builds the controls from the block and shows the sample's name.
  virtual void AttachedToWindow(const SampleShower& show) = 0;
  // The sample's display and the rows of its group and number.
  virtual QLabel* SampleDisplay() const = 0;
  virtual const qs::Field& SampleRow(bool number) const = 0;

  // Where the view's block starts in the program record.
  std::size_t BlockOffset() const { return offset_; }

  int SampleGroup() const;
  int SampleNumber() const;
  // A sample chosen from the pop-up (text: the item chosen): stored and shown.
  void SetSample(int group, int number, const QString& text);

 protected:
  const std::uint8_t* Block() const;
  qs::EditSession* Session() const { return session_; }
  std::size_t Offset() const { return offset_; }
  // A control's value through its row: Put keeps a knob's sentinel ("Hold", "OFF"),
  // Set converts a shown value, SetStored writes it as stored. Each commits.
  void Put(const qs::Field& f, int value) const;
  void Set(const qs::Field& f, int value) const;
  void SetStored(const qs::Field& f, unsigned stored) const;

 private:
  qs::EditSession* session_;
  std::size_t offset_;
};
