#pragma once
// Where else the sounds of a library list occur, as the catalogue knows them: what
// Select Duplicates adds when there is a catalogue. One line per item whose sound the
// catalogue holds, whatever its name there ("Grand Pno: in 3 files: a.syx slot 3 as
// 'Grand Pno', ..."); every place is in the line's tooltip. Activating a line (double
// click, Enter) makes its item the list's current one.
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

#include "catalogue/Catalogue.h"

class QLabel;
class QListView;
class WhereElseLines;

class WhereElseWindow : public QWidget {
  Q_OBJECT
 public:
  explicit WhereElseWindow(QWidget* parent);

  // The catalogue's answer for a list of rows; textOf gives an item as the list shows
  // it (found[i].index is its row).
  void Show(const QString& list, const std::function<QString(int row)>& textOf,
            std::vector<qs::catalogue::Elsewhere> found);
  // One line a row found: its text (Qt::DisplayRole), every place (Qt::ToolTipRole) and
  // the row (Qt::UserRole).
  QListView* Lines() const { return view_; }

  // Where each of the sounds occurs in the catalogue in use (CatalogueLink::Path). When
  // there is no catalogue, or it cannot be read, nothing is opened or made, sounds is
  // not called and nothing is found.
  static std::vector<qs::catalogue::Elsewhere> Ask(const std::function<std::vector<qs::catalogue::Sound>()>& sounds);

 signals:
  void rowChosen(int row);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLabel* heading_;
  QListView* view_;
  WhereElseLines* lines_;
};
