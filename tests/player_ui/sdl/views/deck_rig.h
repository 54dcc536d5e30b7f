#pragma once

// A deck view on the real audio core. The core runs on a device that the test pumps one period
// at a time, so every frame of the engine is exact, or on SDL's dummy driver, where the engine
// runs on its own thread as in the program. With the pumped device the view writes into a ring
// of the test's that each pump empties into the core's ring, keeping a record of every command
// that reached the view's ring.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/api/command_ring.h"
#include "core/api/deck_id.h"
#include "core/api/deck_status.h"
#include "core/api/engine_command.h"
#include "core/api/load_options.h"
#include "core/runtime/runtime_core.h"
#include "player_ui/sdl/toolkit/translations/translator.h"
#include "player_ui/sdl/views/deck_view.h"
#include "tests/player_ui/sdl/views/widget_taps.h"
#include "tests/support/fake_clock.h"
#include "tests/support/pumped_device.h"

namespace zel::core::api {
// "Nudge(1, -1)": the command's name, deck and operands, for test messages.
void PrintTo(const EngineCommand& command, std::ostream* out);
}  // namespace zel::core::api

namespace zel::test {

inline constexpr std::uint32_t rigRate = 48000;
inline constexpr std::uint32_t rigPeriod = 256;  // frames

// A 48 kHz WAV file of a tone whose level rises and falls, written once per test program.
const std::filesystem::path& testTrack(int seconds);

struct RigOptions {
  bool pumped = true;  // false: SDL's dummy driver, the engine on its own thread
  std::uint32_t memorySeconds = 600;  // longer tracks stream from disk
};

class DeckRig {
 public:
  explicit DeckRig(RigOptions options = {});
  ~DeckRig();
  DeckRig(const DeckRig&) = delete;
  DeckRig& operator=(const DeckRig&) = delete;

  // Loads the file as the loading code does (the core, then the view's info and peaks, the track
  // id kept under the source's serial) and waits until the deck has it and, for a memory track,
  // until it is wholly decoded.
  void load(const std::filesystem::path& file, std::int64_t trackId = 0,
            const core::api::LoadOptions& options = {});
  // Only the core's load, without waiting for the deck to take it.
  void handOver(const std::filesystem::path& file, std::int64_t trackId);
  // The track id given with the load of the source; 0 for a serial no load gave.
  std::int64_t trackIdOf(std::uint64_t sourceSerial) const;

  // Pumped: one audio period, after what the view wrote went into the core's ring.
  void pump(int periods = 1);
  // One frame of the program: the view ticks, then (pumped) one audio period.
  void frame();
  // Pumped: pumps until the status holds (or a generous number of periods passed).
  bool pumpUntil(const std::function<bool(const core::api::DeckStatus&)>& done);
  // Ticks the view (and pumps) until the status holds or 20 s passed.
  bool frameUntil(const std::function<bool(const core::api::DeckStatus&)>& done);

  // The newest status the engine published.
  core::api::DeckStatus status();
  // Pumped: the commands that reached the view's ring since the last call, in order.
  std::vector<core::api::EngineCommand> takeSent();
  // Stands the paused deck at the time, as a seek sent past the view.
  void standAt(double seconds);
  // Sends a command past the view, straight into the core's ring.
  void send(const core::api::EngineCommand& command);

  core::runtime::RuntimeCore& core() { return *core_; }

  FakeClock clock;
  player_ui::sdl::Translator translator{player_ui::sdl::Language::english};
  core::api::DeckId deck = core::api::DeckId::none;
  std::unique_ptr<player_ui::sdl::DeckView> view;

 private:
  void forward();

  bool pumped_;
  PumpedDevice* device_ = nullptr;  // owned by the core
  std::unique_ptr<core::runtime::RuntimeCore> core_;
  core::api::CommandRing tap_;  // the view's ring while pumped
  std::vector<core::api::EngineCommand> sent_;
  std::map<std::uint64_t, std::int64_t> trackIds_;  // by source serial
};

// The view's widgets, in the order it hands them out.
enum class Part {
  load, bendDown, bendUp, keylock, time, waveform, cue, play, pitch, volume, headphone,
  headphoneLevel, cueLoad, message,
};
player_ui::sdl::Widget& widgetOf(player_ui::sdl::DeckView& view, Part part);
template <class W>
W& widgetAs(player_ui::sdl::DeckView& view, Part part) {
  return dynamic_cast<W&>(widgetOf(view, part));
}

// A player shortcut, as the keyboard layer delivers it.
void key(player_ui::sdl::DeckView& view, player_ui::sdl::DeckAction action, bool pressed = true);

// What the view draws: the normal texts in order, the clock in the large font, and the first
// text that begins with the prefix (empty when none).
std::vector<std::string> drawnTexts(player_ui::sdl::DeckView& view);
std::string drawnClock(player_ui::sdl::DeckView& view);
std::string drawnText(player_ui::sdl::DeckView& view, std::string_view prefix);

// The commands of one kind, in order.
template <class T>
std::vector<T> commandsOf(const std::vector<core::api::EngineCommand>& commands) {
  std::vector<T> out;
  for (const auto& c : commands)
    if (const T* found = std::get_if<T>(&c)) out.push_back(*found);
  return out;
}

}  // namespace zel::test
