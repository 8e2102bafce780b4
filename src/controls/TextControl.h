#pragma once
// A label and a one-line text field, split at a divider. The field commits when the
// user presses Enter, or when it loses focus after a change; code setting the text
// never commits.
#include <QWidget>

class QLabel;
class QLineEdit;

class TextControl : public QWidget {
  Q_OBJECT
 public:
  // divider: the width given to the label; -1 sizes it to the label's text.
  TextControl(const QString& label, int divider, QWidget* parent = nullptr);

  QLineEdit* Edit() const { return edit_; }
  QString Text() const;
  void SetText(const QString& text);
  // The text read as "%d" reads it: leading blanks, a sign and digits; anything else
  // counts as 0. Out-of-range numbers saturate.
  long Number() const;

  static constexpr int kHeight = 18;

 signals:
  void Committed(TextControl* source);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Commit();

  QLabel* label_;
  QLineEdit* edit_;
  int divider_;
};

long ScanNumber(const QString& text);
