#include "player_ui/sdl/windows/app_window.h"

#include <utility>

#include "player_ui/sdl/input/input_events.h"
#include "player_ui/sdl/toolkit/draw/paint.h"
#include "player_ui/sdl/toolkit/draw/palette.h"
#include "player_ui/sdl/toolkit/logo/rasterize_logo.h"
#include "player_ui/sdl/toolkit/render/frame_recorder.h"

namespace zel::player_ui::sdl {
namespace {

constexpr int kIconPixels = 256;
constexpr int kRightOfGap = 16;
constexpr int kCascadeStep = 40;

// Full screen wins when both options are set, and the maximized flag is then dropped.
Uint32 windowFlags(const WindowOptions& options) {
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) return flags | SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (options.maximized) return flags | SDL_WINDOW_MAXIMIZED;
  return flags;
}

// A window without an icon works as well: a failed image is no error.
void setIcon(SDL_Window* window) {
  // The surface can be freed at the end of the function because SDL copies the icon.
  const SurfacePtr icon = rasterizeLogo(Logo::Square, kIconPixels, kIconPixels);
  if (icon) SDL_SetWindowIcon(window, icon.get());
}

}  // namespace

AppWindow::AppWindow(WindowPtr sdlWindow, RendererPtr sdlRenderer)
    : window(std::move(sdlWindow)),
      renderer(std::move(sdlRenderer)),
      logos(std::make_unique<LogoCache>(renderer.get())),
      face(std::make_unique<FaceCache>(renderer.get())),
      // Right after the renderer was made its context is the current one.
      subBuffers_(SubBufferPresent::create(window.get(), renderer.get())) {}

std::expected<std::unique_ptr<AppWindow>, std::string> AppWindow::create(
    const WindowOptions& options, const std::filesystem::path& fontPath) {
  WindowPtr window(SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_UNDEFINED,
                                    SDL_WINDOWPOS_UNDEFINED, options.width, options.height,
                                    windowFlags(options)));
  if (!window) return std::unexpected(std::string("cannot create window: ") + SDL_GetError());
  if (options.minimumSize > 0)
    SDL_SetWindowMinimumSize(window.get(), options.minimumSize, options.minimumSize);
  setIcon(window.get());
  RendererPtr renderer(SDL_CreateRenderer(window.get(), -1, 0));
  if (!renderer) return std::unexpected(std::string("cannot create renderer: ") + SDL_GetError());

  std::unique_ptr<AppWindow> app(new AppWindow(std::move(window), std::move(renderer)));
  app->usesVsync = options.vsync && SDL_RenderSetVSync(app->renderer.get(), 1) == 0;
  auto fonts = FontSet::create(app->renderer.get(), fontPath);
  if (!fonts) return std::unexpected(fonts.error());
  app->fonts = std::move(*fonts);
  return app;
}

std::expected<std::unique_ptr<AppWindow>, std::string> AppWindow::open(
    const WindowOptions& options, View* first, const std::filesystem::path& fontPath) {
  // The view is added without a requested rectangle, which makes it fill the host. On failure the
  // error passes through and the view is left untouched.
  auto app = create(options, fontPath);
  if (app) (*app)->host.addView(first, std::nullopt, false);
  return app;
}

void AppWindow::renderFrame() {
  const Rect content = contentRect();
  host.layout(content);
  host.tick();
  updateTextInput();

  // The frame is recorded, then drawn: its still part from the face's texture, the rest afresh.
  SDL_Renderer* const r = renderer.get();
  const float scale = pixelDensity();
  fonts->setDisplayScale(scale);
  fonts->setTextScale(1);
  const SDL_Point pixels = renderTargetPixels(r);
  FrameRecorder frame(*fonts, scale, pixels.x, pixels.y);
  frame.clear(palette().background);
  drawBackground(frame, content);
  host.draw(frame);
  // A window that shows this very frame already is left as it is; the one with vsync paces the
  // main loop by presenting every frame. A window that presents by copying what changed keeps
  // its last frame in the back buffer, and draws only what changed. A back buffer takes the
  // window's new size when it is swapped: frames after a change of size are swapped until the
  // window has settled again.
  if (pixels.x != copiedSize_.x || pixels.y != copiedSize_.y) {
    copiedSize_ = pixels;
    face->forgetShown();
  }
  const bool copies = subBuffers_ != nullptr && face->settled();
  const bool drawn = face->draw(std::move(frame.commands()), *fonts, logos.get(), scale,
                                !usesVsync, copies && backBufferKept_);
  if (!drawn) return;
  if (copies && subBuffers_->present(r, face->lastAreas())) {
    backBufferKept_ = true;
    if (usesVsync) pace_.wait(refreshHz());
    return;
  }
  if (copies) face->forgetShown();  // refused: swapped until it settles again
  SDL_RenderPresent(r);
  backBufferKept_ = false;
}

void AppWindow::dropFace() { face->drop(); }

int AppWindow::refreshHz() const {
  SDL_DisplayMode mode{};
  if (SDL_GetWindowDisplayMode(window.get(), &mode) != 0) return 0;
  return mode.refresh_rate;
}

void AppWindow::handleEvent(const SDL_Event& event) {
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(window.get(), &width, &height);
  if (event.type == SDL_WINDOWEVENT) {
    handleWindowEvent(event.window);
    return;
  }
  if (const auto pointer =
          pointerEventFromEvent(event, static_cast<float>(width), static_cast<float>(height))) {
    host.onPointer(*pointer);
    return;
  }
  if (const auto key = keyInputFromEvent(event, cueKeyHeld)) {
    host.onKey(&*key);
    return;
  }
  if (const auto wheel = wheelEventFromEvent(event)) {
    host.onWheel(wheel->position, wheel->amount);
    return;
  }
  if (const auto click = rightClickFromEvent(event)) host.onContextClick(*click);
}

void AppWindow::handleWindowEvent(const SDL_WindowEvent& event) {
  switch (event.event) {
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
      // Shown, shown again after being covered, or at another size: what the window showed is
      // gone or no longer fits it.
      face->forgetShown();
      return;
    case SDL_WINDOWEVENT_LEAVE:
      host.router.hovered = nullptr;
      // While the left button is held the mouse is captured and its release still comes here;
      // the pointer gone with the button up means a press whose release never came.
      if ((SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON_LMASK) == 0)
        host.cancelPresses(PointerId{0, 0});
      return;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      // The closest SDL2 has to a touch the system took away: whatever is held here lets go,
      // the keyboard's held cue as well, whose release of C goes to another window now.
      host.cancelPresses();
      if (cueKeyHeld) {
        cueKeyHeld = false;
        const KeyInput cueReleased{DeckShortcut{DeckAction::Cue, false}};
        host.onKey(&cueReleased);
      }
      return;
    default:
      return;
  }
}

Rect AppWindow::contentRect() const {
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(window.get(), &width, &height);
  return Rect{0, 0, static_cast<float>(width), static_cast<float>(height)};
}

float AppWindow::pixelDensity() const {
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(window.get(), &width, &height);
  int pixelWidth = 0;
  int pixelHeight = 0;
  // Falls back to 1 when either size is unusable, which also avoids dividing by zero. A window 800
  // units wide with 1600 pixels of output gives 2.
  if (width <= 0 || SDL_GetRendererOutputSize(renderer.get(), &pixelWidth, &pixelHeight) != 0 ||
      pixelWidth <= 0)
    return 1;
  return static_cast<float>(pixelWidth) / static_cast<float>(width);
}

Placement AppWindow::placement() const {
  Placement p;
  SDL_GetWindowPosition(window.get(), &p.x, &p.y);
  SDL_GetWindowSize(window.get(), &p.w, &p.h);
  return p;
}

void AppWindow::setPlacement(const Placement& p) {
  SDL_SetWindowSize(window.get(), p.w, p.h);
  SDL_SetWindowPosition(window.get(), p.x, p.y);
}

void AppWindow::placeRightOf(const AppWindow& other) {
  const Placement o = other.placement();
  // With the other window at x 100 and 800 wide, this one goes to x 916, with the tops level.
  SDL_SetWindowPosition(window.get(), o.x + o.w + kRightOfGap, o.y);
}

void AppWindow::cascadeFrom(const AppWindow& other) {
  const Placement o = other.placement();
  SDL_SetWindowPosition(window.get(), o.x + kCascadeStep, o.y + kCascadeStep);
}

void AppWindow::maximize() { SDL_MaximizeWindow(window.get()); }

bool AppWindow::isMaximized() const {
  return (SDL_GetWindowFlags(window.get()) & SDL_WINDOW_MAXIMIZED) != 0;
}

void AppWindow::restoreSize(int width, int height) {
  // Restoring comes first, so that the size applies to the normal window and not to a maximized
  // one.
  SDL_RestoreWindow(window.get());
  SDL_SetWindowSize(window.get(), width, height);
}

void AppWindow::setFullscreen(bool on) {
  SDL_SetWindowFullscreen(window.get(), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void AppWindow::setVsync(bool on) {
  if (!on) {
    usesVsync = false;
    SDL_RenderSetVSync(renderer.get(), 0);
    return;
  }
  // SDL returns 0 on success; after a refusal the flag is false although vsync was requested.
  usesVsync = SDL_RenderSetVSync(renderer.get(), 1) == 0;
}

void AppWindow::updateTextInput() {
  // Stored before the focus test, so the field is current for unfocused windows too.
  textInputOn = host.wantsTextInput();
  // Only the window the keys go to may switch the one program-wide switch; another window's
  // wish would cut the typing off.
  if (!hasKeyboardFocus()) return;
  // SDL is asked for the real state, since another window may have changed the switch after this
  // one last set it.
  if ((SDL_IsTextInputActive() == SDL_TRUE) == textInputOn) return;
  if (textInputOn)
    SDL_StartTextInput();
  else
    SDL_StopTextInput();
}

bool AppWindow::hasKeyboardFocus() const { return SDL_GetKeyboardFocus() == window.get(); }

}  // namespace zel::player_ui::sdl
