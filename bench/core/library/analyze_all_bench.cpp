// How long File > Analyze all tracks holds the user-interface thread, through the library service
// on a library of 100,000 unanalysed tracks: two presses in a row, the second while the first
// batch is still queued (the analysis thread is busy with the first track all the while: six
// hours of silence in a sparse file, which takes no room on the disk). The goal is one frame,
// 16 ms, for each press. Also what the database read behind the press costs on its own, and how
// long the worker then takes to queue both batches.
//
//   build/default/bench/core/library/zel_library_analyze_all_bench [tracks]

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "core/library/database.h"
#include "core/library/library_service.h"

namespace zel::core::library {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int readRuns = 10;
constexpr std::uint32_t busySeconds = 6 * 3600;  // within the 4 GiB a WAV file can hold

// A 16-bit stereo WAV of silence at 44.1 kHz: its header, and zeros the file system does not store.
void writeSilentWav(const fs::path& path, std::uint32_t seconds) {
  const std::uint32_t rate = 44100;
  const std::uint32_t dataBytes = seconds * rate * 4;
  std::ofstream file(path, std::ios::binary);
  const auto put32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) file.put(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  const auto put16 = [&](std::uint16_t v) {
    file.put(static_cast<char>(v & 0xFF));
    file.put(static_cast<char>(v >> 8));
  };
  file << "RIFF";
  put32(36 + dataBytes);
  file << "WAVEfmt ";
  put32(16);
  put16(1);  // PCM
  put16(2);
  put32(rate);
  put32(rate * 4);
  put16(4);
  put16(16);
  file << "data";
  put32(dataBytes);
  file.close();
  fs::resize_file(path, 44 + static_cast<std::uintmax_t>(dataBytes));
}

double msSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

[[noreturn]] void fail(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  std::exit(1);
}

void check(const std::expected<void, std::string>& done) {
  if (!done) fail(done.error());
}

// The first track is the held one; the others are named as tracks are but are never reached
// while the presses are timed.
void fill(const fs::path& databasePath, const fs::path& busyFile, int tracks) {
  auto db = Database::open(databasePath);
  if (!db) fail(db.error());
  check(db->connection().exec("PRAGMA cache_size = -1000000; BEGIN"));
  for (int i = 0; i < tracks; ++i) {
    const fs::path path = i == 0 ? busyFile
                                 : fs::path("/home/dj/Music/" + std::to_string(i % 50) + "/Artist " +
                                            std::to_string(i % 997) + " - Title " + std::to_string(i) + ".mp3");
    TrackTags tags;
    tags.artist = "Artist " + std::to_string(i % 997);
    tags.title = "Title " + std::to_string(i);
    tags.duration = 240;
    const auto tick = static_cast<std::int64_t>(i + 1);
    check(db->upsertTrack(path, {tick, tick}, tags, Analysis::drop));
  }
  check(db->connection().exec("COMMIT"));
}

double medianReadMs(const fs::path& databasePath) {
  auto db = Database::open(databasePath);
  if (!db) fail(db.error());
  std::vector<double> times;
  for (int run = 0; run < readRuns; ++run) {
    const auto start = Clock::now();
    const auto tracks = db->unanalyzedTracks();
    times.push_back(msSince(start));
    if (!tracks) fail(tracks.error());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace
}  // namespace zel::core::library

int main(int argc, char** argv) {
  using namespace zel::core::library;
  const int trackCount = argc > 1 ? std::atoi(argv[1]) : 100'000;
  const fs::path folder = fs::temp_directory_path() / ("zel-analyze-all-bench-" + std::to_string(getpid()));
  fs::create_directories(folder);
  const fs::path databasePath = folder / "library.db";
  const fs::path busyFile = folder / "six hours of silence.wav";
  writeSilentWav(busyFile, busySeconds);
  fill(databasePath, busyFile, trackCount);

  std::printf("%d unanalysed tracks\n", trackCount);
  std::printf("%-52s %9.2f ms (median of %d)\n", "the read of the unanalysed tracks alone", medianReadMs(databasePath),
              readRuns);
  {
    auto library = LibraryService::open(databasePath);
    if (!library) fail(library.error());
    for (const char* press : {"Analyze all, first press", "Analyze all, second press (batch still queued)"}) {
      const auto start = Clock::now();
      (*library)->analyzeAll();
      std::printf("%-52s %9.2f ms\n", press, msSince(start));
    }
    // The worker reads the tracks and queues them; how long until it has.
    const auto start = Clock::now();
    zel::core::api::LibraryStatus status = (*library)->status();
    while (status.pendingJobs > 0) {
      std::this_thread::sleep_for(std::chrono::microseconds(200));
      status = (*library)->status();
    }
    std::printf("%-52s %9.2f ms more, %llu queued\n", "both batches queued by the worker", msSince(start),
                static_cast<unsigned long long>(status.pendingAnalyses));
  }
  fs::remove_all(folder);
  return 0;
}
