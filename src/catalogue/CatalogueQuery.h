#pragma once
// What a search asks of the catalogue: words to find in names, tags and notes, and
// filters. The window's field and filters and the command line's QUERY fill the same
// structure; ParseQuery reads the text form:
//   grand kind:program type:drum category:piano tag:live fav rating:3 source:factory
//   sample:GrndPianoL effect:2 (or effect:reverb) sort:rating
// A value with blanks is quoted: tag:"my set". Words that are no filter are searched.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/RecordFacts.h"

namespace qs::catalogue {

enum class SortBy { Name, Kind, Category, Rating, Favourite, Occurrences, Added };

struct Query {
  std::vector<std::string> words;  // each found (substring, case ignored) in a name, tag or note
  std::optional<Kind> kind;
  std::optional<bool> drum;        // programs: true drum, false keyboard
  std::string category;            // the category in force (the musician's or the automatic one)
  std::string tag;
  bool favourite = false;
  int minRating = 0;               // 1..5: at least this rating
  std::string source;              // part of a source's path or label
  std::string sample;              // a sample's name from the sample lists
  std::optional<int> effectConfiguration;  // effects, and programs by the effect they came with
  SortBy sort = SortBy::Name;
  bool descending = false;

  bool Empty() const;
};

// Reads the text form; *error (when given) names a filter it could not read.
Query ParseQuery(std::string_view text, std::string* error = nullptr);

}  // namespace qs::catalogue
