#include "core/library/track_query.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>

#include "core/library/fold_text.h"

namespace zel::core::library {
namespace {

bool isSeparator(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Reading and sorting one match costs about as much as walking thirty entries of a sort index and
// testing them (measured on 100,000 tracks: 4 against 0.13 microseconds).
constexpr std::int64_t readCostInWalkedEntries = 30;

// The ids of the tracks a MATCH text finds. Track ids are dense (1, 2, 3, ... with the gaps of
// removed tracks), so one bit per id from the smallest match to the largest is smaller than the
// ids themselves and a test is one load; ids too far apart for that stay a sorted list.
class TrackIdSet {
 public:
  explicit TrackIdSet(std::vector<std::int64_t> ascending) {
    if (ascending.empty()) return;
    // Unsigned, so that the span of any two ids is defined.
    const std::uint64_t span =
        static_cast<std::uint64_t>(ascending.back()) - static_cast<std::uint64_t>(ascending.front());
    if (span / 64 >= ascending.size()) {
      ids_ = std::move(ascending);
      return;
    }
    first_ = ascending.front();
    bits_.resize(span / 64 + 1);
    for (const std::int64_t id : ascending) {
      const std::uint64_t offset = static_cast<std::uint64_t>(id) - static_cast<std::uint64_t>(first_);
      bits_[offset / 64] |= std::uint64_t{1} << (offset % 64);
    }
  }

  bool contains(std::int64_t id) const {
    if (bits_.empty()) return std::binary_search(ids_.begin(), ids_.end(), id);
    // An id below the first wraps around to a large offset.
    const std::uint64_t offset = static_cast<std::uint64_t>(id) - static_cast<std::uint64_t>(first_);
    return offset / 64 < bits_.size() && (bits_[offset / 64] >> (offset % 64) & 1) != 0;
  }

 private:
  std::int64_t first_ = 0;
  std::vector<std::uint64_t> bits_;  // bit i stands for first_ + i; empty when ids_ are kept
  std::vector<std::int64_t> ids_;
};

struct FinalizeStatement {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};

// The ids the MATCH text finds, or SQLite's text of the failure.
std::expected<std::unique_ptr<TrackIdSet>, std::string> findMatches(sqlite3* connection, sqlite3_value* match) {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(connection, "SELECT rowid FROM tracks_search WHERE tracks_search MATCH ?", -1, &raw,
                         nullptr) != SQLITE_OK) {
    sqlite3_finalize(raw);
    return std::unexpected(std::string(sqlite3_errmsg(connection)));
  }
  const std::unique_ptr<sqlite3_stmt, FinalizeStatement> statement(raw);
  if (sqlite3_bind_value(raw, 1, match) != SQLITE_OK) return std::unexpected(std::string(sqlite3_errmsg(connection)));
  std::vector<std::int64_t> ids;
  int stepped = SQLITE_ROW;
  while ((stepped = sqlite3_step(raw)) == SQLITE_ROW) ids.push_back(sqlite3_column_int64(raw, 0));
  if (stepped != SQLITE_DONE) return std::unexpected(std::string(sqlite3_errmsg(connection)));
  // The index lists its matches by ascending row id; sorted here only should it ever not.
  if (!std::is_sorted(ids.begin(), ids.end())) std::sort(ids.begin(), ids.end());
  return std::make_unique<TrackIdSet>(std::move(ids));
}

void deleteMatches(void* matches) { delete static_cast<TrackIdSet*>(matches); }

// search_matches(id, match). The ids of the matches are kept as the match argument's auxiliary
// data, which SQLite holds for the statement's run because the argument is a bound parameter;
// should SQLite drop them, the next call asks the index again. Called from SQLite's C code, so
// no exception may leave it.
void searchMatches(sqlite3_context* context, int, sqlite3_value** arguments) {
  const std::int64_t id = sqlite3_value_int64(arguments[0]);
  if (const auto* kept = static_cast<const TrackIdSet*>(sqlite3_get_auxdata(context, 1)); kept != nullptr) {
    sqlite3_result_int(context, kept->contains(id) ? 1 : 0);
    return;
  }
  try {
    auto found = findMatches(sqlite3_context_db_handle(context), arguments[1]);
    if (!found) {
      sqlite3_result_error(context, found.error().c_str(), -1);
      return;
    }
    sqlite3_result_int(context, (*found)->contains(id) ? 1 : 0);
    // From here SQLite owns the ids and may free them at once.
    sqlite3_set_auxdata(context, 1, found->release(), deleteMatches);
  } catch (const std::bad_alloc&) {
    sqlite3_result_error_nomem(context);
  }
}

bool onlyPlainWords(const api::LibraryQuery& query) {
  if (!query.artist.empty() || !query.title.empty() || !query.genre.empty() || !query.year.empty()) return false;
  if (query.missingOnly) return false;
  const auto words = splitWords(query.text);
  return !words.empty() && std::none_of(words.begin(), words.end(), hasWildcard);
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

BuiltQuery buildTrackQuery(const api::LibraryQuery& query, std::string_view columns, MatchPlan plan) {
  std::vector<std::string> terms;
  BuiltQuery built;
  const auto add = [&](std::string term, std::string parameter) {
    terms.push_back(std::move(term));
    built.parameters.push_back(std::move(parameter));
  };

  if (std::string match = ftsMatchText(query.text); !match.empty())
    add(plan == MatchPlan::walkSortOrder ? "search_matches(t.id, ?)"
                                         : "t.id IN (SELECT rowid FROM tracks_search WHERE tracks_search MATCH ?)",
        std::move(match));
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

std::uint64_t manyMatches(std::int64_t largestTrackId) {
  // Reading this many matches costs as much as walking every track. From here on walking is never
  // the slower plan, wherever the matches stand in the sort; when they are spread through it,
  // walking stops at the limit long before the end.
  const std::int64_t tracks = std::max<std::int64_t>(largestTrackId, 0);
  return static_cast<std::uint64_t>(std::max<std::int64_t>(1, tracks / readCostInWalkedEntries + 1));
}

std::expected<MatchPlan, std::string> chooseMatchPlan(DatabaseConnection& connection, const api::LibraryQuery& query) {
  if (query.limit == 0 || !onlyPlainWords(query)) return MatchPlan::readMatches;
  // Ids are never reused, so the largest is at least the number of tracks; it costs one step.
  auto largest = connection.prepare("SELECT max(id) FROM tracks");
  if (!largest) return std::unexpected(largest.error());
  const auto largestId = firstInteger(*largest);
  if (!largestId) return std::unexpected(largestId.error());
  const std::uint64_t many = manyMatches(*largestId);

  auto counted = connection.prepare(
      "SELECT count(*) FROM (SELECT 1 FROM tracks_search WHERE tracks_search MATCH ? LIMIT ?)");
  if (!counted) return std::unexpected(counted.error());
  counted->bindText(1, ftsMatchText(query.text)).bindInt64(2, static_cast<std::int64_t>(many));
  const auto matches = firstInteger(*counted);
  if (!matches) return std::unexpected(matches.error());
  return static_cast<std::uint64_t>(*matches) >= many ? MatchPlan::walkSortOrder : MatchPlan::readMatches;
}

std::expected<void, std::string> addSearchFunction(DatabaseConnection& connection) {
  return connection.addFunction("search_matches", 2, searchMatches);
}

}  // namespace zel::core::library
