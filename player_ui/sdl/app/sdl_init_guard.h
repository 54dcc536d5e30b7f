#pragma once

namespace zel::player_ui::sdl {

// The application's share of SDL: the video subsystem and the font library. Its destruction
// shuts down what was started, the font library first, and never all of SDL: the audio device
// holds its own reference on SDL's audio and is closed later, by the core, after its last pause.
struct SdlInitGuard {
  SdlInitGuard() = default;
  ~SdlInitGuard();
  SdlInitGuard(const SdlInitGuard&) = delete;
  SdlInitGuard& operator=(const SdlInitGuard&) = delete;

  bool sdlInitialised = false;
  bool ttfInitialised = false;
};

}  // namespace zel::player_ui::sdl
