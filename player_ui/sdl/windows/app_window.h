#pragma once

// One operating-system window: the SDL window with its renderer, its fonts, its logo textures
// and the view host of the views it shows. The application owns every window and its views; the
// window turns its SDL events into input records for the host and draws one frame at a time.
// UI thread only. Windows belong to the application's own reference on SDL's video subsystem:
// nothing here starts or quits SDL.

#include <SDL.h>

#include <expected>
#include <filesystem>
#include <memory>
#include <string>

#include "player_ui/sdl/toolkit/draw/rect.h"
#include "player_ui/sdl/toolkit/draw/sdl_handles.h"
#include "player_ui/sdl/toolkit/logo/logo_cache.h"
#include "player_ui/sdl/toolkit/render/face_cache.h"
#include "player_ui/sdl/toolkit/render/frame_pace.h"
#include "player_ui/sdl/toolkit/render/sub_buffer_present.h"
#include "player_ui/sdl/toolkit/text/font_set.h"
#include "player_ui/sdl/windows/placement.h"
#include "player_ui/sdl/windows/view.h"
#include "player_ui/sdl/windows/view_host.h"
#include "player_ui/sdl/windows/window_options.h"

namespace zel::player_ui::sdl {

class AppWindow {
 public:
  // Errors: "cannot create window: <why>", "cannot create renderer: <why>", or the font set's
  // own text; nothing is left behind.
  static std::expected<std::unique_ptr<AppWindow>, std::string> create(
      const WindowOptions& options, const std::filesystem::path& fontPath);
  // As create, with the view added to the host to fill the window.
  static std::expected<std::unique_ptr<AppWindow>, std::string> open(
      const WindowOptions& options, View* first, const std::filesystem::path& fontPath);

  AppWindow(const AppWindow&) = delete;
  AppWindow& operator=(const AppWindow&) = delete;

  // Lays the views out, ticks them, switches text input, then draws and presents.
  void renderFrame();
  // One SDL event of this window (the application sorts events by window). Every press ends
  // when the window loses the keyboard focus, and the mouse's press when the pointer leaves the
  // window with the button up.
  void handleEvent(const SDL_Event& event);

  // {0, 0, width, height} in logical units.
  Rect contentRect() const;
  // Physical pixels per logical unit: the renderer's output size over the window's size.
  float pixelDensity() const;
  // Screen coordinates of the window and its logical size.
  Placement placement() const;
  void setPlacement(const Placement& placement);
  void placeRightOf(const AppWindow& other);
  void cascadeFrom(const AppWindow& other);
  void maximize();
  bool isMaximized() const;
  void restoreSize(int width, int height);
  // Full screen on the window's display at the desktop's resolution, or back.
  void setFullscreen(bool on);
  // A failed request leaves the window without vsync; that is no error.
  void setVsync(bool on);
  // SDL2 has one text-input switch for the whole program: the window with the keyboard focus
  // sets it to what its focused view wants. Called every frame and after typing was redirected.
  void updateTextInput();

  // The still part of the frames (FaceCache) is forgotten: the renderer lost its targets.
  void dropFace();

  int refreshHz() const;  // of the window's display; 0 when unknown

  // Destroyed in the reverse order: the host, the face, the fonts, the logo textures, the
  // renderer, the window.
  WindowPtr window;
  RendererPtr renderer;
  std::unique_ptr<LogoCache> logos;
  std::unique_ptr<FontSet> fonts;
  std::unique_ptr<FaceCache> face;
  ViewHost host;
  bool usesVsync = false;    // the main loop sleeps between frames when no window has vsync
  bool textInputOn = false;  // what the focused view wanted at the last check
  // Whether a Left Alt+C press made a Cue shortcut whose release is still to come.
  bool cueKeyHeld = false;

 private:
  AppWindow(WindowPtr window, RendererPtr renderer);
  void handleWindowEvent(const SDL_WindowEvent& event);
  bool hasKeyboardFocus() const;

  // Null where frames are swapped: a graphics driver, another video driver or renderer.
  std::unique_ptr<SubBufferPresent> subBuffers_;
  // The last frame was presented by copying parts of the back buffer, which thus still holds it.
  bool backBufferKept_ = false;
  SDL_Point copiedSize_{0, 0};  // pixels of the frames drawn since the size last changed
  FramePace pace_;              // of the window with vsync while it is not swapped
};

}  // namespace zel::player_ui::sdl
