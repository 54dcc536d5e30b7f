// The sets of tracks: their SELECTs, counting them, and the SQL functions that test a track id
// against one.

#include "core/library/track_set.h"

#include <sqlite3.h>

#include <algorithm>
#include <bit>
#include <memory>
#include <new>
#include <vector>

#include <utf8cpp/utf8.h>

#include "core/library/utf8_step.h"

namespace zel::core::library {
namespace {

struct SetSource {
  const char* functionName;
  const char* functionTerm;  // the test of the query's track
  const char* select;
  bool takesParameter;
};

// The years are found by one seek each in the year index (whose first term is year = 0, so the
// condition is written that way too) instead of a scan of every track: a library has a few dozen
// years, and the tracks of the matching ones come from the same index.
constexpr const char* yearSelect =
    "WITH RECURSIVE years (year) AS ("
    "SELECT min(year) FROM tracks WHERE (year = 0) = 0"
    " UNION ALL SELECT (SELECT min(year) FROM tracks WHERE (year = 0) = 0 AND year > years.year)"
    " FROM years WHERE years.year IS NOT NULL)"
    " SELECT id FROM tracks WHERE (year = 0) = 0"
    " AND year IN (SELECT year FROM years WHERE CAST(year AS TEXT) GLOB ?)";

// The genres likewise, the empty one apart: a library has a few dozen or hundred genres, and a
// pattern's test on each of them, then the seek of each matching one, costs less than its test
// on every track's genre.
constexpr const char* genreSelect =
    "WITH RECURSIVE given (pattern) AS (SELECT ?),"
    " genres (key) AS (SELECT min(genre_key) FROM tracks WHERE (genre_key = '') = 0"
    " UNION ALL SELECT (SELECT min(genre_key) FROM tracks WHERE (genre_key = '') = 0 AND genre_key > genres.key)"
    " FROM genres WHERE genres.key IS NOT NULL)"
    " SELECT id FROM tracks WHERE (genre_key = '') = 0"
    " AND genre_key IN (SELECT key FROM genres WHERE key GLOB (SELECT pattern FROM given))"
    " UNION ALL SELECT id FROM tracks WHERE (genre_key = '') = 1 AND '' GLOB (SELECT pattern FROM given)";

// The candidates of a window: the index's trigrams from the window's first one or two letters
// up to the next letters, which the window then narrows, all joined by OR; a MATCH of "" finds
// nothing. When the first letters begin more than 40 trigrams the set names every track instead:
// reading that many lists costs more than the GLOB on the rows, and such letters are common
// enough that the walk of the sort order meets matches soon.
constexpr const char* windowSelect =
    "WITH given (pattern, first) AS (SELECT pattern,"
    " CASE WHEN substr(pattern, 2, 1) = '?' THEN substr(pattern, 1, 1) ELSE substr(pattern, 1, 2) END"
    " FROM (SELECT ? AS pattern)),"
    " bounds (pattern, low, high) AS (SELECT pattern, first,"
    " substr(first, 1, length(first) - 1) || char(unicode(substr(first, -1)) + 1) FROM given),"
    " trigrams (term) AS MATERIALIZED (SELECT term FROM temp.zel_trigram_terms"
    " WHERE term >= (SELECT low FROM bounds) AND term < (SELECT high FROM bounds) LIMIT 41)"
    " SELECT rowid AS id FROM tracks_trigrams WHERE (SELECT count(*) FROM trigrams) <= 40"
    " AND tracks_trigrams MATCH (SELECT"
    " coalesce(group_concat('\"' || replace(term, '\"', '\"\"') || '\"', ' OR '), '\"\"')"
    " FROM trigrams WHERE term GLOB (SELECT pattern FROM bounds))"
    " UNION ALL SELECT id FROM tracks WHERE (SELECT count(*) FROM trigrams) > 40";

// The list of the trigram index's trigrams, one row each, for the windows. Temporary: it belongs
// to the connection, not to the file.
constexpr const char* trigramTermsTable =
    "CREATE VIRTUAL TABLE IF NOT EXISTS temp.zel_trigram_terms USING fts5vocab(main, 'tracks_trigrams', 'row')";

// In the order of TrackSetKind.
constexpr SetSource setSources[] = {
    {"search_matches", "search_matches(t.id, ?)", "SELECT rowid AS id FROM tracks_search WHERE tracks_search MATCH ?",
     true},
    {"pattern_candidates", "pattern_candidates(t.id, ?)",
     "SELECT rowid AS id FROM tracks_trigrams WHERE tracks_trigrams MATCH ?", true},
    {"year_matches", "year_matches(t.id, ?)", yearSelect, true},
    {"missing_tracks", "missing_tracks(t.id, ?)", "SELECT id FROM tracks WHERE missing = 1", false},
    {"window_candidates", "window_candidates(t.id, ?)", windowSelect, true},
    {"genre_matches", "genre_matches(t.id, ?)", genreSelect, true},
};

const SetSource& sourceOf(TrackSetKind kind) { return setSources[static_cast<std::size_t>(kind)]; }

struct FinalizeStatement {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};

// collect_track_ids(id, ids): adds every id to the TrackIdSet bound as the pointer `ids`. Reading
// a large set through an aggregate takes about a third less time than stepping out each row
// (measured on the 100,000 matches of a full-text query), and the first letter typed into the
// search finds nearly every track.
void collectIdsStep(sqlite3_context* context, int, sqlite3_value** arguments) {
  auto* ids = static_cast<TrackIdSet*>(sqlite3_value_pointer(arguments[1], TrackIdSet::pointerType));
  if (ids == nullptr) {
    sqlite3_result_error(context, "collect_track_ids needs its set", -1);
    return;
  }
  try {
    ids->add(sqlite3_value_int64(arguments[0]));
  } catch (const std::bad_alloc&) {
    sqlite3_result_error_nomem(context);
  }
}

void collectIdsFinal(sqlite3_context* context) { sqlite3_result_null(context); }

// in_track_ids(id, ids).
void inTrackIds(sqlite3_context* context, int, sqlite3_value** arguments) {
  const auto* ids = static_cast<const TrackIdSet*>(sqlite3_value_pointer(arguments[1], TrackIdSet::pointerType));
  if (ids == nullptr) {
    sqlite3_result_error(context, "in_track_ids needs its set", -1);
    return;
  }
  sqlite3_result_int(context, ids->contains(sqlite3_value_int64(arguments[0])) ? 1 : 0);
}

// Two subqueries: SQLite reads a lone min() or max() from the end of the table, both together
// from every row.
constexpr const char* rangeSelect = "SELECT (SELECT min(id) FROM tracks), (SELECT max(id) FROM tracks)";

// The set's own ? follows the pointer's in the text.
std::string collectSelect(const SetSource& source) {
  return "SELECT collect_track_ids(id, ?) FROM (" + std::string(source.select) + ")";
}

using StatementHandle = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

std::expected<StatementHandle, std::string> prepareRaw(sqlite3* connection, const std::string& sql) {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(connection, sql.c_str(), -1, &raw, nullptr) == SQLITE_OK) return StatementHandle(raw);
  sqlite3_finalize(raw);
  return std::unexpected(std::string(sqlite3_errmsg(connection)));
}

// The set's ids, or SQLite's text of the failure.
std::expected<std::shared_ptr<TrackIdSet>, std::string> readSet(sqlite3* connection, const SetSource& source,
                                                                 sqlite3_value* parameter) {
  auto range = prepareRaw(connection, rangeSelect);
  if (!range) return std::unexpected(range.error());
  if (sqlite3_step(range->get()) != SQLITE_ROW) return std::unexpected(std::string(sqlite3_errmsg(connection)));
  // An empty table gives NULL, read as 0 and 0: a set that nothing is added to.
  auto ids = std::make_shared<TrackIdSet>(sqlite3_column_int64(range->get(), 0), sqlite3_column_int64(range->get(), 1));

  auto collect = prepareRaw(connection, collectSelect(source));
  if (!collect) return std::unexpected(collect.error());
  sqlite3_stmt* statement = collect->get();
  if (sqlite3_bind_pointer(statement, 1, ids.get(), TrackIdSet::pointerType, nullptr) != SQLITE_OK ||
      (source.takesParameter && sqlite3_bind_value(statement, 2, parameter) != SQLITE_OK))
    return std::unexpected(std::string(sqlite3_errmsg(connection)));
  int stepped = SQLITE_ROW;
  while ((stepped = sqlite3_step(statement)) == SQLITE_ROW) {
  }
  if (stepped != SQLITE_DONE) return std::unexpected(std::string(sqlite3_errmsg(connection)));
  ids->finish();
  return ids;
}

void deleteSet(void* set) { delete static_cast<std::shared_ptr<TrackIdSet>*>(set); }

// <name>(id, parameter). The ids of the set are kept as the parameter's auxiliary data, which
// SQLite holds for the statement's run because the argument is a bound parameter; should SQLite
// drop them, the next call reads the set again. Called from SQLite's C code, so no exception may
// leave it.
void inTrackSet(sqlite3_context* context, int, sqlite3_value** arguments) {
  const std::int64_t id = sqlite3_value_int64(arguments[0]);
  if (const auto* kept = static_cast<const std::shared_ptr<TrackIdSet>*>(sqlite3_get_auxdata(context, 1));
      kept != nullptr) {
    sqlite3_result_int(context, (*kept)->contains(id) ? 1 : 0);
    return;
  }
  try {
    const auto& source = *static_cast<const SetSource*>(sqlite3_user_data(context));
    auto read = readSet(sqlite3_context_db_handle(context), source, arguments[1]);
    if (!read) {
      sqlite3_result_error(context, read.error().c_str(), -1);
      return;
    }
    sqlite3_result_int(context, (*read)->contains(id) ? 1 : 0);
    // From here SQLite owns the ids and may free them at once.
    sqlite3_set_auxdata(context, 1, new std::shared_ptr<TrackIdSet>(std::move(*read)), deleteSet);
  } catch (const std::bad_alloc&) {
    sqlite3_result_error_nomem(context);
  }
}

// The byte offsets of the characters of valid UTF-8 text, and its length at the end.
std::vector<std::size_t> characterStarts(std::string_view text) {
  std::vector<std::size_t> starts;
  for (std::size_t at = 0; at < text.size(); at += firstUtf8Step(text.substr(at)).bytes.size()) starts.push_back(at);
  starts.push_back(text.size());
  return starts;
}

}  // namespace

TrackIdSet::TrackIdSet(std::int64_t first, std::int64_t last) : first_(first) {
  // Unsigned, so that the span of any two ids is defined.
  const std::uint64_t span = static_cast<std::uint64_t>(last) - static_cast<std::uint64_t>(first);
  if (first <= last && span / 64 < maxBitWords) bits_.resize(span / 64 + 1);
}

void TrackIdSet::add(std::int64_t id) {
  if (bits_.empty()) {
    ids_.push_back(id);
    return;
  }
  const std::uint64_t offset = static_cast<std::uint64_t>(id) - static_cast<std::uint64_t>(first_);
  if (offset / 64 < bits_.size()) bits_[offset / 64] |= std::uint64_t{1} << (offset % 64);
}

void TrackIdSet::finish() {
  std::sort(ids_.begin(), ids_.end());
  ids_.erase(std::unique(ids_.begin(), ids_.end()), ids_.end());
}

bool TrackIdSet::contains(std::int64_t id) const {
  if (bits_.empty()) return std::binary_search(ids_.begin(), ids_.end(), id);
  // An id below the first wraps around to a large offset.
  const std::uint64_t offset = static_cast<std::uint64_t>(id) - static_cast<std::uint64_t>(first_);
  return offset / 64 < bits_.size() && (bits_[offset / 64] >> (offset % 64) & 1) != 0;
}

std::uint64_t TrackIdSet::size() const {
  if (bits_.empty()) return ids_.size();
  std::uint64_t count = 0;
  for (const std::uint64_t word : bits_) count += static_cast<std::uint64_t>(std::popcount(word));
  return count;
}

void TrackIdSet::keepOnly(const TrackIdSet& other) {
  if (!bits_.empty() && first_ == other.first_ && bits_.size() == other.bits_.size()) {
    for (std::size_t i = 0; i < bits_.size(); ++i) bits_[i] &= other.bits_[i];
    return;
  }
  std::vector<std::int64_t> kept;
  for (const std::int64_t id : ascending())
    if (other.contains(id)) kept.push_back(id);
  bits_.clear();
  ids_ = std::move(kept);
}

std::vector<std::int64_t> TrackIdSet::ascending() const {
  if (bits_.empty()) return ids_;
  std::vector<std::int64_t> ids;
  for (std::size_t word = 0; word < bits_.size(); ++word)
    for (std::uint64_t bits = bits_[word]; bits != 0; bits &= bits - 1)
      ids.push_back(first_ + static_cast<std::int64_t>(word * 64 + static_cast<std::size_t>(std::countr_zero(bits))));
  return ids;
}

std::string_view trackSetSelect(TrackSetKind kind) { return sourceOf(kind).select; }

std::string_view trackSetFunction(TrackSetKind kind) { return sourceOf(kind).functionTerm; }

std::expected<std::uint64_t, std::string> countTrackSet(DatabaseConnection& connection, const TrackSet& set,
                                                        std::uint64_t upTo) {
  const SetSource& source = sourceOf(set.kind);
  auto statement = connection.prepare("SELECT count(*) FROM (" + std::string(source.select) + " LIMIT ?)");
  if (!statement) return std::unexpected(statement.error());
  int next = 1;
  if (source.takesParameter) statement->bindText(next++, set.parameter);
  statement->bindInt64(next, static_cast<std::int64_t>(std::min<std::uint64_t>(upTo, INT64_MAX)));
  const auto row = statement->step();
  if (!row) return std::unexpected(row.error());
  return *row ? static_cast<std::uint64_t>(statement->columnInt64(0)) : 0;
}

std::expected<std::shared_ptr<TrackIdSet>, std::string> readTrackSet(DatabaseConnection& connection,
                                                                     const TrackSet& set) {
  auto range = connection.prepare(rangeSelect);
  if (!range) return std::unexpected(range.error());
  const auto row = range->step();
  if (!row) return std::unexpected(row.error());
  auto ids = std::make_shared<TrackIdSet>(range->columnInt64(0), range->columnInt64(1));

  const SetSource& source = sourceOf(set.kind);
  auto collect = connection.prepare(collectSelect(source));
  if (!collect) return std::unexpected(collect.error());
  collect->bindPointer(1, ids.get(), TrackIdSet::pointerType);
  if (source.takesParameter) collect->bindText(2, set.parameter);
  if (auto read = collect->run(); !read) return std::unexpected(read.error());
  ids->finish();
  return ids;
}

std::expected<void, std::string> addTrackSetFunctions(DatabaseConnection& connection) {
  if (auto terms = connection.exec(trigramTermsTable); !terms) return terms;
  if (auto added = connection.addAggregate("collect_track_ids", 2, collectIdsStep, collectIdsFinal); !added)
    return added;
  if (auto added = connection.addFunction("in_track_ids", 2, inTrackIds); !added) return added;
  for (const SetSource& source : setSources) {
    // The table entry outlives every connection, so SQLite may keep a pointer to it.
    if (auto added = connection.addFunction(source.functionName, 2, inTrackSet, const_cast<SetSource*>(&source));
        !added)
      return added;
  }
  return {};
}

std::string trigramMatchText(std::string_view folded) {
  if (!utf8::is_valid(folded)) return {};
  std::vector<std::string> trigrams;
  while (!folded.empty()) {
    const std::size_t end = std::min(folded.find_first_of("*?"), folded.size());
    const std::string_view part = folded.substr(0, end);
    folded.remove_prefix(end == folded.size() ? end : end + 1);
    const std::vector<std::size_t> starts = characterStarts(part);
    for (std::size_t i = 0; i + 3 < starts.size(); ++i) {
      std::string quoted = "\"";
      for (const char c : part.substr(starts[i], starts[i + 3] - starts[i])) {
        if (c == '"') quoted += '"';
        quoted += c;
      }
      quoted += '"';
      if (std::find(trigrams.begin(), trigrams.end(), quoted) == trigrams.end()) trigrams.push_back(std::move(quoted));
    }
  }
  std::string match;
  for (const std::string& trigram : trigrams) {
    if (!match.empty()) match += " AND ";
    match += trigram;
  }
  return match;
}

std::string trigramWindow(std::string_view folded, std::size_t tail) {
  if (!utf8::is_valid(folded)) return {};
  std::vector<std::string_view> characters;
  const std::vector<std::size_t> starts = characterStarts(folded);
  for (std::size_t i = 0; i + 1 < starts.size(); ++i)
    characters.push_back(folded.substr(starts[i], starts[i + 1] - starts[i]));
  const auto isLiteral = [](std::string_view c) { return c != "*" && c != "?"; };

  std::vector<std::string_view> best;
  for (std::size_t i = 0; i < characters.size(); ++i) {
    if (!isLiteral(characters[i]) || characters[i] == "[") continue;
    std::vector<std::string_view> window;
    std::size_t next = i;
    while (window.size() < 3 && next < characters.size() && characters[next] != "*")
      window.push_back(characters[next++]);
    if (window.size() < 3) {
      // Past a * the key still holds a character for every one of the pattern's after it.
      std::size_t following = tail;
      for (std::size_t j = next; j < characters.size(); ++j) following += characters[j] == "*" ? 0 : 1;
      if (following < 3 - window.size()) continue;
      window.resize(3, "?");
    }
    const bool twoLetters = isLiteral(window[1]);
    if (best.empty() || (twoLetters && !isLiteral(best[1]))) best = window;
    if (twoLetters) break;
  }
  std::string pattern;
  for (const std::string_view c : best) pattern += c == "[" ? "[[]" : std::string(c);
  return pattern;
}

}  // namespace zel::core::library
