/*
 * Gives a library row its shown text, its record edit sessions and the copies undo works with.
 * Editors of one record share a session; a committed edit goes through its listener to the history
 * and then marks the item modified in its list. After records are changed by other means,
 * MarkModified commits those bytes as an edit, while TakeSnapshot accepts them as the new base
 * without one.
 */
#include "library/LibraryItem.h"

#include <algorithm>

#include "data/edit/EditSession.h"
#include "library/ItemList.h"
#include "library/LibraryHistory.h"

void LibraryItem::SetDisplayedText(const QString& text) {
  text_ = text;
  if (list_) list_->ItemTextChanged(this);
  Tell(ItemWatcher::Change::Text);
}

std::shared_ptr<qs::EditSession> LibraryItem::EditSessionOf(qs::RecordKind kind) {
  std::uint8_t* record = RecordOf(kind);
  if (!record) return nullptr;
  std::weak_ptr<qs::EditSession>& held = sessions_[std::size_t(kind)];
  // The weak pointer lets a session end with its last editor; one built on a record since replaced
  // no longer matches the address and is not reused.
  if (auto session = held.lock(); session && session->Record() == record) return session;
  auto session = std::make_shared<qs::EditSession>(kind, record);
  session->SetEditListener([this, kind](const qs::EditSession::Edit& e) {
    if (!list_) return;
    if (LibraryHistory* history = list_->History())
      history->RecordEdited(*this, kind, e.before, RecordBytes(e.after, e.after + e.before.size()), &e.changes);
    list_->ItemModified(this);
  });
  held = session;
  return session;
}

void LibraryItem::MarkModified() {
  for (const std::weak_ptr<qs::EditSession>& held : sessions_)
    if (auto session = held.lock()) session->Commit();
}

LibraryItem::State LibraryItem::Capture() {
  State s{text_, 0, {}};
  for (std::size_t k = 0; k < s.records.size(); ++k) {
    const auto kind = qs::RecordKind(int(k));
    if (const std::uint8_t* r = RecordOf(kind)) s.records[k] = RecordBytes(r, r + qs::RecordSize(kind));
  }
  return s;
}

void LibraryItem::TakeSnapshot() {
  for (const std::weak_ptr<qs::EditSession>& held : sessions_)
    if (auto session = held.lock()) session->Replaced();
}

RecordBytes MakeRecord(std::optional<RecordBytes> given, std::size_t size) {
  RecordBytes r = given ? std::move(*given) : RecordBytes();
  r.resize(size, 0);
  return r;
}

QByteArray RecordName(const QString& name) {
  QByteArray out = name.left(10).toLatin1();
  // Bytes 32 to 159 stay: 'A' (65) passes, while 'é' (233) becomes '?'.
  for (char& c : out)
    if (std::uint8_t(c) < 32 || std::uint8_t(c) > 159) c = '?';
  return out;
}
