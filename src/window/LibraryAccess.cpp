/*
 * Lets a transfer read and extend the main window's library. Reads hand out copies of records,
 * with nothing in place of a missing item or part. A received program becomes an item at once and
 * is known by a token, through which its effect can be joined later.
 */
#include "window/LibraryAccess.h"

#include "data/Constante.h"
#include "window/BaseWindow.h"
#include "library/Library.h"
#include "window/LibraryUndo.h"

namespace {
// Null data, such as an item without an effect, gives an empty optional rather than an empty
// record.
template <class T>
std::optional<qs::Record> Copy(const T* data, std::size_t size) {
  if (!data) return std::nullopt;
  return qs::Record(data, data + size);
}

// What a transfer brings in is one undo step.
MergedAppends Merged(Library& library) {
  return MergedAppends({&library.Programs(), &library.Mixes(), &library.Globals()}, "Get from Synth");
}
}  // namespace

int LibraryAccess::ProgramCount() { return window_.library().Programs().Count(); }
int LibraryAccess::MixCount() { return window_.library().Mixes().Count(); }
int LibraryAccess::GlobalCount() { return window_.library().Globals().Count(); }
std::vector<int> LibraryAccess::SelectedPrograms() {
  return window_.Selected(BaseWindow::kPrograms);
}
std::vector<int> LibraryAccess::SelectedMixes() { return window_.Selected(BaseWindow::kMixes); }
std::vector<int> LibraryAccess::SelectedGlobals() { return window_.Selected(BaseWindow::kGlobals); }

// An index without an item gives two empty parts; an item may also lack just one of them.
qs::ProgramRecords LibraryAccess::ReadProgramItem(int index) {
  const MyProgramItem* item = window_.library().Programs().at(index);
  if (!item) return {};
  return {Copy(item->GetProgram(), qs::kProgramSize), Copy(item->GetEffect(), qs::kEffectSize)};
}

std::optional<qs::Record> LibraryAccess::ReadMix(int index) {
  const MyMixItem* item = window_.library().Mixes().at(index);
  return item ? Copy(item->GetMix(), qs::kMixSize) : std::nullopt;
}

std::optional<qs::Record> LibraryAccess::ReadGlobal(int index) {
  const MyGlobalItem* item = window_.library().Globals().at(index);
  return item ? Copy(item->GetGlobal(), qs::kGlobalSize) : std::nullopt;
}

qs::TransferLibrary::ItemToken LibraryAccess::AppendProgram(const qs::Record& program) {
  // Kept in a local, not a temporary, so that it lives until the append is done.
  const MergedAppends merged = Merged(window_.library());
  // The item starts without an effect; AddEffect joins one when it arrives.
  MyProgramItem* item = window_.library().Programs().Append(
      std::make_unique<MyProgramItem>(program, std::nullopt, MyProgramItem::kProgram));
  const ItemToken token = next_++;
  appended_[token] = item;
  return token;
}

void LibraryAccess::AddEffect(ItemToken token, const qs::Record& effect) {
  // A token serves once: it is erased before the list is checked, so a second effect for it is
  // ignored, as is an unknown token.
  auto it = appended_.find(token);
  if (it == appended_.end()) return;
  MyProgramItem* item = it->second;
  appended_.erase(it);
  // Kept as received, as a bank file's effect is: a backup made from the lists is
  // byte for byte what the instrument holds.
  if (window_.library().Programs().IndexOf(item) >= 0) item->JoinEffect(effect);
}

void LibraryAccess::AppendMix(const qs::Record& mix) {
  const MergedAppends merged = Merged(window_.library());
  window_.library().Mixes().Append(std::make_unique<MyMixItem>(mix));
}

void LibraryAccess::AppendGlobal(const qs::Record& global) {
  const MergedAppends merged = Merged(window_.library());
  window_.library().NewGlobal(global);
}
