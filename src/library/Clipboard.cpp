/*
 * Turns program items into captured states and back into new items. States are stored instead of
 * item pointers, so the source items may change or go before a paste, and MakePrograms() leaves
 * them in place for the next one.
 */
#include "library/Clipboard.h"

#include "data/Constante.h"
#include "library/MyProgramItem.h"

// The pointer leads into held_ and ends with the next Set or Clear.
const qs::Part* Clipboard::PartOf(qs::PartKind kind) const {
  const auto* part = std::get_if<qs::Part>(&held_);
  return part && part->kind == kind ? part : nullptr;
}

void Clipboard::SetPrograms(const std::vector<MyProgramItem*>& items) {
  std::vector<LibraryItem::State> copies;
  for (MyProgramItem* item : items)
    if (item) copies.push_back(item->Capture());
  // With no item to copy, the earlier content stays.
  if (!copies.empty()) held_ = std::move(copies);
}

std::vector<std::unique_ptr<LibraryItem>> Clipboard::MakePrograms() const {
  std::vector<std::unique_ptr<LibraryItem>> out;
  if (const auto* copies = std::get_if<std::vector<LibraryItem::State>>(&held_))
    for (const LibraryItem::State& s : *copies) {
      auto item = std::make_unique<MyProgramItem>(s.records[std::size_t(qs::RecordKind::Program)],
                                                  s.records[std::size_t(qs::RecordKind::Effect)], s.what);
      item->Restore(s);  // the records byte for byte, names included, and the text
      out.push_back(std::move(item));
    }
  return out;
}

Clipboard& TonaricClipboard() {
  static Clipboard clipboard;
  return clipboard;
}
