#pragma once
// The library: the program, mix and global lists and what is read from and written to
// bank files and name lists. The main window, the bank-file reader and transfers all
// change the library through it. Lives on the GUI thread; needs no widgets.
#include <QObject>
#include <cstdint>
#include <string>
#include <vector>

#include "library/ItemList.h"
#include "library/MixReferences.h"
#include "library/core/BankFile.h"
#include "library/MyGlobalItem.h"
#include "library/MyMixItem.h"
#include "library/MyProgramItem.h"

class LibraryHistory;

class Library : public QObject {
  Q_OBJECT
 public:
  explicit Library(QObject* parent = nullptr);
  ~Library() override;

  LibraryList<MyProgramItem>& Programs() { return programs_; }
  LibraryList<MyMixItem>& Mixes() { return mixes_; }
  LibraryList<MyGlobalItem>& Globals() { return globals_; }
  const LibraryList<MyProgramItem>& Programs() const { return programs_; }
  const LibraryList<MyMixItem>& Mixes() const { return mixes_; }
  const LibraryList<MyGlobalItem>& Globals() const { return globals_; }
  // The library an item is in (through its list), or nullptr.
  static Library* Of(const LibraryItem* item);
  // The mixes' references to the programs, which follow the program items.
  MixReferences& References() { return references_; }
  const MixReferences& References() const { return references_; }

  // The "New" commands: a program-only item, an effect-only item, a mix, and a global
  // set numbered with the global list's count plus one; each put at row at (at the end
  // of its list when at is -1 or beyond it).
  MyProgramItem* NewProgram(int at = -1);
  MyProgramItem* NewEffect(int at = -1);
  MyMixItem* NewMix(int at = -1);
  MyGlobalItem* NewGlobal(std::optional<RecordBytes> global = std::nullopt, int at = -1);

  // Appends what a bank file holds, program and effect dumps joined into items as
  // qs::ArrangeBank does. Records keep their bytes, names included, so what is loaded
  // saves back unchanged. Returns how many records were read and what was skipped.
  struct LoadResult {
    int records = 0;
    qs::BankSkips skipped;
    int oldMixes = 0;  // old-format mixes converted to the current format
    // The file's mixes whose user channels were put on the slots their programs landed
    // on (channels), or whose programs landed outside the mix's bank (kept: those
    // channels now play what the library holds on their slot).
    qs::Repointing mixes;
    int mixesTouched = 0;
  };
  LoadResult LoadSyx(const std::uint8_t* data, std::size_t size);
  // The same for a file's bytes that are not needed afterwards: they are let go as soon
  // as the messages are read, before the items are made, so that a load never holds
  // the file, its messages and the new items at once.
  LoadResult LoadSyx(std::vector<std::uint8_t>&& file);
  // The same for messages read already (qs::ReadBankFileCounted, which needs no library
  // and may run on any thread).
  LoadResult Load(qs::BankRead read);
  // A file's items made from its messages, before they join a library: Prepare needs
  // no library and may run on any thread (the items belong to no list yet); Load then
  // puts them at the end of the lists, on the library's thread.
  struct PreparedFile {
    int records = 0;
    qs::BankSkips skipped;
    int oldMixes = 0;
    std::vector<std::vector<int>> banks;  // the dump numbers of each bank's program items
    std::vector<std::unique_ptr<MyProgramItem>> programs;
    std::vector<std::unique_ptr<MyMixItem>> mixes;
    std::vector<RecordBytes> globals;
  };
  static PreparedFile Prepare(qs::BankRead read);
  LoadResult Load(PreparedFile file);
  // The first bank in the standard format (128 program items, 100 mixes, one global
  // set: what the instrument's memory takes), and the whole library bank after bank.
  std::vector<std::uint8_t> SaveSyx() const;
  std::vector<std::uint8_t> SaveAll() const;
  // The records of every list, in list order (pointers into the items), as the
  // bank-file writer and the exports read them.
  qs::BankContents Contents() const;
  // How many banks the whole library takes; more than 1 and SaveSyx leaves items out.
  int BankCount() const;
  // The program items that SaveAll's file would not load back as themselves, and bank
  // number bank alone as a file of its own (a file per bank always loads back exactly).
  std::vector<qs::LoadBackChange> LoadBackChanges() const;
  std::vector<std::uint8_t> SaveBank(int bank) const;

  // Whether the library changed since it was last loaded into or saved whole: an
  // item added, removed or renamed, or a record changed by an editor (MarkModified).
  bool Modified() const { return modified_; }
  // What keeps every change of the lists and of the items' records, to undo and redo
  // (nullptr: changes are made at once). The history must outlive its installation.
  void SetHistory(LibraryHistory* history);
  LibraryHistory* History() const { return history_; }
  void SetModified(bool modified);
  // Name lists: one line per program item (its name without the marks) or mix.
  std::string SaveProgName() const;
  std::string SaveMixName() const;

 signals:
  void modifiedChanged(bool modified);

 private:
  LibraryList<MyProgramItem> programs_;
  LibraryList<MyMixItem> mixes_;
  LibraryList<MyGlobalItem> globals_;
  MixReferences references_{*this};
  bool modified_ = false;
  // While a file loads, its rows do not mark the library changed: the mark stays as it
  // was, without turning on and off again for each list the file fills.
  bool loading_ = false;
  LibraryHistory* history_ = nullptr;
};
