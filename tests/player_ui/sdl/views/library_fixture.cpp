/*
 * Runs the real library service for tests over a temporary folder: tracks become tagged FLAC
 * files, the service opens a database beside the music folder, and its background work is waited
 * for by polling its status. Tests call writeTrack, then openLibrary, then scanMusic, because the
 * scan, the status and the queries go through service_, which is null until openLibrary has
 * succeeded. The tag functions given to the service look at onRead_ and onWrite_ at each call, so
 * a hook set after opening still takes effect, which holdScans relies on.
 */
#include "tests/player_ui/sdl/views/library_fixture.h"

#include "core/api/library_query.h"
#include "core/library/track_tags.h"
#include "tests/support/audio_files.h"
#include "tests/support/recording_canvas.h"

namespace zel::player_ui::sdl::test {

void runFrame(View& view, const Rect& area) {
  view.layout(area);
  view.tick();
  zel::test::RecordingCanvas canvas;
  view.draw(canvas);
}

TestLibrary::TestLibrary() {
  std::filesystem::create_directories(music());
  answerCancel();
}

TestLibrary::~TestLibrary() {
  release_.open();
  service_.reset();
}

std::filesystem::path TestLibrary::writeTrack(const TrackFile& track) {
  const auto path = music() / track.file;
  std::filesystem::create_directories(path.parent_path());
  // The cast drops a fraction of a frame; the default 2 seconds give 88200 frames.
  const auto frames = static_cast<std::uint64_t>(track.seconds * 44100);
  const zel::test::TestAudio audio = track.beatsPerMinute > 0
                                         ? zel::test::clicks(frames, track.beatsPerMinute)
                                         : zel::test::tone(frames, 440, 0.2f);
  zel::test::writeAudioFile(path, audio, zel::test::AudioFileType::flac);
  core::api::LibraryTagChange tags;
  tags.artist = track.artist;
  tags.title = track.title;
  tags.genre = track.genre;
  tags.year = track.year;
  const auto written = core::library::writeTags(path, tags);
  EXPECT_TRUE(written) << written.error();
  return path;
}

void TestLibrary::openLibrary() {
  auto opened = core::library::LibraryService::openWith(
      dir_.file("library.db"),
      [this](const std::filesystem::path& path) {
        if (onRead_) onRead_(path);
        return core::library::readTags(path);
      },
      [this](const std::filesystem::path& path, const core::api::LibraryTagChange& change) {
        if (onWrite_) onWrite_(path);
        return core::library::writeTags(path, change);
      });
  ASSERT_TRUE(opened) << opened.error();
  service_ = std::move(*opened);
}

void TestLibrary::scanMusic() {
  const auto added = service_->addFolder(music());
  ASSERT_TRUE(added) << added.error();
  waitIdle();
}

void TestLibrary::holdScans() {
  onRead_ = [this](const std::filesystem::path&) {
    reached_.open();
    release_.waitFor();
  };
}

core::api::LibraryStatus TestLibrary::waitIdle() {
  core::api::LibraryStatus status;
  // The status is captured by reference, so the caller gets the very one that passed the check, or
  // the last one polled if the wait fails.
  EXPECT_TRUE(eventually([&] {
    status = service_->status();
    return !status.scanning && status.pendingJobs == 0 && status.pendingAnalyses == 0;
  })) << "the library did not become idle";
  return status;
}

core::api::TrackId TestLibrary::idOf(const std::filesystem::path& file) {
  core::api::LibraryQuery all;
  all.limit = 100000;
  const auto tracks = service_->query(all);
  EXPECT_TRUE(tracks) << tracks.error();
  if (!tracks) return core::api::TrackId::none;
  // The comparison is of whole paths, so symbolic links and dots are resolved first; the weak form
  // also accepts a file that has been deleted.
  const auto wanted = std::filesystem::weakly_canonical(file);
  for (const auto& track : *tracks)
    if (track.path == wanted) return track.id;
  return core::api::TrackId::none;
}

void TestLibrary::answerWith(const std::filesystem::path& path) {
  stand_.write("zenity",
               StandInDialog::recordArguments() + "printf '%s\\n' '" + path.string() + "'");
}

void TestLibrary::answerCancel() {
  // Zenity reports a cancelled dialog by exit code 1.
  stand_.write("zenity", StandInDialog::recordArguments() + "exit 1");
}

void TestLibrary::deliverAnswer() { ASSERT_TRUE(deliverUntilAnswered(dialogs_)); }

}  // namespace zel::player_ui::sdl::test
