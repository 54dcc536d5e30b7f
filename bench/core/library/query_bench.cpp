// Query latency of the library on 100,000 synthetic tracks: the views the user waits for while
// typing. Prints the median and the worst of each query in milliseconds; the goal is one frame
// (16 ms) for every query, the worst run included. Then what the indexes cost
// the writer: the upserts of a scan of 20,000 files (committed every 100 files as the folder scan
// does, and every 1000), into an empty library and into this one, a rescan of 20,000 changed
// files, the tempos of 20,000 tracks, and the size of the file.
//
//   build/default/bench/core/library/zel_library_query_bench [tracks]
//
// ZEL_BENCH_KEEP=1 keeps the database file (its folder is printed) for looking at query plans.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/library/database.h"

namespace zel::core::library {
namespace {

constexpr int runs = 40;

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Pronounceable words from syllables; a fixed seed makes every run measure the same library.
std::vector<std::string> makeWords(std::mt19937& random, std::size_t count) {
  static const char* const syllables[] = {"ka", "lo", "mi", "ne", "ra", "to", "su", "vi", "de", "ba", "xo", "lu",
                                          "pe", "zan", "tor", "mel", "kin", "sha", "dro", "fel", "gra", "hum",
                                          "jo", "qui", "wen", "ys", "ber", "cor", "dan", "el"};
  std::uniform_int_distribution<int> syllable(0, std::size(syllables) - 1);
  std::uniform_int_distribution<int> length(2, 4);
  std::vector<std::string> words;
  for (std::size_t i = 0; i < count; ++i) {
    std::string word;
    for (int n = length(random); n > 0; --n) word += syllables[syllable(random)];
    word[0] = static_cast<char>(word[0] - 'a' + 'A');
    words.push_back(word);
  }
  return words;
}

// Synthetic tracks: artists and titles from a vocabulary with a Zipf-like skew (a few words are
// common, most are rare), twenty genres, years, lengths and for 60% a tempo.
class TrackMaker {
 public:
  TrackMaker() : random_(20240601), words_(makeWords(random_, 4000)) {
    for (int i = 0; i < 8000; ++i) artists_.push_back(phrase(1, 3));
  }

  struct Track {
    std::filesystem::path path;
    TrackTags tags;
    std::optional<double> bpm;
  };

  // Track `i` of the library: the same path for the same i, tags from the random sequence.
  Track make(int i) {
    static const char* const genres[] = {"House", "Deep House", "Techno", "Minimal", "Drum & Bass", "Dubstep",
                                         "Trance", "Hip Hop", "R&B", "Soul", "Funk", "Disco", "Pop", "Rock",
                                         "Jazz", "Electro", "Ambient", "Breaks", "Garage", "Reggae"};
    std::uniform_int_distribution<int> genre(0, std::size(genres) - 1);
    Track track;
    TrackTags& tags = track.tags;
    if (u() > 0.03) tags.artist = artists_[static_cast<std::size_t>(std::pow(u(), 1.5) * (artists_.size() - 1))];
    if (u() > 0.01) tags.title = phrase(1, 5);
    // Dance music titles name their version; one in five is the original mix.
    if (u() < 0.2) tags.title += " (Original Mix)";
    if (u() > 0.3) tags.album = phrase(1, 3);
    if (u() > 0.1) tags.genre = genres[genre(random_)];
    if (u() > 0.1) tags.year = 1960 + static_cast<int>(u() * 65);
    if (u() > 0.02) tags.duration = 60 + u() * 540;
    if (u() < 0.6) track.bpm = 70 + u() * 110;
    const std::string name = (tags.artist.empty() ? "Unknown" : tags.artist) + " - " + tags.title + " " +
                             std::to_string(i) + ".mp3";
    track.path = "/home/dj/Music/" + std::to_string(i % 50) + "/" + name;
    return track;
  }

 private:
  double u() { return std::uniform_real_distribution<double>(0.0, 1.0)(random_); }

  std::string phrase(int minWords, int maxWords) {
    std::uniform_int_distribution<int> count(minWords, maxWords);
    std::string text;
    for (int n = count(random_); n > 0; --n) {
      if (!text.empty()) text += ' ';
      text += words_[static_cast<std::size_t>(std::pow(u(), 2.5) * static_cast<double>(words_.size() - 1))];
    }
    return text;
  }

  std::mt19937 random_;
  std::vector<std::string> words_;
  std::vector<std::string> artists_;
};

[[noreturn]] void fail(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  std::exit(1);
}

void check(const std::expected<void, std::string>& done) {
  if (!done) fail(done.error());
}

struct Stored {
  std::vector<std::filesystem::path> paths;
  double upsertSeconds = 0;
};

// Upserts the tracks as the folder scan does, committing after every `batchFiles`; seconds.
double scan(Database& db, const std::vector<TrackMaker::Track>& tracks, std::size_t batchFiles = 100) {
  const auto start = std::chrono::steady_clock::now();
  for (std::size_t i = 0; i < tracks.size(); ++i) {
    if (i % batchFiles == 0) check(db.connection().exec("BEGIN IMMEDIATE"));
    const auto tick = static_cast<std::int64_t>(i + 1);
    check(db.upsertTrack(tracks[i].path, {tick, tick}, tracks[i].tags, Analysis::drop));
    if (i % batchFiles == batchFiles - 1 || i + 1 == tracks.size()) check(db.connection().exec("COMMIT"));
  }
  return secondsSince(start);
}

// Stores a tempo for each track as the analysis jobs do, each in a transaction of its own.
double storeTempos(Database& db, const std::vector<std::filesystem::path>& paths) {
  const auto start = std::chrono::steady_clock::now();
  for (const auto& path : paths) {
    const auto id = db.trackIdByPath(path);
    if (!id || !*id) fail("a stored track has no id");
    check(db.connection().exec("BEGIN IMMEDIATE"));
    check(db.storeAnalysis(**id, 120.5, {1, 2, 3}));
    check(db.connection().exec("COMMIT"));
  }
  return secondsSince(start);
}

// The library to measure, stored fast: one transaction and a page cache that holds it all.
Stored fill(Database& db, const std::vector<TrackMaker::Track>& tracks) {
  Stored stored;
  const auto start = std::chrono::steady_clock::now();
  check(db.connection().exec("PRAGMA cache_size = -1000000; BEGIN"));
  for (std::size_t i = 0; i < tracks.size(); ++i) {
    const auto tick = static_cast<std::int64_t>(i + 1);
    check(db.upsertTrack(tracks[i].path, {tick, tick}, tracks[i].tags, Analysis::drop));
    stored.paths.push_back(tracks[i].path);
    if (!tracks[i].bpm) continue;
    const auto id = db.trackIdByPath(tracks[i].path);
    if (!id || !*id) fail("a stored track has no id");
    check(db.storeAnalysis(**id, tracks[i].bpm, {}));
  }
  check(db.connection().exec("COMMIT"));
  stored.upsertSeconds = secondsSince(start);
  return stored;
}

std::vector<TrackMaker::Track> makeTracks(TrackMaker& maker, int first, int count) {
  std::vector<TrackMaker::Track> tracks;
  for (int i = first; i < first + count; ++i) tracks.push_back(maker.make(i));
  return tracks;
}

double fileMiB(Database& db, const std::filesystem::path& path) {
  check(db.connection().exec("PRAGMA wal_checkpoint(TRUNCATE)"));
  return std::filesystem::file_size(path) / 1048576.0;
}

struct Figures {
  double medianMs;
  double worstMs;
  std::size_t rows;
};

Figures measure(Database& db, const api::LibraryQuery& query) {
  std::vector<double> times;
  std::size_t rows = 0;
  for (int i = 0; i < runs + 3; ++i) {
    const auto start = std::chrono::steady_clock::now();
    const auto tracks = db.query(query);
    const double ms = secondsSince(start) * 1000;
    if (!tracks) fail("query failed: " + tracks.error());
    rows = tracks->size();
    if (i >= 3) times.push_back(ms);
  }
  std::sort(times.begin(), times.end());
  return {times[times.size() / 2], times.back(), rows};
}

void print(const std::string& what, const Figures& figures) {
  std::printf("%-60s %9.2f %9.2f %7zu\n", what.c_str(), figures.medianMs, figures.worstMs, figures.rows);
}

const char* const sortNames[] = {"artist", "title", "genre", "year", "duration", "bpm"};

void measureQueries(Database& db) {
  std::printf("%-60s %9s %9s %7s\n", "query (limit 1000)", "median ms", "worst ms", "rows");
  api::LibraryQuery query;
  print("default view (artist)", measure(db, query));

  // How many tracks each word matches is in the label: few matches are read and sorted, many
  // are found by walking the sort order.
  const char* searches[][2] = {
      {"one letter, in every track (\"mp3\")", "m"},
      {"two letters, in every track (\"mp3\")", "mp"},
      {"two letters, in 37% of tracks", "mi"},
      {"two letters, in 14% of tracks", "ka"},
      {"one word, in 20% of tracks", "mix"},
      {"one word, in 9% of tracks", "house"},
      {"one word, in 4% of tracks", "techno"},
      {"one word, in 3% of tracks, all sorted last", "unknown"},
      {"one word, in 1.7% of tracks", "lulo"},
      {"one word, in 0.8% of tracks", "Kalo"},
      {"one word, in 0.7% of tracks", "Quiwen"},
      {"two words", "Kalo Mi"},
      {"two words, both common", "original mix"},
      {"two words, one with a wildcard", "Kalo ra*to"},
      {"one wildcard word, common", "*mel*"},
      {"one wildcard word, in no track", "*qqq*"},
      // Without three letters in a row: the trigrams that a window of the word matches.
      {"one wildcard word, in no track", "*q?q*"},
      {"one wildcard word, common", "*e?e*"},
      {"one wildcard word, two letters before a star", "*ra*to*"},
  };
  for (const auto& search : searches) {
    query = {};
    query.text = search[1];
    print(std::string("search: ") + search[0] + " \"" + search[1] + "\"", measure(db, query));
  }

  const struct {
    const char* what;
    api::LibraryQuery query;
  } filters[] = {
      {"filter: genre house", {.genre = "house"}},
      {"filter: artist kalo", {.artist = "kalo"}},
      {"filter: title mix", {.title = "mix"}},
      {"filter: year 199?", {.year = "199?"}},
      {"filter: year 19", {.year = "19"}},
      {"filter: missing only, none missing", {.missingOnly = true}},
      {"filter: genre house and year 199?", {.genre = "house", .year = "199?"}},
      {"filter: artist in no track (\"qqq\")", {.artist = "qqq"}},
      {"filter: genre of two letters, in no track (\"qz\")", {.genre = "qz"}},
      {"filter: genre of two letters, common (\"ho\")", {.genre = "ho"}},
      {"filter: artist of one letter, rare (\"q\")", {.artist = "q"}},
      {"filter: genre of one letter, in no track (\"q\")", {.genre = "q"}},
      {"filter: genre of one letter, common (\"e\")", {.genre = "e"}},
      {"search \"m\" and filter genre techno", {.text = "m", .genre = "techno"}},
      {"search \"*mel*\" and filter year 19", {.text = "*mel*", .year = "19"}},
  };
  for (const auto& filter : filters) print(filter.what, measure(db, filter.query));
  for (int sort = 0; sort < 6; ++sort) {
    for (const bool descending : {false, true}) {
      query = {};
      query.sortColumn = static_cast<api::LibrarySort>(sort);
      query.descending = descending;
      print(std::string("sort: ") + sortNames[sort] + (descending ? " descending" : ""), measure(db, query));
    }
  }
  for (const char* text : {"mix", "techno", "Kalo"}) {
    for (const int sort : {1, 5}) {
      query = {};
      query.text = text;
      query.sortColumn = static_cast<api::LibrarySort>(sort);
      query.descending = sort == 5;
      print(std::string("search \"") + text + "\" by " + sortNames[sort] + (query.descending ? " descending" : ""),
            measure(db, query));
    }
  }

  // Wildcard words that the trigram index cannot narrow: no window of three characters that
  // every match holds in its any_key (a word whose every letter is followed by fewer than two
  // more characters), or a window whose first letter begins more trigrams than a window reads.
  // Each track is tested in the sort order, which reads the whole library when few tracks match.
  std::printf("\n%-60s\n", "outside the goal: wildcard words the trigrams cannot narrow");
  print("search: one wildcard word, in no track \"qz*\"", measure(db, {.text = "qz*"}));
  print("search: one wildcard word, a common letter first \"*e?q*\"", measure(db, {.text = "*e?q*"}));
}

void printWrite(const char* what, int count, double seconds) {
  std::printf("%-60s %9.0f %9.2f\n", what, count / seconds, seconds);
}

}  // namespace
}  // namespace zel::core::library

int main(int argc, char** argv) {
  using namespace zel::core::library;
  const int trackCount = argc > 1 ? std::atoi(argv[1]) : 100'000;
  constexpr int scanCount = 20'000;
  const auto folder = std::filesystem::temp_directory_path() / ("zel-library-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  {
    auto db = Database::open(folder / "library.db");
    if (!db) fail(db.error());
    TrackMaker maker;
    const Stored library = fill(*db, makeTracks(maker, 0, trackCount));
    std::printf("%d tracks stored in %.1f s (one transaction); file %.1f MiB\n\n", trackCount,
                library.upsertSeconds, fileMiB(*db, folder / "library.db"));
    // Reopen so that queries run on a connection with a cold statement cache, like the reader.
    db = Database::open(folder / "library.db");
    if (!db) fail(db.error());
    measureQueries(*db);

    std::printf("\n%-60s %9s %9s\n", "writes (a scan commits every 100 files)", "tracks/s", "seconds");
    for (const std::size_t batchFiles : {100, 1000}) {
      const auto path = folder / ("empty" + std::to_string(batchFiles) + ".db");
      auto empty = Database::open(path);
      if (!empty) fail(empty.error());
      TrackMaker emptyMaker;
      const std::string what = "scan of 20,000 files into an empty library" +
                               std::string(batchFiles == 100 ? "" : ", 1000 a commit");
      printWrite(what.c_str(), scanCount, scan(*empty, makeTracks(emptyMaker, 0, scanCount), batchFiles));
    }
    const auto added = makeTracks(maker, trackCount, scanCount);
    printWrite("scan of 20,000 new files into this library", scanCount, scan(*db, added));
    // Known paths with other tags: a rescan of changed files.
    std::vector<TrackMaker::Track> changed = makeTracks(maker, trackCount + scanCount, scanCount);
    for (int i = 0; i < scanCount && i < trackCount; ++i) changed[i].path = library.paths[i];
    printWrite("rescan of 20,000 changed files of this library", scanCount, scan(*db, changed));
    std::vector<std::filesystem::path> analysed;
    for (const auto& track : added) analysed.push_back(track.path);
    printWrite("tempos and waveforms of 20,000 tracks, one transaction each", scanCount, storeTempos(*db, analysed));
    std::printf("file after the writes: %.1f MiB for %d tracks\n", fileMiB(*db, folder / "library.db"),
                trackCount + scanCount);
  }
  if (std::getenv("ZEL_BENCH_KEEP") == nullptr)
    std::filesystem::remove_all(folder);
  else
    std::printf("kept %s\n", folder.c_str());
  return 0;
}
