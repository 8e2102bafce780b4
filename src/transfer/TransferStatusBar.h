#pragma once
// A status bar: a label at the top left, a trailing text at the top right and a
// progress bar below them.
#include <QWidget>

class QLabel;
class QProgressBar;

class TransferStatusBar : public QWidget {
  Q_OBJECT
 public:
  TransferStatusBar(const QString& label, QWidget* parent);

  // Value 0, the given label and trailing text.
  void Reset(const QString& label, const QString& trailing = QString());
  // The label alone; the bar keeps its value.
  void SetLabel(const QString& label);
  void SetMaxValue(int maximum);
  void Update(int delta);

  int CurrentValue() const;
  int MaxValue() const;
  QString Label() const;
  QString TrailingText() const;

 private:
  QLabel* label_;
  QLabel* trailing_;
  QProgressBar* bar_;
  int max_ = 100;
};
