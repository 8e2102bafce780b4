#pragma once
// The small field a knob opens for typing its value (a double-click, or Enter while the
// knob has the focus). It starts with the value as the knob shows it; Enter takes a
// value the knob can hold and refuses anything else, saying the range; Escape or
// leaving the field changes nothing.
#include <QLineEdit>
#include <QString>
#include <functional>
#include <optional>

class BPot;

class PotTyping : public QLineEdit {
  Q_OBJECT
 public:
  // Opens the field beside the knob, in its window, with the focus.
  static PotTyping* Open(BPot* pot);
  // The knob's open field, or null.
  static PotTyping* Of(const BPot* pot);

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  explicit PotTyping(BPot* pot);
  void Commit();
  void Close();

  BPot* pot_;
  bool closing_ = false;
};

// The value among minimum..maximum whose shown text is `typed`, compared without case,
// spaces or a leading "+", the unit optional ("450", "450 ms"); none when no value
// shows so.
std::optional<int> ParseShownValue(const QString& typed, int minimum, int maximum,
                                   const std::function<QString(int)>& shown);
