/*
 * Turns the MIDI messages of one controller into controller events, following its mapping.
 * translate tries a release of a held button first, then the low half of a 14-bit pair, and only
 * then looks up a control and acts by its mode. Three pieces of state live between messages: the
 * shift layer, the control held on each key, and the last 14-bit values. The last two are indexed
 * by keyIndex. Nothing here locks, so calls on one translator must not overlap.
 */
#include "core/control/midi_translator.h"

#include <utility>

namespace zel::core::control {
namespace {

using api::ControllerAction;
using api::ControllerEvent;

// These must equal the type codes in MappingControl, since findControl compares them directly.
constexpr std::uint8_t noteType = 0;
constexpr std::uint8_t controlChangeType = 1;
constexpr std::uint8_t lowPartDistance = 32;  // the low part of controller n comes on n + 32

// Gives each type, channel and number its own slot: controller 5 on channel 2 is (1 * 16 + 1) *
// 256 + 5 = 4357. The channel must be at least 1.
std::size_t keyIndex(std::uint8_t type, std::int32_t channel, std::uint8_t number) {
  return (static_cast<std::size_t>(type) * 16 + static_cast<std::size_t>(channel - 1)) * 256 +
         number;
}

// Fields not set here keep the defaults of ControllerEvent. A press relies on that, as only
// releases write `pressed`.
ControllerEvent eventFor(const MappingControl& control) {
  ControllerEvent event;
  event.action = control.action;
  event.deck = control.deck;
  return event;
}

}  // namespace

MidiTranslator::MidiTranslator(Mapping mapping) : mapping_(std::move(mapping)) {
  // Index 0 is a real control, so an empty slot needs its own marker.
  held_.fill(noControl);
}

std::optional<std::size_t> MidiTranslator::findControl(std::uint8_t type, std::int32_t channel,
                                                       std::uint8_t number) const {
  // The first match in file order wins. One button can serve two actions by having an entry with
  // shift and one without.
  for (std::size_t i = 0; i < mapping_.controls.size(); ++i) {
    const MappingControl& c = mapping_.controls[i];
    if (c.type != type || c.channel != channel || c.number != number) continue;
    // The shift button itself works in both layers.
    if (c.shift == shift_ || c.action == ControllerAction::shift) return i;
  }
  return std::nullopt;
}

std::optional<ControllerEvent> MidiTranslator::translate(const MidiMessage& message) {
  // Data bytes are 7 bits. A MIDI layer that hands over raw bytes may pass on one of 0x80 or
  // above, which would give values past their ranges (a fader at 2.0): such a message is not MIDI.
  if (message.data1 >= 0x80 || message.data2 >= 0x80) return std::nullopt;
  const std::uint8_t kind = message.status & 0xF0;
  if (kind != 0x80 && kind != 0x90 && kind != 0xB0) return std::nullopt;
  const std::uint8_t type = kind == 0xB0 ? controlChangeType : noteType;
  const std::int32_t channel = (message.status & 0x0F) + 1;
  const std::uint8_t number = message.data1;
  const std::size_t key = keyIndex(type, channel, number);
  // A note-on with velocity 0 is a note-off in MIDI. A fader at 0 also counts as a release here,
  // but with no button held on its key it goes on as an ordinary value.
  const bool release = kind == 0x80 || message.data2 == 0;

  // A release goes to the control found at press time, whatever the shift layer is now.
  if (release && held_[key] != noControl) {
    const MappingControl& pressed = mapping_.controls[static_cast<std::size_t>(held_[key])];
    // Emptying the slot makes a repeated release harmless: it finds nothing held, and button()
    // then drops it.
    held_[key] = noControl;
    if (pressed.action == ControllerAction::shift) {
      shift_ = false;
      return std::nullopt;
    }
    ControllerEvent event = eventFor(pressed);
    event.pressed = false;
    return event;
  }

  // The low part of a 14-bit pair updates the value of its high part's control.
  if (type == controlChangeType && number >= lowPartDistance && number < 2 * lowPartDistance) {
    const std::uint8_t high = number - lowPartDistance;
    const auto control = findControl(controlChangeType, channel, high);
    // When the controller 32 below is not a 14-bit control in the current layer, the message goes
    // on as a control of its own.
    if (control && mapping_.controls[*control].mode == ControlMode::absolute14) {
      const std::size_t highKey = keyIndex(controlChangeType, channel, high);
      fourteenBit_[highKey] = (fourteenBit_[highKey] & 0x3F80) | (message.data2 & 0x7F);
      return fourteenBitEvent(mapping_.controls[*control], highKey);
    }
  }

  const auto found = findControl(type, channel, number);
  if (!found) return std::nullopt;
  const MappingControl& control = mapping_.controls[*found];
  switch (control.mode) {
    case ControlMode::button:
      return button(*found, key, release);
    case ControlMode::absolute: {
      ControllerEvent event = eventFor(control);
      event.value = message.data2 / 127.0f;
      if (control.invert) event.value = 1.0f - event.value;
      return event;
    }
    case ControlMode::absolute14:
      // Each half replaces its own 7 bits and sends an event at once. From high 64 and low 5
      // (8197), a new high of 65 gives 8325, and a following low of 0 gives 8320.
      fourteenBit_[key] =
          static_cast<std::uint16_t>(((message.data2 & 0x7F) << 7) | (fourteenBit_[key] & 0x7F));
      return fourteenBitEvent(control, key);
    case ControlMode::relative: {
      // Data 3 is +3, 127 is -1 and 65 is -63. With 128 ticks per turn, -1 step is -1/128 of a
      // turn.
      const std::int32_t steps = message.data2 < 64 ? message.data2 : message.data2 - 128;
      if (steps == 0) return std::nullopt;
      ControllerEvent event = eventFor(control);
      event.delta = steps;
      if (control.ticks_per_turn > 0)
        event.turns = static_cast<float>(steps) / static_cast<float>(control.ticks_per_turn);
      return event;
    }
  }
  return std::nullopt;
}

std::optional<ControllerEvent> MidiTranslator::button(std::size_t control, std::size_t key,
                                                      bool release) {
  if (release) return std::nullopt;  // held releases were handled before
  // Remembered before the event goes out, so that the release reaches this same control. A second
  // press without a release between gives another event.
  held_[key] = static_cast<std::int32_t>(control);
  const MappingControl& pressed = mapping_.controls[control];
  if (pressed.action == ControllerAction::shift) {
    shift_ = true;
    return std::nullopt;
  }
  return eventFor(pressed);
}

// Meant for an input that will deliver no more releases. The events come in key order, not in the
// order of pressing, and a second call gives none.
std::vector<ControllerEvent> MidiTranslator::releaseHeld() {
  std::vector<ControllerEvent> releases;
  for (std::int32_t& control : held_) {
    if (control == noControl) continue;
    const MappingControl& pressed = mapping_.controls[static_cast<std::size_t>(control)];
    control = noControl;
    // The press of shift gave no event, so its release gives none either.
    if (pressed.action == ControllerAction::shift) continue;
    ControllerEvent event = eventFor(pressed);
    event.pressed = false;
    releases.push_back(event);
  }
  shift_ = false;
  return releases;
}

ControllerEvent MidiTranslator::fourteenBitEvent(const MappingControl& control,
                                                 std::size_t key) const {
  ControllerEvent event = eventFor(control);
  // 16383 is 127 * 128 + 127, both halves at their highest, so the value runs from 0 to 1.
  event.value = static_cast<float>(fourteenBit_[key]) / 16383.0f;
  if (control.invert) event.value = 1.0f - event.value;
  return event;
}

}  // namespace zel::core::control
