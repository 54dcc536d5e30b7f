/*
 * Renders a two-channel sine into memory once, then serves it by copying from a read cursor, and
 * measures interleaved stereo by pitch, level and onset. The constructor fills the samples, so
 * reading and seeking only move the one cursor they share.
 */
#include "tests/core/engine/tone_source.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zel::core::engine::test {

ToneSource::ToneSource(const Tone& tone) : samples_(2 * tone.frames, 0.0f), frames_(tone.frames) {
  const double step = 2 * std::numbers::pi / tone.sampleRate;
  for (std::uint64_t i = tone.silentFrames; i < tone.frames; ++i) {
    // Phase counts from the tone's first frame, so the sine starts at zero and joins the silence
    // without a jump.
    const double t = static_cast<double>(i - tone.silentFrames);
    samples_[2 * i] = tone.amplitude * static_cast<float>(std::sin(step * tone.leftHz * t));
    samples_[2 * i + 1] = tone.amplitude * static_cast<float>(std::sin(step * tone.rightHz * t));
  }
}

std::uint64_t ToneSource::read(std::span<float> interleavedStereo) noexcept {
  // Each held call uses up one count whatever the buffer size and leaves the cursor where it was.
  if (heldReads_ > 0) {
    --heldReads_;
    return 0;
  }
  const std::uint64_t frames = std::min<std::uint64_t>(interleavedStereo.size() / 2, frames_ - readFrame_);
  std::copy_n(samples_.begin() + static_cast<std::ptrdiff_t>(2 * readFrame_), 2 * frames,
              interleavedStereo.begin());
  readFrame_ += frames;
  framesRead_ += frames;
  return frames;
}

// Clamping keeps the unsigned frames_ - readFrame_ in read from wrapping; a seek past the end
// leaves the source finished.
void ToneSource::seek(std::uint64_t frame) noexcept { readFrame_ = std::min(frame, frames_); }

double measuredFrequency(std::span<const float> interleaved, int channel, std::uint32_t sampleRate) {
  const std::size_t frames = interleaved.size() / 2;
  const auto at = [&](std::size_t i) { return interleaved[2 * i + static_cast<std::size_t>(channel)]; };
  double first = -1;
  double last = -1;
  int crossings = 0;
  for (std::size_t i = frames / 4 + 1; i < 3 * frames / 4; ++i) {
    const float a = at(i - 1);
    const float b = at(i);
    if (!(a < 0 && b >= 0)) continue;
    // With a = -0.1 and b = 0.3 the fraction is -0.1 / -0.4 = 0.25 of a frame after i - 1.
    const double t = static_cast<double>(i - 1) + a / (a - b);
    if (first < 0) first = t;
    last = t;
    ++crossings;
  }
  if (crossings < 2) return 0;
  // Crossings enclose one period fewer than their number: three at 100, 200 and 300 give 2 / 200 *
  // 48000 = 480 Hz.
  return (crossings - 1) / (last - first) * sampleRate;
}

double channelRms(std::span<const float> interleaved, int channel, std::uint64_t first, std::uint64_t count) {
  double sum = 0;
  for (std::uint64_t i = first; i < first + count; ++i) {
    const double v = interleaved[2 * i + static_cast<std::uint64_t>(channel)];
    sum += v * v;
  }
  return count == 0 ? 0 : std::sqrt(sum / static_cast<double>(count));
}

std::uint64_t onsetFrame(std::span<const float> interleaved, float level) {
  const std::uint64_t frames = interleaved.size() / 2;
  for (std::uint64_t i = 0; i < frames; ++i)
    if (std::fabs(interleaved[2 * i]) >= level) return i;
  return frames;
}

}  // namespace zel::core::engine::test
