// Prints, per format, how fast a five-minute track decodes (as a multiple of real time, at its
// own rate and converted to 48000 Hz) and how long a deck waits for its first playable chunk.
//   build/default/bench/core/decode/zel_decode_bench

#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "core/decode/open_decoder.h"
#include "core/decode/track_source.h"
#include "tests/support/audio_files.h"
#include "tests/support/temp_dir.h"

namespace {

using Clock = std::chrono::steady_clock;
using zel::test::AudioFileType;

constexpr std::uint32_t fileRate = 44100;
constexpr std::uint32_t deviceRate = 48000;
constexpr std::uint64_t trackFrames = 300ull * fileRate;  // five minutes

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Decodes the whole file; returns the multiple of real time, or 0 on a failure.
double decodingSpeed(const std::filesystem::path& path, std::uint32_t rate) {
  const auto start = Clock::now();
  auto decoder = zel::core::decode::openDecoder(path, rate);
  if (!decoder) {
    std::printf("  %s\n", decoder.error().c_str());
    return 0;
  }
  std::vector<float> buffer(2 * 4096);
  std::uint64_t frames = 0;
  for (;;) {
    auto got = (*decoder)->read(buffer);
    if (!got || *got == 0) break;
    frames += *got;
  }
  return static_cast<double>(frames) / rate / secondsSince(start);
}

struct Load {
  double firstChunkMilliseconds = 0;  // until the source is returned, ready to play
  double wholeSeconds = 0;            // until every chunk is decoded
};

Load loadTrack(const std::filesystem::path& path) {
  const zel::core::decode::SourceOptions options{.sampleRate = deviceRate,
                                                 .maxMemoryFrames = 600ull * deviceRate,
                                                 .streamRingFrames = deviceRate};
  const auto start = Clock::now();
  auto source = zel::core::decode::openTrackSource(path, options);
  Load load;
  load.firstChunkMilliseconds = 1000 * secondsSince(start);
  if (!source) {
    std::printf("  %s\n", source.error().c_str());
    return load;
  }
  while ((*source)->loadProgress() < 1.0f) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  load.wholeSeconds = secondsSince(start);
  return load;
}

}  // namespace

int main() {
  zel::test::TempDir dir;
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  std::printf("writing five-minute test files at %u Hz...\n", fileRate);
  const zel::test::TestAudio audio = zel::test::musicLike(trackFrames, fileRate);
  std::printf("%-11s %12s %12s %16s %14s\n", "format", "x real time", "x real time", "first chunk",
              "whole track");
  std::printf("%-11s %12s %12s %16s %14s\n", "", "(44100 Hz)", "(48000 Hz)", "(ms, 48000 Hz)",
              "(s, 48000 Hz)");
  for (AudioFileType type : {AudioFileType::wav, AudioFileType::flac, AudioFileType::oggVorbis,
                             AudioFileType::mp3}) {
    const auto path = dir.file("track" + std::string(zel::test::extensionOf(type)));
    zel::test::writeAudioFile(path, audio, type);
    const double native = decodingSpeed(path, fileRate);
    const double converted = decodingSpeed(path, deviceRate);
    const Load load = loadTrack(path);
    std::printf("%-11s %12.0f %12.0f %16.1f %14.2f\n", std::string(zel::test::nameOf(type)).c_str(),
                native, converted, load.firstChunkMilliseconds, load.wholeSeconds);
  }
  return 0;
}
