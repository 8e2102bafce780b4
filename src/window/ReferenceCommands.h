#pragma once
// The main window's commands over what the mixes play: moving programs (Move Up, Move
// Down, a drag inside the list), the question before removing programs that mixes
// use, Select Mixes Using It and Select Its Programs, Save Mixes with Their Programs,
// the mix rows' tooltips and the status bar line of every re-pointing.
#include <QObject>
#include <QString>
#include <optional>
#include <vector>

#include "library/core/MixSlots.h"

class BaseWindow;
class Library;

class ReferenceCommands : public QObject {
  Q_OBJECT
 public:
  ReferenceCommands(Library& library, BaseWindow& window);

  // Moves the selected programs one place up (-1) or down (+1).
  void Move(int delta);
  // Moves the rows to stand before row to (a drop in the list).
  void MoveTo(const std::vector<int>& rows, int to);
  void SelectMixesUsing();
  void SelectItsPrograms();
  // Asks for a file, then writes it; 0 written, 1 cancelled or nothing to write, -1
  // failed (with an alert).
  int SaveMixesWithPrograms();
  int SaveMixesWithPrograms(const QString& path);

  // Before programs go: when mixes play them, asks once what their channels do
  // (disable them, or leave them on their slot, naming what will play there). going:
  // the program rows whose program goes; removed: those of them whose item goes too.
  // nullopt: cancelled. Without users, asks nothing and gives Disable.
  std::optional<qs::Orphans> AskAboutUsers(const std::vector<int>& going, const std::vector<int>& removed);

 private:
  QString MixTip(int row) const;
  Library& library_;
  BaseWindow& window_;
};
