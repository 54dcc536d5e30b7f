// The user-interface thread queries and reads the status every "frame" while the worker scans
// with the real tag reader, runs changes between files, and the analysis thread analyses: no
// query fails, no change fails, and the status only moves forward.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/library/library_service.h"
#include "tests/core/library/test_service.h"
#include "tests/support/audio_files.h"
#include "tests/support/temp_dir.h"

namespace zel::core::library {
namespace {

namespace fs = std::filesystem;

TEST(LibraryServiceStress, TheUserInterfaceQueriesWhileTheWorkerScansAndTheAnalysisRuns) {
  zel::test::TempDir dir;
  const fs::path music = dir.file("music");
  constexpr int files = 300;
  for (int i = 0; i < files; ++i) {
    const fs::path folder = music / ("album " + std::to_string(i / 25));
    fs::create_directories(folder);
    // A few seconds of clicks for some, so that the analysis has work while the scan runs.
    const auto audio = i % 60 == 0 ? zel::test::clicks(9 * 44100, 120 + i / 60) : zel::test::silence(256);
    zel::test::writeAudioFile(folder / ("Artist " + std::to_string(i % 7) + " - Title " + std::to_string(i) + ".wav"),
                              audio, zel::test::AudioFileType::wav);
  }
  auto opened = LibraryService::open(dir.file("data") / "library.db");
  ASSERT_TRUE(opened) << opened.error();
  LibraryService& library = **opened;
  ASSERT_TRUE(library.addFolder(music));

  api::LibraryQuery query;
  query.text = "artist";
  api::LibraryStatus last;
  bool midScanDone = false;
  bool afterScanDone = false;
  for (int frame = 0;; ++frame) {
    const api::LibraryStatus status = library.status();
    ASSERT_GE(status.revision, last.revision);
    ASSERT_EQ(status.lastError, "");
    last = status;

    const auto tracks = library.query(query);
    ASSERT_TRUE(tracks) << tracks.error();
    ASSERT_TRUE(library.playlists().list());
    ASSERT_EQ(library.folders().size(), 1u);
    if (tracks->empty()) continue;
    const auto& first = tracks->front();
    ASSERT_TRUE(library.track(first.id));
    library.waveform(first.id);
    if (frame % 10 == 0) library.setCuePoint(first.id, frame / 10.0);

    // Halfway through the scan: a change, analysis of what is there, a track loaded.
    if (!midScanDone && status.scannedFiles > files / 2) {
      library.playlists().create("During the scan");
      library.analyzeAll();
      library.analyze(first.id);
      midScanDone = true;
    }
    if (midScanDone && !afterScanDone && !status.scanning) {
      library.analyzeAll();
      afterScanDone = true;
      continue;
    }
    if (afterScanDone && status.pendingJobs == 0 && status.pendingAnalyses == 0) break;
  }

  const api::LibraryStatus status = library.status();
  EXPECT_EQ(status.trackCount, files);
  EXPECT_EQ(status.scanError, "");
  EXPECT_EQ(status.lastError, "");
  api::LibraryQuery all;
  all.limit = files;
  int withTempo = 0;
  const auto tracks = library.query(all).value();
  for (const auto& track : tracks) {
    EXPECT_TRUE(track.analyzed) << track.path;
    withTempo += track.bpm.has_value();
  }
  EXPECT_EQ(withTempo, files / 60);
  EXPECT_EQ(library.playlists().list().value().size(), 1u);
}

}  // namespace
}  // namespace zel::core::library
