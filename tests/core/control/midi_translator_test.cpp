/*
 * Plays MIDI messages through a MidiTranslator with one fixed mapping and compares the event each
 * message gives with the expected one. The tables hold cases, each a run of steps that pair a
 * message with its event or with none. play() sends a run through a fake input port into a
 * translator made for that run, so held buttons, the shift layer and 14-bit parts carry over from
 * step to step but not from case to case.
 */
#include "core/control/midi_translator.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/fake_midi_system.h"

namespace zel::core::api {
// Printed by the assertions below.
void PrintTo(const ControllerEvent& e, std::ostream* out) {
  *out << "{action " << int(e.action) << ", deck "
       << (e.deck ? std::to_string(*e.deck) : std::string("none")) << ", pressed " << e.pressed
       << ", value " << e.value << ", delta " << e.delta << ", turns " << e.turns << "}";
}
}  // namespace zel::core::api

namespace zel::core::control {
namespace {

using api::ControllerAction;
using api::ControllerEvent;
using A = ControllerAction;

// The channel counts from 1 here, while the low four bits of a status byte count from 0: a control
// on channel 2 answers to 0xB1.
MappingControl control(std::uint8_t type, std::int32_t channel, std::uint8_t number, A action,
                       std::optional<std::uint64_t> deck, ControlMode mode = ControlMode::button,
                       bool shift = false, bool invert = false, std::uint32_t ticks = 0) {
  return {type, channel, number, action, deck, mode, shift, invert, ticks};
}

// One controller with a bit of everything. Keys: type 0 note, 1 control change.
Mapping padMapping() {
  Mapping m;
  m.name = "Pad";
  m.match = {"pad"};
  // The order matters where two controls share a key and a layer, as the first one acts. An
  // absolute14 control also takes the number 32 above its own for its low part: 1 takes 33, 2
  // takes 34 and 3 takes 35.
  m.controls = {
      control(0, 1, 36, A::deckPlay, 0),
      control(0, 1, 37, A::shift, std::nullopt),
      control(0, 1, 38, A::deckCue, 0, ControlMode::button, true),  // shifted
      control(0, 1, 38, A::deckLoad, 0),                            // its unshifted twin
      control(1, 1, 7, A::deckVolume, 1, ControlMode::absolute),
      control(1, 1, 8, A::deckPitch, 1, ControlMode::absolute, false, true),
      control(1, 2, 1, A::mixerCrossfader, std::nullopt, ControlMode::absolute14),
      control(1, 2, 2, A::deckPitch, 0, ControlMode::absolute14, false, true),
      control(1, 1, 16, A::deckJog, 0, ControlMode::relative),
      control(1, 1, 17, A::deckScratch, 0, ControlMode::relative, false, false, 128),
      control(1, 1, 20, A::deckHeadphones, 0),
      // Controller 40 is the low part of 8, which is no 14-bit control: 40 stands for itself.
      control(1, 1, 40, A::libraryMove, std::nullopt, ControlMode::relative),
      control(0, 1, 50, A::deckPlay, 2),
      control(0, 1, 50, A::deckCue, 2),  // same key and layer: never reached
      control(1, 3, 3, A::deckVolume, 0, ControlMode::absolute14),
  };
  return m;
}

// Leaves pressed at its default, and so do value() and steps(), which build on this; release()
// alone changes it.
ControllerEvent press(A action, std::optional<std::uint64_t> deck) {
  ControllerEvent e;
  e.action = action;
  e.deck = deck;
  return e;
}
ControllerEvent release(A action, std::optional<std::uint64_t> deck) {
  ControllerEvent e = press(action, deck);
  e.pressed = false;
  return e;
}
// v is the position from 0 to 1, after any inversion.
ControllerEvent value(A action, std::optional<std::uint64_t> deck, float v) {
  ControllerEvent e = press(action, deck);
  e.value = v;
  return e;
}
// turns stays 0 for a control without ticks per turn; otherwise it is the step count divided by
// the ticks, so -64 steps at 128 ticks are -0.5.
ControllerEvent steps(A action, std::optional<std::uint64_t> deck, std::int32_t d,
                      float turns = 0) {
  ControllerEvent e = press(action, deck);
  e.delta = d;
  e.turns = turns;
  return e;
}

// An empty event means that the message must give nothing, which is checked as strictly as an
// event.
struct Step {
  MidiMessage message;
  std::optional<ControllerEvent> event;
};

struct Case {
  const char* what;
  std::vector<Step> steps;
};

const std::optional<ControllerEvent> none;

// The controller plays into a fake port; the port's callback translates as the hub's does.
class MidiTranslation : public ::testing::Test {
 protected:
  void SetUp() override {
    // play() opens its port by this very name.
    midi_->inputs = {"Pad MIDI 1"};
    system_ = midi_->makeSystem();
  }

  std::vector<std::optional<ControllerEvent>> play(const std::vector<Step>& steps) {
    // Declared before the port, as are the events: the port's callback refers to both, and the
    // port is destroyed first.
    MidiTranslator translator(padMapping());
    std::vector<std::optional<ControllerEvent>> events;
    auto port = system_->openInput("Pad MIDI 1", [&](const MidiMessage& message) {
      // Stores an entry for every message, empty ones too, so that event i belongs to step i.
      events.push_back(translator.translate(message));
    });
    EXPECT_TRUE(port.has_value());
    // The 1 says that one open input got the message. The events are returned without any wait, so
    // the callback has to have run by the time deliver() returns.
    for (const Step& step : steps) EXPECT_EQ(midi_->deliver("Pad MIDI 1", step.message), 1);
    return events;
  }

  std::shared_ptr<test::FakeMidi> midi_ = std::make_shared<test::FakeMidi>();
  std::unique_ptr<MidiSystem> system_;
};

// A release gives an event only for a button remembered as held, and it goes to the control that
// was pressed, not to the one the current layer would pick. In the shift case, note 38 is pressed
// as deckCue and shift is let go first; the note off still releases deckCue, and only the next
// press is deckLoad.
TEST_F(MidiTranslation, TurnsByteMessagesIntoEvents) {
  // A 14-bit value is high * 128 + low, with 16383 as its maximum. High part 127 with no low part
  // yet is 16256 / 16383.
  const float high127 = (127 * 128) / 16383.0f;
  // Relative values are signed 7-bit numbers: 1 to 63 step forward, and from 64 on 128 is taken
  // off, so 64 is -64 and 127 is -1. In the inverted 14-bit case, high part 64 makes 8192, the low
  // part 127 then makes 8319, and each fraction is taken from 1. In the plain one, a high part of
  // 0 after a low part of 127 leaves 127 / 16383, as the low part is kept.
  const std::vector<Case> cases = {
      {"note button: note on, note off with velocity",
       {{{0x90, 36, 100}, press(A::deckPlay, 0)}, {{0x80, 36, 64}, release(A::deckPlay, 0)}}},
      {"note on with velocity 0 releases",
       {{{0x90, 36, 1}, press(A::deckPlay, 0)}, {{0x90, 36, 0}, release(A::deckPlay, 0)}}},
      {"a release never pressed gives nothing", {{{0x80, 36, 0}, none}, {{0x90, 36, 0}, none}}},
      {"cc button: 127 then 0",
       {{{0xB0, 20, 127}, press(A::deckHeadphones, 0)},
        {{0xB0, 20, 0}, release(A::deckHeadphones, 0)}}},
      {"cc button sending only 127 presses every time",
       {{{0xB0, 20, 127}, press(A::deckHeadphones, 0)},
        {{0xB0, 20, 127}, press(A::deckHeadphones, 0)},
        {{0xB0, 20, 0}, release(A::deckHeadphones, 0)},
        {{0xB0, 20, 0}, none}}},
      {"unshifted: the twin without shift acts",
       {{{0x90, 38, 127}, press(A::deckLoad, 0)}, {{0x80, 38, 0}, release(A::deckLoad, 0)}}},
      {"shift held: the shifted control acts, its release survives the shift's release",
       {{{0x90, 37, 127}, none},
        {{0x90, 38, 127}, press(A::deckCue, 0)},
        {{0x80, 37, 0}, none},
        {{0x80, 38, 0}, release(A::deckCue, 0)},
        {{0x90, 38, 127}, press(A::deckLoad, 0)}}},
      {"controls without shift do not act in the shift layer",
       {{{0x90, 37, 127}, none}, {{0x90, 36, 127}, none}, {{0x80, 37, 0}, none},
        {{0x90, 36, 127}, press(A::deckPlay, 0)}}},
      {"absolute",
       {{{0xB0, 7, 127}, value(A::deckVolume, 1, 1.0f)},
        {{0xB0, 7, 64}, value(A::deckVolume, 1, 64 / 127.0f)},
        {{0xB0, 7, 0}, value(A::deckVolume, 1, 0.0f)}}},
      {"absolute inverted",
       {{{0xB0, 8, 127}, value(A::deckPitch, 1, 0.0f)},
        {{0xB0, 8, 0}, value(A::deckPitch, 1, 1.0f)}}},
      {"14-bit: high part, then low part, then a new high part keeps the low part",
       {{{0xB1, 1, 127}, value(A::mixerCrossfader, std::nullopt, high127)},
        {{0xB1, 33, 127}, value(A::mixerCrossfader, std::nullopt, 1.0f)},
        {{0xB1, 1, 0}, value(A::mixerCrossfader, std::nullopt, 127 / 16383.0f)},
        {{0xB1, 33, 0}, value(A::mixerCrossfader, std::nullopt, 0.0f)}}},
      {"14-bit inverted",
       {{{0xB1, 2, 64}, value(A::deckPitch, 0, 1.0f - 8192 / 16383.0f)},
        {{0xB1, 34, 127}, value(A::deckPitch, 0, 1.0f - 8319 / 16383.0f)}}},
      {"14-bit low part alone",
       {{{0xB2, 35, 100}, value(A::deckVolume, 0, 100 / 16383.0f)}}},
      {"relative without ticks per turn",
       {{{0xB0, 16, 1}, steps(A::deckJog, 0, 1)},
        {{0xB0, 16, 63}, steps(A::deckJog, 0, 63)},
        {{0xB0, 16, 64}, steps(A::deckJog, 0, -64)},
        {{0xB0, 16, 127}, steps(A::deckJog, 0, -1)},
        {{0xB0, 16, 0}, none}}},
      {"relative with 128 ticks per turn",
       {{{0xB0, 17, 64}, steps(A::deckScratch, 0, -64, -0.5f)},
        {{0xB0, 17, 1}, steps(A::deckScratch, 0, 1, 1 / 128.0f)},
        {{0xB0, 17, 0}, none}}},
      {"a low-part number whose high part is no 14-bit control stands for itself",
       {{{0xB0, 40, 3}, steps(A::libraryMove, std::nullopt, 3)}}},
      {"two controls on one key: the first acts",
       {{{0x90, 50, 127}, press(A::deckPlay, 2)}, {{0x80, 50, 0}, release(A::deckPlay, 2)}}},
      {"messages that give nothing",
       {{{0xE0, 0, 64}, none},    // pitch bend
        {{0xC0, 36, 0}, none},    // program change
        {{0xA0, 36, 100}, none},  // polyphonic aftertouch
        {{0xD0, 36, 0}, none},    // channel pressure
        {{0xF8, 0, 0}, none},     // timing clock
        {{0xFA, 36, 0}, none},    // start
        {{0x24, 100, 0}, none},   // a data byte without status
        {{0x91, 36, 100}, none},  // mapped note, other channel
        {{0x90, 60, 100}, none},  // unmapped note
        {{0xB0, 36, 100}, none}}},  // a note's number as a control change
  };
  for (const Case& c : cases) {
    const auto events = play(c.steps);
    // Stops before the loop below could index past the end of events.
    ASSERT_EQ(events.size(), c.steps.size()) << c.what;
    for (std::size_t i = 0; i < c.steps.size(); ++i)
      EXPECT_EQ(events[i], c.steps[i].event) << c.what << ", message " << i;
  }
}

// A MIDI layer that hands over raw bytes can pass on a data byte of 0x80 or above, which no valid
// message has: it is dropped whole, and what the translator remembers stays as it was.
TEST_F(MidiTranslation, DropsMessagesWithADataByteOf0x80OrAbove) {
  const float high127 = (127 * 128) / 16383.0f;
  // Each bad value would show if it were used: 0xFE is 254, and 254 / 127 is 2.0; 0xE1 is 225, and
  // 225 - 128 is a step of 97. Masking to seven bits would not do either, since 0x80 | 36 would
  // become the mapped note 36. Where state could change, a valid message follows to reveal it: low
  // part 127 gives exactly 1.0 only if the high part is still 127.
  const std::vector<Case> cases = {
      {"absolute: no value past 1",
       {{{0xB0, 7, 0xFE}, none}, {{0xB0, 7, 0x80}, none}, {{0xB0, 7, 127}, value(A::deckVolume, 1, 1.0f)}}},
      {"relative: no step outside -64..63", {{{0xB0, 16, 0xE1}, none}, {{0xB0, 17, 0xFF}, none}}},
      {"a press with such a velocity is no press, and leaves nothing held",
       {{{0x90, 36, 0x80}, none}, {{0x80, 36, 64}, none}}},
      {"a held button is not released by such a note off",
       {{{0x90, 36, 100}, press(A::deckPlay, 0)},
        {{0x80, 36, 0xC0}, none},
        {{0x80, 36, 64}, release(A::deckPlay, 0)}}},
      {"the shift layer is not switched on",
       {{{0x90, 37, 0x90}, none}, {{0x90, 36, 127}, press(A::deckPlay, 0)}}},
      {"14-bit: neither part changes the value",
       {{{0xB1, 1, 127}, value(A::mixerCrossfader, std::nullopt, high127)},
        {{0xB1, 1, 0x80}, none},
        {{0xB1, 33, 0xFF}, none},
        {{0xB1, 33, 127}, value(A::mixerCrossfader, std::nullopt, 1.0f)}}},
      {"a note or controller number of 0x80 or above",
       {{{0x90, 0x80 | 36, 100}, none}, {{0xB0, 0x80 | 7, 64}, none}, {{0xB1, 0x80 | 33, 5}, none}}},
  };
  for (const Case& c : cases) {
    // A fresh translator for each case, so a button or shift wrongly held in one cannot hide or
    // cause a failure in the next.
    const auto events = play(c.steps);
    ASSERT_EQ(events.size(), c.steps.size()) << c.what;
    for (std::size_t i = 0; i < c.steps.size(); ++i)
      EXPECT_EQ(events[i], c.steps[i].event) << c.what << ", message " << i;
  }
}

TEST_F(MidiTranslation, HighPartAloneIsAbout99Percent) {
  // none only fills the step here; play() reads the messages and leaves comparing to its caller.
  const auto events = play({{{0xB1, 1, 127}, none}});
  ASSERT_TRUE(events[0].has_value());
  // 16256 / 16383 is about 0.99225: without its low part, a fader pushed to the end stops just
  // short of 1.
  EXPECT_NEAR(events[0]->value, 0.99225f, 0.00001f);
}

TEST(MidiTranslator, KeepsItsMappingCopy) {
  Mapping mapping = padMapping();
  MidiTranslator translator(mapping);
  // Empties the caller's mapping after the translator was made. A translator that only referred to
  // it would now find no control for note 36, and its mapping() would no longer equal a newly
  // built one.
  mapping.controls.clear();
  EXPECT_EQ(translator.mapping(), padMapping());
  EXPECT_EQ(translator.translate({0x90, 36, 100}), press(A::deckPlay, 0));
}

}  // namespace
}  // namespace zel::core::control
