#pragma once

// Audio written at test time: tones, clicks at a tempo, silence, at any rate and channel count,
// into WAV, FLAC, Ogg Vorbis or MP3 files (all through libsndfile).

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

namespace zel::test {

enum class AudioFileType {
  wav,        // 16-bit PCM
  wavFloat,   // 32-bit float: samples come back exactly as written
  flac,       // 16-bit
  oggVorbis,
  mp3,        // MPEG layer III; rates 8000..48000 only
};

// The file name extension with its dot (".wav", ".flac", ".ogg", ".mp3").
std::string_view extensionOf(AudioFileType type);
// A short name for test output ("wav", "wav_float", "flac", "ogg_vorbis", "mp3").
std::string_view nameOf(AudioFileType type);

struct TestAudio {
  std::uint32_t sampleRate = 44100;  // Hz
  std::uint32_t channels = 2;
  std::vector<float> samples;        // interleaved, `channels` per frame

  std::uint64_t frames() const { return samples.size() / channels; }
};

// A sine of `hertz` at `amplitude` on every channel, starting at phase 0.
TestAudio tone(std::uint64_t frames, double hertz, float amplitude = 0.5f,
               std::uint32_t sampleRate = 44100, std::uint32_t channels = 2);
TestAudio silence(std::uint64_t frames, std::uint32_t sampleRate = 44100,
                  std::uint32_t channels = 2);
// A 10 ms decaying 1 kHz burst (peak 0.8) on every beat, the first at frame 0, silence between.
TestAudio clicks(std::uint64_t frames, double beatsPerMinute, std::uint32_t sampleRate = 44100,
                 std::uint32_t channels = 2);
// A four-on-the-floor drum pattern: a kick on every beat, a snare on beats 2 and 4 and a hi-hat
// on every off-beat, the first kick at frame 0. Its low, mid and high bands all move, as music's
// do; the noise is the same on every run.
TestAudio drumLoop(std::uint64_t frames, double beatsPerMinute, std::uint32_t sampleRate = 44100,
                   std::uint32_t channels = 2);
// Something like music for the lossy encoders, in stereo: a bass line, a chord, a click on every
// beat at 128 BPM and a little noise, so that they do real work and vary their bitrate.
TestAudio musicLike(std::uint64_t frames, std::uint32_t sampleRate = 44100);
// `first` followed by `second`; both must have the same rate and channel count.
TestAudio concat(TestAudio first, const TestAudio& second);

// How the lossy encoders are driven (libsndfile's own settings). The default is each encoder's
// best quality in its default mode; a bitrate mode picks constant, average or variable bitrate,
// and a compression level of 1 gives its lowest bitrate.
enum class BitrateMode { encoderDefault, constant, average, variable };
struct LossyEncoding {
  BitrateMode mode = BitrateMode::encoderDefault;
  double compressionLevel = 0.0;  // 0 (best) .. 1 (smallest)
};

// Writes `audio` as a file of `type`; throws std::runtime_error when libsndfile cannot.
void writeAudioFile(const std::filesystem::path& path, const TestAudio& audio, AudioFileType type,
                    const LossyEncoding& encoding = {});

}  // namespace zel::test
