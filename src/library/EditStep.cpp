/*
 * Commits several edit sessions inside one history group. Null sessions are skipped, and an item
 * without a list or history still has its sessions committed, just ungrouped.
 */
#include "library/EditStep.h"

#include <algorithm>

#include "data/edit/EditSession.h"
#include "library/ItemList.h"
#include "library/LibraryHistory.h"

bool CommitAsStep(LibraryItem* item, std::initializer_list<qs::EditSession*> sessions, const QString& name) {
  // Asked before BeginGroup, so that no group is opened for nothing.
  if (std::none_of(sessions.begin(), sessions.end(), [](qs::EditSession* s) { return s && s->HasUncommitted(); }))
    return false;
  LibraryHistory* history = item && item->List() ? item->List()->History() : nullptr;
  if (history) history->BeginGroup(name);
  bool changed = false;
  for (qs::EditSession* s : sessions)
    if (s && !s->CommitWhole().empty()) changed = true;
  if (history) history->EndGroup();
  return changed;
}
