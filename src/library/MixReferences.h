#pragma once
// Which programs the library's mixes play, and those references kept on their programs
// as the program list changes. A channel on the user bank plays the program item at
// its slot of the mix's bank (the program items of that bank, in list order); when
// items move, are removed or come in between, every mix of the bank is re-pointed to
// where its programs now are, in the same undo step, and repointed() tells how many.
// Lives with its library on the GUI thread; needs no widgets.
#include <QObject>
#include <QString>
#include <vector>

#include "library/ItemList.h"
#include "library/core/MixSlots.h"

class Library;
class MyMixItem;
class MyProgramItem;

class MixReferences : public QObject, public ListOrderWatcher {
  Q_OBJECT
 public:
  explicit MixReferences(Library& library);

  // The program item a channel (1..16) of the mix plays; nullptr when the channel is
  // disabled, on another bank, or its slot holds no item of the library.
  const MyProgramItem* ProgramOf(int mixRow, int channel) const;
  // What a user-bank slot of the mix's bank holds: the program's name, or "empty slot
  // N" when no item there has a program.
  QString SlotName(int mixRow, int slot) const;
  // The mix rows with a channel that plays one of the program rows, and the program
  // rows that the mixes play; lowest first, each once.
  std::vector<int> MixesUsing(const std::vector<int>& programRows) const;
  std::vector<int> ProgramsOf(const std::vector<int>& mixRows) const;

  // What the next removals do to the channels whose program goes (Disable unless told).
  void SetOrphans(qs::Orphans orphans) { orphans_ = orphans; }
  qs::Orphans Orphans() const { return orphans_; }
  struct Report {
    int channels = 0;  // channels re-pointed
    int mixes = 0;     // mixes they belong to
    int disabled = 0;  // channels disabled because their program went
    int kept = 0;      // channels left on a slot whose program went
  };
  // Disables the channels that play the program rows' slots (their programs go while
  // the items stay); one undo step with what the caller does around it.
  Report DisableUsersOf(const std::vector<int>& programRows);
  // "3 channels of 2 mixes re-pointed; 1 channel disabled"; empty when nothing changed.
  static QString Text(const Report& report);

  bool Watches(const ItemList& list, int firstRow) const override;
  void OrderChanged(ItemList& list, const std::vector<const LibraryItem*>& before,
                    const std::vector<const LibraryItem*>& standIns) override;

 signals:
  void repointed(const MixReferences::Report& report);

 private:
  // Writes after into the mix as an edit of the library (an undo step of its own, or
  // part of the one under way).
  void WriteMix(MyMixItem* mix, const std::vector<std::uint8_t>& after);

  Library& library_;
  qs::Orphans orphans_ = qs::Orphans::Disable;
};
