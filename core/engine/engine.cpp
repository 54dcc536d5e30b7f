#include "core/engine/engine.h"

// Sections: construction; user-interface thread (rings, decks, sources, collection); audio thread
// (one callback: adoption, commands, chunks, status).
//
// Audio thread (`process` and the functions below it): no lock, no allocation, no free, no wait.

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/engine/interleave_output.h"

namespace zel::core::engine {

namespace {

EngineConfig normalized(EngineConfig config) {
  config.channels = std::max<std::uint64_t>(config.channels, 2);
  config.blockFrames = std::max<std::uint64_t>(config.blockFrames, 1);  // a chunk holds a frame
  return config;
}

// Applies one command from a ring against the callback's deck list. Levels that are not a number
// are dropped (the setting stays); every other value is clamped where it is stored.
struct CommandApplier {
  const Engine::DeckList& list;
  Crossfader& crossfader;
  MasterSection& master;
  HeadphoneSection& headphones;
  std::uint32_t sampleRate;

  DeckSlot* deck(api::DeckId id) const {
    for (DeckSlot* d : list.decks)
      if (d->id() == id) return d;
    return nullptr;  // deck 0, a removed deck, or one this callback does not see yet
  }

  void operator()(const api::PlayCommand& c) const {
    if (DeckSlot* d = deck(c.deck)) d->play();
  }
  void operator()(const api::PauseCommand& c) const {
    if (DeckSlot* d = deck(c.deck)) d->pause();
  }
  void operator()(const api::CueCommand& c) const {
    if (DeckSlot* d = deck(c.deck)) d->cue(c.pressed);
  }
  void operator()(const api::SeekCommand& c) const {
    if (DeckSlot* d = deck(c.deck)) d->seek(api::seekFrame(c.seconds, sampleRate));
  }
  void operator()(const api::PreviewSeekCommand& c) const {
    if (DeckSlot* d = deck(c.deck)) d->previewSeek(api::seekFrame(c.seconds, sampleRate), c.hold);
  }
  void operator()(const api::ScratchCommand& c) const {
    if (DeckSlot* d = deck(c.deck)) d->scratch(c.velocity, c.touching);
  }
  void operator()(const api::PitchCommand& c) const {
    if (DeckSlot* d = deck(c.deck)) d->setPitch(c.percent);
  }
  void operator()(const api::NudgeCommand& c) const {
    if (DeckSlot* d = deck(c.deck)) d->setNudge(c.direction);
  }
  void operator()(const api::KeylockCommand& c) const {
    if (DeckSlot* d = deck(c.deck)) d->setKeylock(c.on);
  }
  void operator()(const api::VolumeCommand& c) const {
    DeckSlot* d = deck(c.deck);
    if (d != nullptr && !std::isnan(c.volume)) d->strip.setVolume(c.volume);
  }
  void operator()(const api::CrossfaderAssignCommand& c) const {
    if (DeckSlot* d = deck(c.deck)) d->strip.assign = c.side;
  }
  void operator()(const api::CrossfaderCommand& c) const {
    if (!std::isnan(c.position)) crossfader.setPosition(c.position);
  }
  void operator()(const api::CrossfaderModeCommand& c) const { crossfader.mode = c.mode; }
  void operator()(const api::MasterVolumeCommand& c) const {
    if (!std::isnan(c.volume)) master.setVolume(c.volume);
  }
  void operator()(const api::HeadphoneCueCommand& c) const {
    if (DeckSlot* d = deck(c.deck)) d->strip.headphoneCue = c.on;
  }
  void operator()(const api::CueLevelCommand& c) const {
    DeckSlot* d = deck(c.deck);
    if (d != nullptr && !std::isnan(c.level)) d->strip.setCueLevel(c.level);
  }
  void operator()(const api::HeadphoneMixCommand& c) const {
    if (!std::isnan(c.mix)) headphones.setMix(c.mix);
  }
  void operator()(const api::HeadphoneVolumeCommand& c) const {
    if (!std::isnan(c.volume)) headphones.setVolume(c.volume);
  }
};

}  // namespace

// ---- construction ------------------------------------------------------------------------------

Engine::Engine(const EngineConfig& config, StretcherMaker makeStretcher)
    : config_(normalized(config)),
      makeStretcher_(std::move(makeStretcher)),
      deckBuffer_(2 * config_.blockFrames, 0.0f),
      masterBus_(2 * config_.blockFrames, 0.0f),
      cueBus_(2 * config_.blockFrames, 0.0f),
      headphoneBuffer_(2 * config_.blockFrames, 0.0f),
      master_(config_.sampleRate),
      headphones_(config_.sampleRate),
      mixerStatus_(api::MixerStatus{.fourChannelOutput = config_.channels >= 4}) {
  publishDeckList();
  publishRingList();
}

Engine::~Engine() = default;

// ---- user-interface thread ---------------------------------------------------------------------

// Publishing: build the new list, exchange it in, and only then retire the old one, so that its
// stamp is read after the exchange (see RetiredList).
void Engine::publishDeckList() {
  auto list = std::make_shared<DeckList>();
  list->decks.reserve(decks_.size());
  for (const auto& deck : decks_) list->decks.push_back(deck.get());
  liveDeckList_.exchange(list.get(), std::memory_order_seq_cst);
  retired_.retire(std::exchange(deckList_, std::move(list)));
}

void Engine::publishRingList() {
  auto list = std::make_shared<RingList>();
  list->rings.reserve(rings_.size());
  for (const auto& ring : rings_) list->rings.push_back(ring.get());
  liveRingList_.exchange(list.get(), std::memory_order_seq_cst);
  retired_.retire(std::exchange(ringList_, std::move(list)));
}

api::CommandRing* Engine::createCommandRing() {
  rings_.push_back(std::make_unique<api::CommandRing>());
  publishRingList();
  return rings_.back().get();
}

api::DeckId Engine::addDeck() {
  const auto id = static_cast<api::DeckId>(nextId_++);
  const std::uint32_t rate = config_.sampleRate;
  const std::uint64_t fadeFrames = static_cast<std::uint64_t>(rate) * 5 / 1000;  // 5 ms, truncated
  std::unique_ptr<TimeStretcher> stretcher = makeStretcher_(config_.keylock, rate);
  if (stretcher != nullptr) stretcher->scheduleSteps();  // grantStretchSteps spreads them
  decks_.push_back(std::make_unique<DeckSlot>(id, fadeFrames, rate, std::move(stretcher)));
  publishDeckList();
  return id;
}

bool Engine::removeDeck(api::DeckId deck) {
  const auto it = std::find_if(decks_.begin(), decks_.end(),
                               [deck](const std::unique_ptr<DeckSlot>& d) { return d->id() == deck; });
  if (it == decks_.end()) return false;
  std::shared_ptr<DeckSlot> removed = std::move(*it);
  decks_.erase(it);
  publishDeckList();
  retired_.retire(std::move(removed));
  return true;
}

std::optional<std::uint64_t> Engine::setDeckSource(api::DeckId deck,
                                                   std::unique_ptr<api::AudioSource> source) {
  DeckSlot* slot = findDeck(deck);
  if (slot == nullptr) return std::nullopt;
  // Written before the exchange below publishes the source to the audio thread.
  source->serial = ++lastSourceSerial_;
  const std::uint64_t serial = source->serial;
  std::shared_ptr<api::AudioSource> previous = std::move(slot->ownedSource);
  slot->ownedSource = std::move(source);
  slot->pendingSource.exchange(slot->ownedSource.get(), std::memory_order_seq_cst);
  retired_.retire(std::move(previous));
  return serial;
}

api::TripleBuffer<api::DeckStatus>* Engine::deckStatus(api::DeckId deck) {
  DeckSlot* slot = findDeck(deck);
  return slot == nullptr ? nullptr : &slot->status;
}

std::size_t Engine::collectGarbage() { return retired_.collect(retired_.epoch()); }

Engine::DeckSlot* Engine::findDeck(api::DeckId deck) const {
  for (const auto& d : decks_)
    if (d->id() == deck) return d.get();
  return nullptr;
}

// ---- audio thread ------------------------------------------------------------------------------

void Engine::process(std::span<float> device) noexcept {
  // Count this callback before following any published pointer (see RetiredList).
  retired_.beginCallback();
  const DeckList& decks = *liveDeckList_.load(std::memory_order_seq_cst);
  const RingList& rings = *liveRingList_.load(std::memory_order_seq_cst);

  for (DeckSlot* deck : decks.decks) deck->adoptPendingSource(deck->pendingSource.load(std::memory_order_seq_cst));

  const CommandApplier applier{decks, crossfader_, master_, headphones_, config_.sampleRate};
  for (api::CommandRing* ring : rings.rings) {
    api::EngineCommand command;
    for (std::uint64_t taken = 0; taken < maxCommandsPerCallback && ring->pop(command); ++taken)
      std::visit(applier, command);
  }

  const std::uint64_t channels = config_.channels;
  const std::uint64_t frames = device.size() / channels;
  for (std::uint64_t done = 0; done < frames;) {
    const std::uint64_t n = std::min(config_.blockFrames, frames - done);
    renderChunk(device.subspan(done * channels, n * channels), n, decks);
    done += n;
  }
  publishStatus(decks);
}

void Engine::renderChunk(std::span<float> device, std::uint64_t n, const DeckList& decks) noexcept {
  const std::span<float> master = std::span<float>(masterBus_).first(2 * n);
  const std::span<float> cue = std::span<float>(cueBus_).first(2 * n);
  const std::span<float> deckChunk = std::span<float>(deckBuffer_).first(2 * n);
  std::fill(master.begin(), master.end(), 0.0f);
  std::fill(cue.begin(), cue.end(), 0.0f);
  grantStretchSteps(n, decks);
  for (DeckSlot* deck : decks.decks) {
    deck->render(deckChunk);
    deck->strip.process(deckChunk, master, cue, crossfader_);
  }
  master_.process(master);
  std::span<const float> headphones;
  if (config_.channels >= 4) {
    const std::span<float> buffer = std::span<float>(headphoneBuffer_).first(2 * n);
    headphones_.process(cue, master, buffer);
    headphones = buffer;
  }
  interleaveOutput(device, master, headphones, config_.channels);
}

// The high-quality stretcher's steps each cost a large part of a short period, so the decks' steps
// are spread over chunks, one grant at a time to the deck whose output runs out first. Each chunk
// grants the whole number of steps the playing decks use per chunk (at least one), and beyond that
// only to a deck that needs its step soon (its output runs out within two chunks, or it is getting
// ready after a seek), up to what they use per chunk rounded up or one per 128 frames, whichever
// is more, and one more per 256 frames (a step costs less of a longer period). A deck whose
// output is due without a grant still takes its step (its queue ran dry), so this bounds the
// steps of one chunk rather than ever holding a deck's sound back.
void Engine::grantStretchSteps(std::uint64_t frames, const DeckList& decks) noexcept {
  double perChunk = 0;
  for (const DeckSlot* deck : decks.decks) perChunk += deck->stretchStepsPerFrame() * static_cast<double>(frames);
  const std::uint64_t due = std::max<std::uint64_t>(static_cast<std::uint64_t>(perChunk), 1);
  const std::uint64_t most =
      std::max({due, static_cast<std::uint64_t>(std::ceil(perChunk)), frames / 128}) + frames / 256;
  const double soon = 2 * static_cast<double>(frames);
  for (std::uint64_t granted = 0; granted < most; ++granted) {
    DeckSlot* soonest = nullptr;
    double urgency = TimeStretcher::noStep;
    for (DeckSlot* deck : decks.decks) {
      const double u = deck->stretchUrgency(frames);
      if (u < urgency) {
        urgency = u;
        soonest = deck;
      }
    }
    if (soonest == nullptr || (granted >= due && urgency >= soon)) return;
    soonest->grantStretchStep();
  }
}

void Engine::publishStatus(const DeckList& decks) noexcept {
  for (DeckSlot* deck : decks.decks) deck->publishStatus();
  api::MixerStatus& s = mixerStatus_.writeSlot();
  s.crossfader = crossfader_.position;
  s.crossfaderMode = crossfader_.mode;
  s.masterVolume = master_.volume;
  s.masterPeakLeft = master_.meter.peakLeft;
  s.masterPeakRight = master_.meter.peakRight;
  s.limiterGain = master_.limiter.gain;
  s.fourChannelOutput = config_.channels >= 4;
  s.headphoneMix = headphones_.mix;
  s.headphoneVolume = headphones_.volume;
  mixerStatus_.publish();
}

}  // namespace zel::core::engine
