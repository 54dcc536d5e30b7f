#pragma once

// The sets of tracks that the conditions of a query name, each read from an index:
// - the tracks that the search words find (the full-text index);
// - the candidates of a wildcard word or of a field filter: the tracks whose any_key holds every
//   three characters in a row of the pattern's literal parts (the trigram index). A superset of
//   the matches, which the condition's own GLOB then narrows;
// - the candidates of a pattern without three characters in a row: the tracks whose any_key
//   holds one of the indexed trigrams that a window of three of the pattern's characters (its
//   first one a letter, the others letters or ?) matches, found in the index's list of trigrams
//   by the window's first letters. Also a superset, narrowed by the GLOB;
// - the tracks of the years that a year filter matches (the year index, one seek per year);
// - the missing tracks (their own index);
// - the tracks of the genres that a genre filter without such a window matches (the genre
//   index, one seek per genre).
// The track query reads the smallest set, or walks the sort order and tests each track against
// every set; the SQL functions below test one track id against one set.

#include <cstdint>
#include <expected>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/library/database_connection.h"

namespace zel::core::library {

enum class TrackSetKind : std::uint8_t {
  searchWords,
  patternCandidates,
  years,
  missing,
  windowCandidates,
  genreMatches
};

struct TrackSet {
  TrackSetKind kind = TrackSetKind::searchWords;
  // The MATCH text of the search words or of the trigrams, the GLOB pattern of the year or genre
  // filter or of a window; empty for the missing tracks, whose SELECT takes none.
  std::string parameter;
};

// The ids of one set. Track ids are dense (1, 2, 3, ... with the gaps of removed tracks), so one
// bit per id of the table's range is smaller than a list of the ids, takes them in any order and
// tests one in a single load. A range too wide for that (ids set by hand) keeps a sorted list.
class TrackIdSet {
 public:
  // For the ids first..last of the tracks table.
  TrackIdSet(std::int64_t first, std::int64_t last);

  void add(std::int64_t id);  // an id outside first..last names no track and is left out
  void finish();              // after the last add
  bool contains(std::int64_t id) const;
  std::uint64_t size() const;
  // Leaves the ids that `other` holds too.
  void keepOnly(const TrackIdSet& other);
  std::vector<std::int64_t> ascending() const;

  // The type under which a set is bound as a pointer for in_track_ids.
  static constexpr const char* pointerType = "zel_track_ids";

 private:
  static constexpr std::uint64_t maxBitWords = std::uint64_t{1} << 17;  // 1 MiB, ids spanning 8 million

  std::int64_t first_ = 0;
  std::vector<std::uint64_t> bits_;  // bit i stands for first_ + i; empty when ids_ are kept
  std::vector<std::int64_t> ids_;
};

// The SELECT of the set's track ids; one ? for the parameter, none for the missing tracks.
std::string_view trackSetSelect(TrackSetKind kind);
// The SQL function that is true when the track id is in the set: "<name>(t.id, ?)", the ? bound
// to the parameter (to the empty text for the missing tracks).
std::string_view trackSetFunction(TrackSetKind kind);
// The set's number of tracks, counted no further than `upTo`.
std::expected<std::uint64_t, std::string> countTrackSet(DatabaseConnection& connection, const TrackSet& set,
                                                        std::uint64_t upTo);
// The set's ids, read now.
std::expected<std::shared_ptr<TrackIdSet>, std::string> readTrackSet(DatabaseConnection& connection,
                                                                     const TrackSet& set);
// Adds the set functions to the connection. Each reads its set once per run of a statement and
// keeps the ids. Also in_track_ids(id, ids), true when the TrackIdSet bound as the pointer `ids`
// holds the id.
std::expected<void, std::string> addTrackSetFunctions(DatabaseConnection& connection);

// The trigram MATCH text of a folded GLOB pattern without escapes: every three characters in a
// row of each literal part (the text between * and ?) joined by AND. Empty when no part has
// three characters, or the text is not valid UTF-8: then the index cannot narrow the pattern.
std::string trigramMatchText(std::string_view folded);

// The window of a folded GLOB pattern without escapes that has no three characters in a row:
// three of its characters in a row, the first a literal one other than "[" and the others
// literal or ?, that every key the pattern matches holds within its any_key, as a GLOB pattern
// ("[" escaped). A window may reach past a * or the pattern's end by ? where the key is known
// to go on for at least that many characters: `tail` is how many characters always follow the
// key in any_key (a field's line is followed by at least a line feed; any_key itself by none).
// One whose first two characters are literal is taken before one with a single literal first.
// Empty when there is none, or the text is not valid UTF-8.
std::string trigramWindow(std::string_view folded, std::size_t tail);

}  // namespace zel::core::library
