/*
 * Generates a sine in memory and has libsndfile encode it to the requested container and codec.
 * Failures are reported through gtest inside the helper: a refused open returns early from
 * writeTone only, so the calling test runs on unless it checks for a fatal failure itself.
 */
#include "tests/core/library/test_audio_files.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace zel::core::library::fixtures {
namespace {

int sndfileFormat(AudioFormat format) {
  switch (format) {
    case AudioFormat::wav:
      return SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    case AudioFormat::flac:
      return SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    case AudioFormat::ogg:
      return SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    case AudioFormat::mp3:
      return SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
  }
  // Reached only by a value outside the enum; 0 names no libsndfile format.
  return 0;
}

}  // namespace

void writeTone(const std::filesystem::path& path, AudioFormat format, double seconds) {
  constexpr int rate = 44100;
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = 2;
  info.format = sndfileFormat(format);
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  // There is no handle after a failed open, and sf_strerror takes null to mean the last such
  // failure.
  ASSERT_NE(file, nullptr) << "cannot write " << path << ": " << sf_strerror(nullptr);
  const auto frames = static_cast<sf_count_t>(seconds * rate);
  // Two interleaved floats per frame, left then right.
  std::vector<float> samples(static_cast<std::size_t>(frames) * 2);
  for (sf_count_t i = 0; i < frames; ++i) {
    const float value = 0.25f * static_cast<float>(std::sin(2 * std::numbers::pi * 440.0 * i / rate));
    samples[static_cast<std::size_t>(2 * i)] = value;
    samples[static_cast<std::size_t>(2 * i + 1)] = value;
  }
  // The writef calls count frames, not single samples, so the result is compared with frames and
  // not with twice that.
  EXPECT_EQ(sf_writef_float(file, samples.data(), frames), frames);
  EXPECT_EQ(sf_close(file), 0);
}

}  // namespace zel::core::library::fixtures
