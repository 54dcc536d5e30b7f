#include "core/library/track_query.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>

#include "core/library/fold_text.h"

namespace zel::core::library {
namespace {

bool isSeparator(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Reading and sorting one match costs about as much as walking thirty entries of a sort index and
// testing them (measured on 100,000 tracks: 4 against 0.13 microseconds).
constexpr std::int64_t readCostInWalkedEntries = 30;

// One condition of a query: its term as the plain query writes it, and the set of tracks it
// names when an index can serve it.
struct Condition {
  std::string term;
  std::optional<std::string> parameter;  // for the term's ?
  std::optional<TrackSet> set;
};

// Characters that always follow a key in any_key: a field's line is followed by a line feed and
// at least one more character (the next line's, or its line feed); the genre is followed only by
// the file name's line, which may be empty for all that the row says.
constexpr std::size_t anyKeyTail = 0;
constexpr std::size_t fieldTail = 2;
constexpr std::size_t genreTail = 1;

// A GLOB condition on a folded key: its trigram candidates when the pattern has three literal
// characters in a row, else the candidates of a window of it when it has one, else `otherwise`
// when the key has a set of its own. `folded` is the pattern without escapes.
Condition patternCondition(std::string term, std::string pattern, const std::string& folded, std::size_t tail,
                           std::optional<TrackSetKind> otherwise = std::nullopt) {
  Condition condition{std::move(term), std::move(pattern), std::nullopt};
  if (std::string trigrams = trigramMatchText(folded); !trigrams.empty()) {
    condition.set = TrackSet{TrackSetKind::patternCandidates, std::move(trigrams)};
    return condition;
  }
  if (std::string window = trigramWindow(folded, tail); !window.empty())
    condition.set = TrackSet{TrackSetKind::windowCandidates, std::move(window)};
  else if (otherwise)
    condition.set = TrackSet{*otherwise, *condition.parameter};
  return condition;
}

// The folded pattern of a filter, without escapes: a filter without a wildcard is a substring.
std::string foldedFilter(std::string_view text) {
  if (hasWildcard(text)) return foldText(text);
  return "*" + foldText(text) + "*";
}

std::vector<Condition> conditions(const api::LibraryQuery& query) {
  std::vector<Condition> all;
  if (std::string match = ftsMatchText(query.text); !match.empty())
    all.push_back({"t.id IN (SELECT rowid FROM tracks_search WHERE tracks_search MATCH ?)", match,
                   TrackSet{TrackSetKind::searchWords, match}});
  for (const std::string_view word : splitWords(query.text))
    if (hasWildcard(word))
      all.push_back(
          patternCondition("t.any_key GLOB ?", anywherePattern(word), "*" + foldText(word) + "*", anyKeyTail));
  if (!query.artist.empty())
    all.push_back(patternCondition("t.artist_key GLOB ?", filterPattern(query.artist), foldedFilter(query.artist),
                                   fieldTail));
  if (!query.title.empty())
    all.push_back(
        patternCondition("t.title_key GLOB ?", filterPattern(query.title), foldedFilter(query.title), fieldTail));
  if (!query.genre.empty())
    all.push_back(patternCondition("t.genre_key GLOB ?", filterPattern(query.genre), foldedFilter(query.genre),
                                   genreTail, TrackSetKind::genreMatches));
  if (query.missingOnly) all.push_back({"t.missing = 1", std::nullopt, TrackSet{TrackSetKind::missing, ""}});
  if (!query.year.empty()) {
    const std::string pattern = filterPattern(query.year);
    all.push_back({"t.year != 0 AND CAST(t.year AS TEXT) GLOB ?", pattern, TrackSet{TrackSetKind::years, pattern}});
  }
  return all;
}

bool namesWords(const Condition& condition) {
  return condition.set && condition.set->kind == TrackSetKind::searchWords;
}

// The condition whose set is the n-th set of the query; none when there are fewer sets.
const Condition* conditionOfSet(const std::vector<Condition>& all, std::size_t n) {
  for (const Condition& condition : all) {
    if (!condition.set) continue;
    if (n == 0) return &condition;
    --n;
  }
  return nullptr;
}

std::expected<std::int64_t, std::string> firstInteger(Statement& statement) {
  const auto row = statement.step();
  if (!row) return std::unexpected(row.error());
  return *row ? statement.columnInt64(0) : 0;
}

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

BuiltQuery buildTrackQuery(const api::LibraryQuery& query, std::string_view columns, QueryPlan plan) {
  const std::vector<Condition> all = conditions(query);
  std::vector<std::string> terms;
  BuiltQuery built;
  const auto add = [&](std::string_view term, const std::optional<std::string>& parameter) {
    terms.emplace_back(term);
    if (parameter) built.parameters.push_back(*parameter);
  };
  const auto addSetTest = [&](const TrackSet& set) { add(trackSetFunction(set.kind), set.parameter); };

  const Condition* read = plan.kind == PlanKind::readSet ? conditionOfSet(all, plan.set) : nullptr;
  if (read != nullptr && !namesWords(*read)) {
    // The set's tracks drive; the search words, when there are any, are then tested like a set.
    add("t.id IN (" + std::string(trackSetSelect(read->set->kind)) + ")",
        read->set->kind == TrackSetKind::missing ? std::nullopt : std::optional(read->set->parameter));
    for (const Condition& condition : all) {
      if (namesWords(condition))
        addSetTest(*condition.set);
      else
        add(condition.term, condition.parameter);
    }
  } else if ((plan.kind == PlanKind::readIds || plan.kind == PlanKind::walkIds) && plan.ids) {
    // The tracks in every set hold the search words' matches exactly; the other conditions still
    // narrow their candidates.
    if (plan.kind == PlanKind::walkIds) {
      terms.emplace_back("in_track_ids(t.id, ?)");
      built.ids = plan.ids;
    } else {
      std::string list = "t.id IN (";
      for (const std::int64_t id : plan.ids->ascending()) {
        if (list.back() != '(') list += ", ";
        list += std::to_string(id);
      }
      terms.push_back(list + ")");
    }
    for (const Condition& condition : all)
      if (!namesWords(condition)) add(condition.term, condition.parameter);
  } else if (const Condition* tested = conditionOfSet(all, plan.set);
             plan.kind == PlanKind::walkSortOrder && tested != nullptr) {
    // The set first, so that SQLite tests it on the sort index's entry before reading the track's
    // row; the search words are wholly tested by theirs.
    addSetTest(*tested->set);
    for (const Condition& condition : all)
      if (!namesWords(condition)) add(condition.term, condition.parameter);
  } else {
    for (const Condition& condition : all) add(condition.term, condition.parameter);
  }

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

std::vector<TrackSet> trackSets(const api::LibraryQuery& query) {
  std::vector<TrackSet> sets;
  for (Condition& condition : conditions(query))
    if (condition.set) sets.push_back(std::move(*condition.set));
  return sets;
}

std::uint64_t manyMatches(std::int64_t largestTrackId) {
  // Reading this many matches costs as much as walking every track. From here on walking is never
  // the slower plan, wherever the matches stand in the sort; when they are spread through it,
  // walking stops at the limit long before the end.
  const std::int64_t tracks = std::max<std::int64_t>(largestTrackId, 0);
  return static_cast<std::uint64_t>(std::max<std::int64_t>(1, tracks / readCostInWalkedEntries + 1));
}

std::uint64_t denseMatches(std::int64_t largestTrackId) {
  // In a set this large the walk meets a match every few tracks, so that testing the rows it
  // reads costs less than reading the set: about 1.5 microseconds a row against 0.1 a member
  // (measured on 100,000 tracks: the year filter "19", in 60 % of them, takes 2 ms tested on the
  // rows and 10 ms read as a set).
  const std::int64_t tracks = std::max<std::int64_t>(largestTrackId, 0);
  return std::max(manyMatches(largestTrackId), static_cast<std::uint64_t>(tracks / 5 * 2));
}

std::expected<QueryPlan, std::string> chooseQueryPlan(DatabaseConnection& connection, const api::LibraryQuery& query) {
  if (query.limit == 0) return QueryPlan{};
  const std::vector<TrackSet> sets = trackSets(query);
  if (sets.empty()) return QueryPlan{};
  // Ids are never reused, so the largest is at least the number of tracks; it costs one step.
  auto largest = connection.prepare("SELECT max(id) FROM tracks");
  if (!largest) return std::unexpected(largest.error());
  const auto largestId = firstInteger(*largest);
  if (!largestId) return std::unexpected(largestId.error());

  const std::uint64_t many = manyMatches(*largestId);
  const std::uint64_t dense = denseMatches(*largestId);
  std::uint64_t fewest = many;
  std::optional<std::size_t> smallest;
  std::vector<std::size_t> tested;  // the large sets worth reading before the walk
  for (std::size_t i = 0; i < sets.size(); ++i) {
    // The search words have no test of their own on a row, so their set is read however large.
    const bool words = sets[i].kind == TrackSetKind::searchWords;
    // A window's candidates come from many trigrams joined by OR, which cost more to count and
    // read the more tracks they hold: they are worth it only while few enough to be read.
    const std::uint64_t worthTesting = sets[i].kind == TrackSetKind::windowCandidates ? many : dense;
    const auto count = countTrackSet(connection, sets[i], words ? many : worthTesting);
    if (!count) return std::unexpected(count.error());
    if (words || *count < worthTesting) tested.push_back(i);
    if (*count >= fewest) continue;
    fewest = *count;
    smallest = i;
  }
  if (smallest) return QueryPlan{PlanKind::readSet, *smallest};
  if (tested.empty()) return QueryPlan{};
  if (tested.size() == 1) return QueryPlan{PlanKind::walkSortOrder, tested[0]};

  std::shared_ptr<TrackIdSet> common;
  for (const std::size_t i : tested) {
    auto read = readTrackSet(connection, sets[i]);
    if (!read) return std::unexpected(read.error());
    if (common)
      common->keepOnly(**read);
    else
      common = std::move(*read);
  }
  const PlanKind kind = common->size() < manyMatches(*largestId) ? PlanKind::readIds : PlanKind::walkIds;
  return QueryPlan{kind, 0, std::move(common)};
}

}  // namespace zel::core::library
