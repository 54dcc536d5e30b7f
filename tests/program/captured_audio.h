#pragma once

// What the program played: SDL's disk audio driver writes the master as raw interleaved 32-bit
// floats, in real time, to a file. The test looks at the newest stretch of it and finds the tones
// in it and their levels.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace zel::test {

struct ToneAnalysis {
  double rms = 0;           // of the left channel
  double peak = 0;          // largest magnitude on either channel
  double frequencyHz = 0;   // from the zero crossings; meaningful for a single tone only
};

class CapturedAudio {
 public:
  CapturedAudio(std::filesystem::path file, std::uint32_t sampleRate, std::uint32_t channels);

  // Frames written so far.
  std::uint64_t frames() const;
  // The newest `count` frames, interleaved; fewer when the file holds fewer.
  std::vector<float> newest(std::uint64_t count) const;
  // The newest stretch of `seconds`, analysed; none while the file holds less.
  std::optional<ToneAnalysis> analyseNewest(double seconds) const;
  // The amplitude of a sine of `hertz` in the left channel of the newest stretch.
  double amplitudeAt(double hertz, double seconds) const;

  std::uint32_t sampleRate() const { return sampleRate_; }

 private:
  std::filesystem::path file_;
  std::uint32_t sampleRate_;
  std::uint32_t channels_;
};

// The analysis of interleaved frames of `channels` channels.
ToneAnalysis analyseTone(const std::vector<float>& samples, std::uint32_t channels,
                         std::uint32_t sampleRate);
// The amplitude of a sine of `hertz` in channel 0 (Goertzel over all frames, Hann-windowed so a
// second tone nearby leaks little into it).
double toneAmplitude(const std::vector<float>& samples, std::uint32_t channels,
                     std::uint32_t sampleRate, double hertz);

}  // namespace zel::test
