// Rasterising the embedded images. The SVG loader fits the drawing into the asked size but neither
// centres it nor returns exactly that size, so the viewBox of a copy is first widened to the
// target's aspect (the drawing then sits centred in it), and the loaded picture is cropped or
// padded to exactly width x height, centred.

#include "player_ui/sdl/toolkit/logo/rasterize_logo.h"

#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <string>
#include <string_view>

#include "player_ui/sdl/toolkit/logo/logo_svg.h"

namespace zel::player_ui::sdl {
namespace {

constexpr std::string_view kViewBox = "viewBox=\"";

struct ViewBox {
  double x = 0;
  double y = 0;
  double w = 0;
  double h = 0;
};

// The four numbers of `viewBox="x y w h"`, with the offsets of the text between the quotes.
bool parseViewBox(std::string_view svg, ViewBox& box, std::size_t& begin, std::size_t& end) {
  begin = svg.find(kViewBox);
  if (begin == std::string_view::npos) return false;
  begin += kViewBox.size();
  end = svg.find('"', begin);
  if (end == std::string_view::npos) return false;
  std::array<double*, 4> parts{&box.x, &box.y, &box.w, &box.h};
  const char* p = svg.data() + begin;
  const char* last = svg.data() + end;
  for (double* part : parts) {
    while (p < last && (*p == ' ' || *p == ',')) ++p;
    const auto [next, error] = std::from_chars(p, last, *part);
    if (error != std::errc{}) return false;
    p = next;
  }
  return box.w > 0 && box.h > 0;
}

void appendNumber(std::string& out, double value) {
  std::array<char, 32> digits{};
  const auto [end, error] = std::to_chars(digits.data(), digits.data() + digits.size(), value);
  if (error == std::errc{}) out.append(digits.data(), end);
}

// A copy of the SVG text whose viewBox has the aspect width : height, the old box centred in it.
// Empty when the text has no usable viewBox.
std::string widenedCopy(std::string_view svg, int width, int height) {
  ViewBox box;
  std::size_t begin = 0;
  std::size_t end = 0;
  if (!parseViewBox(svg, box, begin, end)) return {};
  const double aspect = static_cast<double>(width) / height;
  if (box.w / box.h < aspect) {
    const double wider = box.h * aspect;
    box.x -= (wider - box.w) / 2;
    box.w = wider;
  } else if (box.w / box.h > aspect) {
    const double taller = box.w / aspect;
    box.y -= (taller - box.h) / 2;
    box.h = taller;
  }
  std::string copy(svg.substr(0, begin));
  appendNumber(copy, box.x);
  copy += ' ';
  appendNumber(copy, box.y);
  copy += ' ';
  appendNumber(copy, box.w);
  copy += ' ';
  appendNumber(copy, box.h);
  copy.append(svg.substr(end));
  return copy;
}

SurfacePtr loadSvg(const std::string& svg, int width, int height) {
  SDL_RWops* source = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
  if (source == nullptr) return nullptr;
  SurfacePtr loaded(IMG_LoadSizedSVG_RW(source, width, height));
  SDL_RWclose(source);
  if (!loaded || loaded->format->format == SDL_PIXELFORMAT_ABGR8888) return loaded;
  return SurfacePtr(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ABGR8888, 0));
}

// Copies `from` into the middle of `to`; parts that do not fit are cut off evenly, uncovered parts
// of `to` keep their (transparent) pixels. A picture one pixel too large (the loader rounds its
// size up) keeps its left or top edge.
void copyCentred(SDL_Surface& from, SDL_Surface& to) {
  const int offsetX = (to.w - from.w) / 2;
  const int offsetY = (to.h - from.h) / 2;
  const int firstX = std::max(offsetX, 0);
  const int lastX = std::min(offsetX + from.w, to.w);
  const int firstY = std::max(offsetY, 0);
  const int lastY = std::min(offsetY + from.h, to.h);
  if (firstX >= lastX || firstY >= lastY) return;
  const auto rowBytes = static_cast<std::size_t>(lastX - firstX) * 4;
  const auto* source = static_cast<const unsigned char*>(from.pixels);
  auto* target = static_cast<unsigned char*>(to.pixels);
  for (int y = firstY; y < lastY; ++y) {
    const unsigned char* sourceRow =
        source + static_cast<std::ptrdiff_t>(y - offsetY) * from.pitch + (firstX - offsetX) * 4;
    unsigned char* targetRow = target + static_cast<std::ptrdiff_t>(y) * to.pitch + firstX * 4;
    std::memcpy(targetRow, sourceRow, rowBytes);
  }
}

}  // namespace

SurfacePtr rasterizeLogo(Logo logo, int width, int height) {
  if (width <= 0 || height <= 0) return nullptr;
  const std::string_view svg = logoSvg(logo);
  if (svg.empty()) return nullptr;
  const std::string copy = widenedCopy(svg, width, height);
  if (copy.empty()) return nullptr;
  SurfacePtr loaded = loadSvg(copy, width, height);
  if (!loaded) return nullptr;
  SurfacePtr result(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ABGR8888));
  if (!result) return nullptr;
  if (SDL_LockSurface(result.get()) != 0) return nullptr;
  if (SDL_LockSurface(loaded.get()) != 0) {
    SDL_UnlockSurface(result.get());
    return nullptr;
  }
  std::memset(result->pixels, 0, static_cast<std::size_t>(result->pitch) * height);
  copyCentred(*loaded, *result);
  SDL_UnlockSurface(loaded.get());
  SDL_UnlockSurface(result.get());
  return result;
}

}  // namespace zel::player_ui::sdl
