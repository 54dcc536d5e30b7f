// Query latency of the library on 100,000 synthetic tracks: the views the user waits for while
// typing. Prints the median and the 95th percentile of each query in milliseconds; the goal is
// one frame (16 ms) for the default view and word searches.
//
//   build/default/bench/core/library/zel_library_query_bench [tracks]

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "core/library/database.h"

namespace zel::core::library {
namespace {

constexpr int runs = 40;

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

// Picks words with a Zipf-like skew: a few words are common, most are rare.
struct Vocabulary {
  std::vector<std::string> words;
  std::mt19937* random;

  const std::string& pick() {
    std::uniform_real_distribution<double> u(0.0, 1.0);
    const double x = std::pow(u(*random), 2.5);
    return words[static_cast<std::size_t>(x * static_cast<double>(words.size() - 1))];
  }
  std::string phrase(int minWords, int maxWords) {
    std::uniform_int_distribution<int> count(minWords, maxWords);
    std::string text;
    for (int n = count(*random); n > 0; --n) {
      if (!text.empty()) text += ' ';
      text += pick();
    }
    return text;
  }
};

bool fillLibrary(Database& db, int trackCount) {
  std::mt19937 random(20240601);
  Vocabulary vocabulary{makeWords(random, 4000), &random};
  std::vector<std::string> artists;
  for (int i = 0; i < 8000; ++i) artists.push_back(vocabulary.phrase(1, 3));
  static const char* const genres[] = {"House", "Deep House", "Techno", "Minimal", "Drum & Bass", "Dubstep", "Trance",
                                       "Hip Hop", "R&B", "Soul", "Funk", "Disco", "Pop", "Rock", "Jazz", "Electro",
                                       "Ambient", "Breaks", "Garage", "Reggae"};
  std::uniform_real_distribution<double> u(0.0, 1.0);
  std::uniform_int_distribution<int> genre(0, std::size(genres) - 1);

  if (!db.connection().exec("BEGIN")) return false;
  for (int i = 0; i < trackCount; ++i) {
    TrackTags tags;
    if (u(random) > 0.03) tags.artist = artists[static_cast<std::size_t>(std::pow(u(random), 1.5) * (artists.size() - 1))];
    if (u(random) > 0.01) tags.title = vocabulary.phrase(1, 5);
    // Dance music titles name their version; one in five is the original mix.
    if (u(random) < 0.2) tags.title += " (Original Mix)";
    if (u(random) > 0.3) tags.album = vocabulary.phrase(1, 3);
    if (u(random) > 0.1) tags.genre = genres[genre(random)];
    if (u(random) > 0.1) tags.year = 1960 + static_cast<int>(u(random) * 65);
    if (u(random) > 0.02) tags.duration = 60 + u(random) * 540;
    const std::string name = (tags.artist.empty() ? "Unknown" : tags.artist) + " - " + tags.title + " " +
                             std::to_string(i) + ".mp3";
    const std::filesystem::path path = "/home/dj/Music/" + std::to_string(i % 50) + "/" + name;
    if (auto stored = db.upsertTrack(path, {i, i}, tags, Analysis::drop); !stored) {
      std::fprintf(stderr, "%s\n", stored.error().c_str());
      return false;
    }
    if (u(random) < 0.6) {
      const auto id = db.trackIdByPath(path);
      if (!id || !*id || !db.storeAnalysis(**id, 70 + u(random) * 110, {})) return false;
    }
  }
  return static_cast<bool>(db.connection().exec("COMMIT"));
}

struct Figures {
  double medianMs;
  double p95Ms;
  std::size_t rows;
};

Figures measure(Database& db, const api::LibraryQuery& query) {
  std::vector<double> times;
  std::size_t rows = 0;
  for (int i = 0; i < runs + 3; ++i) {
    const auto start = std::chrono::steady_clock::now();
    const auto tracks = db.query(query);
    const auto end = std::chrono::steady_clock::now();
    if (!tracks) {
      std::fprintf(stderr, "query failed: %s\n", tracks.error().c_str());
      std::exit(1);
    }
    rows = tracks->size();
    if (i >= 3) times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
  }
  std::sort(times.begin(), times.end());
  return {times[times.size() / 2], times[static_cast<std::size_t>(0.95 * (times.size() - 1))], rows};
}

void print(const char* what, const Figures& figures) {
  std::printf("%-52s %9.2f %9.2f %7zu\n", what, figures.medianMs, figures.p95Ms, figures.rows);
}

}  // namespace
}  // namespace zel::core::library

int main(int argc, char** argv) {
  using namespace zel::core::library;
  const int trackCount = argc > 1 ? std::atoi(argv[1]) : 100'000;
  const auto folder = std::filesystem::temp_directory_path() / ("zel-library-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  {
    auto db = Database::open(folder / "library.db");
    if (!db) {
      std::fprintf(stderr, "%s\n", db.error().c_str());
      return 1;
    }
    const auto start = std::chrono::steady_clock::now();
    if (!fillLibrary(*db, trackCount)) {
      std::fprintf(stderr, "filling the library failed\n");
      return 1;
    }
    std::printf("%d tracks stored in %.1f s; file %.1f MiB\n\n", trackCount,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
                (std::filesystem::file_size(folder / "library.db") +
                 std::filesystem::file_size(folder / "library.db-wal")) / 1048576.0);
    // Reopen so that queries run on a connection with a cold statement cache, like the reader.
    db = Database::open(folder / "library.db");

    std::printf("%-52s %9s %9s %7s\n", "query (limit 1000)", "median ms", "p95 ms", "rows");
    zel::core::api::LibraryQuery query;
    print("default view (artist)", measure(*db, query));

    const char* searches[][2] = {
        {"one letter, as the first key is typed", "m"},
        {"one word in a fifth of all tracks", "mix"},
        {"one word, common", "Kalo"},
        {"one word, rare", "Quiwen"},
        {"one word prefix, two letters", "ka"},
        {"two words", "Kalo Mi"},
        {"two words, one with a wildcard", "Kalo ra*to"},
        {"one wildcard word", "*mel*"},
    };
    for (const auto& search : searches) {
      query = {};
      query.text = search[1];
      char label[96];
      std::snprintf(label, sizeof label, "search: %s \"%s\"", search[0], search[1]);
      print(label, measure(*db, query));
    }

    query = {};
    query.genre = "house";
    print("filter: genre house", measure(*db, query));
    query = {};
    query.artist = "kalo";
    print("filter: artist kalo", measure(*db, query));
    query = {};
    query.year = "199?";
    print("filter: year 199?", measure(*db, query));

    const char* sorts[] = {"artist", "title", "genre", "year", "duration", "bpm"};
    for (int sort = 0; sort < 6; ++sort) {
      for (const bool descending : {false, true}) {
        query = {};
        query.sortColumn = static_cast<zel::core::api::LibrarySort>(sort);
        query.descending = descending;
        char label[96];
        std::snprintf(label, sizeof label, "sort: %s%s", sorts[sort], descending ? " descending" : "");
        print(label, measure(*db, query));
      }
    }
  }
  if (std::getenv("ZEL_BENCH_KEEP") == nullptr) std::filesystem::remove_all(folder);
  else std::printf("kept %s\n", folder.c_str());
  return 0;
}
