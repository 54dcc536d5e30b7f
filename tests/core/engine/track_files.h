#pragma once

// Real tracks for the engine tests: audio files written at test time into a temporary folder and
// opened as the runtime core opens them, held in memory or streamed.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/api/audio_source.h"
#include "core/decode/source_options.h"
#include "core/decode/track_source.h"
#include "tests/support/audio_files.h"
#include "tests/support/temp_dir.h"

namespace zel::core::engine::test {

constexpr std::uint32_t trackRate = 48000;

// Opens `path` at 48 kHz, streamed or held in memory; fails the test when it cannot.
inline std::unique_ptr<api::AudioSource> openTrack(const std::filesystem::path& path, bool streamed) {
  const decode::SourceOptions options{.sampleRate = trackRate,
                                      .maxMemoryFrames = streamed ? 0 : 600ull * trackRate,
                                      .streamRingFrames = trackRate};
  auto source = decode::openTrackSource(path, options);
  EXPECT_TRUE(source.has_value()) << source.error();
  if (!source) return nullptr;
  EXPECT_EQ((*source)->isInMemory(), !streamed) << path;
  return std::move(*source);
}

// Writes `audio` into the folder under `name` and returns its path.
inline std::filesystem::path writeTrack(const zel::test::TempDir& dir, const std::string& name,
                                        const zel::test::TestAudio& audio, zel::test::AudioFileType type) {
  const std::filesystem::path path = dir.file(name + std::string(zel::test::extensionOf(type)));
  zel::test::writeAudioFile(path, audio, type);
  return path;
}

}  // namespace zel::core::engine::test
