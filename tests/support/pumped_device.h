#pragma once

// An output device that plays only when the test pumps it: each pump runs one device period of
// the installed callback on the calling thread, as the device's thread would. Tests that need
// exact frames drive the real core and engine with it, one period at a time; the sound goes
// nowhere.

#include <algorithm>
#include <cstdint>
#include <expected>
#include <string>
#include <vector>

#include "core/audio_io/audio_device.h"

namespace zel::test {

class PumpedDevice final : public core::audio_io::AudioDevice {
 public:
  PumpedDevice(std::uint32_t sampleRate, std::uint32_t channels, std::uint32_t periodFrames)
      : sampleRate_(sampleRate), channels_(channels), buffer_(std::size_t{periodFrames} * channels) {}

  std::expected<void, std::string> start(core::audio_io::AudioCallback* callback) override {
    callback_ = callback;
    return {};
  }
  void stop() override { callback_ = nullptr; }
  std::uint32_t sampleRate() const override { return sampleRate_; }
  std::uint32_t channels() const override { return channels_; }
  std::string name() const override { return "pumped"; }

  // One period; nothing before the device was started.
  void pump() {
    std::fill(buffer_.begin(), buffer_.end(), 0.0f);
    if (callback_ != nullptr) callback_->render(buffer_);
  }
  const std::vector<float>& lastPeriod() const { return buffer_; }

 private:
  std::uint32_t sampleRate_;
  std::uint32_t channels_;
  std::vector<float> buffer_;
  core::audio_io::AudioCallback* callback_ = nullptr;
};

}  // namespace zel::test
