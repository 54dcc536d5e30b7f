#pragma once

// Helpers for tests that run SDL's audio drivers: SDL's own environment variables set for the
// test's process (SDL reads them whenever its audio starts), waiting for something the device
// thread does, and reading what the disk driver captured.

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <unistd.h>

namespace zel::test {

// Sets an environment variable for its lifetime, then puts back what was there.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) previous_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (previous_) {
      ::setenv(name_, previous_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> previous_;
};

// SDL's disk driver, writing raw interleaved float frames into `file`.
struct DiskDriver {
  explicit DiskDriver(const std::filesystem::path& file)
      : driver("SDL_AUDIODRIVER", "disk"), file_("SDL_DISKAUDIOFILE", file.string()) {}
  ScopedEnv driver;
  ScopedEnv file_;
};

// Polls `done` until it holds or the (generous) timeout passes; SDL's dummy and disk drivers keep
// only a rough pace, so tests wait for what happened, never for a time.
template <class Predicate>
bool waitUntil(Predicate done, std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

inline std::uintmax_t fileBytes(const std::filesystem::path& file) {
  std::error_code error;
  const std::uintmax_t bytes = std::filesystem::file_size(file, error);
  return error ? 0 : bytes;
}

// The captured samples, whole floats only.
inline std::vector<float> readCapture(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<float> samples(fileBytes(file) / sizeof(float));
  in.read(reinterpret_cast<char*>(samples.data()),
          static_cast<std::streamsize>(samples.size() * sizeof(float)));
  samples.resize(static_cast<std::size_t>(in.gcount()) / sizeof(float));
  return samples;
}

// The threads of this process, to see that nothing is left running. ThreadSanitizer starts a
// helper thread of its own with the first thread a program makes; one thread made here first keeps
// that helper out of any difference between two counts. A joined thread can stay listed for a
// moment after its join returns, so the count waits for that one to leave.
inline std::size_t threadCount() {
  pid_t first = 0;
  std::thread([&] { first = ::gettid(); }).join();
  const std::filesystem::path firstEntry = "/proc/self/task/" + std::to_string(first);
  waitUntil([&] { return !std::filesystem::exists(firstEntry); }, std::chrono::seconds(5));
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++count;
  return count;
}

// Threads joined elsewhere (SDL's device thread, a track's loader) can stay listed for a moment
// too: waits until the process is back to `threads`.
inline bool threadsSettleAt(std::size_t threads) {
  return waitUntil([&] { return threadCount() == threads; }, std::chrono::seconds(5));
}

}  // namespace zel::test
