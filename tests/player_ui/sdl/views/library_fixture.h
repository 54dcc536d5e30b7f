#pragma once

// What the library and playlist views are tested on: the real library service over a real SQLite
// file in a temporary folder, FLAC files written and tagged at test time, a clock the test moves
// by hand, and the real file dialogs with the stand-in dialog program giving the answers.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/api/library_status.h"
#include "core/library/library_service.h"
#include "player_ui/sdl/toolkit/dialogs/zenity_file_dialogs.h"
#include "player_ui/sdl/toolkit/draw/point.h"
#include "player_ui/sdl/toolkit/translations/translator.h"
#include "player_ui/sdl/toolkit/widgets/widget.h"
#include "player_ui/sdl/windows/view.h"
#include "tests/core/library/test_service.h"
#include "tests/player_ui/sdl/views/widget_taps.h"
#include "tests/support/fake_clock.h"
#include "tests/support/stand_in_dialog.h"
#include "tests/support/temp_dir.h"

namespace zel::player_ui::sdl::test {

struct TrackFile {
  std::string file;  // below the music folder, with its extension (".flac")
  std::string artist;
  std::string title;
  std::string genre;
  int year = 0;
  double beatsPerMinute = 0;  // clicks at this tempo when above 0, else a quiet tone
  double seconds = 2;
};

using zel::test::centreOf;
using zel::test::tap;
// One frame as the window runs it: layout, tick, draw (into a canvas that only records).
void runFrame(View& view, const Rect& area);

// The library, the clock, the translator and the dialogs of a test; a plain class, so that window
// fixtures can have it too.
class TestLibrary {
 public:
  TestLibrary();
  // Held hooks are let go first, or the service's shut-down would wait for them.
  ~TestLibrary();
  TestLibrary(const TestLibrary&) = delete;
  TestLibrary& operator=(const TestLibrary&) = delete;

  std::filesystem::path music() const { return dir_.file("music"); }
  // Writes the audio and its tags; returns the file's path.
  std::filesystem::path writeTrack(const TrackFile& track);
  // The service with the real tag functions; onRead_ and onWrite_ run before them on the worker.
  void openLibrary();
  // Adds the music folder and waits for its scan.
  void scanMusic();
  // From now on every tag read of a scan opens reached_ and waits for release_.
  void holdScans();
  // Every change, scan and analysis finished.
  core::api::LibraryStatus waitIdle();
  // The id of the track stored for the file, 0 when none.
  core::api::TrackId idOf(const std::filesystem::path& file);

  // The stand-in dialog answers every request with the path (or cancels) and records its
  // arguments.
  void answerWith(const std::filesystem::path& path);
  void answerCancel();
  // Runs the frames' answer delivery until the pending dialog has answered.
  void deliverAnswer();

  zel::test::TempDir dir_;
  zel::test::FakeClock clock_;
  Translator translator_{Language::english};
  StandInDialog stand_;
  ZenityFileDialogs dialogs_{nullptr};
  // Called on the worker thread before the real tag functions.
  std::function<void(const std::filesystem::path&)> onRead_;
  std::function<void(const std::filesystem::path&)> onWrite_;
  core::library::fixtures::Gate reached_;
  core::library::fixtures::Gate release_;
  std::unique_ptr<core::library::LibraryService> service_;
};

class LibraryFixture : public ::testing::Test, public TestLibrary {};

}  // namespace zel::player_ui::sdl::test
