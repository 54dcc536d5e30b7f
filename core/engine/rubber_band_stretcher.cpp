// Keylock at high quality: Rubber Band's R3 ("finer") engine in real-time mode.
//
// Sections: constants and helpers; the stretcher; building and warm-up; processing; position and
// end; factories.
//
// Rubber Band in real time, as used here:
// - Every call of its process() gets at most maxProcessFrames frames, the size given to
//   setMaxProcessSize when it is built; more would make it grow its buffers.
// - Its output is read only when available() says so, never more than that, and input is given
//   only when no output is waiting, so its buffers never fill.
// - After a reset it is primed with getPreferredStartPad() silent frames and its first
//   getStartDelay() output frames are dropped; from then on output frame k stands for source
//   frame k x rate, which gives the position.
// - At the end of a track it is given silence, in the same steps as music, until the output that
//   the track's frames make at their rate is out; the output is trimmed to exactly that, so the
//   deck stops on time. The library's own end (a final process call) would work off the whole
//   remaining tail in one callback: about a full 128-frame period with the short window, several
//   with the standard one.
// - A logger that prints nothing: the library would otherwise write warnings to the console.
//
// Audio thread (reset, process, position, finished): no lock, no allocation, no free, no wait.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include <rubberband/RubberBandStretcher.h>

#include "core/api/audio_source.h"
#include "core/engine/rubber_band_window.h"
#include "core/engine/stretch_rate.h"
#include "core/engine/time_stretcher.h"

namespace zel::core::engine {
namespace {

using Library = RubberBand::RubberBandStretcher;

constexpr std::uint64_t maxProcessFrames = 1024;  // the most frames one library process call takes
constexpr std::uint64_t retrieveFrames = 512;     // the most frames taken from the library at once
// Rate changes below this are not passed on: each one makes the library recompute its steps.
constexpr double rateStep = 1e-6;

class SilentLog final : public Library::Logger {
 public:
  void log(const char*) override {}
  void log(const char*, double) override {}
  void log(const char*, double, double) override {}
};

// A source of `frames` silent frames, which the warm-up plays to its end.
class Silence final : public api::AudioSource {
 public:
  explicit Silence(std::uint64_t frames) : left_(frames) {}

  std::uint64_t read(std::span<float> interleavedStereo) noexcept override {
    const std::uint64_t frames = std::min<std::uint64_t>(interleavedStereo.size() / 2, left_);
    std::fill_n(interleavedStereo.begin(), 2 * frames, 0.0f);
    left_ -= frames;
    return frames;
  }
  void seek(std::uint64_t) noexcept override {}
  std::uint64_t length() const noexcept override { return 0; }
  bool finished() const noexcept override { return left_ == 0; }
  float loadProgress() const noexcept override { return 1; }
  bool isInMemory() const noexcept override { return false; }
  std::shared_ptr<const api::TrackPeaks> peaks() const noexcept override { return nullptr; }

 private:
  std::uint64_t left_;
};

Library::Options optionsFor(RubberBandWindow window) {
  // Channels together: a club mix is mostly centred, and keeping the two channels in step keeps
  // it focused and mono-compatible.
  Library::Options options = Library::OptionProcessRealTime | Library::OptionEngineFiner |
                             Library::OptionThreadingNever | Library::OptionChannelsTogether;
  if (window == RubberBandWindow::shortWindow) options |= Library::OptionWindowShort;
  return options;
}

class RubberBandStretcher final : public TimeStretcher {
 public:
  RubberBandStretcher(std::uint32_t sampleRate, RubberBandWindow window);

  void reset(std::uint64_t startFrame) noexcept override;
  std::uint64_t process(api::AudioSource& source, double rate, std::span<float> out) noexcept override;
  double position() const noexcept override;
  bool finished() const noexcept override;

 private:
  void warmUp();
  void setRate(double rate) noexcept;
  // Resets the library and feeds its start pad; the first step of every process after a reset.
  void prime() noexcept;
  // Takes up to `frames` of the library's available output into `out` (interleaved) and counts
  // them, or drops output while some of the start delay is left. Returns the frames taken from
  // the library either way.
  std::uint64_t take(float* out, std::uint64_t frames, std::uint64_t available) noexcept;
  // Gives the library the source's next frames; false when the source gave nothing.
  bool feed(api::AudioSource& source) noexcept;
  // Gives the library silence after the end; false when the end has gone on too long.
  bool feedSilence() noexcept;
  std::uint64_t framesToFeed() const noexcept;
  void end() noexcept;

  std::unique_ptr<Library> library_;
  std::vector<float> inputLeft_, inputRight_;    // maxProcessFrames each
  std::vector<float> outputLeft_, outputRight_;  // retrieveFrames each
  std::vector<float> zeros_;                     // maxProcessFrames of silence, never written
  std::vector<float> scratch_;                   // 2 x maxProcessFrames, interleaved from the source
  std::uint64_t maxSilenceFrames_;               // one second: the end never pushes more
  double rate_ = 1;                 // the rate the library's time ratio was last set for
  double start_ = 0;                // source frame given to reset
  double fed_ = 0;                  // source frames fed since the reset
  double played_ = 0;               // source frames the handed-out output stands for
  double expectedOutput_ = 0;       // output frames the fed source frames make at their rate
  std::uint64_t handedOut_ = 0;     // output frames handed out since the reset
  std::uint64_t outputTotal_ = 0;   // once ended: output frames the track makes since the reset
  std::uint64_t delayLeft_ = 0;     // output frames of the start delay still to drop
  std::uint64_t silenceFed_ = 0;    // silent frames given since the end
  bool primed_ = false;             // the library has been reset and padded since reset()
  bool ended_ = false;              // the source has ended; silence is being given
};

// --- Building and warm-up -------------------------------------------------------------------

RubberBandStretcher::RubberBandStretcher(std::uint32_t sampleRate, RubberBandWindow window)
    : library_(std::make_unique<Library>(sampleRate, 2, std::make_shared<SilentLog>(),
                                         optionsFor(window), 1.0)),
      inputLeft_(maxProcessFrames),
      inputRight_(maxProcessFrames),
      outputLeft_(retrieveFrames),
      outputRight_(retrieveFrames),
      zeros_(maxProcessFrames),
      scratch_(2 * maxProcessFrames),
      maxSilenceFrames_(sampleRate) {
  library_->setMaxProcessSize(maxProcessFrames);
  warmUp();
}

// Plays silence to its end at the slowest, the fastest and the normal rate, so that whatever the
// library sets up on first use is set up here, on the user-interface thread.
void RubberBandStretcher::warmUp() {
  std::vector<float> output(2 * 2048);
  for (double rate : {minStretchRate, maxStretchRate, 1.0}) {
    Silence silence(static_cast<std::uint64_t>(8 * 2048 * rate));
    reset(0);
    for (int call = 0; call < 1000 && !finished(); ++call) process(silence, rate, output);
  }
  reset(0);
}

void RubberBandStretcher::setRate(double rate) noexcept {
  if (std::fabs(rate - rate_) <= rateStep) return;
  rate_ = rate;
  library_->setTimeRatio(1 / rate);
}

// --- Processing ------------------------------------------------------------------------------

// The library itself is reset when the next process primes it: a burst of seeks costs nothing.
void RubberBandStretcher::reset(std::uint64_t startFrame) noexcept {
  start_ = static_cast<double>(startFrame);
  fed_ = 0;
  played_ = 0;
  expectedOutput_ = 0;
  handedOut_ = 0;
  outputTotal_ = 0;
  delayLeft_ = 0;
  silenceFed_ = 0;
  primed_ = false;
  ended_ = false;
}

void RubberBandStretcher::prime() noexcept {
  library_->reset();
  std::uint64_t pad = library_->getPreferredStartPad();
  delayLeft_ = library_->getStartDelay();
  const float* zeros[2] = {zeros_.data(), zeros_.data()};
  while (pad > 0) {
    const std::uint64_t frames = std::min(pad, maxProcessFrames);
    library_->process(zeros, frames, false);
    pad -= frames;
  }
  primed_ = true;
}

std::uint64_t RubberBandStretcher::process(api::AudioSource& source, double rate,
                                           std::span<float> out) noexcept {
  setRate(clampStretchRate(rate));
  const std::uint64_t frames = out.size() / 2;
  if (frames == 0) return 0;
  if (!primed_) prime();
  const std::uint64_t handedBefore = handedOut_;
  while (handedOut_ - handedBefore < frames) {
    const std::uint64_t produced = handedOut_ - handedBefore;
    const int available = library_->available();
    if (available > 0) {
      std::uint64_t wanted = frames - produced;
      if (ended_) wanted = std::min(wanted, outputTotal_ - handedOut_);
      if (wanted == 0 && delayLeft_ == 0) break;
      if (take(out.data() + 2 * produced, wanted, static_cast<std::uint64_t>(available)) == 0) break;
      continue;
    }
    if (ended_) {
      if (handedOut_ >= outputTotal_) break;
      if (!feedSilence()) break;
      continue;
    }
    if (feed(source)) continue;
    if (!source.finished()) break;  // nothing ready: the deck plays silence for the gap
    end();
  }
  return handedOut_ - handedBefore;
}

std::uint64_t RubberBandStretcher::take(float* out, std::uint64_t frames, std::uint64_t available) noexcept {
  float* planar[2] = {outputLeft_.data(), outputRight_.data()};
  if (delayLeft_ > 0) {
    const std::uint64_t dropped =
        library_->retrieve(planar, std::min({delayLeft_, available, retrieveFrames}));
    delayLeft_ -= std::min(dropped, delayLeft_);
    return dropped;
  }
  const std::uint64_t got = library_->retrieve(planar, std::min({frames, available, retrieveFrames}));
  for (std::uint64_t i = 0; i < got; ++i) {
    out[2 * i] = outputLeft_[i];
    out[2 * i + 1] = outputRight_[i];
  }
  handedOut_ += got;
  played_ += static_cast<double>(got) * rate_;
  return got;
}

// Frames for the next library process call: what it asks for to make its next step, within the
// size it was promised.
std::uint64_t RubberBandStretcher::framesToFeed() const noexcept {
  const std::uint64_t required = library_->getSamplesRequired();
  return std::clamp<std::uint64_t>(required, 1, maxProcessFrames);
}

bool RubberBandStretcher::feed(api::AudioSource& source) noexcept {
  const std::uint64_t wanted = framesToFeed();
  std::uint64_t got = 0;
  while (got < wanted) {
    const std::uint64_t read = source.read(std::span<float>(scratch_).subspan(2 * got, 2 * (wanted - got)));
    if (read == 0) break;
    got += std::min(read, wanted - got);
  }
  if (got == 0) return false;
  for (std::uint64_t i = 0; i < got; ++i) {
    inputLeft_[i] = scratch_[2 * i];
    inputRight_[i] = scratch_[2 * i + 1];
  }
  const float* planar[2] = {inputLeft_.data(), inputRight_.data()};
  library_->process(planar, got, false);
  fed_ += static_cast<double>(got);
  expectedOutput_ += static_cast<double>(got) / rate_;
  return true;
}

bool RubberBandStretcher::feedSilence() noexcept {
  if (silenceFed_ >= maxSilenceFrames_) {
    outputTotal_ = handedOut_;  // the library never gave the expected count: end with what came
    return false;
  }
  const std::uint64_t frames = framesToFeed();
  const float* zeros[2] = {zeros_.data(), zeros_.data()};
  library_->process(zeros, frames, false);
  silenceFed_ += frames;
  return true;
}

void RubberBandStretcher::end() noexcept {
  ended_ = true;
  outputTotal_ = std::max(handedOut_, static_cast<std::uint64_t>(std::llround(expectedOutput_)));
}

// --- Position and end ------------------------------------------------------------------------

double RubberBandStretcher::position() const noexcept {
  return start_ + std::min(played_, fed_);
}

bool RubberBandStretcher::finished() const noexcept {
  return ended_ && handedOut_ >= outputTotal_;
}

}  // namespace

// --- Factories -------------------------------------------------------------------------------

std::unique_ptr<TimeStretcher> makeRubberBandStretcher(std::uint32_t sampleRate, RubberBandWindow window) {
  return std::make_unique<RubberBandStretcher>(sampleRate, window);
}

std::unique_ptr<TimeStretcher> makeRubberBandStretcher(std::uint32_t sampleRate) {
  return makeRubberBandStretcher(sampleRate, RubberBandWindow::shortWindow);
}

}  // namespace zel::core::engine
