/*
 * Writes a mapping as TOML text to a temporary folder, lets the hub load it, then lists one fake
 * port and reconnects, so the hub finds the device it has a mapping for. From then on buttons and
 * controls go through deliver to that port, and handTo passes the resulting events to the view.
 * Lights run the other way, from the view's state through the hub to the fake's log of sent
 * messages.
 */
#include "tests/player_ui/sdl/views/test_controller.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "core/control/controller_hub.h"

namespace zel::test {

using core::control::MidiMessage;

namespace {

constexpr const char* port = "Test Deck MIDI 1 24:0";

// The extra text lands inside the same [[control]] table, so it must hold further keys of that
// control.
std::string control(const char* type, std::uint8_t number, const char* action,
                    const char* extra = "") {
  return std::string("[[control]]\nmidi = { type = \"") + type + "\", channel = 1, number = " +
         std::to_string(number) + " }\naction = \"" + action + "\"\ndeck = 1\n" + extra + "\n";
}

std::string light(std::uint8_t number, const char* what) {
  return "[[light]]\nmidi = { type = \"note\", channel = 1, number = " + std::to_string(number) +
         " }\nwhat = \"" + what + "\"\ndeck = 1\n\n";
}

// The ticks text is a temporary whose c_str() lasts until the whole expression ends, long enough
// for control to copy it.
std::string mappingFile() {
  return "[device]\nname = \"Test Deck\"\nmatch = [\"test deck\"]\n\n" +
         control("note", pad::play, "deck.play") + control("note", pad::cue, "deck.cue") +
         control("note", pad::load, "deck.load") + control("note", pad::keylock, "deck.keylock") +
         control("note", pad::headphones, "deck.headphones") +
         control("note", pad::bendDown, "deck.bend_down") +
         control("note", pad::bendUp, "deck.bend_up") +
         control("note", pad::scratchTouch, "deck.scratch_touch") +
         control("cc", pad::pitch, "deck.pitch", "mode = \"absolute\"") +
         control("cc", pad::volume, "deck.volume", "mode = \"absolute\"") +
         control("cc", pad::headphoneLevel, "deck.headphone_level", "mode = \"absolute\"") +
         control("cc", pad::seek, "deck.seek", "mode = \"relative\"") +
         control("cc", pad::jog, "deck.jog", "mode = \"relative\"") +
         control("cc", pad::scratch, "deck.scratch",
                 ("mode = \"relative\"\nticks_per_turn = " + std::to_string(pad::ticksPerTurn)).c_str()) +
         light(pad::play, "deck.playing") + light(pad::cue, "deck.cue") +
         light(pad::headphones, "deck.headphones");
}

}  // namespace

TestController::TestController() {
  // The unnamed stream closes at the end of the statement, so the file is complete before the hub
  // reads the folder.
  std::ofstream(dir_.file("test_deck.toml")) << mappingFile();
  std::vector<std::string> problems;
  hub_ = core::control::makeControllers({dir_.path()}, problems, midi_->makeSystem());
  EXPECT_TRUE(problems.empty()) << problems.front();
  {
    auto lock = midi_->lock();
    midi_->inputs = {port};
    midi_->outputs = {port};
  }
  const std::vector<std::string> opened = hub_->reconnect({});
  EXPECT_TRUE(opened.empty()) << opened.front();
}

TestController::~TestController() = default;

void TestController::deliver(const MidiMessage& message) { EXPECT_EQ(midi_->deliver(port, message), 1); }

void TestController::press(std::uint8_t note) { deliver({0x90, note, 127}); }
void TestController::release(std::uint8_t note) { deliver({0x80, note, 0}); }
void TestController::move(std::uint8_t control, std::uint8_t value) { deliver({0xB0, control, value}); }

// Relative controls send 1..63 forward and 127..64 for one to 64 steps back.
void TestController::turn(std::uint8_t control, int delta) {
  // A delta of -1 sends 127 and -64 sends 64; -65 would send 63 and turn forward.
  deliver({0xB0, control, static_cast<std::uint8_t>(delta >= 0 ? delta : 128 + delta)});
}

void TestController::handTo(player_ui::sdl::DeckView& view) {
  // Deck 1 of the mapping arrives here as deck 0.
  for (const core::api::ControllerEvent& event : hub_->takeEvents())
    if (event.deck == 0u) view.applyControllerAction(event);
}

void TestController::showLights(const player_ui::sdl::DeckView& view, bool blinkOn) {
  const core::api::DeckLights lights[] = {view.ledStates(blinkOn)};
  hub_->updateLights(lights);
}

std::vector<MidiMessage> TestController::takeLights() {
  const auto sent = midi_->sent();
  std::vector<MidiMessage> out;
  // With 3 messages already taken and 5 in the log, this returns those at 3 and 4.
  for (std::size_t i = lightsSeen_; i < sent.size(); ++i) out.push_back(sent[i].second);
  lightsSeen_ = sent.size();
  return out;
}

}  // namespace zel::test
