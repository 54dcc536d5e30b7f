#pragma once

#include <cstdint>
#include <optional>

#include "core/api/controller_action.h"

namespace zel::core::api {

// One translated controller message, queued by the controller hub on the MIDI thread and taken
// by the user interface once per frame. Which of value, delta and turns the consumer reads
// depends on the action (see ControllerAction).
struct ControllerEvent {
  ControllerAction action = ControllerAction::shift;
  std::optional<std::uint64_t> deck;  // deck index counted from 0; present for the deck actions
  bool pressed = true;   // false only for the release of a held button
  float value = 0;       // position of an absolute or 14-bit control, 0..1
  std::int32_t delta = 0;  // signed steps of a relative control, -64..63, never 0 when used
  float turns = 0;       // delta / ticks per turn of a jog wheel that knows its turn

  bool operator==(const ControllerEvent&) const = default;
};

}  // namespace zel::core::api
