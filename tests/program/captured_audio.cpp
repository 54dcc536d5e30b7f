/*
 * Measures the sound at the tail of a raw float file that may still be growing. Each query goes
 * back to the file and nothing is cached, so two calls in a row can see different stretches. The
 * measuring itself is done by free functions that work on any interleaved samples.
 */
#include "tests/program/captured_audio.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <fstream>
#include <numbers>

namespace zel::test {

CapturedAudio::CapturedAudio(std::filesystem::path file, std::uint32_t sampleRate,
                             std::uint32_t channels)
    : file_(std::move(file)), sampleRate_(sampleRate), channels_(channels) {}

std::uint64_t CapturedAudio::frames() const {
  std::error_code error;
  const auto bytes = std::filesystem::file_size(file_, error);
  // A file that cannot be sized, such as one not yet created, counts as empty; the integer
  // division leaves out a frame only partly written.
  return error ? 0 : bytes / (sizeof(float) * channels_);
}

std::vector<float> CapturedAudio::newest(std::uint64_t count) const {
  const std::uint64_t available = frames();
  // Without this limit the unsigned subtraction in the seek below would wrap.
  count = std::min(count, available);
  std::vector<float> samples(count * channels_);
  std::ifstream in(file_, std::ios::binary);
  in.seekg(static_cast<std::streamoff>((available - count) * channels_ * sizeof(float)));
  in.read(reinterpret_cast<char*>(samples.data()),
          static_cast<std::streamsize>(samples.size() * sizeof(float)));
  // Keeps whole frames of what was really read; a failed open or seek leaves a count of 0 and so
  // an empty result.
  samples.resize(static_cast<std::size_t>(in.gcount()) / sizeof(float) / channels_ * channels_);
  return samples;
}

std::optional<ToneAnalysis> CapturedAudio::analyseNewest(double seconds) const {
  const auto count = static_cast<std::uint64_t>(seconds * sampleRate_);
  const std::vector<float> samples = newest(count);
  if (samples.size() < count * channels_) return std::nullopt;
  return analyseTone(samples, channels_, sampleRate_);
}

double CapturedAudio::amplitudeAt(double hertz, double seconds) const {
  return toneAmplitude(newest(static_cast<std::uint64_t>(seconds * sampleRate_)), channels_,
                       sampleRate_, hertz);
}

ToneAnalysis analyseTone(const std::vector<float>& samples, std::uint32_t channels,
                         std::uint32_t sampleRate) {
  ToneAnalysis analysis;
  const std::size_t frames = samples.size() / channels;
  if (frames < 2) return analysis;
  double sum = 0;
  for (std::size_t i = 0; i < frames; ++i) sum += double(samples[i * channels]) * samples[i * channels];
  analysis.rms = std::sqrt(sum / double(frames));
  for (float s : samples) analysis.peak = std::max(analysis.peak, double(std::abs(s)));
  // Upward zero crossings, placed between samples by linear interpolation.
  std::optional<double> first;
  double last = 0;
  int crossings = 0;
  for (std::size_t i = 1; i < frames; ++i) {
    const float a = samples[(i - 1) * channels];
    const float b = samples[i * channels];
    // A sample of exactly 0 ends one crossing and cannot start the next, and b - a is above 0
    // here.
    if (!(a < 0 && b >= 0)) continue;
    // With i = 10, a = -0.25 and b = 0.75 the crossing lies at 9.25.
    const double at = double(i - 1) + double(-a) / double(b - a);
    if (!first) first = at;
    last = at;
    ++crossings;
  }
  // N crossings span N - 1 periods: 111 of them over 12000 frames at 48000 Hz give 440 Hz. With
  // fewer than two the frequency stays 0.
  if (crossings >= 2)
    analysis.frequencyHz = double(crossings - 1) * sampleRate / (last - *first);
  return analysis;
}

double toneAmplitude(const std::vector<float>& samples, std::uint32_t channels,
                     std::uint32_t sampleRate, double hertz) {
  const std::size_t frames = samples.size() / channels;
  if (frames == 0) return 0;
  std::complex<double> sum = 0;
  double windowSum = 0;
  for (std::size_t i = 0; i < frames; ++i) {
    const double window = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * double(i) / double(frames));
    const double phase = 2 * std::numbers::pi * hertz * double(i) / sampleRate;
    sum += window * double(samples[i * channels]) * std::polar(1.0, -phase);
    windowSum += window;
  }
  // A real sine puts half its amplitude at +hertz and half at -hertz, hence the 2; dividing by the
  // window's sum undoes its damping.
  return 2 * std::abs(sum) / windowSum;
}

}  // namespace zel::test
