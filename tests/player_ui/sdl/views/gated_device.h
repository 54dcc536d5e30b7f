#pragma once

// SDL's dummy output device with a gate in front of the core's callback. While the test holds the
// gate, every period plays silence without running the engine, so nothing leaves the command ring
// and the test can look into it as its only consumer; let go, the engine runs again and takes
// what was written. The sound, the pace and the thread are the real device's.

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>

#include "core/audio_io/audio_device.h"

namespace zel::test {

struct AudioGate {
  std::atomic<bool> held{false};
  std::atomic<std::uint64_t> heldPeriods{0};  // periods that found the gate held
  std::atomic<std::uint64_t> periods{0};      // periods that ran the engine to their end
};

class GatedDevice final : public core::audio_io::AudioDevice {
 public:
  GatedDevice(std::unique_ptr<core::audio_io::AudioDevice> device, std::shared_ptr<AudioGate> gate)
      : device_(std::move(device)), gated_(std::move(gate)) {}

  std::expected<void, std::string> start(core::audio_io::AudioCallback* callback) override {
    gated_.inner = callback;
    return device_->start(&gated_);
  }
  void stop() override { device_->stop(); }
  std::uint32_t sampleRate() const override { return device_->sampleRate(); }
  std::uint32_t channels() const override { return device_->channels(); }
  std::string name() const override { return device_->name(); }

 private:
  struct GatedCallback final : core::audio_io::AudioCallback {
    explicit GatedCallback(std::shared_ptr<AudioGate> g) : gate(std::move(g)) {}
    // Audio thread: only atomics and the engine's own callback.
    void render(std::span<float> interleaved) noexcept override {
      // Acquire: what the test did to the ring while it held the gate is seen by the engine.
      if (!gate->held.load(std::memory_order_acquire)) {
        inner->render(interleaved);
        // Release: the statuses this period published are there before the count says so.
        gate->periods.fetch_add(1, std::memory_order_release);
        return;
      }
      for (float& sample : interleaved) sample = 0;
      // Release: the engine's last period is complete before the test sees the gate taken.
      gate->heldPeriods.fetch_add(1, std::memory_order_release);
    }
    std::shared_ptr<AudioGate> gate;
    core::audio_io::AudioCallback* inner = nullptr;
  };

  std::unique_ptr<core::audio_io::AudioDevice> device_;
  GatedCallback gated_;
};

}  // namespace zel::test
