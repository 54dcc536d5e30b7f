/*
 * Puts a deck view in front of a running engine and gives tests the means to step both, send
 * commands and read back what is drawn. In pumped mode the view's commands land in a private ring,
 * are recorded and moved to the core's ring, and take effect in the next period the test pumps. In
 * the other mode the view writes straight into the core's ring and the test can only poll. Track
 * files are generated on demand, and drawing goes to a recording canvas whose calls are searched
 * for text.
 */
#include "tests/player_ui/sdl/views/deck_rig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <numbers>
#include <thread>
#include <type_traits>
#include <variant>

#include "core/api/runtime_config.h"
#include "tests/core/audio_io/sdl_test_env.h"
#include "tests/support/audio_files.h"
#include "tests/support/recording_canvas.h"
#include "tests/support/temp_dir.h"

namespace zel::core::api {

// It stands in the namespace of the command types so that GoogleTest finds it by
// argument-dependent lookup.
void PrintTo(const EngineCommand& command, std::ostream* out) {
  // Indexed by the variant's position, so the names must keep the order of EngineCommand's
  // alternatives, and a new kind needs its name at the same place.
  const char* names[] = {"Play", "Pause", "Cue", "Seek", "PreviewSeek", "Scratch", "Pitch",
                         "Nudge", "Keylock", "Volume", "CrossfaderAssign", "Crossfader",
                         "CrossfaderMode", "MasterVolume", "HeadphoneCue", "CueLevel",
                         "HeadphoneMix", "HeadphoneVolume"};
  *out << names[command.index()] << "(";
  // A command that belongs to no deck prints nothing here.
  if (const auto deck = commandDeck(command)) *out << static_cast<std::uint32_t>(*deck);
  std::visit(
      [out](const auto& c) {
        using T = std::decay_t<decltype(c)>;
        // `if constexpr` drops the branches of other types, whose fields this command does not
        // have and which would not compile.
        if constexpr (std::is_same_v<T, CueCommand>) *out << ", " << c.pressed;
        if constexpr (std::is_same_v<T, SeekCommand>) *out << ", " << c.seconds;
        if constexpr (std::is_same_v<T, PreviewSeekCommand>) *out << ", " << c.seconds << ", " << c.hold;
        if constexpr (std::is_same_v<T, ScratchCommand>) *out << ", " << c.velocity << ", " << c.touching;
        if constexpr (std::is_same_v<T, PitchCommand>) *out << ", " << c.percent;
        // The conversion to int prints a number even if the field is a character-sized integer,
        // which a stream would print as a character.
        if constexpr (std::is_same_v<T, NudgeCommand>) *out << ", " << int{c.direction};
        if constexpr (std::is_same_v<T, KeylockCommand> || std::is_same_v<T, HeadphoneCueCommand>)
          *out << ", " << c.on;
        if constexpr (std::is_same_v<T, VolumeCommand>) *out << ", " << c.volume;
        if constexpr (std::is_same_v<T, CueLevelCommand>) *out << ", " << c.level;
      },
      command);
  *out << ")";
}

}  // namespace zel::core::api

namespace zel::test {

using core::api::DeckStatus;
using core::api::EngineCommand;

namespace {

// Upper bound for each wait of the rig; a condition that holds earlier ends the wait at once.
constexpr auto patience = std::chrono::seconds(20);

// Music enough for a waveform: a low tone swelling and fading over eight seconds, with a short
// click on every beat at 120 BPM. Peaks stay below full scale, so no clip lamp lights.
TestAudio swellingTone(int seconds) {
  TestAudio audio;
  audio.sampleRate = rigRate;
  audio.channels = 1;
  const std::size_t frames = static_cast<std::size_t>(seconds) * rigRate;
  audio.samples.resize(frames);
  constexpr double twoPi = 2 * std::numbers::pi;
  for (std::size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / rigRate;
    // The level runs from 0.15 at 0 s to 0.70 at 4 s and back by 8 s. With the click's 0.25 on
    // top, the sum stays within 0.95.
    const double swell = 0.15 + 0.55 * std::abs(std::sin(twoPi * t / 16));
    const double sinceBeat = std::fmod(t, 0.5);
    // The click is a 2 kHz burst in the first 10 ms of each half second, fading linearly to
    // nothing.
    const double click = sinceBeat < 0.01 ? 0.25 * (1 - sinceBeat / 0.01) * std::sin(twoPi * 2000 * t) : 0;
    audio.samples[i] = static_cast<float>(swell * std::sin(twoPi * 110 * t) + click);
  }
  return audio;
}

core::api::RuntimeConfig rigConfig(const RigOptions& options) {
  core::api::RuntimeConfig config;
  config.sampleRate = rigRate;
  config.bufferFrames = rigPeriod;
  config.nullBackend = true;
  config.memorySeconds = options.memorySeconds;
  config.keylock = core::api::KeylockEngine::standard;  // quick to build
  return config;
}

// One byte per point of the overview: the loudest band of each peak entry, at most 2000 points.
std::vector<std::uint8_t> overview(const core::api::TrackPeaks& peaks) {
  const std::size_t entries = peaks.entryCount();
  const std::size_t points = std::min<std::size_t>(entries, 2000);
  std::vector<std::uint8_t> out(points);
  for (std::size_t i = 0; i < entries && points > 0; ++i) {
    const core::api::BandPeaks band = core::api::TrackPeaks::unpack(peaks.entry(i));
    // Multiplying before dividing spreads the entries evenly. With 5000 entries and 2000 points,
    // entries 0 to 2 fall on point 0, entries 3 and 4 on point 1, and entry 4999 on point 1999.
    std::uint8_t& point = out[i * points / entries];
    point = std::max({point, band.low, band.mid, band.high});
  }
  return out;
}

}  // namespace

// The statics keep the directory and files until the program ends, so tests share them. The
// returned reference stays valid because std::map does not move its elements on insertion.
const std::filesystem::path& testTrack(int seconds) {
  static TempDir dir;
  static std::map<int, std::filesystem::path> written;
  auto found = written.find(seconds);
  if (found != written.end()) return found->second;
  const std::filesystem::path file = dir.file("swell-" + std::to_string(seconds) + ".wav");
  writeAudioFile(file, swellingTone(seconds), AudioFileType::wav);
  return written.emplace(seconds, file).first->second;
}

DeckRig::DeckRig(RigOptions options) : pumped_(options.pumped) {
  const core::api::RuntimeConfig config = rigConfig(options);
  if (pumped_) {
    auto device = std::make_unique<PumpedDevice>(rigRate, 2, rigPeriod);
    // Taken before the device is moved into the core, since pump needs it later.
    device_ = device.get();
    core_ = std::make_unique<core::runtime::RuntimeCore>(config, std::move(device));
  } else {
    auto core = core::runtime::RuntimeCore::create(config);
    if (!core) throw std::runtime_error(core.error());
    core_ = std::move(*core);
  }
  deck = core_->addDeck();
  if (auto started = core_->start(); !started) throw std::runtime_error(started.error());
  core::api::CommandRing& ring = pumped_ ? tap_ : *core_->commandRing();
  // The view keeps working on the core's status and one of the two rings, so it must be gone
  // before they are.
  view = std::make_unique<player_ui::sdl::DeckView>(deck, ring, *core_->deckStatus(deck), translator,
                                                    clock.function());
  view->layout({0, 0, 380, 514});
}

// The view goes first: it refers to the core's status buffer.
DeckRig::~DeckRig() { view.reset(); }

void DeckRig::load(const std::filesystem::path& file, std::int64_t trackId,
                   const core::api::LoadOptions& options) {
  auto loaded = core_->loadTrack(deck, file, options);
  if (!loaded) {
    ADD_FAILURE() << loaded.error();
    return;
  }
  // Recorded before any frame runs, so trackIdOf knows the serial by the time the deck reports it.
  trackIds_[loaded->sourceSerial] = trackId;
  view->setTrackInfo("The Test Tones", file.stem().string());
  const bool decoded = frameUntil([](const DeckStatus& s) {
    // A streamed track is not awaited to the end of decoding; for it, `loaded` is enough.
    return s.loaded && (!s.inMemory || s.loadProgress >= 1.0f);
  });
  EXPECT_TRUE(decoded) << "the deck never had the whole track";
  if (const auto peaks = core_->peaks(deck)) view->setPeaks(overview(*peaks));
}

// The view gets no title or peaks here, and in pumped mode the test must pump before the engine
// can take the track.
void DeckRig::handOver(const std::filesystem::path& file, std::int64_t trackId) {
  auto loaded = core_->loadTrack(deck, file, {});
  if (!loaded) {
    ADD_FAILURE() << loaded.error();
    return;
  }
  trackIds_[loaded->sourceSerial] = trackId;
}

// A track loaded with the default id also gives 0, so tests that tell the two apart need a nonzero
// id.
std::int64_t DeckRig::trackIdOf(std::uint64_t sourceSerial) const {
  const auto found = trackIds_.find(sourceSerial);
  return found != trackIds_.end() ? found->second : 0;
}

void DeckRig::forward() {
  EngineCommand command;
  while (tap_.pop(command)) {
    sent_.push_back(command);
    EXPECT_TRUE(core_->commandRing()->push(command)) << "the core's ring overflowed";
  }
}

// Forwarding before each period lets that period apply what the view has just written. One period
// is 256 frames, about 5.3 ms of audio. Without the pumped device this does nothing.
void DeckRig::pump(int periods) {
  if (!pumped_) return;
  for (int i = 0; i < periods; ++i) {
    forward();
    device_->pump();
  }
}

// The tick comes first, so commands it writes reach the engine in the same frame.
void DeckRig::frame() {
  view->tick();
  pump();
}

// Pumps before each check, so at least one period runs even if the status already holds. The view
// is not ticked; frameUntil does that.
bool DeckRig::pumpUntil(const std::function<bool(const DeckStatus&)>& done) {
  return waitUntil([&] {
    pump();
    return done(status());
  }, patience);
}

bool DeckRig::frameUntil(const std::function<bool(const DeckStatus&)>& done) {
  return waitUntil([&] {
    frame();
    return done(status());
  }, patience);
}

DeckStatus DeckRig::status() { return core_->deckStatus(deck)->read(); }

std::vector<EngineCommand> DeckRig::takeSent() {
  // Commands not yet pumped are included, and they move on to the core's ring as well. Without the
  // pumped device the record stays empty.
  forward();
  return std::exchange(sent_, {});
}

// This overtakes view commands that are not yet forwarded: a Play still in the view's ring is
// applied after a Seek sent here. In pumped mode the wait does not pump, so a full ring stays
// full.
void DeckRig::send(const EngineCommand& command) {
  EXPECT_TRUE(waitUntil([&] { return core_->commandRing()->push(command); }, patience));
}

void DeckRig::standAt(double seconds) {
  send(core::api::SeekCommand{deck, seconds});
  // When pumped, one period applies the seek and the comma expression gives true, so the position
  // check below is the real test. A playing deck would move on by far more than the tolerance.
  const bool there = pumped_ ? (pump(), true) : waitUntil([&] {
    return std::abs(status().position - seconds) < 1e-6;
  }, patience);
  EXPECT_TRUE(there);
  EXPECT_NEAR(status().position, seconds, 1e-6);
}

// Part must list the widgets in the order collectWidgets gives them; a position past the end
// throws.
player_ui::sdl::Widget& widgetOf(player_ui::sdl::DeckView& view, Part part) {
  std::vector<player_ui::sdl::Widget*> widgets;
  view.collectWidgets(widgets);
  return *widgets.at(static_cast<std::size_t>(part));
}

void key(player_ui::sdl::DeckView& view, player_ui::sdl::DeckAction action, bool pressed) {
  const player_ui::sdl::KeyInput input = player_ui::sdl::DeckShortcut{action, pressed};
  view.onKey(&input);
}

// Large text is left out, which is why the clock has its own function. Empty strings are skipped,
// so an empty result of drawnText can only mean that nothing matched.
std::vector<std::string> drawnTexts(player_ui::sdl::DeckView& view) {
  RecordingCanvas canvas;
  view.draw(canvas);
  std::vector<std::string> texts;
  for (const DrawCall& call : canvas.calls)
    if ((call.kind == CallKind::Text || call.kind == CallKind::TextFitted) && !call.text.empty())
      texts.push_back(call.text);
  return texts;
}

std::string drawnClock(player_ui::sdl::DeckView& view) {
  RecordingCanvas canvas;
  view.draw(canvas);
  const std::vector<DrawCall> large = canvas.ofKind(CallKind::LargeText);
  return large.empty() ? "" : large.front().text;
}

// The first match in drawing order wins, and each call draws the view anew.
std::string drawnText(player_ui::sdl::DeckView& view, std::string_view prefix) {
  for (const std::string& text : drawnTexts(view))
    if (text.starts_with(prefix)) return text;
  return "";
}

}  // namespace zel::test
