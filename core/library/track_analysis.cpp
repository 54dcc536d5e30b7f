/*
 * Decodes a track once, in blocks, and gives the same samples to the beat tracker for the tempo
 * and to a loudness accumulator for the waveform. waveformBytes is called after the last addFrame,
 * since it also takes in the block still being filled. analyzeFile puts this pass between two
 * looks at the file's state and decides whether a decoder failure becomes an empty result or an
 * error.
 */
#include "core/library/track_analysis.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cmath>
#include <memory>
#include <span>

#include "core/decode/open_decoder.h"
#include "core/library/beat_tracker.h"
#include "core/library/path_text.h"

namespace zel::core::library {
namespace {

constexpr std::size_t blockFrames = 4096;
constexpr double floorDecibels = -60;

std::uint8_t columnByte(double meanPower) {
  if (meanPower <= 0) return 0;
  // A mean power of 0.01 is -20 dB: (-20 + 60) / 60 = 0.667, stored as 170.
  const double level = std::clamp((10 * std::log10(meanPower) - floorDecibels) / -floorDecibels, 0.0, 1.0);
  return static_cast<std::uint8_t>(std::lround(level * 255));
}

// Reads the file to its end; "cannot read <path>: <reason>" when a read fails.
std::expected<void, std::string> readToEnd(const std::filesystem::path& path) {
  const auto cannotRead = [&](int error) {
    return std::unexpected("cannot read " + displayPath(path) + ": " + std::generic_category().message(error));
  };
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return cannotRead(errno);
  std::vector<char> block(65536);
  // A short read ends the loop at the end of the file and on an error alike; ferror tells them
  // apart.
  while (std::fread(block.data(), 1, block.size(), file) == block.size()) {
  }
  // errno is saved before fclose, which may overwrite it.
  const int error = std::ferror(file) ? errno : 0;
  std::fclose(file);
  if (error != 0) return cannotRead(error);
  return {};
}

}  // namespace

void addFrame(LoudnessAccumulator& accumulator, float left, float right) {
  const double l = left;
  const double r = right;
  accumulator.sum += (l * l + r * r) / 2;
  if (++accumulator.frames < loudnessBlockFrames) return;
  accumulator.values.push_back(accumulator.sum / static_cast<double>(loudnessBlockFrames));
  accumulator.sum = 0;
  accumulator.frames = 0;
}

std::vector<std::uint8_t> waveformBytes(const LoudnessAccumulator& accumulator) {
  std::vector<double> values = accumulator.values;
  // The unfinished block is divided by its own frame count, so a short tail does not look quieter
  // than it is.
  if (accumulator.frames > 0) values.push_back(accumulator.sum / static_cast<double>(accumulator.frames));
  const std::size_t n = values.size();
  const std::size_t columns = std::min(n, waveformColumns);
  std::vector<std::uint8_t> bytes;
  bytes.reserve(columns);
  for (std::size_t i = 0; i < columns; ++i) {
    // Neighbouring columns meet without gaps: 2500 blocks in 1024 columns give the ranges 0-2,
    // 2-4, 4-7, ends excluded. With no blocks there are no columns, so nothing is divided by zero.
    const std::size_t begin = i * n / columns;
    const std::size_t end = std::max((i + 1) * n / columns, begin + 1);
    double sum = 0;
    for (std::size_t v = begin; v < end; ++v) sum += values[v];
    bytes.push_back(columnByte(sum / static_cast<double>(end - begin)));
  }
  return bytes;
}

std::expected<AnalysisResult, std::string> analyzeTrack(const std::filesystem::path& path, std::uint32_t sampleRate,
                                                        const std::atomic<bool>& stop) {
  auto decoder = decode::openDecoder(path, sampleRate);
  if (!decoder) return std::unexpected(decoder.error());
  BeatTracker tracker = makeBeatTracker(static_cast<int>(sampleRate));
  LoudnessAccumulator loudness;
  std::vector<float> block(2 * blockFrames);
  for (;;) {
    if (stop) return std::unexpected(std::string("analysis stopped"));
    const auto read = (*decoder)->read(block);
    if (!read) return std::unexpected(read.error());
    if (*read == 0) break;
    // A read may fill only part of the block; the rest still holds older samples and must stay out
    // of both analyses.
    const std::span<const float> samples(block.data(), 2 * static_cast<std::size_t>(*read));
    tracker.feed(samples);
    for (std::size_t i = 0; i < samples.size(); i += 2) addFrame(loudness, samples[i], samples[i + 1]);
  }
  return AnalysisResult{tracker.tempo(), waveformBytes(loudness)};
}

std::expected<AnalysedFile, std::string> analyzeFile(const std::filesystem::path& path, std::uint32_t sampleRate,
                                                     const std::atomic<bool>& stop) {
  const auto before = fileInfo(path);
  if (!before) return std::unexpected(before.error());
  auto result = analyzeTrack(path, sampleRate, stop);
  if (!result) {
    // A stopped analysis says nothing about the file, so it must not turn into the empty result
    // below.
    if (stop) return std::unexpected(result.error());
    // The decoder's message does not tell a file it refuses from one it could not read.
    if (auto read = readToEnd(path); !read) return std::unexpected(read.error());
    // The empty result still has to pass the comparison below, so a file that changed meanwhile is
    // not recorded as refused.
    result = AnalysisResult{};
  }
  const auto after = fileInfo(path);
  if (!after) return std::unexpected(after.error());
  if (*after != *before) return std::unexpected(displayPath(path) + " changed while it was analysed");
  return AnalysedFile{*before, std::move(*result)};
}

}  // namespace zel::core::library
