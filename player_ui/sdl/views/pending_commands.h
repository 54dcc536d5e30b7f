#pragma once

#include <cstddef>
#include <deque>

#include "core/api/command_ring.h"
#include "core/api/engine_command.h"

namespace zel::player_ui::sdl {

// Commands a view has made but could not write yet because the engine's ring was full. None is
// ever lost: they keep their order and go into the ring, oldest first, as soon as it has room.
// Levels (a fader, the crossfader) are not queued here: only their latest value matters, and the
// view sends that itself once the queue is through. UI thread only.
class PendingCommands {
 public:
  void push(const core::api::EngineCommand& command) { queue_.push_back(command); }

  // Moves the oldest commands into the ring until none is left or the ring is full; the rest
  // waits for the next call. True when none is left.
  bool sendInto(core::api::CommandRing& ring);

  bool empty() const { return queue_.empty(); }
  std::size_t size() const { return queue_.size(); }

 private:
  std::deque<core::api::EngineCommand> queue_;
};

}  // namespace zel::player_ui::sdl
