#pragma once
// Editor commands that write a record themselves (a paste, a swap, a mutation) commit
// what they wrote through the records' edit sessions as one undo step with the
// command's name; every editor open on the records shows the result, and while Live
// the instrument hears it at once.
#include <QString>
#include <initializer_list>

class LibraryItem;
namespace qs {
class EditSession;
}

// False when nothing changed (no step then).
bool CommitAsStep(LibraryItem* item, std::initializer_list<qs::EditSession*> sessions, const QString& name);
