/*
 * Holds the choice of what to send apart from the radio buttons that show it, and reports clicks
 * to its owner through signals.
 */
#pragma once
// The sending window's view: "All" or "Selected items", the status bar, Send and
// Cancel.
#include <QWidget>

#include "data/Constante.h"

class QPushButton;
class QRadioButton;
class TransferStatusBar;

class TransfertToQSView : public QWidget {
  Q_OBJECT
 public:
  explicit TransfertToQSView(QWidget* parent);

  // Until this is called TransfertWhat() keeps returning the earlier choice, kChoiceAll at first.
  void ChangeSelection(bool all);
  qs::FourCC TransfertWhat() const { return choice_; }

  TransferStatusBar* StatusBar() const { return status_; }
  QRadioButton* AllButton() const { return all_; }
  QRadioButton* SelectedButton() const { return selected_; }
  QPushButton* SendButton() const { return send_; }
  QPushButton* CancelButton() const { return cancel_; }

 signals:
  // True stands for "All" here, whereas in the getting view's signal of the same name true stands
  // for "Select".
  void selectionChosen(bool all);  // 'chse'
  void sendPressed();              // 'send'
  void cancelPressed();            // 'canc'

 private:
  qs::FourCC choice_;
  QRadioButton* all_;
  QRadioButton* selected_;
  TransferStatusBar* status_;
  QPushButton* send_;
  QPushButton* cancel_;
};
