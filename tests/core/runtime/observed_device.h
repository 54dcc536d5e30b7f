#pragma once

// A real output device with a watcher in front: it counts starts and stops, can refuse a number of
// starts the way a lost device would, and can count, on the device's own thread, what the core's
// callback does that the audio thread may not (allocate, free, lock, wait). Only the watcher's
// counts are its own; the sound comes from the real device behind it.

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "core/audio_io/audio_device.h"
#include "tests/support/realtime_harness.h"

namespace zel::test {

struct DeviceWatch {
  int starts = 0;  // user-interface thread only
  int stops = 0;
  int refuseStarts = 0;         // this many starts fail before the real device is started
  std::atomic<bool> countRealtime{false};  // count what each callback does (real-time harness)
  std::atomic<std::uint64_t> callbacks{0};
  // What the callbacks did that the audio thread may not.
  std::atomic<std::uint64_t> allocations{0};
  std::atomic<std::uint64_t> frees{0};
  std::atomic<std::uint64_t> locks{0};
  std::atomic<std::uint64_t> waits{0};
};

class ObservedDevice final : public core::audio_io::AudioDevice {
 public:
  ObservedDevice(std::unique_ptr<core::audio_io::AudioDevice> device, std::shared_ptr<DeviceWatch> watch)
      : device_(std::move(device)), watch_(std::move(watch)), counting_(watch_.get()) {}

  std::expected<void, std::string> start(core::audio_io::AudioCallback* callback) override {
    ++watch_->starts;
    if (watch_->refuseStarts > 0) {
      --watch_->refuseStarts;
      return std::unexpected(std::string("cannot start audio output: refused by the test"));
    }
    counting_.inner = callback;
    return device_->start(&counting_);
  }
  void stop() override {
    ++watch_->stops;
    device_->stop();
  }
  std::uint32_t sampleRate() const override { return device_->sampleRate(); }
  std::uint32_t channels() const override { return device_->channels(); }
  std::string name() const override { return device_->name(); }

 private:
  struct CountingCallback final : core::audio_io::AudioCallback {
    explicit CountingCallback(DeviceWatch* w) : watch(w) {}
    void render(std::span<float> interleaved) noexcept override {
      if (!watch->countRealtime) {
        inner->render(interleaved);
      } else {
        armRealtimeCounters();
        inner->render(interleaved);
        const RealtimeCounts counts = disarmRealtimeCounters();
        watch->allocations.fetch_add(counts.allocations, std::memory_order_relaxed);
        watch->frees.fetch_add(counts.frees, std::memory_order_relaxed);
        watch->locks.fetch_add(counts.locks, std::memory_order_relaxed);
        watch->waits.fetch_add(counts.waits, std::memory_order_relaxed);
      }
      watch->callbacks.fetch_add(1, std::memory_order_release);
    }
    DeviceWatch* watch;
    core::audio_io::AudioCallback* inner = nullptr;  // set before the device starts
  };

  std::unique_ptr<core::audio_io::AudioDevice> device_;
  std::shared_ptr<DeviceWatch> watch_;
  CountingCallback counting_;
};

}  // namespace zel::test
