/*
 * Queues a pause for one deck and, only if the ring took it, blocks the caller while the fade
 * plays.
 */
#include "player_ui/sdl/app/shutdown_pause.h"

#include "core/api/engine_command.h"

namespace zel::player_ui::sdl {

bool pauseBeforeShutdown(core::api::CommandRing& ring, core::api::DeckId deck,
                         const std::function<void(std::chrono::milliseconds)>& sleep) {
  if (!ring.push(core::api::EngineCommand{core::api::PauseCommand{deck}})) return false;
  sleep(shutdownFadeWait);
  return true;
}

}  // namespace zel::player_ui::sdl
