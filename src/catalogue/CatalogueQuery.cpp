/*
 * Turns the text form of a search into a Query. The text is cut into tokens, and each token is
 * split at its first colon into a key in lower case and a value. Known keys set a field, and
 * everything else becomes a word to search for. A value that cannot be read is reported through
 * the error string and parsing goes on, so the caller still gets a Query from the remaining
 * tokens.
 */
#include "catalogue/CatalogueQuery.h"

#include <cctype>
#include <charconv>

#include "data/layout/EffectLayout.h"

namespace qs::catalogue {

namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Splits at blanks; a double quote keeps blanks inside a token up to the next one.
std::vector<std::string> Tokens(std::string_view text) {
  std::vector<std::string> out;
  std::string current;
  // The any flag marks that a token has begun even if it holds no characters, so "" gives an empty
  // token while a run of blanks gives none.
  bool quoted = false, any = false;
  for (char c : text) {
    if (c == '"') {
      quoted = !quoted;
      any = true;
    } else if (!quoted && std::isspace(static_cast<unsigned char>(c))) {
      if (any) out.push_back(current);
      current.clear();
      any = false;
    } else {
      current += c;
      any = true;
    }
  }
  // The last token has no blank after it; a quote left open also ends here, with its blanks kept.
  if (any) out.push_back(current);
  return out;
}

// The whole text has to be a number: "3x", an empty text and a value too big for int all give
// nullopt.
std::optional<int> Number(std::string_view s) {
  int n = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return n;
}

struct SortName {
  const char* name;
  SortBy sort;
};
constexpr SortName kSorts[] = {
    {"name", SortBy::Name},           {"kind", SortBy::Kind},
    {"category", SortBy::Category},   {"rating", SortBy::Rating},
    {"favourite", SortBy::Favourite}, {"files", SortBy::Occurrences},
    {"added", SortBy::Added},
};

// Expects value in lower case, since only the names are lowered here. A number outside the range
// is not refused at once but looked for in the names, where the first one containing it wins.
std::optional<int> ConfigurationByName(const std::string& value) {
  if (const auto n = Number(value); n && *n >= 0 && *n < kEffectConfigurationCount) return n;
  for (int c = 0; c < kEffectConfigurationCount; ++c)
    if (Lower(kEffectConfigurationNames[std::size_t(c)]).find(value) != std::string::npos) return c;
  return std::nullopt;
}

}  // namespace

bool Query::Empty() const {
  // Sort and descending are left out on purpose: they order the result but narrow nothing.
  return words.empty() && !kind && !drum && category.empty() && tag.empty() && !favourite &&
         minRating == 0 && source.empty() && sample.empty() && !effectConfiguration;
}

Query ParseQuery(std::string_view text, std::string* error) {
  Query q;
  auto fail = [error](const std::string& why) {
    // Keeps the first complaint only; later ones do not overwrite it.
    if (error && error->empty()) *error = why;
  };
  for (const std::string& token : Tokens(text)) {
    // Only the first colon splits, so source:a:b has the value "a:b".
    const std::size_t colon = token.find(':');
    const std::string key = colon == std::string::npos ? Lower(token) : Lower(token.substr(0, colon));
    const std::string value = colon == std::string::npos ? std::string() : token.substr(colon + 1);
    const std::string lowerValue = Lower(value);
    if (colon == std::string::npos) {
      if (key == "fav" || key == "favourite" || key == "favorite")
        q.favourite = true;
      else
        q.words.push_back(token);
    } else if (key == "kind") {
      q.kind = KindByName(value);
      if (!q.kind) fail("kind: is program, effect, mix or global, not '" + value + "'");
    } else if (key == "type") {
      if (lowerValue == "drum" || lowerValue == "keyboard")
        q.drum = lowerValue == "drum";
      else
        fail("type: is keyboard or drum, not '" + value + "'");
    } else if (key == "category" || key == "cat") {
      q.category = value;
    } else if (key == "tag") {
      q.tag = value;
    } else if (key == "rating") {
      const auto n = Number(value);
      if (n && *n >= 0 && *n <= 5)
        q.minRating = *n;
      else
        fail("rating: is 0 to 5, not '" + value + "'");
    } else if (key == "source") {
      q.source = value;
    } else if (key == "sample") {
      q.sample = value;
    } else if (key == "effect" || key == "config") {
      q.effectConfiguration = ConfigurationByName(lowerValue);
      if (!q.effectConfiguration) fail("effect: is a configuration 0 to 4 or its name, not '" + value + "'");
    } else if (key == "sort") {
      std::string name = lowerValue;
      if (!name.empty() && name[0] == '-') {
        // sort:-rating sets descending and then looks up "rating".
        q.descending = true;
        name.erase(0, 1);
      }
      bool found = false;
      for (const SortName& s : kSorts)
        if (name == s.name) q.sort = s.sort, found = true;
      if (!found) fail("sort: by name, kind, category, rating, favourite, files or added");
    } else {
      q.words.push_back(token);  // "a:b" that names no filter is text
    }
  }
  return q;
}

}  // namespace qs::catalogue
