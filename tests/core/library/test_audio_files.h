#pragma once

// Audio files written at test time with libsndfile: a quiet 440 Hz tone, stereo, 44.1 kHz.

#include <filesystem>

namespace zel::core::library::fixtures {

enum class AudioFormat { wav, flac, ogg, mp3 };

// Writes `seconds` of tone in the format; the test fails (gtest) when libsndfile refuses.
void writeTone(const std::filesystem::path& path, AudioFormat format, double seconds);

}  // namespace zel::core::library::fixtures
