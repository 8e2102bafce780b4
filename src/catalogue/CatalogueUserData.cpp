// The musician's own data: favourites, ratings, tags, notes and categories, set on
// many records in one transaction.
#include "catalogue/Catalogue.h"

namespace qs::catalogue {

namespace {

// Runs each on the ids in order inside one immediate transaction. The first false ends the loop,
// and t's destructor then rolls back what was done for the earlier ids, so a batch is saved whole
// or not at all. An empty span commits an empty transaction and returns true.
template <typename Each>
bool ForEach(db::Database& db, std::string& error, std::span<const std::int64_t> ids, Each each) {
  db::Transaction t(db);
  if (!t.Ok()) {
    error = db.Error();
    return false;
  }
  for (std::int64_t id : ids)
    if (!each(id)) {
      // Taken before the return, because the ROLLBACK run by t's destructor could replace the
      // connection's message.
      error = db.Error();
      return false;
    }
  return t.Commit(&error);
}

}  // namespace

bool Catalogue::SetFavourite(std::span<const std::int64_t> ids, bool favourite) {
  return ForEach(db_, error_, ids, [&](std::int64_t id) {
    // An id with no record updates no row and still counts as success.
    db::Use s = db_.Cached("UPDATE records SET favourite = ? WHERE id = ?");
    s->Bind(1, favourite ? 1 : 0).Bind(2, id);
    return s->Run();
  });
}

bool Catalogue::SetRating(std::span<const std::int64_t> ids, int rating) {
  // Checked before any transaction opens: 0 and 5 pass, 6 is refused.
  if (rating < 0 || rating > 5) {
    error_ = "a rating is 0 to 5";
    return false;
  }
  return ForEach(db_, error_, ids, [&](std::int64_t id) {
    db::Use s = db_.Cached("UPDATE records SET rating = ? WHERE id = ?");
    s->Bind(1, rating).Bind(2, id);
    return s->Run();
  });
}

bool Catalogue::AddTag(std::span<const std::int64_t> ids, const std::string& tag) {
  if (tag.empty()) return true;
  return ForEach(db_, error_, ids, [&](std::int64_t id) {
    // A row refused by a uniqueness constraint is skipped and still counts as success.
    db::Use s = db_.Cached("INSERT OR IGNORE INTO tags(record_id, tag) VALUES (?, ?)");
    s->Bind(1, id).Bind(2, tag);
    // The search text is refreshed in the same transaction, so it cannot be saved without the tag,
    // nor the tag without it.
    return s->Run() && RefreshSearchText(id);
  });
}

bool Catalogue::RemoveTag(std::span<const std::int64_t> ids, const std::string& tag) {
  return ForEach(db_, error_, ids, [&](std::int64_t id) {
    db::Use s = db_.Cached("DELETE FROM tags WHERE record_id = ? AND tag = ?");
    s->Bind(1, id).Bind(2, tag);
    return s->Run() && RefreshSearchText(id);
  });
}

bool Catalogue::SetNote(std::int64_t id, const std::string& note) {
  return ForEach(db_, error_, std::span(&id, 1), [&](std::int64_t id) {
    db::Use s = db_.Cached("UPDATE records SET note = ? WHERE id = ?");
    s->Bind(1, note).Bind(2, id);
    return s->Run() && RefreshSearchText(id);
  });
}

bool Catalogue::SetCategory(std::span<const std::int64_t> ids, const std::string& category) {
  return ForEach(db_, error_, ids, [&](std::int64_t id) {
    db::Use s = db_.Cached("UPDATE records SET user_category = ? WHERE id = ?");
    // No category is stored as NULL, not as empty text.
    if (category.empty())
      s->BindNull(1);
    else
      s->Bind(1, category);
    s->Bind(2, id);
    return s->Run();
  });
}

}  // namespace qs::catalogue
