/*
 * A command leaves the queue only after the ring has accepted it, so order holds.
 */
#include "player_ui/sdl/views/pending_commands.h"

namespace zel::player_ui::sdl {

bool PendingCommands::sendInto(core::api::CommandRing& ring) {
  while (!queue_.empty()) {
    if (!ring.push(queue_.front())) return false;
    queue_.pop_front();
  }
  return true;
}

}  // namespace zel::player_ui::sdl
