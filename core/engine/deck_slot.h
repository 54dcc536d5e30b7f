#pragma once

// One deck inside the engine: plays one audio source and knows the performer's gestures (play,
// pause with a short fade, the cue button, seeking, the preview loop of a stopped deck, scratching,
// pitch, nudge and keylock). Without keylock it reads through its own resampler, with keylock
// through its time-stretcher.
//
// Everything but construction and the two source hand-off members runs on the audio thread: the
// engine applies the ring's commands to the deck in ring order, renders one chunk at a time and
// publishes the deck's status at the end of every callback. The user-interface thread touches a
// deck only before it is published and through `pendingSource` / `ownedSource`.
//
// Audio thread: no lock, no allocation, no free, no wait. Every buffer is allocated when the deck
// is built.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <span>

#include "core/api/audio_source.h"
#include "core/api/deck_id.h"
#include "core/api/deck_status.h"
#include "core/api/triple_buffer.h"
#include "core/engine/channel_strip.h"
#include "core/engine/play_state.h"
#include "core/engine/resampler.h"
#include "core/engine/time_stretcher.h"

namespace zel::core::engine {

class DeckSlot {
 public:
  // `fadeFrames` is the length of a pause's fade-out and of the fade-in of a start from silence;
  // `stretcher` renders with keylock on.
  DeckSlot(api::DeckId id, std::uint64_t fadeFrames, std::uint32_t sampleRate,
           std::unique_ptr<TimeStretcher> stretcher);
  DeckSlot(const DeckSlot&) = delete;
  DeckSlot& operator=(const DeckSlot&) = delete;

  // ---- commands (audio thread); a frame past a known source length means the end ----
  void play() noexcept;
  void pause() noexcept;
  void cue(bool pressed) noexcept;
  void seek(std::uint64_t frame) noexcept;
  void previewSeek(std::uint64_t frame, bool hold) noexcept;
  void scratch(float velocity, bool touching) noexcept;  // source frames per output frame
  void setPitch(float percent) noexcept;
  void setNudge(int direction) noexcept;
  void setKeylock(bool on) noexcept;

  // At the start of every callback, with the value of `pendingSource`: a different pointer is a
  // newly loaded track, and the deck stops, cued at the source's start frame. A start the source
  // still searches for is taken when it is found, unless play, cue, a seek or a scratch came first.
  void adoptPendingSource(api::AudioSource* pending) noexcept;

  // Fills out.size() / 2 stereo frames of the current chunk; what is not produced is silent.
  void render(std::span<float> out) noexcept;

  // Fills and flips the status buffer from the deck's current state.
  void publishStatus() noexcept;

  // ---- the stretcher's heavy steps (audio thread; see time_stretcher.h) ----
  // Steps per output frame while the deck plays through its stretcher; 0 otherwise.
  double stretchStepsPerFrame() const noexcept;
  // How soon the deck's stretcher wants a step (lower is sooner), or TimeStretcher::noStep. A
  // stopped deck getting ready for its start ranks after every playing one.
  double stretchUrgency(std::uint64_t chunkFrames) const noexcept;
  void grantStretchStep() noexcept;

  // ---- queries (audio thread) ----
  double position() const noexcept;            // frames, fractional
  std::uint64_t sourceLength() const noexcept;  // frames; 0 without a source or when unknown
  double playRate() const noexcept;            // source frames per output frame
  api::DeckId id() const noexcept { return id_; }
  PlayState state() const noexcept { return state_; }
  std::uint64_t cueFrame() const noexcept { return cueFrame_; }
  std::uint32_t cueRevision() const noexcept { return cueRevision_; }
  bool keylock() const noexcept { return keylock_; }
  bool resumePlay() const noexcept { return resumePlay_; }

  std::uint64_t previewGrainFrames() const noexcept { return previewGrainFrames_; }
  std::uint64_t previewEdgeFrames() const noexcept { return previewEdgeFrames_; }

  // Stereo frames the scratch can hold: the reach of one 256-frame sub-block at speed 8, plus the
  // interpolation's neighbours.
  static constexpr std::uint64_t scratchFrames = 2568;
  static constexpr std::uint64_t scratchBlockFrames = 256;
  static constexpr double maxScratchSpeed = 8;

 private:
  void seekAll(std::uint64_t frame) noexcept;
  void goToStart() noexcept;  // cued at the source's start frame
  std::uint64_t clampToLength(std::uint64_t frame) const noexcept;
  std::uint64_t renderAtRate(std::span<float> out) noexcept;
  std::uint64_t renderPreview(std::span<float> out) noexcept;
  void renderScratch(std::span<float> out) noexcept;
  void renderFade(std::span<float> out, bool preview) noexcept;
  void applyFadeIn(std::span<float> out, std::uint64_t frames) noexcept;
  void startPlaying() noexcept;
  void startFade() noexcept;
  void fadeToCue() noexcept;
  void enterPreview(std::uint64_t frame) noexcept;
  void enterScratch() noexcept;
  void stopAtCue() noexcept;
  bool stretcherReadsSource() const noexcept;

  api::DeckId id_;
  api::AudioSource* source_ = nullptr;  // not owned: `ownedSource` or the retired list owns it
  std::uint64_t sourceSerial_ = 0;      // the source's serial, copied when it is adopted
  Resampler resampler_;
  std::unique_ptr<TimeStretcher> stretcher_;
  bool keylock_ = false;
  std::uint32_t sampleRate_;            // Hz
  std::uint64_t fadeFrames_;            // a pause's fade-out
  std::uint64_t fadeRemaining_ = 0;     // frames left in the running fade
  std::uint64_t fadeInRemaining_ = 0;   // frames left in the fade-in of a start while playing
  PlayState state_ = PlayState::stopped;
  std::uint64_t cueFrame_ = 0;
  std::uint32_t cueRevision_ = 0;       // counts the times the cue button set a new cue point
  bool cueHeld_ = false;                // plays only while the cue button is held
  bool returnToCue_ = false;            // the running fade ends with a jump to the cue point
  float pitch_ = 0;                     // percent, -10..10
  int nudge_ = 0;                       // -1..1
  std::uint64_t previewGrainFrames_;    // 60 ms
  std::uint64_t previewEdgeFrames_;     // 4 ms, at least 1
  std::uint64_t previewFrame_ = 0;      // where the preview loop starts
  std::uint64_t previewPhase_ = 0;      // frames of the current pass already played
  bool previewRestart_ = false;         // the next pass seeks to previewFrame first
  bool resumePlay_ = false;             // back to playing when the scratch ends
  bool awaitingStart_ = false;          // the source's start is still searched for; no gesture yet
  double scratchPosition_ = 0;          // frames
  double scratchVelocity_ = 0;          // source frames per output frame
  double scratchTarget_ = 0;            // -8..8
  double scratchSmoothing_;             // per frame: 1 - exp(-1 / 8 ms)
  std::array<float, 2 * scratchFrames> scratchBuffer_{};

 public:
  // Set up by the engine before the deck is published.
  ChannelStrip strip;
  api::TripleBuffer<api::DeckStatus> status;
  // The newest source the user-interface thread handed over (exchanged there, loaded here).
  std::atomic<api::AudioSource*> pendingSource{nullptr};
  // User-interface thread only: owns the newest source.
  std::unique_ptr<api::AudioSource> ownedSource;
};

}  // namespace zel::core::engine
