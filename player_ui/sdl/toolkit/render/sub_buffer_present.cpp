#include "player_ui/sdl/toolkit/render/sub_buffer_present.h"

#include <X11/Xlib.h>

#include <cstring>
#include <string_view>

namespace zel::player_ui::sdl {
namespace {

constexpr unsigned kGlRenderer = 0x1F01;  // GL_RENDERER
constexpr int kGlxScreen = 0x800C;        // GLX_SCREEN

// Mesa's rasterisers that fill pixels on the CPU.
bool softwareRasterizer(std::string_view name) {
  return name.find("llvmpipe") != std::string_view::npos ||
         name.find("softpipe") != std::string_view::npos ||
         name.find("swrast") != std::string_view::npos;
}

// Whether an X request failed while a copy ran. Xlib's own handler would end the program: a copy
// the X server refuses (a back buffer of another size than the window's, while a resize is on its
// way) only means the frame is swapped instead.
bool copyRefused = false;
int noteRefusal(Display*, XErrorEvent*) {
  copyRefused = true;
  return 0;
}

template <typename Function>
Function procedure(const char* name) {
  return reinterpret_cast<Function>(SDL_GL_GetProcAddress(name));
}

}  // namespace

std::unique_ptr<SubBufferPresent> SubBufferPresent::create(SDL_Window* window,
                                                           SDL_Renderer* renderer) {
  const char* video = SDL_GetCurrentVideoDriver();
  SDL_RendererInfo info{};
  if (video == nullptr || std::strcmp(video, "x11") != 0 ||
      SDL_GetRendererInfo(renderer, &info) != 0 || info.name == nullptr ||
      std::strcmp(info.name, "opengl") != 0 || SDL_GL_GetCurrentWindow() != window)
    return nullptr;
  using GetString = const unsigned char* (*)(unsigned);
  using QueryExtensions = const char* (*)(void*, int);
  using CurrentContext = void* (*)();
  using QueryContext = int (*)(void*, void*, int, int*);
  const auto getString = procedure<GetString>("glGetString");
  const auto extensions = procedure<QueryExtensions>("glXQueryExtensionsString");
  const auto display = procedure<CurrentDisplay>("glXGetCurrentDisplay");
  const auto drawable = procedure<CurrentDrawable>("glXGetCurrentDrawable");
  const auto copy = procedure<CopySubBuffer>("glXCopySubBufferMESA");
  const auto context = procedure<CurrentContext>("glXGetCurrentContext");
  const auto queryContext = procedure<QueryContext>("glXQueryContext");
  if (getString == nullptr || extensions == nullptr || display == nullptr || drawable == nullptr ||
      copy == nullptr || context == nullptr || queryContext == nullptr || display() == nullptr ||
      context() == nullptr)
    return nullptr;
  int screen = 0;
  if (queryContext(display(), context(), kGlxScreen, &screen) != 0) return nullptr;
  const auto* rendererName = reinterpret_cast<const char*>(getString(kGlRenderer));
  const char* glx = extensions(display(), screen);
  if (rendererName == nullptr || !softwareRasterizer(rendererName) || glx == nullptr ||
      std::strstr(glx, "GLX_MESA_copy_sub_buffer") == nullptr)
    return nullptr;
  return std::unique_ptr<SubBufferPresent>(new SubBufferPresent(window, display, drawable, copy));
}

bool SubBufferPresent::present(SDL_Renderer* renderer, std::span<const SDL_Rect> areas) {
  SDL_RenderFlush(renderer);
  if (areas.empty()) return true;
  if (SDL_GL_GetCurrentWindow() != window_) return false;
  int width = 0;
  int height = 0;
  SDL_GL_GetDrawableSize(window_, &width, &height);
  void* const display = display_();
  const unsigned long drawable = drawable_();
  if (display == nullptr || drawable == 0) return false;
  // One copy of the rectangle around them all: each copy waits for the X server to take it,
  // and a few pixels more cost it less than another wait. GLX counts rows from the bottom.
  // Mesa puts the pixels through shared memory and waits for the server to answer; a refusal
  // has reached the handler by then. Only a copy whose requests are not all answered yet (the
  // put without shared memory) needs a wait of its own: on a busy machine each wait for the
  // server costs up to one of its turns on a processor.
  SDL_Rect all = areas.front();
  for (const SDL_Rect& area : areas) SDL_UnionRect(&all, &area, &all);
  const SDL_Rect window{0, 0, width, height};
  if (SDL_IntersectRect(&all, &window, &all) != SDL_TRUE) return true;
  auto* const x11 = static_cast<Display*>(display);
  copyRefused = false;
  const auto previous = XSetErrorHandler(noteRefusal);
  copy_(display, drawable, all.x, height - all.y - all.h, all.w, all.h);
  if (LastKnownRequestProcessed(x11) + 1 < NextRequest(x11)) XSync(x11, False);
  XSetErrorHandler(previous);
  return !copyRefused;
}

}  // namespace zel::player_ui::sdl
