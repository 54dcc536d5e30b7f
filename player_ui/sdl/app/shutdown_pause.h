#pragma once

// The last word to the engine before the audio core goes: a pause for the first deck, so that it
// fades out instead of stopping with a click, and a short wait for the fade to be played.

#include <chrono>
#include <functional>

#include "core/api/command_ring.h"
#include "core/api/deck_id.h"

namespace zel::player_ui::sdl {

// How long the fade gets to play: its 5 ms and a few device periods.
inline constexpr std::chrono::milliseconds shutdownFadeWait{50};

// Writes a pause for the deck and sleeps shutdownFadeWait with `sleep`. A full ring gets neither
// the command nor the wait: the engine is not taking commands, so nothing would fade. Called on
// the main thread after the application object is gone, so start-up is the ring's only producer.
// True when the pause went in.
bool pauseBeforeShutdown(core::api::CommandRing& ring, core::api::DeckId deck,
                         const std::function<void(std::chrono::milliseconds)>& sleep);

}  // namespace zel::player_ui::sdl
