#include "core/library/track_query.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "core/library/fold_text.h"

namespace zel::core::library {
namespace {

bool isSeparator(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

std::vector<std::string_view> splitWords(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && isSeparator(text[i])) ++i;
    const std::size_t start = i;
    while (i < text.size() && !isSeparator(text[i])) ++i;
    if (i > start) words.push_back(text.substr(start, i - start));
  }
  return words;
}

bool hasWildcard(std::string_view text) { return text.find_first_of("*?") != std::string_view::npos; }

std::string globPattern(std::string_view word) {
  const std::string folded = foldText(word);
  std::string pattern;
  pattern.reserve(folded.size());
  for (const char c : folded) {
    if (c == '[')
      pattern += "[[]";
    else
      pattern += c;
  }
  return pattern;
}

std::string anywherePattern(std::string_view word) { return "*" + globPattern(word) + "*"; }

std::string filterPattern(std::string_view text) {
  if (hasWildcard(text)) return globPattern(text);
  return anywherePattern(text);
}

std::string ftsMatchText(std::string_view text) {
  std::string match;
  for (const std::string_view word : splitWords(text)) {
    if (hasWildcard(word)) continue;
    if (!match.empty()) match += ' ';
    match += '"';
    for (const char c : word) {
      if (c == '"') match += '"';
      match += c;
    }
    match += "\"*";
  }
  return match;
}

std::string orderByClause(api::LibrarySort sortColumn, bool descending) {
  const std::string direction = descending ? " DESC" : "";
  switch (sortColumn) {
    case api::LibrarySort::title:
      return "t.title_key = '', t.title_key" + direction + ", t.artist_key";
    case api::LibrarySort::genre:
      return "t.genre_key = '', t.genre_key" + direction + ", t.artist_key, t.title_key";
    case api::LibrarySort::year:
      return "t.year = 0, t.year" + direction + ", t.artist_key, t.title_key";
    case api::LibrarySort::duration:
      return "t.duration = 0, t.duration" + direction + ", t.artist_key, t.title_key";
    case api::LibrarySort::bpm:
      return "t.bpm IS NULL, t.bpm" + direction + ", t.artist_key, t.title_key";
    case api::LibrarySort::artist:
      break;
  }
  return "t.artist_key = '', t.artist_key" + direction + ", t.title_key";
}

BuiltQuery buildTrackQuery(const api::LibraryQuery& query, std::string_view columns) {
  std::vector<std::string> terms;
  BuiltQuery built;
  const auto add = [&](std::string term, std::string parameter) {
    terms.push_back(std::move(term));
    built.parameters.push_back(std::move(parameter));
  };

  if (std::string match = ftsMatchText(query.text); !match.empty())
    add("t.id IN (SELECT rowid FROM tracks_search WHERE tracks_search MATCH ?)", std::move(match));
  for (const std::string_view word : splitWords(query.text))
    if (hasWildcard(word)) add("t.any_key GLOB ?", anywherePattern(word));
  if (!query.artist.empty()) add("t.artist_key GLOB ?", filterPattern(query.artist));
  if (!query.title.empty()) add("t.title_key GLOB ?", filterPattern(query.title));
  if (!query.genre.empty()) add("t.genre_key GLOB ?", filterPattern(query.genre));
  if (query.missingOnly) terms.push_back("t.missing = 1");
  if (!query.year.empty()) add("t.year != 0 AND CAST(t.year AS TEXT) GLOB ?", filterPattern(query.year));

  built.sql = "SELECT ";
  built.sql += columns;
  built.sql += " FROM tracks t";
  for (std::size_t i = 0; i < terms.size(); ++i) {
    built.sql += i == 0 ? " WHERE " : " AND ";
    built.sql += terms[i];
  }
  // SQLite takes a LIMIT above the largest signed 64-bit value for a real and refuses it; such a
  // limit asks for every row, which the largest signed value does as well.
  const std::uint64_t limit = std::min<std::uint64_t>(query.limit, std::numeric_limits<std::int64_t>::max());
  built.sql += " ORDER BY " + orderByClause(query.sortColumn, query.descending) + ", t.id LIMIT " +
               std::to_string(limit);
  return built;
}

}  // namespace zel::core::library
