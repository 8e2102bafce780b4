/*
 * Ties three lists to one history and one changed mark, and converts between bank files and items.
 * A load goes through three stages: the messages are read, Prepare makes items that belong to no
 * list and notes their dump numbers, and Load corrects the mixes for the rows the programs will
 * get before appending everything as one group. The bank writers and counts work from Contents, a
 * view of the records in list order, while the name lists read the items directly.
 */
#include "library/Library.h"

#include "data/Constante.h"
#include "library/LibraryHistory.h"
#include "library/core/BankFile.h"
#include "library/core/MixSlots.h"

Library::Library(QObject* parent)
    : QObject(parent), programs_(this), mixes_(this), globals_(this) {
  programs_.SetNouns("Program", "Programs");
  mixes_.SetNouns("Mix", "Mixes");
  globals_.SetNouns("Global Set", "Global Sets");
  programs_.SetOrderWatcher(&references_);
  // Shared by all the signals below. The check on loading_ lets a load fill the lists without
  // setting the mark.
  auto changed = [this] {
    if (!loading_) SetModified(true);
  };
  for (ItemList* list : {static_cast<ItemList*>(&programs_), static_cast<ItemList*>(&mixes_),
                         static_cast<ItemList*>(&globals_)}) {
    connect(list, &QAbstractItemModel::rowsInserted, this, changed);
    connect(list, &QAbstractItemModel::rowsRemoved, this, changed);
    connect(list, &QAbstractItemModel::modelReset, this, changed);
    connect(list, &QAbstractItemModel::layoutChanged, this, changed);
    connect(list, &QAbstractItemModel::dataChanged, this, changed);
    connect(list, &ItemList::itemModified, this, changed);
  }
}

Library::~Library() {
  // references_ is declared after the lists and so is destroyed before them; programs_ must not
  // keep a pointer to it.
  programs_.SetOrderWatcher(nullptr);
  // The lists delete their items as they go, after this object's own part.
  for (ItemList* list : {static_cast<ItemList*>(&programs_), static_cast<ItemList*>(&mixes_),
                         static_cast<ItemList*>(&globals_)})
    disconnect(list, nullptr, this, nullptr);
}

Library* Library::Of(const LibraryItem* item) {
  // Works because the lists are constructed with the library as their parent; an item in a list
  // with another kind of parent gives nullptr.
  return item && item->List() ? qobject_cast<Library*>(item->List()->parent()) : nullptr;
}

void Library::SetHistory(LibraryHistory* history) {
  history_ = history;
  programs_.SetHistory(history);
  mixes_.SetHistory(history);
  globals_.SetHistory(history);
}

void Library::SetModified(bool modified) {
  // The signal goes out only when the mark really flips, however many rows change.
  if (modified_ == modified) return;
  modified_ = modified;
  emit modifiedChanged(modified);
}

namespace {
// Puts item at row at of list (-1 or beyond the list: at its end); returns it.
template <class Item>
Item* PutAt(ItemList& list, int at, std::unique_ptr<Item> item) {
  // Taken before the move, as the list owns the item afterwards.
  Item* raw = item.get();
  std::vector<std::unique_ptr<LibraryItem>> items;
  items.push_back(std::move(item));
  // Insert would clamp a negative row to 0, the start of the list, so -1 is turned into the end
  // here.
  list.Insert(at < 0 ? list.Count() : at, std::move(items));
  return raw;
}
}  // namespace

MyProgramItem* Library::NewProgram(int at) {
  return PutAt(programs_, at, std::make_unique<MyProgramItem>(std::nullopt, std::nullopt, MyProgramItem::kProgram));
}

MyProgramItem* Library::NewEffect(int at) {
  return PutAt(programs_, at, std::make_unique<MyProgramItem>(std::nullopt, std::nullopt, MyProgramItem::kEffect));
}

MyMixItem* Library::NewMix(int at) { return PutAt(mixes_, at, std::make_unique<MyMixItem>()); }

MyGlobalItem* Library::NewGlobal(std::optional<RecordBytes> global, int at) {
  // The number is worked out before the item joins: with two sets in the list the new one gets 3.
  return PutAt(globals_, at, std::make_unique<MyGlobalItem>(std::move(global), globals_.Count() + 1));
}

Library::LoadResult Library::LoadSyx(const std::uint8_t* data, std::size_t size) {
  return Load(qs::ReadBankFileCounted(data, size));
}

Library::LoadResult Library::LoadSyx(std::vector<std::uint8_t>&& file) {
  qs::BankRead read = qs::ReadBankFileCounted(file.data(), file.size());
  // Swapping with an empty vector gives the memory back, which clear() would not promise.
  std::vector<std::uint8_t>().swap(file);
  return Load(std::move(read));
}

Library::PreparedFile Library::Prepare(qs::BankRead read) {
  PreparedFile file;
  file.records = int(read.messages.size());
  file.skipped = read.skipped;
  file.oldMixes = read.oldMixes;
  // The items load one after another at the end of the list, so a file whose programs
  // skip slots (mixes saved with their programs), or one appended after other items,
  // would leave its mixes naming other programs: they follow their programs instead.
  // banks[b] holds the dump numbers of the file's bank b's program items, in order.
  {
    // Copied out first, because ArrangeBank below takes the messages themselves.
    std::vector<qs::BankKey> keys;
    keys.reserve(read.messages.size());
    for (const qs::BankMessage& m : read.messages) keys.push_back({m.opcode, m.number});
    for (const qs::BankOrder::Item& item : qs::ArrangeOrder(keys).programs) {
      // An item without a program is placed by its effect's number.
      const int n = read.messages[std::size_t(item.program >= 0 ? item.program : item.effect)].number;
      // A number that does not rise starts a new bank: 0, 1, 5, 0, 2 becomes {0, 1, 5} and {0, 2}.
      // A new bank gets its first number at once, so back() always has one to compare with.
      if (file.banks.empty() || n <= file.banks.back().back()) file.banks.emplace_back();
      file.banks.back().push_back(n);
    }
  }
  qs::BankLists lists = qs::ArrangeBank(std::move(read.messages));
  file.programs.reserve(lists.programs.size());
  for (qs::BankItem& b : lists.programs) {
    std::unique_ptr<MyProgramItem> item;
    // An item without a program must have an effect, since the other branch reads it unchecked.
    if (b.program) {
      item = std::make_unique<MyProgramItem>(std::move(*b.program), std::nullopt,
                                             MyProgramItem::kProgram);
      if (b.effect) item->JoinEffect(std::move(*b.effect));
    } else {
      item = std::make_unique<MyProgramItem>(std::nullopt, std::move(*b.effect),
                                             MyProgramItem::kEffect);
    }
    file.programs.push_back(std::move(item));
  }
  file.mixes.reserve(lists.mixes.size());
  for (auto& m : lists.mixes) file.mixes.push_back(std::make_unique<MyMixItem>(std::move(m)));
  file.globals = std::move(lists.globals);
  return file;
}

Library::LoadResult Library::Load(qs::BankRead read) { return Load(Prepare(std::move(read))); }

Library::LoadResult Library::Load(PreparedFile file) {
  LoadResult result{file.records, file.skipped, file.oldMixes, {}, 0};
  // The counts are taken before anything is appended, so they are the rows where the file's first
  // program and first mix will land.
  const std::size_t firstProgram = std::size_t(programs_.Count());
  const std::size_t firstMix = std::size_t(mixes_.Count());
  std::size_t bankStart = 0;
  // bankStart adds up the sizes of the earlier banks. With 10 programs in the library and file
  // banks of 3 and 2 items, the second bank starts at row 13.
  for (std::size_t b = 0; b < file.banks.size(); bankStart += file.banks[b].size(), ++b) {
    // Block b of kUserMixes mixes goes with bank b; mixes beyond the last bank are left as they
    // are.
    for (std::size_t m = b * std::size_t(qs::kUserMixes);
         m < file.mixes.size() && m < (b + 1) * std::size_t(qs::kUserMixes); ++m) {
      // Done while the mixes are still outside the list, so the corrections are not changes of the
      // library and need no undo step of their own.
      const qs::Repointing r = qs::RepointLoadedMix(file.mixes[m]->GetMix(), firstMix + m,
                                                    file.banks[b], firstProgram + bankStart);
      if (!r.Any()) continue;
      result.mixes.channels += r.channels;
      result.mixes.kept += r.kept;
      ++result.mixesTouched;
    }
  }
  // Loading appends what the file holds; the library holds nothing more to save than
  // it did, so the changed mark stays as it was.
  const bool any = !file.programs.empty() || !file.mixes.empty() || !file.globals.empty();
  // Clears the flag on every way out, an exception included; left on, it would stop later edits
  // from marking the library changed.
  struct Loading {
    bool& on;
    explicit Loading(bool& flag) : on(flag) { on = true; }
    ~Loading() { on = false; }
  } loading(loading_);
  // A file with nothing to add opens no group. Otherwise the three lists' additions are undone
  // together.
  if (any && history_) history_->BeginGroup("Load Bank File");
  // Added one at a time, because NewGlobal numbers a set by the count at that moment.
  for (auto& g : file.globals) NewGlobal(std::move(g));
  mixes_.Append(std::vector<std::unique_ptr<LibraryItem>>(std::make_move_iterator(file.mixes.begin()),
                                                          std::make_move_iterator(file.mixes.end())));
  programs_.Append(std::vector<std::unique_ptr<LibraryItem>>(
      std::make_move_iterator(file.programs.begin()), std::make_move_iterator(file.programs.end())));
  if (any && history_) history_->EndGroup();
  return result;
}

// The result points into the items, so it must be used before they are changed or deleted. The
// functions below pass it straight on and keep no copy.
qs::BankContents Library::Contents() const {
  const Library& lib = *this;
  qs::BankContents c;
  const auto& programs = lib.Programs();
  c.programs.reserve(std::size_t(programs.Count()));
  // An entry is made for each row even if one of its two records is absent, so an entry's index is
  // its row.
  for (int i = 0; i < programs.Count(); ++i)
    c.programs.push_back({programs.at(i)->GetProgram(), programs.at(i)->GetEffect()});
  for (int i = 0; i < lib.Mixes().Count(); ++i) c.mixes.push_back(lib.Mixes().at(i)->GetMix());
  for (int i = 0; i < lib.Globals().Count(); ++i)
    c.globals.push_back(lib.Globals().at(i)->GetGlobal());
  return c;
}

std::vector<std::uint8_t> Library::SaveSyx() const {
  // Same contents as SaveAll; only the layout decides how much of the library is written.
  return qs::WriteBankFile(Contents(), qs::BankLayout::Standard);
}

std::vector<std::uint8_t> Library::SaveAll() const {
  return qs::WriteBankFile(Contents(), qs::BankLayout::All);
}

int Library::BankCount() const { return int(qs::BankCount(Contents())); }

std::vector<qs::LoadBackChange> Library::LoadBackChanges() const {
  return qs::LoadBackChanges(qs::ShapeOf(Contents()));
}

std::vector<std::uint8_t> Library::SaveBank(int bank) const {
  return qs::WriteOneBank(Contents(), std::size_t(bank));
}

std::string Library::SaveProgName() const {
  // Programs give Name(), which lacks the marks, whereas the mixes below give Text(), the text
  // their list displays.
  std::vector<std::string> names;
  for (int i = 0; i < programs_.Count(); ++i)
    names.push_back(programs_.at(i)->Name().toStdString());
  return qs::WriteNameList(names);
}

std::string Library::SaveMixName() const {
  std::vector<std::string> names;
  for (int i = 0; i < mixes_.Count(); ++i) names.push_back(mixes_.at(i)->Text().toStdString());
  return qs::WriteNameList(names);
}
