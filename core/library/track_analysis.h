#pragma once

// The analysis of one track: its tempo and its overview waveform, from the file decoded at a
// fixed rate in blocks. Runs on the library's analysis thread and never touches the database.

#include <atomic>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/library/file_info.h"

namespace zel::core::library {

struct AnalysisResult {
  std::optional<double> bpm;          // beats per minute; none when no tempo was found
  std::vector<std::uint8_t> waveform; // at most 1024 columns: 0 at -60 dB power or less, 255 at 0 dB
};

// The mean power of the audio per block of 1024 frames.
struct LoudnessAccumulator {
  std::vector<double> values;  // mean power of each complete block
  double sum = 0;              // power summed over the current block
  std::uint64_t frames = 0;    // frames in the current block
};

inline constexpr std::uint64_t loudnessBlockFrames = 1024;
inline constexpr std::size_t waveformColumns = 1024;

// Adds one stereo frame: its power (L x L + R x R) / 2.
void addFrame(LoudnessAccumulator& accumulator, float left, float right);

// The waveform bytes: the blocks (the last, shorter one included) averaged into at most 1024
// columns, each linear in dB from -60 dB (0) to 0 dB (255).
std::vector<std::uint8_t> waveformBytes(const LoudnessAccumulator& accumulator);

// Decodes the file at `sampleRate` and analyses it. Fails with the decoder's message, or with
// "analysis stopped" when `stop` was set (it is read before every block of 4096 frames).
std::expected<AnalysisResult, std::string> analyzeTrack(const std::filesystem::path& path, std::uint32_t sampleRate,
                                                        const std::atomic<bool>& stop);

// An analysis to store, with the state of the file it was made of.
struct AnalysedFile {
  FileInfo file;
  AnalysisResult result;
};

// The analysis that the library stores: analyzeTrack, told apart from a file that could not be
// read. A file that is there, unchanged and readable to its end but that the decoder refuses
// gives no tempo and no waveform, so that it is not offered again. Fails, so that nothing is
// stored and the track is analysed another time, when the file cannot be read (a drive gone in
// the middle: "cannot read <path>: <reason>"), when it changed while it was read ("<path>
// changed while it was analysed"), or with "analysis stopped".
std::expected<AnalysedFile, std::string> analyzeFile(const std::filesystem::path& path, std::uint32_t sampleRate,
                                                     const std::atomic<bool>& stop);

}  // namespace zel::core::library
