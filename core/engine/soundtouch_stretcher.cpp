// Keylock at standard quality: SoundTouch's overlap-add time stretch, light enough for every deck.
//
// Sections: constants; the stretcher; building and warm-up; processing; position and end.
//
// Counting: SoundTouch's output starts aligned with its input, so each output frame stands for
// `tempo` source frames. The stretcher counts what it fed and what it handed out: the position is
// the start plus the source frames the handed-out frames stand for, and the track's last output
// frame is the one that the fed frames, each divided by the tempo it was fed at, add up to.
//
// The end of a track: SoundTouch's flush() allocates a block on every call, so at the end the
// stretcher pushes the last frames out with silence from a block of its own and hands out no more
// than the expected count; the silence behind the track never reaches the deck.
//
// Audio thread (reset, process, position, finished): no lock, no allocation, no free, no wait.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include <soundtouch/SoundTouch.h>

#include "core/engine/stretch_rate.h"
#include "core/engine/time_stretcher.h"

namespace zel::core::engine {
namespace {

constexpr std::uint64_t inputFrames = 512;  // frames read from the source at a time
constexpr std::uint64_t zeroFrames = 128;   // silent frames pushed at a time at the end
// Silence pushed at the end before the stretcher stops waiting for the expected count (the limit
// of SoundTouch's own flush). SoundTouch holds far less than this; the limit only keeps a
// miscount from playing silence for ever.
constexpr std::uint64_t maxZeroFrames = 200 * zeroFrames;
// Tempo changes below this are not passed on: every change makes SoundTouch recompute its
// sequence, and a deck's rate jitters in the last bits.
constexpr double tempoStep = 1e-6;

class SoundTouchStretcher final : public TimeStretcher {
 public:
  explicit SoundTouchStretcher(std::uint32_t sampleRate);

  void reset(std::uint64_t startFrame) noexcept override;
  std::uint64_t process(api::AudioSource& source, double rate, std::span<float> out) noexcept override;
  double position() const noexcept override;
  bool finished() const noexcept override;

 private:
  void warmUp();
  // Moves up to `frames` ready output frames into `out` and counts them.
  std::uint64_t receive(float* out, std::uint64_t frames) noexcept;
  // Pushes the source's next block; false when it gave nothing.
  bool feed(api::AudioSource& source) noexcept;
  // Starts the end of the track: from now on silence is pushed and the output is trimmed.
  void end() noexcept;

  soundtouch::SoundTouch processor_;
  std::array<float, 2 * inputFrames> input_{};  // interleaved stereo, read from the source
  std::array<float, 2 * zeroFrames> zeros_{};   // interleaved stereo silence, never written
  double tempo_ = 1;                  // the tempo last given to SoundTouch
  double start_ = 0;                  // source frame given to reset
  double fed_ = 0;                    // source frames fed since the reset
  double played_ = 0;                 // source frames the handed-out output stands for
  double expectedOutput_ = 0;         // output frames the fed source frames make at their tempo
  std::uint64_t handedOut_ = 0;       // output frames handed out since the reset
  std::uint64_t outputTotal_ = 0;     // once ended: output frames the track makes since the reset
  std::uint64_t zerosFed_ = 0;        // silent frames pushed since the end
  bool ended_ = false;                // the source has ended; silence is being pushed
};

// --- Building and warm-up -------------------------------------------------------------------

SoundTouchStretcher::SoundTouchStretcher(std::uint32_t sampleRate) {
  processor_.setSampleRate(sampleRate);
  processor_.setChannels(2);
  processor_.setSetting(SETTING_USE_QUICKSEEK, 1);
  processor_.setSetting(SETTING_USE_AA_FILTER, 0);
  warmUp();
}

// SoundTouch grows its buffers on first use: run it on silence at the slowest, the fastest and
// the normal tempo, with more input at once than a deck ever gives it, so that the audio thread
// finds them grown. This runs on the user-interface thread, where flush() may allocate.
void SoundTouchStretcher::warmUp() {
  std::vector<float> silence(2 * 16384, 0.0f);
  std::vector<float> output(2 * 65536);
  const auto outputFrames = static_cast<unsigned>(output.size() / 2);
  for (double tempo : {minStretchRate, maxStretchRate, 1.0}) {
    processor_.setTempo(tempo);
    for (int block = 0; block < 32; ++block) processor_.putSamples(silence.data(), inputFrames);
    while (processor_.receiveSamples(output.data(), outputFrames) > 0) {
    }
    processor_.flush();
    while (processor_.receiveSamples(output.data(), outputFrames) > 0) {
    }
    processor_.clear();
  }
  tempo_ = 1;
}

// --- Processing ------------------------------------------------------------------------------

void SoundTouchStretcher::reset(std::uint64_t startFrame) noexcept {
  processor_.clear();
  start_ = static_cast<double>(startFrame);
  fed_ = 0;
  played_ = 0;
  expectedOutput_ = 0;
  handedOut_ = 0;
  outputTotal_ = 0;
  zerosFed_ = 0;
  ended_ = false;
}

std::uint64_t SoundTouchStretcher::process(api::AudioSource& source, double rate,
                                           std::span<float> out) noexcept {
  const double tempo = clampStretchRate(rate);
  if (std::fabs(tempo - tempo_) > tempoStep) {
    processor_.setTempo(tempo);
    tempo_ = tempo;
  }
  const std::uint64_t frames = out.size() / 2;
  std::uint64_t produced = 0;
  while (produced < frames) {
    std::uint64_t wanted = frames - produced;
    if (ended_) wanted = std::min(wanted, outputTotal_ - handedOut_);
    produced += receive(out.data() + 2 * produced, wanted);
    if (produced == frames) break;
    if (ended_) {
      if (handedOut_ >= outputTotal_) break;
      if (zerosFed_ >= maxZeroFrames) {
        outputTotal_ = handedOut_;
        break;
      }
      processor_.putSamples(zeros_.data(), zeroFrames);
      zerosFed_ += zeroFrames;
      continue;
    }
    if (feed(source)) continue;
    if (!source.finished()) break;  // nothing ready: the deck plays silence for the gap
    end();
  }
  return produced;
}

std::uint64_t SoundTouchStretcher::receive(float* out, std::uint64_t frames) noexcept {
  if (frames == 0) return 0;
  const std::uint64_t got = processor_.receiveSamples(out, static_cast<unsigned>(frames));
  handedOut_ += got;
  played_ += static_cast<double>(got) * tempo_;
  return got;
}

bool SoundTouchStretcher::feed(api::AudioSource& source) noexcept {
  const std::uint64_t got = std::min<std::uint64_t>(source.read(input_), inputFrames);
  if (got == 0) return false;
  processor_.putSamples(input_.data(), static_cast<unsigned>(got));
  fed_ += static_cast<double>(got);
  expectedOutput_ += static_cast<double>(got) / tempo_;
  return true;
}

void SoundTouchStretcher::end() noexcept {
  ended_ = true;
  outputTotal_ = std::max(handedOut_, static_cast<std::uint64_t>(std::llround(expectedOutput_)));
}

// --- Position and end ------------------------------------------------------------------------

double SoundTouchStretcher::position() const noexcept {
  return start_ + std::min(played_, fed_);
}

bool SoundTouchStretcher::finished() const noexcept {
  return ended_ && handedOut_ >= outputTotal_;
}

}  // namespace

std::unique_ptr<TimeStretcher> makeSoundTouchStretcher(std::uint32_t sampleRate) {
  return std::make_unique<SoundTouchStretcher>(sampleRate);
}

}  // namespace zel::core::engine
