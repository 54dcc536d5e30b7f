// Speed of the library's folder scan and track analysis, through the library service with the
// real tag reader on real files:
// - the first scan of 2,000 new files (files per second);
// - a rescan of unchanged files, for each size given (by default 10,000), in milliseconds and
//   microseconds a file; the goal is 30 ms for 10,000 files and 0.3 s for 100,000 (a peer
//   rescans 10,000 in 37-48 ms);
// - the analysis of a 3-minute track per format, as a multiple of real time;
// - a title edit of a 3-minute track per format (milliseconds): the edit goes into a copy that is
//   decoded whole, as the original is, before it replaces the original.
//
//   build/default/bench/core/library/zel_library_scan_bench [files...] [cache folder]
//   build/default/bench/core/library/zel_library_scan_bench 1000 10000 100000
//
// The generated files are kept in the cache folder (by default under the build folder) and reused
// by later runs; the first run spends most of its time writing them.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "core/library/library_service.h"
#include "core/library/track_analysis.h"
#include "core/library/track_tags.h"
#include "tests/support/audio_files.h"
#include "tests/support/temp_dir.h"

namespace zel::core::library {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using zel::test::AudioFileType;

constexpr int runs = 3;
constexpr int rescanRuns = 7;
constexpr std::uint64_t tinyFrames = 300;
constexpr double trackSeconds = 180;

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// `count` tiny audio files in folders of 250, in the four formats in turn, named as tracks are.
// Written once; a marker file tells a complete set from one cut short.
fs::path generateFiles(const fs::path& cache, const std::string& name, int count, bool mixedFormats) {
  const fs::path folder = cache / name;
  const fs::path marker = folder / ".complete";
  if (fs::exists(marker)) return folder;
  std::printf("writing %d files into %s ...\n", count, folder.c_str());
  std::fflush(stdout);
  fs::remove_all(folder);
  const AudioFileType types[] = {AudioFileType::wav, AudioFileType::flac, AudioFileType::oggVorbis,
                                 AudioFileType::mp3};
  const zel::test::TestAudio audio = zel::test::tone(tinyFrames, 440, 0.25f);
  for (int i = 0; i < count; ++i) {
    const fs::path album = folder / ("Album " + std::to_string(i / 250));
    fs::create_directories(album);
    const AudioFileType type = mixedFormats ? types[i % 4] : AudioFileType::wav;
    const std::string file = "Artist " + std::to_string(i % 97) + " - Title " + std::to_string(i) +
                             std::string(zel::test::extensionOf(type));
    zel::test::writeAudioFile(album / file, audio, type);
  }
  std::ofstream(marker) << count << "\n";
  return folder;
}

std::unique_ptr<LibraryService> openLibrary(const fs::path& databasePath) {
  auto opened = LibraryService::open(databasePath);
  if (!opened) {
    std::fprintf(stderr, "%s\n", opened.error().c_str());
    std::exit(1);
  }
  return std::move(*opened);
}

// Waits for the scan that is requested now; its wall-clock seconds.
double timeScan(LibraryService& library, Clock::time_point start) {
  while (library.status().scanning) std::this_thread::sleep_for(std::chrono::microseconds(200));
  const double seconds = secondsSince(start);
  const api::LibraryStatus status = library.status();
  if (!status.scanError.empty()) std::printf("  scan error: %s\n", status.scanError.c_str());
  return seconds;
}

void firstScan(const fs::path& cache) {
  constexpr int files = 2000;
  const fs::path folder = generateFiles(cache, "first-scan-2000", files, true);
  std::vector<double> rates;
  for (int run = 0; run < runs; ++run) {
    zel::test::TempDir dir;
    auto library = openLibrary(dir.file("library.db"));
    const auto start = Clock::now();
    if (auto added = library->addFolder(folder); !added) {
      std::fprintf(stderr, "%s\n", added.error().c_str());
      std::exit(1);
    }
    const double seconds = timeScan(*library, start);
    const api::LibraryStatus status = library->status();
    rates.push_back(static_cast<double>(status.updatedFiles) / seconds);
    std::printf("  run %d: %llu files read and stored in %.3f s\n", run + 1,
                static_cast<unsigned long long>(status.updatedFiles), seconds);
  }
  std::printf("first scan of %d new files (WAV, FLAC, Ogg Vorbis, MP3): %.0f files/s (median of %d)\n\n", files,
              median(rates), runs);
}

void rescan(const fs::path& cache, int files) {
  const fs::path folder = generateFiles(cache, "rescan-" + std::to_string(files), files, false);
  zel::test::TempDir dir;
  auto library = openLibrary(dir.file("library.db"));
  auto start = Clock::now();
  if (auto added = library->addFolder(folder); !added) {
    std::fprintf(stderr, "%s\n", added.error().c_str());
    std::exit(1);
  }
  const double first = timeScan(*library, start);
  std::printf("  first scan of the %d files: %.2f s (%.0f files/s)\n", files, first, files / first);
  std::vector<double> seconds;
  for (int run = 0; run < rescanRuns; ++run) {
    start = Clock::now();
    library->rescan();
    seconds.push_back(timeScan(*library, start));
    const api::LibraryStatus status = library->status();
    if (run < 3 || run + 1 == rescanRuns)
      std::printf("  rescan %d: %llu files visited, %llu read, %.1f ms\n", run + 1,
                  static_cast<unsigned long long>(status.scannedFiles),
                  static_cast<unsigned long long>(status.updatedFiles), seconds.back() * 1000);
  }
  const double typical = median(seconds);
  const double slowest = *std::max_element(seconds.begin(), seconds.end());
  std::printf("rescan of %d unchanged files: %.1f ms, %.2f us a file (median of %d, slowest %.1f ms)\n\n", files,
              typical * 1000, typical / files * 1e6, rescanRuns, slowest * 1000);
}

void analysis(const fs::path& cache) {
  const fs::path folder = cache / "analysis";
  fs::create_directories(folder);
  const AudioFileType types[] = {AudioFileType::wav, AudioFileType::flac, AudioFileType::oggVorbis,
                                 AudioFileType::mp3};
  std::atomic<bool> stop{false};
  for (const AudioFileType type : types) {
    const fs::path path = folder / ("clicks-124" + std::string(zel::test::extensionOf(type)));
    if (!fs::exists(path)) {
      const fs::path partial = folder / ("partial" + std::string(zel::test::extensionOf(type)));
      zel::test::writeAudioFile(partial, zel::test::clicks(static_cast<std::uint64_t>(trackSeconds * 44100), 124), type);
      fs::rename(partial, path);
    }
    std::vector<double> multiples;
    std::optional<double> bpm;
    for (int run = 0; run < runs; ++run) {
      const auto start = Clock::now();
      const auto result = analyzeTrack(path, 44100, stop);
      const double seconds = secondsSince(start);
      if (!result) {
        std::fprintf(stderr, "%s\n", result.error().c_str());
        std::exit(1);
      }
      bpm = result->bpm;
      multiples.push_back(trackSeconds / seconds);
    }
    std::printf("analysis of a 3-minute %s track: %.0f x real time (median of %d; tempo %.2f BPM)\n",
                std::string(zel::test::nameOf(type)).c_str(), median(multiples), runs, bpm.value_or(0));
  }
}

void tagEdit(const fs::path& cache) {
  const AudioFileType types[] = {AudioFileType::wav, AudioFileType::flac, AudioFileType::oggVorbis,
                                 AudioFileType::mp3};
  zel::test::TempDir dir;
  for (const AudioFileType type : types) {
    // The analysis wrote these; each run edits a fresh copy.
    const std::string name = "clicks-124" + std::string(zel::test::extensionOf(type));
    std::vector<double> milliseconds;
    for (int run = 0; run < runs; ++run) {
      const fs::path path = dir.file(std::to_string(run) + name);
      fs::copy_file(cache / "analysis" / name, path, fs::copy_options::overwrite_existing);
      const auto start = Clock::now();
      const auto written = writeTags(path, {.title = "Edited Title " + std::to_string(run)});
      milliseconds.push_back(1000 * secondsSince(start));
      if (!written) {
        std::fprintf(stderr, "%s\n", written.error().c_str());
        std::exit(1);
      }
    }
    std::printf("title edit of a 3-minute %s track (%.1f MB): %.0f ms (median of %d)\n",
                std::string(zel::test::nameOf(type)).c_str(),
                static_cast<double>(fs::file_size(cache / "analysis" / name)) / 1e6, median(milliseconds), runs);
  }
}

}  // namespace
}  // namespace zel::core::library

int main(int argc, char** argv) {
  std::filesystem::path cache = ZEL_BENCH_CACHE;
  std::vector<int> sizes;
  for (int i = 1; i < argc; ++i) {
    char* end = nullptr;
    const long files = std::strtol(argv[i], &end, 10);
    if (*end == '\0' && files > 0)
      sizes.push_back(static_cast<int>(files));
    else
      cache = argv[i];
  }
  if (sizes.empty()) sizes.push_back(10000);
  std::filesystem::create_directories(cache);
  zel::core::library::firstScan(cache);
  for (const int files : sizes) zel::core::library::rescan(cache, files);
  zel::core::library::analysis(cache);
  zel::core::library::tagEdit(cache);
  return 0;
}
