#pragma once
// The getting window's view: "All User Bank" or "Select" with the program and mix
// range texts and the "Global" box, the status bar, Get and Cancel.
#include <QWidget>

#include "data/Constante.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TransferStatusBar;

class TransfertFromQSView : public QWidget {
  Q_OBJECT
 public:
  explicit TransfertFromQSView(QWidget* parent);

  // Ranges and the box are usable only in "Select" mode.
  void EnableMenu(bool select);
  qs::FourCC TransfertWhat() const { return choice_; }

  TransferStatusBar* StatusBar() const { return status_; }
  QRadioButton* AllButton() const { return all_; }
  QRadioButton* SelectButton() const { return select_; }
  QLineEdit* ProgramText() const { return programText_; }
  QLineEdit* MixText() const { return mixText_; }
  QCheckBox* GlobalBox() const { return global_; }
  QPushButton* GetButton() const { return get_; }
  QPushButton* CancelButton() const { return cancel_; }

 signals:
  void selectionChosen(bool select);  // 'chse'
  void getPressed();                  // 'getf'
  void cancelPressed();               // 'canc'

 private:
  qs::FourCC choice_;
  QRadioButton* all_;
  QRadioButton* select_;
  QLabel* programLabel_;
  QLineEdit* programText_;
  QLabel* mixLabel_;
  QLineEdit* mixText_;
  QCheckBox* global_;
  TransferStatusBar* status_;
  QPushButton* get_;
  QPushButton* cancel_;
};
