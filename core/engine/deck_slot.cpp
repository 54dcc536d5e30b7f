#include "core/engine/deck_slot.h"

// Sections: construction; commands; source adoption; rendering (at the play rate, fades, preview
// loop, scratch); status.
//
// Audio thread (everything but the constructor): no lock, no allocation, no free, no wait.

#include <algorithm>
#include <cmath>

#include "core/engine/catmull_rom.h"

namespace zel::core::engine {

namespace {

// Frames of `milliseconds` at the rate, truncated (exact in integers).
std::uint64_t framesOf(std::uint32_t sampleRate, std::uint64_t milliseconds) {
  return static_cast<std::uint64_t>(sampleRate) * milliseconds / 1000;
}

// Clamps a value sent from outside; a value that is not a number counts as `fallback`.
double clampSent(double value, double low, double high, double fallback) {
  if (std::isnan(value)) return fallback;
  return std::clamp(value, low, high);
}

void zero(std::span<float> samples) { std::fill(samples.begin(), samples.end(), 0.0f); }

}  // namespace

// ---- construction ------------------------------------------------------------------------------

DeckSlot::DeckSlot(api::DeckId id, std::uint64_t fadeFrames, std::uint32_t sampleRate,
                   std::unique_ptr<TimeStretcher> stretcher)
    : id_(id),
      stretcher_(std::move(stretcher)),
      sampleRate_(sampleRate),
      fadeFrames_(fadeFrames),
      previewGrainFrames_(framesOf(sampleRate, 60)),
      previewEdgeFrames_(std::max<std::uint64_t>(framesOf(sampleRate, 4), 1)),
      scratchSmoothing_(1 - std::exp(-1 / (0.008 * static_cast<double>(sampleRate)))),
      strip(sampleRate),
      status(api::DeckStatus{.deck = id}) {}

// ---- commands ----------------------------------------------------------------------------------

void DeckSlot::startPlaying() noexcept {
  // A start from silence (stopped, or the preview loop's grain) fades in as a pause fades out:
  // a signal that begins at its full level clicks. A play during the pause's fade goes on at
  // full level, and one while playing leaves a running fade-in alone.
  if (state_ != PlayState::playing)
    fadeInRemaining_ = state_ == PlayState::fadingOut ? 0 : fadeFrames_;
  state_ = PlayState::playing;
  fadeRemaining_ = 0;
  cueHeld_ = false;
  returnToCue_ = false;
}

void DeckSlot::startFade() noexcept {
  cueHeld_ = false;
  // During a fade-in the fade-out starts from the level reached, not from the full level.
  const std::uint64_t from = fadeFrames_ - std::min(fadeInRemaining_, fadeFrames_);
  fadeInRemaining_ = 0;
  if (from == 0) {
    state_ = PlayState::stopped;
    return;
  }
  state_ = PlayState::fadingOut;
  fadeRemaining_ = from;
}

// A cue press (or release) while playing: fade out, then go back to the cue point.
void DeckSlot::fadeToCue() noexcept {
  startFade();
  if (state_ == PlayState::stopped) {
    seekAll(cueFrame_);
    return;
  }
  returnToCue_ = true;
}

void DeckSlot::stopAtCue() noexcept {
  state_ = PlayState::stopped;
  fadeRemaining_ = 0;
  seekAll(cueFrame_);
}

void DeckSlot::play() noexcept {
  if (source_ == nullptr) return;
  awaitingStart_ = false;  // the performer has taken the deck over
  switch (state_) {
    case PlayState::stopped:
    case PlayState::playing:
    case PlayState::fadingOut:  // the fade is dropped: playing goes on without a gap
      startPlaying();
      return;
    case PlayState::previewLoop:
    case PlayState::previewFadingOut:
      seekAll(previewFrame_);
      startPlaying();
      return;
    case PlayState::scratching:
      resumePlay_ = true;
      return;
  }
}

void DeckSlot::pause() noexcept {
  if (source_ == nullptr) return;
  switch (state_) {
    case PlayState::playing:
      startFade();
      return;
    case PlayState::scratching:
      resumePlay_ = false;
      return;
    case PlayState::previewLoop:
      return;
    case PlayState::stopped:
    case PlayState::fadingOut:
    case PlayState::previewFadingOut:
      cueHeld_ = false;
      return;
  }
}

void DeckSlot::cue(bool pressed) noexcept {
  if (source_ == nullptr) return;
  awaitingStart_ = false;  // the performer has taken the deck over
  if (!pressed) {
    // A release acts only while the deck plays because the button is held.
    if (!cueHeld_ || state_ == PlayState::previewLoop || state_ == PlayState::scratching) return;
    cueHeld_ = false;
    switch (state_) {
      case PlayState::stopped:
        seekAll(cueFrame_);
        return;
      case PlayState::playing:
        fadeToCue();
        return;
      case PlayState::fadingOut:
        returnToCue_ = true;
        return;
      case PlayState::previewFadingOut:
        stopAtCue();
        return;
      case PlayState::previewLoop:
      case PlayState::scratching:
        return;
    }
    return;
  }
  switch (state_) {
    case PlayState::stopped: {
      const std::uint64_t here = clampToLength(static_cast<std::uint64_t>(std::llround(position())));
      if (here == cueFrame_) {
        startPlaying();
        cueHeld_ = true;
        return;
      }
      cueFrame_ = here;
      ++cueRevision_;
      return;
    }
    case PlayState::playing:
      fadeToCue();
      return;
    case PlayState::fadingOut:
      returnToCue_ = true;
      return;
    case PlayState::previewLoop:
      cueFrame_ = previewFrame_;
      ++cueRevision_;
      if (fadeFrames_ == 0) {
        state_ = PlayState::stopped;
        seekAll(previewFrame_);
        return;
      }
      state_ = PlayState::previewFadingOut;
      fadeRemaining_ = fadeFrames_;
      return;
    case PlayState::previewFadingOut:
      stopAtCue();
      return;
    case PlayState::scratching:
      return;
  }
}

void DeckSlot::seek(std::uint64_t frame) noexcept {
  if (source_ == nullptr) return;
  awaitingStart_ = false;  // the performer has taken the deck over
  frame = clampToLength(frame);
  switch (state_) {
    case PlayState::stopped:
    case PlayState::playing:    // keeps playing from there
    case PlayState::fadingOut:  // the fade goes on from there
      seekAll(frame);
      return;
    case PlayState::previewLoop:
      if (frame != previewFrame_) previewRestart_ = true;
      previewFrame_ = frame;
      return;
    case PlayState::previewFadingOut:
      state_ = PlayState::stopped;
      fadeRemaining_ = 0;
      seekAll(frame);
      return;
    case PlayState::scratching:
      scratchPosition_ = static_cast<double>(frame);
      return;
  }
}

// The preview loop is entered only from a deck that is not playing: on a playing deck (or a
// scratch that goes back to playing) a held preview seek is a plain seek, so a play queued with
// it can never leave the deck in a loop that play, pause and cue would not leave.
void DeckSlot::previewSeek(std::uint64_t frame, bool hold) noexcept {
  if (source_ == nullptr) return;
  awaitingStart_ = false;  // the performer has taken the deck over
  if (!hold) {
    if (state_ != PlayState::previewLoop) {
      seek(frame);
      return;
    }
    state_ = PlayState::stopped;
    resumePlay_ = false;
    seekAll(clampToLength(frame));
    return;
  }
  switch (state_) {
    case PlayState::playing:
      seek(frame);
      return;
    case PlayState::scratching:
      if (resumePlay_) {
        seek(frame);
        return;
      }
      enterPreview(clampToLength(frame));
      return;
    case PlayState::previewLoop:
      seek(frame);  // moves the loop
      return;
    case PlayState::stopped:
    case PlayState::fadingOut:
    case PlayState::previewFadingOut:
      enterPreview(clampToLength(frame));
      return;
  }
}

void DeckSlot::enterPreview(std::uint64_t frame) noexcept {
  cueHeld_ = false;
  returnToCue_ = false;
  fadeRemaining_ = 0;
  fadeInRemaining_ = 0;
  resumePlay_ = false;
  state_ = PlayState::previewLoop;
  previewPhase_ = previewGrainFrames_;
  previewRestart_ = true;
  previewFrame_ = frame;
}

void DeckSlot::scratch(float velocity, bool touching) noexcept {
  if (source_ == nullptr) return;
  awaitingStart_ = false;  // the performer has taken the deck over
  if (!touching) {
    if (state_ != PlayState::scratching) return;
    state_ = resumePlay_ ? PlayState::playing : PlayState::stopped;
    resumePlay_ = false;
    seekAll(clampToLength(static_cast<std::uint64_t>(std::llround(std::max(scratchPosition_, 0.0)))));
    return;
  }
  switch (state_) {
    case PlayState::stopped:
    case PlayState::playing:
    case PlayState::fadingOut:
    case PlayState::previewLoop:  // the jog leaves the loop where it was pointed
      if (!source_->isInMemory()) return;
      enterScratch();
      break;
    case PlayState::previewFadingOut:
      return;
    case PlayState::scratching:
      break;
  }
  scratchTarget_ = clampSent(velocity, -maxScratchSpeed, maxScratchSpeed, 0);
}

void DeckSlot::enterScratch() noexcept {
  resumePlay_ = state_ == PlayState::playing;
  scratchPosition_ = position();  // previewFrame in the preview loop
  scratchVelocity_ = resumePlay_ ? playRate() : 0;
  cueHeld_ = false;
  returnToCue_ = false;
  fadeRemaining_ = 0;
  fadeInRemaining_ = 0;  // the scratch hands back at full level
  state_ = PlayState::scratching;
}

void DeckSlot::setPitch(float percent) noexcept {
  pitch_ = static_cast<float>(clampSent(percent, -10, 10, 0));
}

void DeckSlot::setNudge(int direction) noexcept { nudge_ = std::clamp(direction, -1, 1); }

void DeckSlot::setKeylock(bool on) noexcept {
  if (on == keylock_) return;
  if (on && stretcher_ == nullptr) return;
  if (source_ == nullptr) {
    keylock_ = on;
    return;
  }
  const std::uint64_t here = clampToLength(static_cast<std::uint64_t>(std::llround(position())));
  keylock_ = on;
  // A deck waiting for its start has read nothing since it adopted the source at frame 0, so
  // everything stands there already; a seek would tell a stream that the deck took over.
  if (awaitingStart_) return;
  // The preview loop and the scratch read the source themselves, and leaving either seeks
  // everything; seeking here would only make the loop jump.
  if (state_ == PlayState::previewLoop || state_ == PlayState::previewFadingOut ||
      state_ == PlayState::scratching)
    return;
  seekAll(here);
}

// ---- source adoption ---------------------------------------------------------------------------

void DeckSlot::adoptPendingSource(api::AudioSource* pending) noexcept {
  if (pending == source_) {
    // A start the source was still searching for goes to the deck as soon as it is known.
    if (awaitingStart_ && source_->startSearch.load(std::memory_order_acquire) != api::StartSearch::running) {
      awaitingStart_ = false;
      goToStart();
    }
    return;
  }
  source_ = pending;
  sourceSerial_ = pending == nullptr ? 0 : pending->serial;
  fadeRemaining_ = 0;
  fadeInRemaining_ = 0;
  cueFrame_ = 0;
  cueHeld_ = false;
  returnToCue_ = false;
  state_ = PlayState::stopped;
  resumePlay_ = false;
  resampler_.reset(0);
  if (stretcher_ != nullptr) stretcher_->reset(0);
  awaitingStart_ = false;
  if (source_ == nullptr) return;
  awaitingStart_ = source_->startSearch.load(std::memory_order_acquire) == api::StartSearch::running;
  goToStart();
}

void DeckSlot::goToStart() noexcept {
  const std::uint64_t start = source_->startFrame.load(std::memory_order_relaxed);
  const std::uint64_t length = source_->length();
  if (start == 0 || (length != 0 && start >= length)) return;
  cueFrame_ = start;
  seekAll(start);
}

// ---- rendering ---------------------------------------------------------------------------------

void DeckSlot::seekAll(std::uint64_t frame) noexcept {
  source_->seek(frame);
  resampler_.reset(frame);
  if (stretcher_ != nullptr) stretcher_->reset(frame);
}

std::uint64_t DeckSlot::clampToLength(std::uint64_t frame) const noexcept {
  const std::uint64_t length = sourceLength();
  return length == 0 ? frame : std::min(frame, length);
}

double DeckSlot::playRate() const noexcept {
  return (1 + nudge_ * 4.0 / 100) * (1 + static_cast<double>(pitch_) / 100);
}

std::uint64_t DeckSlot::renderAtRate(std::span<float> out) noexcept {
  if (keylock_) return stretcher_->process(*source_, playRate(), out);
  return resampler_.render(*source_, playRate(), out);
}

void DeckSlot::render(std::span<float> out) noexcept {
  const std::uint64_t n = out.size() / 2;
  std::uint64_t produced = 0;
  if (source_ != nullptr) {
    switch (state_) {
      case PlayState::stopped:
        if (stretcherReadsSource()) stretcher_->prepare(*source_, playRate());  // ready for play
        break;
      case PlayState::playing:
        produced = renderAtRate(out.first(2 * n));
        applyFadeIn(out, produced);
        if (produced < n && (keylock_ ? stretcher_->finished() : resampler_.finished())) {
          state_ = PlayState::stopped;  // the end of the track; the position stays there
          cueHeld_ = false;
        }
        break;
      case PlayState::fadingOut:
      case PlayState::previewFadingOut:
        renderFade(out.first(2 * n), state_ == PlayState::previewFadingOut);
        return;
      case PlayState::previewLoop:
        produced = renderPreview(out.first(2 * n));
        break;
      case PlayState::scratching:
        renderScratch(out.first(2 * n));
        return;
    }
  }
  zero(out.subspan(2 * produced));
}

// Frame i of a fade-in is scaled by (i + 1) / fadeFrames, counted from the start: the first frame
// is heard at once and the last at its full level. Only frames produced count, so a source with
// nothing ready yet fades in once its frames come.
void DeckSlot::applyFadeIn(std::span<float> out, std::uint64_t frames) noexcept {
  const std::uint64_t m = std::min(fadeInRemaining_, frames);
  const std::uint64_t done = fadeFrames_ - fadeInRemaining_;
  const auto length = static_cast<float>(fadeFrames_);
  for (std::uint64_t i = 0; i < m; ++i) {
    const float gain = static_cast<float>(done + i + 1) / length;
    out[2 * i] *= gain;
    out[2 * i + 1] *= gain;
  }
  fadeInRemaining_ -= m;
}

// Frame i of a fade is scaled by (fadeRemaining - 1 - i) / fadeFrames, so the last frame of a full
// fade is silent.
void DeckSlot::renderFade(std::span<float> out, bool preview) noexcept {
  const std::uint64_t n = out.size() / 2;
  const std::uint64_t m = std::min(fadeRemaining_, n);
  const std::span<float> faded = out.first(2 * m);
  const std::uint64_t got = preview ? renderPreview(faded) : renderAtRate(faded);
  const auto length = static_cast<float>(fadeFrames_);
  for (std::uint64_t i = 0; i < got; ++i) {
    const float gain = static_cast<float>(fadeRemaining_ - 1 - i) / length;
    out[2 * i] *= gain;
    out[2 * i + 1] *= gain;
  }
  zero(out.subspan(2 * got));
  fadeRemaining_ -= m;
  if (fadeRemaining_ > 0 && got == m) return;
  fadeRemaining_ = 0;
  state_ = PlayState::stopped;
  if (preview) {
    seekAll(previewFrame_);
    return;
  }
  if (!returnToCue_) return;
  returnToCue_ = false;
  seekAll(cueFrame_);
}

// The stopped deck repeats the same 60 ms from previewFrame, each pass fading in and out over
// 4 ms. A read that comes back short keeps the pass where it is (a stream answers its first read
// after a seek with nothing): the source is sought again only when previewFrame moves or a pass is
// complete, so a streamed deck is heard as soon as its samples arrive.
std::uint64_t DeckSlot::renderPreview(std::span<float> out) noexcept {
  const std::uint64_t n = out.size() / 2;
  const auto edge = static_cast<float>(previewEdgeFrames_);
  std::uint64_t produced = 0;
  if (previewGrainFrames_ == 0) return 0;  // a rate too low for a grain: silence, not a hang
  while (produced < n) {
    if (previewRestart_ || previewPhase_ >= previewGrainFrames_) {
      source_->seek(previewFrame_);
      previewPhase_ = 0;
      previewRestart_ = false;
    }
    const std::uint64_t wanted = std::min(previewGrainFrames_ - previewPhase_, n - produced);
    const std::span<float> piece = out.subspan(2 * produced, 2 * wanted);
    const std::uint64_t got = std::min(source_->read(piece), wanted);
    for (std::uint64_t i = 0; i < got; ++i) {
      const std::uint64_t p = previewPhase_ + i;
      const float gain = std::min({1.0f, static_cast<float>(previewGrainFrames_ - p) / edge,
                                   static_cast<float>(p) / edge});
      piece[2 * i] *= gain;
      piece[2 * i + 1] *= gain;
    }
    previewPhase_ += got;
    produced += got;
    if (got == wanted) continue;
    // Short: the end of the track inside the pass completes it (the next pass starts over), unless
    // nothing at all came from previewFrame, which no seek would change. Otherwise the source has
    // nothing ready yet and the pass goes on from here next time.
    if (source_->finished() && previewPhase_ > 0) previewPhase_ = previewGrainFrames_;
    break;
  }
  return produced;
}

// Reads, per sub-block of at most 256 frames, the source frames that the sub-block can reach
// (speed at most 8), then interpolates at the moving scratch position.
void DeckSlot::renderScratch(std::span<float> out) noexcept {
  const std::uint64_t n = out.size() / 2;
  const auto length = static_cast<double>(sourceLength());
  std::uint64_t done = 0;
  while (done < n) {
    const std::uint64_t k = std::min(scratchBlockFrames, n - done);
    const auto kf = static_cast<double>(k);
    const double p = scratchPosition_;
    const double lo = p + std::min(0.0, kf * std::min(scratchVelocity_, scratchTarget_));
    const double hi = std::min(p + std::max(0.0, kf * std::max(scratchVelocity_, scratchTarget_)), length);
    const auto first = static_cast<std::int64_t>(std::max(std::floor(std::max(lo, 0.0)) - 1, 0.0));
    const std::int64_t wanted = std::max<std::int64_t>(static_cast<std::int64_t>(std::floor(hi)) + 3 - first, 0);
    const auto loaded = std::min<std::uint64_t>(static_cast<std::uint64_t>(wanted), scratchFrames);

    std::fill(scratchBuffer_.begin(), scratchBuffer_.end(), 0.0f);
    source_->seek(static_cast<std::uint64_t>(first));
    std::uint64_t have = 0;
    while (have < loaded) {
      const std::uint64_t got =
          source_->read(std::span<float>(scratchBuffer_).subspan(2 * have, 2 * (loaded - have)));
      if (got == 0) break;
      have += std::min(got, loaded - have);
    }

    const auto frameAt = [&](std::int64_t index, int channel) {
      const std::int64_t i = index - first;
      if (i < 0 || i >= static_cast<std::int64_t>(loaded)) return 0.0f;
      return scratchBuffer_[static_cast<std::size_t>(2 * i + channel)];
    };
    for (std::uint64_t f = 0; f < k; ++f) {
      scratchVelocity_ += (scratchTarget_ - scratchVelocity_) * scratchSmoothing_;
      const double c = std::floor(scratchPosition_);
      const auto x = static_cast<float>(scratchPosition_ - c);
      const auto ci = static_cast<std::int64_t>(c);
      for (int ch = 0; ch < 2; ++ch)
        out[2 * (done + f) + static_cast<std::uint64_t>(ch)] =
            catmullRom(frameAt(ci - 1, ch), frameAt(ci, ch), frameAt(ci + 1, ch), frameAt(ci + 2, ch), x);
      scratchPosition_ = std::clamp(scratchPosition_ + scratchVelocity_, 0.0, length);
    }
    done += k;
  }
}

// ---- the stretcher's heavy steps ---------------------------------------------------------------

// The preview loop and the scratch read the source themselves (and leaving them seeks
// everything), so the stretcher may read it only in the other states. A stopped deck that waits
// for its start reads nothing: the start moves it and would drop what was read, and a stream
// takes a read for the deck playing and ends its search.
bool DeckSlot::stretcherReadsSource() const noexcept {
  if (!keylock_ || source_ == nullptr) return false;
  if (state_ == PlayState::stopped) return !awaitingStart_;
  return state_ == PlayState::playing || state_ == PlayState::fadingOut;
}

double DeckSlot::stretchStepsPerFrame() const noexcept {
  if (!stretcherReadsSource() || state_ == PlayState::stopped) return 0;
  return stretcher_->stepsPerFrame();
}

double DeckSlot::stretchUrgency(std::uint64_t chunkFrames) const noexcept {
  if (!stretcherReadsSource()) return TimeStretcher::noStep;
  // Far beyond any queue of a playing deck; a step not wanted stays noStep.
  constexpr double notPlaying = 1e9;
  const double urgency = stretcher_->stepUrgency(chunkFrames);
  return state_ == PlayState::stopped ? urgency + notPlaying : urgency;
}

void DeckSlot::grantStretchStep() noexcept {
  if (stretcher_ != nullptr) stretcher_->grantStep();
}

// ---- queries and status ------------------------------------------------------------------------

double DeckSlot::position() const noexcept {
  double frames = 0;
  switch (state_) {
    case PlayState::previewLoop:
    case PlayState::previewFadingOut:
      frames = static_cast<double>(previewFrame_);
      break;
    case PlayState::scratching:
      frames = scratchPosition_;
      break;
    default:
      frames = keylock_ ? stretcher_->position() : resampler_.position();
      break;
  }
  // The renderers can read a fraction past the last frame at the very end.
  const std::uint64_t length = sourceLength();
  if (length != 0) frames = std::min(frames, static_cast<double>(length));
  return std::max(frames, 0.0);
}

std::uint64_t DeckSlot::sourceLength() const noexcept {
  return source_ == nullptr ? 0 : source_->length();
}

void DeckSlot::publishStatus() noexcept {
  const auto rate = static_cast<double>(sampleRate_);
  api::DeckStatus& s = status.writeSlot();
  s.deck = id_;
  s.loaded = source_ != nullptr;
  s.sourceSerial = sourceSerial_;
  s.playing = state_ == PlayState::playing ||
              ((state_ == PlayState::previewLoop || state_ == PlayState::scratching) && resumePlay_);
  s.volume = strip.volume;
  s.position = position() / rate;
  s.duration = static_cast<double>(sourceLength()) / rate;
  s.cue = static_cast<double>(cueFrame_) / rate;
  s.loadProgress = source_ == nullptr ? 1.0f : source_->loadProgress();
  s.cueRevision = cueRevision_;
  s.pitch = pitch_;
  s.keylock = keylock_;
  s.inMemory = source_ != nullptr && source_->isInMemory();
  s.crossfaderAssign = strip.assign;
  s.peakLeft = strip.meter.peakLeft;
  s.peakRight = strip.meter.peakRight;
  s.headphoneCue = strip.headphoneCue;
  s.cueLevel = strip.cueLevel;
  status.publish();
}

}  // namespace zel::core::engine
