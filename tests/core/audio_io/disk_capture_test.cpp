// What SDL's disk driver captures of the device: every frame the callback rendered, in its
// channel order, and silence before the start and after the stop; in stereo also when four
// channels are asked, since the driver reports no channel count.

#include <gtest/gtest.h>

#include "core/audio_io/sdl_audio_device.h"
#include "tests/core/audio_io/pattern_callback.h"
#include "tests/core/audio_io/sdl_test_env.h"
#include "tests/support/temp_dir.h"

namespace zel::core::audio_io {
namespace {

using zel::test::PatternCallback;

class DiskCapture : public testing::TestWithParam<bool> {};

TEST_P(DiskCapture, HoldsExactlyTheRenderedFramesBetweenSilences) {
  const bool fourChannels = GetParam();
  // The disk driver does not say how many channels it has, so four asked give stereo: on a
  // stereo card four channels would put the headphones into the speakers.
  const std::uint32_t channels = 2;
  zel::test::TempDir dir;
  const auto capture = dir.file("capture.raw");
  zel::test::DiskDriver disk(capture);

  auto device = SdlAudioDevice::open(DeviceConfig{.sampleRate = 48000,
                                                  .bufferFrames = 512,
                                                  .nullBackend = false,
                                                  .fourChannels = fourChannels,
                                                  .deviceName = ""});
  ASSERT_TRUE(device) << device.error();
  ASSERT_EQ((*device)->channels(), channels);

  PatternCallback callback(channels);
  ASSERT_TRUE(zel::test::waitUntil([&] { return zel::test::fileBytes(capture) >= 64 * 1024; }))
      << "the opened device writes silence before the start";
  ASSERT_EQ(callback.calls(), 0u);
  ASSERT_TRUE((*device)->start(&callback));
  ASSERT_TRUE(zel::test::waitUntil([&] { return callback.frames() >= 12000; }));
  (*device)->stop();
  const std::uint64_t rendered = callback.frames();
  const auto bytesAtStop = zel::test::fileBytes(capture);
  ASSERT_TRUE(zel::test::waitUntil([&] { return zel::test::fileBytes(capture) >= bytesAtStop + 64 * 1024; }))
      << "the stopped device writes silence";
  device->reset();  // closes the capture file

  const std::vector<float> samples = zel::test::readCapture(capture);
  ASSERT_EQ(samples.size() % channels, 0u);
  const std::size_t frames = samples.size() / channels;
  std::size_t first = 0;
  while (first < samples.size() && samples[first] == 0.0f) ++first;
  ASSERT_EQ(first % channels, 0u);
  const std::size_t firstFrame = first / channels;
  EXPECT_GT(firstFrame, 0u) << "silence before the start";
  ASSERT_LE(firstFrame + rendered, frames);

  std::size_t mismatches = 0;
  for (std::uint64_t f = 0; f < rendered; ++f) {
    for (std::uint32_t c = 0; c < channels; ++c) {
      if (samples[(firstFrame + f) * channels + c] != PatternCallback::sample(f, c)) ++mismatches;
    }
  }
  EXPECT_EQ(mismatches, 0u) << "every rendered frame, in order, each channel in its place";
  std::size_t loudAfter = 0;
  for (std::size_t i = (firstFrame + rendered) * channels; i < samples.size(); ++i) loudAfter += samples[i] != 0.0f;
  EXPECT_EQ(loudAfter, 0u) << "silence after the stop";
  EXPECT_GT(frames, firstFrame + rendered);
}

INSTANTIATE_TEST_SUITE_P(Channels, DiskCapture, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                           return info.param ? std::string("four_asked") : std::string("stereo");
                         });

}  // namespace
}  // namespace zel::core::audio_io
