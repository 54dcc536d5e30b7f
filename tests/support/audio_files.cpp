/*
 * Synthesises short clips as interleaved float samples and encodes them to disk through
 * libsndfile. clicks() and drumLoop() fill in the buffer that silence() allocates, and musicLike()
 * mixes further voices over clicks(). Noise comes from generators seeded with a constant inside
 * each call, so no state is shared between calls. writeAudioFile() sets the encoder up before the
 * first frame goes in, then feeds it piece by piece and closes the handle before it reports a
 * failed write.
 */
#include "tests/support/audio_files.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>

namespace zel::test {

namespace {

// Container and sample encoding are ORed into one number. A value outside the enum gives 0, which
// names no format, so sf_open() refuses it.
int sndfileFormat(AudioFileType type) {
  switch (type) {
    case AudioFileType::wav: return SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    case AudioFileType::wavFloat: return SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    case AudioFileType::flac: return SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    case AudioFileType::oggVorbis: return SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    case AudioFileType::mp3: return SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
  }
  return 0;
}

}  // namespace

// Both WAV types share an extension, so files of the two in one folder need different stems.
std::string_view extensionOf(AudioFileType type) {
  switch (type) {
    case AudioFileType::wav:
    case AudioFileType::wavFloat: return ".wav";
    case AudioFileType::flac: return ".flac";
    case AudioFileType::oggVorbis: return ".ogg";
    case AudioFileType::mp3: return ".mp3";
  }
  return "";
}

std::string_view nameOf(AudioFileType type) {
  switch (type) {
    case AudioFileType::wav: return "wav";
    case AudioFileType::wavFloat: return "wav_float";
    case AudioFileType::flac: return "flac";
    case AudioFileType::oggVorbis: return "ogg_vorbis";
    case AudioFileType::mp3: return "mp3";
  }
  return "";
}

TestAudio tone(std::uint64_t frames, double hertz, float amplitude, std::uint32_t sampleRate,
               std::uint32_t channels) {
  TestAudio audio{sampleRate, channels, std::vector<float>(frames * channels)};
  for (std::uint64_t f = 0; f < frames; ++f) {
    // Worked out from the frame index rather than summed, so rounding errors don't build up. For
    // 441 Hz at 44100 Hz a cycle is 100 frames, and frame 25 reaches `amplitude`.
    const double phase = 2 * std::numbers::pi * hertz * static_cast<double>(f) / sampleRate;
    const auto value = static_cast<float>(amplitude * std::sin(phase));
    for (std::uint32_t c = 0; c < channels; ++c) audio.samples[f * channels + c] = value;
  }
  return audio;
}

TestAudio silence(std::uint64_t frames, std::uint32_t sampleRate, std::uint32_t channels) {
  return TestAudio{sampleRate, channels, std::vector<float>(frames * channels)};
}

TestAudio clicks(std::uint64_t frames, double beatsPerMinute, std::uint32_t sampleRate,
                 std::uint32_t channels) {
  TestAudio audio = silence(frames, sampleRate, channels);
  const double beatFrames = 60.0 * sampleRate / beatsPerMinute;
  const auto burstFrames = static_cast<std::uint64_t>(0.010 * sampleRate);
  // The position stays fractional and only the start is rounded, so the tempo doesn't drift: at
  // 128 BPM and 44100 Hz a beat is 20671.875 frames, and bursts start at 0, 20672, 41344 and
  // 62016. The tempo must be positive for the loop to advance.
  for (double beat = 0; beat < static_cast<double>(frames); beat += beatFrames) {
    const auto start = static_cast<std::uint64_t>(std::llround(beat));
    // The bound on `frames` cuts off a burst that runs past the end, and skips one whose start was
    // rounded up to `frames`.
    for (std::uint64_t i = 0; i < burstFrames && start + i < frames; ++i) {
      const double t = static_cast<double>(i) / sampleRate;
      const auto value = static_cast<float>(0.8 * std::exp(-t * 400) *
                                            std::sin(2 * std::numbers::pi * 1000 * t));
      for (std::uint32_t c = 0; c < channels; ++c) audio.samples[(start + i) * channels + c] = value;
    }
  }
  return audio;
}

TestAudio drumLoop(std::uint64_t frames, double beatsPerMinute, std::uint32_t sampleRate,
                   std::uint32_t channels) {
  const double beatSeconds = 60.0 / beatsPerMinute;
  std::uint32_t noiseState = 12345;
  const auto noise = [&noiseState] {
    noiseState = noiseState * 1664525u + 1013904223u;
    return static_cast<double>(noiseState >> 8) / (1 << 23) - 1;  // -1 .. 1
  };
  TestAudio audio = silence(frames, sampleRate, channels);
  double smoothedNoise = 0;
  for (std::uint64_t f = 0; f < frames; ++f) {
    const double t = static_cast<double>(f) / sampleRate;
    const double inBeat = std::fmod(t, beatSeconds);
    const auto beat = static_cast<std::uint64_t>(t / beatSeconds);
    // Drawn on every frame, even when no drum uses it, so the noise at a given frame doesn't
    // depend on the tempo.
    const double n = noise();
    // A simple low-pass: the snare uses this smoothed part and the hi-hat the remainder, n -
    // smoothedNoise, which keeps their noise in different bands.
    smoothedNoise += (n - smoothedNoise) * 0.3;
    // The kick falls from 110 Hz to 50 Hz as it decays.
    const double kickCycles = 50 * inBeat + 2 * (1 - std::exp(-inBeat * 30));
    // kickCycles is a phase in cycles. Its slope, 50 + 60 x exp(-30 x inBeat), is the momentary
    // frequency in Hz.
    double value = 0.8 * std::exp(-inBeat * 12) * std::sin(2 * std::numbers::pi * kickCycles);
    // `beat` counts from 0, so the odd ones are beats 2 and 4 of a bar.
    if (beat % 2 == 1) {
      const double ring = std::sin(2 * std::numbers::pi * 900 * inBeat);
      value += 0.5 * std::exp(-inBeat * 18) * (0.5 * smoothedNoise + 0.5 * ring);
    }
    const double offBeat = inBeat - beatSeconds / 2;
    // At 120 BPM a beat lasts 0.5 s, so the hi-hat starts 0.25 s after the kick.
    if (offBeat >= 0) value += 0.3 * std::exp(-offBeat * 60) * (n - smoothedNoise);
    for (std::uint32_t c = 0; c < channels; ++c)
      audio.samples[f * channels + c] = static_cast<float>(std::clamp(value, -1.0, 1.0));
  }
  return audio;
}

TestAudio musicLike(std::uint64_t frames, std::uint32_t sampleRate) {
  TestAudio audio = clicks(frames, 128, sampleRate, 2);
  std::uint32_t noise = 1;
  for (std::uint64_t f = 0; f < frames; ++f) {
    const double t = static_cast<double>(f) / sampleRate;
    const double bass = 0.25 * std::sin(2 * std::numbers::pi * 55 * t);
    const double chord = 0.08 * (std::sin(2 * std::numbers::pi * 440 * t) +
                                 std::sin(2 * std::numbers::pi * 554.37 * t) +
                                 std::sin(2 * std::numbers::pi * 659.25 * t));
    noise = noise * 1664525u + 1013904223u;
    const double hiss = 0.01 * (static_cast<double>(noise >> 8) / (1 << 24) - 0.5);
    // Halved clicks leave headroom: at most 0.4 + 0.25 + 0.24 + 0.005, so nothing needs clamping.
    // The right channel's quieter chord and inverted hiss make the two channels differ.
    audio.samples[2 * f] = static_cast<float>(0.5 * audio.samples[2 * f] + bass + chord + hiss);
    audio.samples[2 * f + 1] =
        static_cast<float>(0.5 * audio.samples[2 * f + 1] + bass + 0.8 * chord - hiss);
  }
  return audio;
}

// `first` is a copy, so the caller's clip stays unchanged and concat(a, a) works.
TestAudio concat(TestAudio first, const TestAudio& second) {
  if (first.sampleRate != second.sampleRate || first.channels != second.channels)
    throw std::invalid_argument("concat: rate or channels differ");
  first.samples.insert(first.samples.end(), second.samples.begin(), second.samples.end());
  return first;
}

void writeAudioFile(const std::filesystem::path& path, const TestAudio& audio, AudioFileType type,
                    const LossyEncoding& encoding) {
  SF_INFO info{};
  info.samplerate = static_cast<int>(audio.sampleRate);
  info.channels = static_cast<int>(audio.channels);
  info.format = sndfileFormat(type);
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (file == nullptr)
    throw std::runtime_error("cannot write " + path.string() + ": " + sf_strerror(nullptr));
  // Values beyond full scale are clipped rather than refused by the integer and FLAC writers.
  sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
  // Lossy encoders at their best quality unless asked otherwise, so decoded tones stay close to
  // what was written. The bitrate mode goes first: it decides what the level means.
  if (type == AudioFileType::oggVorbis || type == AudioFileType::mp3) {
    if (encoding.mode != BitrateMode::encoderDefault) {
      int mode = encoding.mode == BitrateMode::constant  ? SF_BITRATE_MODE_CONSTANT
                 : encoding.mode == BitrateMode::average ? SF_BITRATE_MODE_AVERAGE
                                                         : SF_BITRATE_MODE_VARIABLE;
      sf_command(file, SFC_SET_BITRATE_MODE, &mode, sizeof mode);
    }
    double level = encoding.compressionLevel;
    sf_command(file, SFC_SET_COMPRESSION_LEVEL, &level, sizeof level);
  }
  // In pieces: the Vorbis encoder overflows its stack when handed minutes at once.
  constexpr sf_count_t piece = 4096;
  const auto frames = static_cast<sf_count_t>(audio.frames());
  sf_count_t written = 0;
  while (written < frames) {
    const sf_count_t count = std::min(piece, frames - written);
    // The count is in frames but the buffer holds floats, hence the factor `channels`. A short
    // write leaves `written` below `frames`, which leads to the throw after the loop.
    if (sf_writef_float(file, audio.samples.data() + written * audio.channels, count) != count) break;
    written += count;
  }
  // Copied before sf_close(), which frees the handle the message is read from.
  const std::string error = sf_strerror(file);
  sf_close(file);
  if (written != frames) throw std::runtime_error("cannot write " + path.string() + ": " + error);
}

}  // namespace zel::test
