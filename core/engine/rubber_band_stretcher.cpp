// Keylock at high quality: Rubber Band's R3 ("finer") engine in real-time mode.
//
// Sections: constants and helpers; the stretcher; building and warm-up; input; steps; output
// (queue, bridge, hand-out); position and end; factories.
//
// Rubber Band in real time, as used here:
// - Every call of its process() gets at most maxProcessFrames frames, the size given to
//   setMaxProcessSize when it is built; more would make it grow its buffers.
// - It works in steps: once it holds the input of a block it analyses and synthesises it in one
//   process call, a few hundred microseconds, and hands out some 340-640 frames. A step is all
//   the input that call needs (its getSamplesRequired()), and everything it makes is moved at
//   once into the stretcher's own output queue, so its buffers never fill.
// - After a reset it is primed with getPreferredStartPad() silent frames and its first
//   getStartDelay() output frames are dropped; from then on output frame k stands for source
//   frame k x rate, which gives the position. Reaching the first audible frame takes three steps.
// - At the end of a track it is given silence, in the same steps as music, until the output that
//   the track's frames make at their rate is out; the output is trimmed to exactly that, so the
//   deck stops on time. The library's own end (a final process call) would work off the whole
//   remaining tail in one callback: about a full 128-frame period with the short window, several
//   with the standard one.
// - A logger that prints nothing: the library would otherwise write warnings to the console.
//
// Spreading the steps (after scheduleSteps; see time_stretcher.h). The source is read into an
// input stage and the library's output into a queue, so that a step can run in any callback
// before its output is due: the engine grants steps to the decks whose queues run out first. A
// step's output depends only on the input and the rate, not on when it runs, so the sound is the
// same; only a change of rate reaches the output up to one step later. After a reset (a seek, a
// new track, keylock switched on) the deck cannot wait the three steps that priming takes, and
// four decks sought together could not take twelve in one callback: until the granted steps
// have caught up, the output is bridged straight from the staged input at the rate (Catmull-Rom,
// as the resampler does; the key follows the rate for those few milliseconds), then crossfaded
// into the stretcher's output at the same source frame. A stopped deck takes its priming steps
// while it waits, so a start needs no bridge.
//
// Audio thread (everything but construction and scheduleSteps): no lock, no allocation, no
// free, no wait.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include <rubberband/RubberBandStretcher.h>

#include "core/api/audio_source.h"
#include "core/engine/catmull_rom.h"
#include "core/engine/rubber_band_window.h"
#include "core/engine/stretch_rate.h"
#include "core/engine/time_stretcher.h"

namespace zel::core::engine {
namespace {

using Library = RubberBand::RubberBandStretcher;

constexpr std::uint64_t maxProcessFrames = 1024;  // the most frames one library process call takes
constexpr std::uint64_t retrieveFrames = 1024;    // the most frames taken from the library at once
// Source frames the input stage holds (a power of two): the library's look-ahead of about 2600
// frames plus a bridge of over a quarter of a second.
constexpr std::uint64_t stageFrames = 16384;
// Output frames the queue holds (a power of two): several steps at any rate.
constexpr std::uint64_t queueFrames = 4096;
constexpr std::size_t maxSegments = 64;       // runs of queued output at one rate
constexpr std::uint64_t crossfadeFrames = 256;  // from the bridge into the library's output
// Steps one call may be granted while priming or catching up with the bridge.
constexpr std::uint64_t maxPrimingGrants = 4;
// Source frames the bridge may run ahead of the library's output before steps are taken without
// grants (a deck the engine cannot serve in time): a bridge never goes on for long.
constexpr double maxBridgeLead = 8192;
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

// A run of queued output frames made at one rate.
struct Segment {
  std::uint64_t frames = 0;
  double rate = 1;
};

// What one run from a reset to the next knows: reset() starts a new one whole, so no field can
// be left over from the last track or the last seek.
struct Run {
  double start = 0;                // source frame given to reset
  // Input, in source frames since the reset.
  std::uint64_t read = 0;          // read into the stage
  std::uint64_t fed = 0;           // given to the library
  bool sourceDone = false;         // the source has given its last frame
  double expectedOutput = 0;       // output frames the fed source frames make at their rate
  // The library's output after the start delay, in output frames since the reset.
  std::uint64_t made = 0;          // taken from the library (queued, or dropped behind the bridge)
  std::uint64_t outputTotal = 0;   // once ended: output frames the track makes since the reset
  std::uint64_t delayLeft = 0;     // output frames of the start delay still to drop
  std::uint64_t silenceFed = 0;    // silent frames given since the end
  // The queue.
  std::uint64_t queueHead = 0;     // ring index of its first frame
  std::uint64_t queued = 0;        // frames in it
  std::size_t firstSegment = 0;
  std::size_t segmentCount = 0;
  double headPosition = 0;         // source frames since the reset that its first frame stands for
  double tailPosition = 0;         // the same for the frame after its last
  // The bridge.
  bool bridging = false;           // the output comes from the bridge
  double bridgePosition = 0;       // source frames since the reset of the next bridged frame
  std::uint64_t bridged = 0;       // frames the bridge handed out since the reset
  std::uint64_t crossfadeLeft = 0; // frames of the crossfade from the bridge still to go
  bool catchingUp = false;         // the bridge ran too far ahead: steps need no grants
  bool primed = false;             // the library has been reset and padded since reset()
  bool ended = false;              // the source has ended and all of it was fed; silence follows
};

class RubberBandStretcher final : public TimeStretcher {
 public:
  RubberBandStretcher(std::uint32_t sampleRate, RubberBandWindow window);

  void reset(std::uint64_t startFrame) noexcept override;
  std::uint64_t process(api::AudioSource& source, double rate, std::span<float> out) noexcept override;
  double position() const noexcept override;
  bool finished() const noexcept override;

  void scheduleSteps() override {
    scheduled_ = true;
    reset(0);  // as after any reset, the output bridges until the steps have caught up
  }
  double stepsPerFrame() const noexcept override;
  double stepUrgency(std::uint64_t chunkFrames) const noexcept override;
  void grantStep() noexcept override { ++grants_; }
  void prepare(api::AudioSource& source, double rate) noexcept override;

 private:
  void warmUp();
  void setRate(double rate) noexcept;

  // Input: the source is read into the stage, and the library is fed from it.
  std::uint64_t stageRoom() const noexcept;
  void readSource(api::AudioSource& source, std::uint64_t upTo) noexcept;
  float staged(std::int64_t frame, int channel) const noexcept;
  bool feed(api::AudioSource& source) noexcept;
  bool feedSilence() noexcept;
  std::uint64_t framesToFeed() const noexcept;

  // Steps.
  void primeLibrary() noexcept;
  // Feeds the library until it has made a step's output and moves that into the queue; false
  // when nothing was made (the source had nothing ready, or the end is out).
  bool step(api::AudioSource& source) noexcept;
  void collect() noexcept;
  bool libraryDone() const noexcept;
  bool priming() const noexcept;
  bool wantsStep() const noexcept;
  void takeGrantedSteps(api::AudioSource& source) noexcept;
  void catchUpWithBridge(api::AudioSource& source, std::uint64_t frames) noexcept;
  void end() noexcept;

  // Output.
  void enqueue(std::uint64_t frames) noexcept;
  void dequeue(float* out, std::uint64_t frames) noexcept;
  double queuedAheadOfBridge() const noexcept;
  void dropBehindBridge() noexcept;
  bool switchFromBridge(std::uint64_t wanted) noexcept;
  bool bridgeFrame(api::AudioSource& source, float& left, float& right) noexcept;
  std::uint64_t renderBridge(api::AudioSource& source, std::span<float> out) noexcept;
  std::uint64_t handOutQueued(api::AudioSource& source, std::span<float> out) noexcept;

  std::unique_ptr<Library> library_;
  std::vector<float> inputLeft_, inputRight_;    // maxProcessFrames each
  std::vector<float> outputLeft_, outputRight_;  // retrieveFrames each
  std::vector<float> zeros_;                     // maxProcessFrames of silence, never written
  std::vector<float> stage_;                     // 2 x stageFrames, interleaved ring of source frames
  std::vector<float> queue_;                     // 2 x queueFrames, interleaved ring of output frames
  std::array<Segment, maxSegments> segments_{};  // ring: the runs of the queue, oldest first
  std::uint64_t maxSilenceFrames_;               // one second: the end never pushes more
  bool scheduled_ = false;          // steps wait for grants; resets bridge
  std::uint64_t grants_ = 0;        // steps granted for the next call
  double rate_ = 1;                 // the rate the library's time ratio was last set for
  std::uint64_t stepFrames_ = 512;  // output frames the last step made
  std::uint64_t chunkFrames_ = 0;   // frames the last process call asked for
  Run run_;  // since the last reset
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
      stage_(2 * stageFrames),
      queue_(2 * queueFrames),
      maxSilenceFrames_(sampleRate) {
  library_->setMaxProcessSize(maxProcessFrames);
  warmUp();
}

// Plays a little silence to its end at the slowest, the fastest and the normal rate: every path
// of priming, stepping and ending runs once here, on the user-interface thread. The library
// allocates nothing after it is built, so a few steps per rate are enough.
void RubberBandStretcher::warmUp() {
  std::vector<float> output(2 * 2048);
  for (double rate : {minStretchRate, maxStretchRate, 1.0}) {
    Silence silence(static_cast<std::uint64_t>(256 * rate));
    reset(0);
    for (int call = 0; call < 100 && !finished(); ++call) process(silence, rate, output);
  }
  reset(0);
}

void RubberBandStretcher::setRate(double rate) noexcept {
  if (std::fabs(rate - rate_) <= rateStep) return;
  rate_ = rate;
  library_->setTimeRatio(1 / rate);
}

// The library itself is reset by the first step after this: a burst of seeks costs nothing.
void RubberBandStretcher::reset(std::uint64_t startFrame) noexcept {
  run_ = Run{.start = static_cast<double>(startFrame), .bridging = scheduled_};
}

// --- Input -----------------------------------------------------------------------------------

// The stage keeps what the library has not been fed and, while the bridge reads it, the frames
// the bridge's interpolation still needs.
std::uint64_t RubberBandStretcher::stageRoom() const noexcept {
  std::uint64_t keep = run_.fed;
  if (run_.bridging || run_.crossfadeLeft > 0) {
    const auto bridge = static_cast<std::uint64_t>(std::max(std::floor(run_.bridgePosition) - 1, 0.0));
    keep = std::min(keep, bridge);
  }
  return stageFrames - (run_.read - keep);
}

// Reads the source into the stage until it holds the frames before `upTo`, the stage is full or
// the source has nothing more.
void RubberBandStretcher::readSource(api::AudioSource& source, std::uint64_t upTo) noexcept {
  while (run_.read < upTo && !run_.sourceDone) {
    const std::uint64_t slot = run_.read & (stageFrames - 1);
    const std::uint64_t frames = std::min({upTo - run_.read, stageRoom(), stageFrames - slot});
    if (frames == 0) return;
    const std::uint64_t got = std::min(source.read(std::span<float>(stage_).subspan(2 * slot, 2 * frames)), frames);
    if (got == 0) {
      run_.sourceDone = source.finished();
      return;
    }
    run_.read += got;
  }
}

// Source frame `frame` (since the reset) of the stage; silence before the start and past the end.
float RubberBandStretcher::staged(std::int64_t frame, int channel) const noexcept {
  if (frame < 0 || static_cast<std::uint64_t>(frame) >= run_.read) return 0;
  const std::uint64_t slot = static_cast<std::uint64_t>(frame) & (stageFrames - 1);
  return stage_[2 * slot + static_cast<std::uint64_t>(channel)];
}

// Frames for the next library process call: what it asks for to make its next step, within the
// size it was promised.
std::uint64_t RubberBandStretcher::framesToFeed() const noexcept {
  const std::uint64_t required = library_->getSamplesRequired();
  return std::clamp<std::uint64_t>(required, 1, maxProcessFrames);
}

// Gives the library the next staged frames, reading the source first when the stage has too
// few; false when there was nothing to give.
bool RubberBandStretcher::feed(api::AudioSource& source) noexcept {
  const std::uint64_t wanted = framesToFeed();
  if (run_.read - run_.fed < wanted) readSource(source, run_.fed + wanted);
  const std::uint64_t frames = std::min(wanted, run_.read - run_.fed);
  if (frames == 0) return false;
  for (std::uint64_t i = 0; i < frames; ++i) {
    const std::uint64_t slot = (run_.fed + i) & (stageFrames - 1);
    inputLeft_[i] = stage_[2 * slot];
    inputRight_[i] = stage_[2 * slot + 1];
  }
  const float* planar[2] = {inputLeft_.data(), inputRight_.data()};
  library_->process(planar, frames, false);
  run_.fed += frames;
  run_.expectedOutput += static_cast<double>(frames) / rate_;
  return true;
}

bool RubberBandStretcher::feedSilence() noexcept {
  if (run_.silenceFed >= maxSilenceFrames_) {
    run_.outputTotal = run_.made;  // the library never gave the expected count: end with what came
    return false;
  }
  const std::uint64_t frames = framesToFeed();
  const float* zeros[2] = {zeros_.data(), zeros_.data()};
  library_->process(zeros, frames, false);
  run_.silenceFed += frames;
  return true;
}

void RubberBandStretcher::end() noexcept {
  run_.ended = true;
  run_.outputTotal = std::max(run_.made, static_cast<std::uint64_t>(std::llround(run_.expectedOutput)));
}

// --- Steps -----------------------------------------------------------------------------------

void RubberBandStretcher::primeLibrary() noexcept {
  library_->reset();
  std::uint64_t pad = library_->getPreferredStartPad();
  run_.delayLeft = library_->getStartDelay();
  const float* zeros[2] = {zeros_.data(), zeros_.data()};
  while (pad > 0) {
    const std::uint64_t frames = std::min(pad, maxProcessFrames);
    library_->process(zeros, frames, false);
    pad -= frames;
  }
  run_.primed = true;
}

bool RubberBandStretcher::libraryDone() const noexcept { return run_.ended && run_.made >= run_.outputTotal; }

bool RubberBandStretcher::step(api::AudioSource& source) noexcept {
  if (!run_.primed) primeLibrary();
  // A step takes at most a few calls of maxProcessFrames; the bound only guards against a
  // library that never makes output.
  for (int call = 0; call < 64; ++call) {
    if (library_->available() > 0) {
      collect();
      return true;
    }
    if (libraryDone()) return false;
    if (run_.ended) {
      if (!feedSilence()) return false;
      continue;
    }
    if (feed(source)) continue;
    if (!run_.sourceDone) return false;  // nothing ready: the deck plays silence for the gap
    end();
  }
  return false;
}

// Moves the library's output into the queue: first the start delay is dropped, and once the
// track has ended, whatever lies past its expected length.
void RubberBandStretcher::collect() noexcept {
  float* planar[2] = {outputLeft_.data(), outputRight_.data()};
  std::uint64_t made = 0;
  for (int available = library_->available(); available > 0; available = library_->available()) {
    const auto ready = static_cast<std::uint64_t>(available);
    if (run_.delayLeft > 0) {
      const std::uint64_t dropped = library_->retrieve(planar, std::min({run_.delayLeft, ready, retrieveFrames}));
      if (dropped == 0) break;
      run_.delayLeft -= std::min(dropped, run_.delayLeft);
      made += dropped;
      continue;
    }
    const std::uint64_t room = queueFrames - run_.queued;
    if (room == 0) break;  // the rest stays in the library until the queue has room
    const std::uint64_t got = library_->retrieve(planar, std::min({ready, retrieveFrames, room}));
    if (got == 0) break;
    made += got;
    const std::uint64_t due = run_.outputTotal - std::min(run_.outputTotal, run_.made);
    const std::uint64_t kept = run_.ended ? std::min(got, due) : got;
    enqueue(kept);
  }
  if (made >= 256) stepFrames_ = made;  // not a remainder left behind by a full queue
  if (run_.bridging) dropBehindBridge();
}

bool RubberBandStretcher::priming() const noexcept {
  return !run_.primed || run_.delayLeft > 0 || run_.bridging;
}

// A step is wanted until the queue holds a step's worth (or a chunk, when that is longer) beyond
// the chunk due, counting the steps granted. So a deck can take its step a few chunks before its
// queue runs dry, in a chunk where fewer decks take theirs; a shorter reach lets decks started
// together run dry together.
bool RubberBandStretcher::wantsStep() const noexcept {
  if (libraryDone()) return false;
  const auto enough = static_cast<double>(std::max(stepFrames_, chunkFrames_) + chunkFrames_);
  if (!run_.primed || run_.delayLeft > 0) return grants_ < maxPrimingGrants;
  if (run_.bridging) return grants_ < maxPrimingGrants && queuedAheadOfBridge() < enough;
  return static_cast<double>(run_.queued + grants_ * stepFrames_) < enough;
}

void RubberBandStretcher::takeGrantedSteps(api::AudioSource& source) noexcept {
  std::uint64_t granted = grants_;
  grants_ = 0;
  for (; granted > 0; --granted) {
    if (!wantsStep()) break;
    if (!step(source)) break;
  }
}

// Once the bridge has run too far ahead, the library gains on it twice as fast as the bridge moves
// on, within a few steps per call, until the bridge hands over.
void RubberBandStretcher::catchUpWithBridge(api::AudioSource& source, std::uint64_t frames) noexcept {
  if (run_.bridgePosition - run_.tailPosition > maxBridgeLead) run_.catchingUp = true;
  if (!run_.catchingUp) return;
  const double target = run_.tailPosition + 2 * static_cast<double>(frames) * rate_;
  for (std::uint64_t steps = 2 + frames / 256; steps > 0 && run_.tailPosition < target; --steps)
    if (!step(source)) return;
}

double RubberBandStretcher::stepsPerFrame() const noexcept {
  if (!scheduled_ || libraryDone()) return 0;
  return 1.0 / static_cast<double>(std::max<std::uint64_t>(stepFrames_, 1));
}

// A deck that is getting ready ranks with one whose queue runs out within two chunks: behind the
// decks that need their step sooner, before those that could wait.
double RubberBandStretcher::stepUrgency(std::uint64_t chunkFrames) const noexcept {
  if (!scheduled_ || !wantsStep()) return noStep;
  const auto chunk = static_cast<double>(chunkFrames);
  if (priming()) return 2 * chunk - 1 + static_cast<double>(grants_) * chunk;
  return static_cast<double>(run_.queued + grants_ * stepFrames_);
}

void RubberBandStretcher::prepare(api::AudioSource& source, double rate) noexcept {
  if (!scheduled_) return;
  setRate(clampStretchRate(rate));
  takeGrantedSteps(source);
  if (run_.bridging) switchFromBridge(1);
}

// --- Output ----------------------------------------------------------------------------------

// Appends the first `frames` frames of the retrieved output to the queue, at the current rate.
void RubberBandStretcher::enqueue(std::uint64_t frames) noexcept {
  if (frames == 0) return;
  for (std::uint64_t i = 0; i < frames; ++i) {
    const std::uint64_t slot = (run_.queueHead + run_.queued + i) & (queueFrames - 1);
    queue_[2 * slot] = outputLeft_[i];
    queue_[2 * slot + 1] = outputRight_[i];
  }
  run_.queued += frames;
  run_.made += frames;
  run_.tailPosition += static_cast<double>(frames) * rate_;
  if (run_.segmentCount > 0) {
    Segment& last = segments_[(run_.firstSegment + run_.segmentCount - 1) % maxSegments];
    // A full ring lumps the newest runs together: the position errs by a rate change at most.
    if (last.rate == rate_ || run_.segmentCount == maxSegments) {
      last.frames += frames;
      return;
    }
  }
  segments_[(run_.firstSegment + run_.segmentCount) % maxSegments] = Segment{frames, rate_};
  ++run_.segmentCount;
}

// Takes `frames` frames (at most what is queued) from the head of the queue into `out`
// (interleaved), or drops them when `out` is null.
void RubberBandStretcher::dequeue(float* out, std::uint64_t frames) noexcept {
  if (out != nullptr) {
    for (std::uint64_t i = 0; i < frames; ++i) {
      const std::uint64_t slot = (run_.queueHead + i) & (queueFrames - 1);
      out[2 * i] = queue_[2 * slot];
      out[2 * i + 1] = queue_[2 * slot + 1];
    }
  }
  run_.queueHead = (run_.queueHead + frames) & (queueFrames - 1);
  run_.queued -= frames;
  while (frames > 0 && run_.segmentCount > 0) {
    Segment& first = segments_[run_.firstSegment];
    const std::uint64_t taken = std::min(frames, first.frames);
    run_.headPosition += static_cast<double>(taken) * first.rate;
    first.frames -= taken;
    frames -= taken;
    if (first.frames > 0) break;
    run_.firstSegment = (run_.firstSegment + 1) % maxSegments;
    --run_.segmentCount;
  }
}

double RubberBandStretcher::queuedAheadOfBridge() const noexcept {
  const double behind = std::max(run_.bridgePosition - run_.headPosition, 0.0) / rate_;
  return std::max(static_cast<double>(run_.queued) - behind, 0.0);
}

// Drops the queued frames that stand for source frames the bridge has already played, so that
// the queue's head is within half a frame of the bridge.
void RubberBandStretcher::dropBehindBridge() noexcept {
  while (run_.queued > 0 && run_.segmentCount > 0) {
    const double rate = segments_[run_.firstSegment].rate;
    const double behind = (run_.bridgePosition - run_.headPosition) / rate;
    const auto frames = static_cast<std::uint64_t>(std::max(std::floor(behind + 0.5), 0.0));
    if (frames == 0) return;
    dequeue(nullptr, std::min({frames, run_.queued, segments_[run_.firstSegment].frames}));
  }
}

// Hands the output over from the bridge to the queue once the queue reaches the bridge and holds
// `wanted` frames (or the rest of the track); true when it did.
bool RubberBandStretcher::switchFromBridge(std::uint64_t wanted) noexcept {
  if (!run_.primed || run_.delayLeft > 0) return false;
  dropBehindBridge();
  if (run_.queued == 0 || run_.headPosition < run_.bridgePosition - rate_) return false;
  if (run_.queued < wanted && !libraryDone()) return false;
  run_.bridging = false;
  run_.crossfadeLeft = run_.bridged > 0 ? crossfadeFrames : 0;
  return true;
}

// The next bridged frame, interpolated at the bridge position; false when the source has
// nothing ready there or the bridge has passed its end.
bool RubberBandStretcher::bridgeFrame(api::AudioSource& source, float& left, float& right) noexcept {
  const double base = std::floor(run_.bridgePosition);
  const auto frame = static_cast<std::int64_t>(base);
  const auto needed = static_cast<std::uint64_t>(frame + 3);
  if (run_.read < needed && !run_.sourceDone) {
    readSource(source, needed + maxProcessFrames);  // in pieces, not frame by frame
    // A stage full of what the library has not been fed: feed it, whatever the grants.
    if (run_.read < needed && !run_.sourceDone && stageRoom() == 0 && step(source)) readSource(source, needed);
    if (run_.read < needed && !run_.sourceDone) return false;
  }
  if (run_.sourceDone && static_cast<std::uint64_t>(frame) >= run_.read) return false;
  const auto x = static_cast<float>(run_.bridgePosition - base);
  left = catmullRom(staged(frame - 1, 0), staged(frame, 0), staged(frame + 1, 0), staged(frame + 2, 0), x);
  right = catmullRom(staged(frame - 1, 1), staged(frame, 1), staged(frame + 1, 1), staged(frame + 2, 1), x);
  run_.bridgePosition += rate_;
  return true;
}

std::uint64_t RubberBandStretcher::renderBridge(api::AudioSource& source, std::span<float> out) noexcept {
  const std::uint64_t frames = out.size() / 2;
  std::uint64_t produced = 0;
  while (produced < frames && bridgeFrame(source, out[2 * produced], out[2 * produced + 1])) ++produced;
  run_.bridged += produced;
  return produced;
}

// Hands out queued frames, taking a step whenever the queue runs dry (without waiting for a
// grant: the output is due now), and crossfades from the bridge while that is still running.
std::uint64_t RubberBandStretcher::handOutQueued(api::AudioSource& source, std::span<float> out) noexcept {
  const std::uint64_t frames = out.size() / 2;
  std::uint64_t produced = 0;
  while (produced < frames) {
    if (run_.queued == 0) {
      if (!step(source)) break;
      continue;
    }
    const std::uint64_t taken = std::min(frames - produced, run_.queued);
    float* into = out.data() + 2 * produced;
    dequeue(into, taken);
    for (std::uint64_t i = 0; i < taken && run_.crossfadeLeft > 0; ++i, --run_.crossfadeLeft) {
      float left = 0;
      float right = 0;
      if (!bridgeFrame(source, left, right)) {
        run_.crossfadeLeft = 0;
        break;
      }
      const float gain = static_cast<float>(crossfadeFrames - run_.crossfadeLeft + 1) / (crossfadeFrames + 1);
      into[2 * i] = left + gain * (into[2 * i] - left);
      into[2 * i + 1] = right + gain * (into[2 * i + 1] - right);
    }
    produced += taken;
  }
  return produced;
}

std::uint64_t RubberBandStretcher::process(api::AudioSource& source, double rate, std::span<float> out) noexcept {
  setRate(clampStretchRate(rate));
  const std::uint64_t frames = out.size() / 2;
  if (frames == 0) return 0;
  chunkFrames_ = frames;
  if (scheduled_) {
    takeGrantedSteps(source);
    if (run_.bridging) catchUpWithBridge(source, frames);
    if (run_.bridging && !switchFromBridge(frames)) return renderBridge(source, out.first(2 * frames));
  }
  return handOutQueued(source, out.first(2 * frames));
}

// --- Position and end ------------------------------------------------------------------------

double RubberBandStretcher::position() const noexcept {
  if (run_.bridging) return run_.start + std::min(run_.bridgePosition, static_cast<double>(run_.read));
  return run_.start + std::min(run_.headPosition, static_cast<double>(run_.fed));
}

bool RubberBandStretcher::finished() const noexcept {
  if (run_.bridging) return run_.sourceDone && run_.bridgePosition >= static_cast<double>(run_.read);
  return libraryDone() && run_.queued == 0;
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
