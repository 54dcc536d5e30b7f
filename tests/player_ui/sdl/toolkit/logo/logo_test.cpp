// The embedded images: their texts, rasterising at exact sizes (fitted, centred, transparent
// margins) and the per-window texture cache.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player_ui/sdl/toolkit/logo/logo_cache.h"
#include "player_ui/sdl/toolkit/logo/logo_svg.h"
#include "player_ui/sdl/toolkit/logo/rasterize_logo.h"
#include "tests/support/sdl_test_window.h"

namespace zel::player_ui::sdl {
namespace {

// Matches neither image named in these tests, which expect an empty text, no surface and no
// texture for it.
constexpr auto kUnknownLogo = static_cast<Logo>(7);

// The alpha of a pixel of a surface in SDL_PIXELFORMAT_ABGR8888.
std::uint8_t alphaAt(const SDL_Surface& surface, int x, int y) {
  // Rows start `pitch` bytes apart, which may be more than four bytes times the width. The cast
  // comes before the product, so that it is worked out in the wider type.
  const auto* row = static_cast<const std::uint8_t*>(surface.pixels) +
                    static_cast<std::ptrdiff_t>(y) * surface.pitch;
  // The format is a packed 32-bit value with alpha in its top byte, which is byte 3 in memory on a
  // little-endian machine.
  return row[x * 4 + 3];
}

// A single pixel with an alpha of 1 already counts as ink, so a faint smoothed edge is enough for
// false.
bool columnTransparent(const SDL_Surface& surface, int x) {
  for (int y = 0; y < surface.h; ++y)
    if (alphaAt(surface, x, y) != 0) return false;
  return true;
}

bool rowTransparent(const SDL_Surface& surface, int y) {
  for (int x = 0; x < surface.w; ++x)
    if (alphaAt(surface, x, y) != 0) return false;
  return true;
}

TEST(LogoSvg, EachImageIsOneSvgWithItsViewBox) {
  struct Case {
    Logo logo;
    std::string viewBox;
    bool hasRect;
  };
  for (const Case& c : {Case{Logo::Wide, "viewBox=\"362 49 1455 550\"", false},
                        Case{Logo::Square, "viewBox=\"365 60 526 526\"", true}}) {
    const std::string_view svg = logoSvg(c.logo);
    SCOPED_TRACE(std::string(svg.substr(0, 80)));
    EXPECT_TRUE(svg.starts_with("<svg "));
    EXPECT_TRUE(svg.ends_with("</svg>\n"));
    // Just the opening tag, since shapes further in may have a width and a height of their own.
    // The space in " width=" keeps an attribute such as stroke-width from matching.
    const std::string_view opening = svg.substr(0, svg.find('>'));
    EXPECT_NE(opening.find(c.viewBox), std::string_view::npos);
    EXPECT_EQ(opening.find(" width="), std::string_view::npos);
    EXPECT_EQ(opening.find(" height="), std::string_view::npos);
    EXPECT_NE(svg.find("<defs>"), std::string_view::npos);
    EXPECT_NE(svg.find("<linearGradient"), std::string_view::npos);
    EXPECT_NE(svg.find("<stop "), std::string_view::npos);
    EXPECT_NE(svg.find("<path "), std::string_view::npos);
    EXPECT_EQ(svg.find("<rect ") != std::string_view::npos, c.hasRect);
    EXPECT_EQ(svg.find("<style"), std::string_view::npos);
    EXPECT_EQ(svg.find("class="), std::string_view::npos);
  }
  EXPECT_TRUE(logoSvg(kUnknownLogo).empty());
}

TEST(RasterizeLogo, GivesExactlyTheAskedSize) {
  struct Case {
    Logo logo;
    int width;
    int height;
  };
  // The height limits the image in sizes such as 301 x 97 (97 * 1455 / 550 is about 257 wide), the
  // width in 40 x 400 (about 15 high). The surface still has to have the asked size.
  const std::vector<Case> cases{{Logo::Wide, 291, 110},   {Logo::Wide, 300, 110},
                                {Logo::Wide, 301, 97},    {Logo::Wide, 40, 400},
                                {Logo::Wide, 1, 1},       {Logo::Wide, 560, 212},
                                {Logo::Square, 256, 256}, {Logo::Square, 300, 100},
                                {Logo::Square, 33, 17},   {Logo::Square, 16, 16}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    const SurfacePtr surface = rasterizeLogo(c.logo, c.width, c.height);
    ASSERT_NE(surface, nullptr) << SDL_GetError();
    EXPECT_EQ(surface->w, c.width);
    EXPECT_EQ(surface->h, c.height);
    EXPECT_EQ(surface->format->format, static_cast<Uint32>(SDL_PIXELFORMAT_ABGR8888));
  }
}

TEST(RasterizeLogo, WideLogoFillsTheWidthAtItsOwnAspect) {
  // 291 x 110 is the image's aspect at scale 0.2: ink in the first and the last column.
  const SurfacePtr surface = rasterizeLogo(Logo::Wide, 291, 110);
  ASSERT_NE(surface, nullptr);
  EXPECT_FALSE(columnTransparent(*surface, 0));
  EXPECT_FALSE(columnTransparent(*surface, 290));
}

TEST(RasterizeLogo, WiderTargetIsCentredWithTransparentMargins) {
  // At 300 x 110 the image is 291 wide: 4.5 transparent pixels on either side.
  const SurfacePtr surface = rasterizeLogo(Logo::Wide, 300, 110);
  ASSERT_NE(surface, nullptr);
  // The image spans 4.5 to 295.5. Columns 0 to 3 and 296 to 299 lie wholly outside it; 4 and 295
  // are half covered and must hold some ink.
  for (const int x : {0, 1, 2, 3, 296, 297, 298, 299})
    EXPECT_TRUE(columnTransparent(*surface, x)) << "column " << x;
  EXPECT_FALSE(columnTransparent(*surface, 4));
  EXPECT_FALSE(columnTransparent(*surface, 295));
}

TEST(RasterizeLogo, SquareIconIsPaddedOnBothSides) {
  // The icon's tile fills its square: opaque in the middle third, transparent outside it.
  struct Case {
    int width;
    int height;
  };
  for (const Case& c : {Case{300, 100}, Case{100, 300}}) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    const SurfacePtr surface = rasterizeLogo(Logo::Square, c.width, c.height);
    ASSERT_NE(surface, nullptr);
    const bool wide = c.width > c.height;
    for (int i = 0; i < 300; ++i) {
      const bool outside = i < 100 || i >= 200;
      const bool transparent = wide ? columnTransparent(*surface, i) : rowTransparent(*surface, i);
      EXPECT_EQ(transparent, outside) << "line " << i;
      if (outside) continue;
      EXPECT_EQ(wide ? alphaAt(*surface, i, 50) : alphaAt(*surface, 50, i), 255) << "line " << i;
    }
  }
}

TEST(RasterizeLogo, NothingForAnUnknownLogoOrNoPixels) {
  EXPECT_EQ(rasterizeLogo(kUnknownLogo, 100, 100), nullptr);
  EXPECT_EQ(rasterizeLogo(Logo::Wide, 0, 100), nullptr);
  EXPECT_EQ(rasterizeLogo(Logo::Wide, 100, 0), nullptr);
  EXPECT_EQ(rasterizeLogo(Logo::Square, -5, 10), nullptr);
}

class LogoCacheTest : public test::SdlWindowTest {};

TEST_F(LogoCacheTest, MakesATextureAgainOnlyForANewSize) {
  LogoCache cache(renderer_);
  SDL_Texture* first = cache.texture(Logo::Wide, 400, 150);
  ASSERT_NE(first, nullptr) << SDL_GetError();
  SDL_Texture* second = cache.texture(Logo::Wide, 401, 150);
  ASSERT_NE(second, nullptr);
  // `first` is compared as an address and not used, as it may already be destroyed. The addresses
  // differ for certain only if the new texture is made before the old one goes.
  EXPECT_NE(second, first);
  EXPECT_EQ(cache.textureCount(), 1U);
  int w = 0, h = 0;
  SDL_QueryTexture(second, nullptr, nullptr, &w, &h);
  EXPECT_EQ(w, 401);
  EXPECT_EQ(h, 150);
  // Starts at another mode, so that a query that fails can't look like a pass.
  SDL_BlendMode blend = SDL_BLENDMODE_NONE;
  SDL_GetTextureBlendMode(second, &blend);
  EXPECT_EQ(blend, SDL_BLENDMODE_BLEND);

  EXPECT_EQ(cache.texture(Logo::Wide, 401, 150), second);
  EXPECT_NE(cache.texture(Logo::Square, 64, 64), nullptr);
  EXPECT_EQ(cache.textureCount(), 2U);
  // Making the square image's texture has not pushed out the wide one: the two images have
  // separate entries.
  EXPECT_EQ(cache.texture(Logo::Wide, 401, 150), second);
}

TEST_F(LogoCacheTest, FailureLeavesTheCacheAsItWas) {
  LogoCache cache(renderer_);
  SDL_Texture* kept = cache.texture(Logo::Wide, 200, 80);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(cache.texture(kUnknownLogo, 64, 64), nullptr);
  // The wide image already has a texture, and a failed new size must not cost it: the old one may
  // go only once the new one exists.
  EXPECT_EQ(cache.texture(Logo::Wide, 0, 80), nullptr);
  EXPECT_EQ(cache.textureCount(), 1U);
  EXPECT_EQ(cache.texture(Logo::Wide, 200, 80), kept);
}

}  // namespace
}  // namespace zel::player_ui::sdl
