#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/api/controller_event.h"
#include "core/control/mapping.h"
#include "core/control/midi_message.h"

namespace zel::core::control {

// Turns the messages of one controller input into controller events through the port's own
// copy of its mapping. Remembers which buttons are held, so that a release always reaches the
// control that was pressed, whether the shift layer is on, and the running value of every
// 14-bit control. Runs on the MIDI input thread under its owner's lock; allocates nothing.
class MidiTranslator {
 public:
  explicit MidiTranslator(Mapping mapping);

  // At most one event per message; none for a message with a data byte of 0x80 or above.
  std::optional<api::ControllerEvent> translate(const MidiMessage& message);

  // The releases of every held button but shift, in message-key order, for a connection that
  // closes while buttons are down (a bend must not stay bent). Afterwards nothing is held and
  // the shift layer is off. Call only when no message can arrive any more.
  std::vector<api::ControllerEvent> releaseHeld();

  const Mapping& mapping() const { return mapping_; }

 private:
  // A message key (type 0 note or 1 control change, channel 1..16, number 0..255) as an index.
  static constexpr std::size_t keyCount = 2 * 16 * 256;
  static constexpr std::int32_t noControl = -1;

  std::optional<std::size_t> findControl(std::uint8_t type, std::int32_t channel,
                                         std::uint8_t number) const;
  std::optional<api::ControllerEvent> button(std::size_t control, std::size_t key, bool release);
  api::ControllerEvent fourteenBitEvent(const MappingControl& control, std::size_t key) const;

  Mapping mapping_;
  bool shift_ = false;                         // the shift layer
  std::array<std::int32_t, keyCount> held_;    // index of the control held down, or noControl
  std::array<std::uint16_t, keyCount> fourteenBit_{};  // 14-bit value per high-part key
};

}  // namespace zel::core::control
