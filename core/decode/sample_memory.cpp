#include "core/decode/sample_memory.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace zel::core::decode {

namespace {

// Pages given back at a time: each piece holds the other threads' mapping off for a millisecond
// or two at most.
constexpr std::size_t releasePieceBytes = std::size_t{8} << 20;

void giveBack(void* data, std::size_t bytes) {
  auto* start = static_cast<unsigned char*>(data);
  for (std::size_t done = 0; done < bytes; done += releasePieceBytes)
    madvise(start + done, std::min(releasePieceBytes, bytes - done), MADV_DONTNEED);
  munmap(data, bytes);
}

// The releasing thread runs while there are pages to give back and ends when there are none; the
// next release starts another.
class Releaser {
 public:
  static Releaser& instance() {
    static Releaser releaser;
    return releaser;
  }

  void release(void* data, std::size_t bytes) {
    std::lock_guard lock(mutex_);
    queue_.emplace_back(data, bytes);
    if (running_) return;
    if (thread_.joinable()) thread_.join();  // it has given everything back and only ends
    try {
      thread_ = std::thread(&Releaser::run, this);
      running_ = true;
    } catch (const std::system_error&) {
      // Without a thread the pages go back where they are released.
      for (const auto& [pages, size] : queue_) giveBack(pages, size);
      queue_.clear();
    }
  }

 private:
  Releaser() = default;
  // At the end of the program: after the thread has given back what was left.
  ~Releaser() {
    std::unique_lock lock(mutex_);
    std::thread last = std::move(thread_);
    lock.unlock();
    if (last.joinable()) last.join();
  }

  void run() {
    std::unique_lock lock(mutex_);
    while (!queue_.empty()) {
      std::vector<std::pair<void*, std::size_t>> batch;
      batch.swap(queue_);
      lock.unlock();
      for (const auto& [pages, size] : batch) giveBack(pages, size);
      lock.lock();
    }
    running_ = false;
  }

  std::mutex mutex_;
  std::vector<std::pair<void*, std::size_t>> queue_;
  bool running_ = false;
  std::thread thread_;
};

}  // namespace

std::optional<SampleMemory> SampleMemory::allocate(std::size_t floats) {
  if (floats > SIZE_MAX / sizeof(float)) return std::nullopt;
  const std::size_t bytes = std::max<std::size_t>(floats * sizeof(float), 1);
  void* data = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (data == MAP_FAILED) return std::nullopt;
  // Made before any memory is handed out, so that it outlives the last of it.
  Releaser::instance();
  return SampleMemory(static_cast<float*>(data), bytes);
}

SampleMemory::SampleMemory(SampleMemory&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), bytes_(std::exchange(other.bytes_, 0)) {}

SampleMemory& SampleMemory::operator=(SampleMemory&& other) noexcept {
  if (this == &other) return *this;
  if (data_ != nullptr) Releaser::instance().release(data_, bytes_);
  data_ = std::exchange(other.data_, nullptr);
  bytes_ = std::exchange(other.bytes_, 0);
  return *this;
}

SampleMemory::~SampleMemory() {
  if (data_ != nullptr) Releaser::instance().release(data_, bytes_);
}

}  // namespace zel::core::decode
