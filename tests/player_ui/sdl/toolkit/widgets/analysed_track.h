#pragma once

// Overview peaks as the deck view gets them: from an audio file written at test time and analysed
// by the library's own waveform code.

#include <cstdint>
#include <filesystem>
#include <vector>

#include "tests/support/audio_files.h"

namespace zel::test {

// Three seconds of a quiet tone, then three of a loud one.
TestAudio quietThenLoud();
// Twenty seconds that look like a dance track: a beat, a quieter breakdown and a loud drop.
TestAudio danceTrack();

// Writes the audio into `folder` and returns the waveform the library stores for it; a failed
// analysis fails the test and gives no peaks.
std::vector<std::uint8_t> analysedPeaks(const std::filesystem::path& folder, const TestAudio& audio);

}  // namespace zel::test
