#pragma once
// Tonaric's own clipboard: a part copied in an editor (a sound, a drum, an effect) or
// program items copied in the program list. It holds one thing at a time, for every
// window of the program, and nothing of it goes to the desktop's clipboard.
#include <memory>
#include <variant>
#include <vector>

#include "data/edit/RecordParts.h"
#include "library/LibraryItem.h"

class MyProgramItem;

class Clipboard {
 public:
  void SetPart(qs::Part part) { held_ = std::move(part); }
  // The part held when it is of that kind, else nullptr.
  const qs::Part* PartOf(qs::PartKind kind) const;

  void SetPrograms(const std::vector<MyProgramItem*>& items);
  bool HasPrograms() const { return std::holds_alternative<std::vector<LibraryItem::State>>(held_); }
  // New items, each a copy of a copied one as it was copied: records, kind and text.
  std::vector<std::unique_ptr<LibraryItem>> MakePrograms() const;

  void Clear() { held_ = std::monostate{}; }

 private:
  std::variant<std::monostate, qs::Part, std::vector<LibraryItem::State>> held_;
};

// The clipboard every window shares.
Clipboard& TonaricClipboard();
