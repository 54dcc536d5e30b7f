/*
 * Connects an output device to the mixing engine and loads tracks into the engine's decks. The
 * device is opened first, because the rate it reports sets the engine's rate, the decoding options
 * and every conversion between seconds and frames. A load opens a source, settles its start frame,
 * then hands the source to the engine and keeps a shared reference to its peaks. Failures come
 * back as text, and a failed load leaves the stored peaks as they were.
 */
#include "core/runtime/runtime_core.h"

#include <algorithm>
#include <cmath>

#include "core/audio_io/sdl_audio_device.h"
#include "core/decode/track_source.h"

namespace zel::core::runtime {
namespace {

constexpr std::uint64_t firstSoundReachFrames = 1440000;  // a fixed count, not scaled by the rate

decode::SourceOptions sourceOptionsFor(const api::RuntimeConfig& config, std::uint32_t deviceRate) {
  // The cast comes before the multiplication so the product is 64-bit: 100000 s at 48000 Hz is
  // 4.8e9 frames, more than 32 bits hold. The stream ring holds one second of frames.
  return decode::SourceOptions{
      .sampleRate = deviceRate,
      .maxMemoryFrames = static_cast<std::uint64_t>(config.memorySeconds) * deviceRate,
      .streamRingFrames = deviceRate,
      .firstSoundMaxFrames = firstSoundReachFrames,
  };
}

engine::EngineConfig engineConfigFor(const api::RuntimeConfig& config, const audio_io::AudioDevice& device) {
  return engine::EngineConfig{
      .sampleRate = device.sampleRate(),
      .blockFrames = config.bufferFrames,
      .channels = device.channels(),
      .keylock = config.keylock,
  };
}

std::string unknownDeck(api::DeckId deck) { return "unknown deck " + std::to_string(api::toNumber(deck)); }

// A cue point in frames: llround(seconds x rate) above 0, else 0. A value too large for a frame
// count (or not a number) cannot be a place in the track and counts as no place.
std::uint64_t cueFrame(double seconds, double rate) {
  const double frames = seconds * rate;
  // The negated comparisons also reject NaN, for which every comparison is false. The upper bound
  // stays below 2^63 (about 9.22e18), so llround cannot overflow. For example, 1.5 s at 44100 Hz
  // gives 66150.
  if (!(frames > 0) || !(frames < 9.0e18)) return 0;
  return static_cast<std::uint64_t>(std::llround(frames));
}

}  // namespace

std::expected<std::unique_ptr<RuntimeCore>, std::string> RuntimeCore::create(const api::RuntimeConfig& config) {
  auto device = audio_io::SdlAudioDevice::open(audio_io::DeviceConfig{
      .sampleRate = config.sampleRate,
      .bufferFrames = config.bufferFrames,
      .nullBackend = config.nullBackend,
      .fourChannels = config.fourChannels,
      .deviceName = config.outputDevice,
  });
  if (!device) return std::unexpected(device.error());
  return std::make_unique<RuntimeCore>(config, std::move(*device));
}

// The earlier initializers read the device through the parameter, so it may be moved only in the
// last one. Members initialize in declaration order, which makes device_'s place in the class
// matter here too.
RuntimeCore::RuntimeCore(const api::RuntimeConfig& config, std::unique_ptr<audio_io::AudioDevice> device)
    : sourceOptions_(sourceOptionsFor(config, device->sampleRate())),
      bufferFrames_(config.bufferFrames),
      engine_(engineConfigFor(config, *device)),
      ring_(engine_.createCommandRing()),
      callback_(&engine_),
      device_(std::move(device)) {}

RuntimeCore::~RuntimeCore() {
  device_->stop();
  device_.reset();
  peaks_.clear();
}

api::DeckId RuntimeCore::addDeck() {
  engine_.collectGarbage();
  return engine_.addDeck();
}

std::expected<void, std::string> RuntimeCore::removeDeck(api::DeckId deck) {
  engine_.collectGarbage();
  // The peaks go only after the engine has accepted the removal; an unknown deck changes nothing
  // in the map.
  if (!engine_.removeDeck(deck)) return std::unexpected(unknownDeck(deck));
  peaks_.erase(deck);
  return {};
}

std::expected<api::LoadResult, std::string> RuntimeCore::loadTrack(api::DeckId deck,
                                                                   const std::filesystem::path& path,
                                                                   const api::LoadOptions& options) {
  engine_.collectGarbage();
  // Checked before the file is opened, so an unknown deck costs no decoding.
  if (engine_.deckStatus(deck) == nullptr) return std::unexpected(unknownDeck(deck));
  // The search runs over what the source decodes anyway, on its own decoding thread: no second
  // decoder, and the load does not wait for it.
  const bool search = !options.cueSeconds && options.findFirstSound;
  auto opened = decode::openTrackSource(path, sourceOptions_,
                                        search ? decode::FirstSound::search : decode::FirstSound::skip);
  if (!opened) return std::unexpected(opened.error());
  std::unique_ptr<api::AudioSource> source = std::move(*opened);

  const double rate = static_cast<double>(sourceOptions_.sampleRate);
  api::LoadResult result;
  std::uint64_t start = 0;
  if (options.cueSeconds) {
    start = cueFrame(*options.cueSeconds, rate);
    const std::uint64_t length = source->length();
    // A cue at or past the end falls back to the beginning: 200 s in a 180 s track at 48000 Hz is
    // 9600000 >= 8640000, so 0. A length of 0 skips this test and keeps the cue.
    if (length != 0 && start >= length) start = 0;
    source->startFrame.store(start, std::memory_order_relaxed);
  } else if (search) {
    // Ended already when the sound lay in what the source decoded before it was returned.
    switch (source->startSearch.load(std::memory_order_acquire)) {
      case api::StartSearch::found:
        // The relaxed load relies on the acquire load of startSearch just before it for its
        // ordering.
        start = source->startFrame.load(std::memory_order_relaxed);
        result.firstSoundSeconds = static_cast<double>(start) / rate;
        break;
      // The result then reports a start of 0 s, with the flag telling the caller that the search
      // goes on.
      case api::StartSearch::running: result.firstSoundPending = true; break;
      case api::StartSearch::none:
      case api::StartSearch::nothing: break;
    }
  }
  result.startSeconds = static_cast<double>(start) / rate;
  // Taken now because the source is moved away below.
  std::shared_ptr<const api::TrackPeaks> peaks = source->peaks();

  // The deck adopts the source at the next callback: stopped, its cue point at the start frame.
  const std::optional<std::uint64_t> serial = engine_.setDeckSource(deck, std::move(source));
  if (!serial) return std::unexpected(unknownDeck(deck));
  result.sourceSerial = *serial;
  // Assigned even when null, so a track without peaks does not keep showing those of the one
  // before it.
  peaks_[deck] = std::move(peaks);
  return result;
}

std::expected<void, std::string> RuntimeCore::start() {
  if (started_) return {};
  auto started = device_->start(&callback_);
  // Stays false after a failure, so a later call tries the device again.
  started_ = started.has_value();
  return started;
}

api::TripleBuffer<api::DeckStatus>* RuntimeCore::deckStatus(api::DeckId deck) { return engine_.deckStatus(deck); }

std::shared_ptr<const api::TrackPeaks> RuntimeCore::peaks(api::DeckId deck) const {
  const auto entry = peaks_.find(deck);
  return entry != peaks_.end() ? entry->second : nullptr;
}

api::TripleBuffer<api::MixerStatus>& RuntimeCore::mixerStatus() { return engine_.mixerStatus(); }

std::uint32_t RuntimeCore::sampleRate() const { return device_->sampleRate(); }

std::string RuntimeCore::deviceName() const { return device_->name(); }

}  // namespace zel::core::runtime
