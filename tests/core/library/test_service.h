#pragma once

// A library service on a real database and real files in a temporary folder, with tag functions
// that count their calls and let a test hold the worker thread where it wants.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "core/library/library_service.h"
#include "tests/support/audio_files.h"
#include "tests/support/temp_dir.h"

namespace zel::core::library::fixtures {

// Polls until `done` holds; false after 20 s (a hang shows as a failure, not a stuck test).
template <typename Predicate>
bool eventually(Predicate done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// A one-way latch between threads.
class Gate {
 public:
  void open() {
    {
      std::lock_guard lock(mutex_);
      open_ = true;
    }
    wake_.notify_all();
  }
  bool isOpen() {
    std::lock_guard lock(mutex_);
    return open_;
  }
  // False when the gate stayed shut for `timeout`.
  bool waitFor(std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
    std::unique_lock lock(mutex_);
    return wake_.wait_for(lock, timeout, [&] { return open_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  bool open_ = false;
};

class ServiceTest : public ::testing::Test {
 protected:
  ServiceTest() { std::filesystem::create_directories(music()); }

  // A hook still holding the worker is let go first, or the service's shut-down would wait for it.
  ~ServiceTest() override {
    release_.open();
    service_.reset();
  }

  std::filesystem::path databasePath() const { return dir_.file("library.db"); }
  std::filesystem::path music() const { return dir_.file("music"); }

  // Opens the service with the counting tag functions; the hooks run inside them, on the worker.
  void open() {
    auto opened = LibraryService::openWith(
        databasePath(),
        [this](const std::filesystem::path& path) {
          const int call = ++tagReads_;
          if (onRead_) onRead_(path, call);
          return tagsFromFileName(path);
        },
        [this](const std::filesystem::path& path, const api::LibraryTagChange& change)
            -> std::expected<void, std::string> {
          ++tagWrites_;
          if (onWrite_) return onWrite_(path, change);
          return {};
        });
    ASSERT_TRUE(opened) << opened.error();
    service_ = std::move(*opened);
  }

  LibraryService& library() { return *service_; }

  // A tiny WAV file below the music folder (parents created); its length and contents do not
  // matter to the scan, which reads tags through the injected reader.
  std::filesystem::path writeFile(const std::filesystem::path& relative, std::uint64_t frames = 64) {
    const auto path = music() / relative;
    std::filesystem::create_directories(path.parent_path());
    zel::test::writeAudioFile(path, zel::test::silence(frames), zel::test::AudioFileType::wav);
    return path;
  }

  // Every change, scan and analysis finished.
  api::LibraryStatus waitIdle() {
    api::LibraryStatus status;
    EXPECT_TRUE(eventually([&] {
      status = library().status();
      return !status.scanning && status.pendingJobs == 0 && status.pendingAnalyses == 0;
    })) << "the library did not become idle";
    return status;
  }

  // Adds the music folder and waits for its scan.
  api::LibraryStatus scanMusic() {
    const auto added = library().addFolder(music());
    EXPECT_TRUE(added) << added.error();
    return waitIdle();
  }

  // The id of the track stored under `path`, none when there is none.
  api::TrackId idOf(const std::filesystem::path& path) {
    api::LibraryQuery all;
    all.limit = 100000;
    const auto tracks = library().query(all);
    EXPECT_TRUE(tracks) << tracks.error();
    if (!tracks) return api::TrackId::none;
    for (const auto& track : *tracks)
      if (track.path == std::filesystem::canonical(path)) return track.id;
    return api::TrackId::none;
  }

  zel::test::TempDir dir_;
  std::atomic<int> tagReads_{0};
  std::atomic<int> tagWrites_{0};
  // Set before open(); called on the worker thread with the path and the 1-based call number.
  std::function<void(const std::filesystem::path&, int)> onRead_;
  std::function<std::expected<void, std::string>(const std::filesystem::path&, const api::LibraryTagChange&)>
      onWrite_;
  Gate release_;  // for hooks that hold the worker until the test lets it go
  std::unique_ptr<LibraryService> service_;
};

}  // namespace zel::core::library::fixtures
