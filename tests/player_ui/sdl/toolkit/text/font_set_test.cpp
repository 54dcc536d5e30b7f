// The font set with the real font file on a real window: creation errors, the text-scale keys
// and their size entries, fitted text, and the bounds of the caches.

#include "player_ui/sdl/toolkit/text/font_set.h"

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/font_window_test.h"
#include "tests/support/temp_dir.h"

namespace zel::player_ui::sdl {
namespace {

constexpr Color kWhite = rgba(255, 255, 255);
// U+2026 in UTF-8, three bytes. It has to be the same text that drawTextFitted puts after a cut,
// since tests find the cut by looking up a prefix plus this in the text cache.
constexpr std::string_view kEllipsis = "\xE2\x80\xA6";

class FontSetTest : public test::FontWindowTest {
 protected:

  // The window's pixels after `draw`, drawn on a cleared window.
  template <typename Draw>
  std::vector<Color> drawn(Draw draw) {
    clear();
    draw();
    return allPixels();
  }

  // The height of the font file opened directly at a size in points, in pixels.
  static int fontHeightAt(int points) {
    TTF_Font* font = TTF_OpenFont(ZEL_TEST_FONT_FILE, points);
    EXPECT_NE(font, nullptr) << SDL_GetError();
    if (font == nullptr) return 0;
    const int height = TTF_FontHeight(font);
    TTF_CloseFont(font);
    return height;
  }
};

TEST_F(FontSetTest, CreateReportsWhatIsWrongWithTheFontFile) {
  test::TempDir dir;
  const std::filesystem::path missing = dir.path() / "missing.ttf";
  const std::filesystem::path folder = dir.path() / "folder.ttf";
  std::filesystem::create_directory(folder);
  const std::filesystem::path text = dir.path() / "text.ttf";
  std::ofstream(text) << "not a font\n";
  const std::filesystem::path empty = dir.path() / "empty.ttf";
  // Braces, because with round ones this would declare a variable named `empty`. The temporary
  // stream creates the file with no bytes and closes it at once.
  std::ofstream{empty};

  struct Case {
    std::filesystem::path path;
    std::string reason;  // empty: the font library's own text, whatever it says
  };
  const std::vector<Case> cases{
      {missing, "No such file or directory"},
      {folder, "Is a directory"},
      {text, ""},
      {empty, "the file is empty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.string());
    const auto made = FontSet::create(renderer_, c.path);
    ASSERT_FALSE(made.has_value());
    const std::string prefix = "cannot open font " + c.path.string() + ": ";
    // Has to stop the test on a mismatch: with an error shorter than the prefix, the next substr
    // would throw.
    ASSERT_EQ(made.error().substr(0, prefix.size()), prefix);
    const std::string reason = made.error().substr(prefix.size());
    if (c.reason.empty())
      EXPECT_FALSE(reason.empty());
    else
      EXPECT_EQ(reason, c.reason);
  }
  const auto withoutRenderer = FontSet::create(nullptr, ZEL_TEST_FONT_FILE);
  ASSERT_FALSE(withoutRenderer.has_value());
  EXPECT_EQ(withoutRenderer.error(), "cannot create text engine: no renderer");
}

TEST_F(FontSetTest, EachWindowsSetOutlivesTheOthers) {
  // Two windows, the first closed while the second goes on drawing; then a third opened.
  auto second = FontSet::create(renderer_, ZEL_TEST_FONT_FILE);
  ASSERT_TRUE(second.has_value()) << second.error();
  const float width = fonts_->textWidth("Deck 2", FontKind::Normal);
  // The first set goes while the second is in use, so what the two share in the font library has
  // to stay up until the last one is gone.
  fonts_.reset();
  (*second)->drawText({10, 10}, "Deck 2", kWhite, FontKind::Normal);
  EXPECT_FALSE(untouched({0, 0, kWidth, kHeight}));
  EXPECT_EQ((*second)->textWidth("Deck 2", FontKind::Normal), width);
  // Destroys the set held in the result. With none left, creating the third has to work as it did
  // for the first.
  second->reset();
  auto third = FontSet::create(renderer_, ZEL_TEST_FONT_FILE);
  ASSERT_TRUE(third.has_value()) << third.error();
  EXPECT_EQ((*third)->textWidth("Deck 2", FontKind::Normal), width);
}

TEST_F(FontSetTest, StartsAtTextScaleOneWithTheBaseSizes) {
  EXPECT_EQ(fonts_->displayScale(), 1.0f);
  // The key is the scale in twentieths, so 1.0 is 20. The base sizes checked below are 16 points
  // for Normal and 40 for Large.
  EXPECT_EQ(fonts_->textScaleKey(), 20);
  EXPECT_EQ(fonts_->sizeKeys(), std::vector<int>{20});
  EXPECT_EQ(fonts_->lineHeight(FontKind::Normal), static_cast<float>(fontHeightAt(16)));
  EXPECT_EQ(fonts_->lineHeight(FontKind::Large), static_cast<float>(fontHeightAt(40)));
}

TEST_F(FontSetTest, FontSizesFollowDensityAndTextScale) {
  // At density 2 and text scale 1.5 the fonts are 48 and 120 points; heights are logical units.
  fonts_->setDisplayScale(2);
  fonts_->setTextScale(1.5f);
  EXPECT_EQ(fonts_->textScaleKey(), 30);
  // A line height comes back divided by the density. Times 2 it is in physical pixels again, and
  // must equal that of the font at 16 * 2 * 1.5 = 48 points.
  EXPECT_EQ(fonts_->lineHeight(FontKind::Normal) * 2, static_cast<float>(fontHeightAt(48)));
  EXPECT_EQ(fonts_->lineHeight(FontKind::Large) * 2, static_cast<float>(fontHeightAt(120)));
}

TEST_F(FontSetTest, TextScaleKeysAreTwentiethsAndNeverBelowAQuarter) {
  struct Case {
    float factor;
    int key;
  };
  // The factor times 20 is rounded to the nearest whole number and then raised to at least 5: 1.02
  // gives 20.4 and key 20, 1.03 gives 20.6 and key 21, 0.1 gives 2 and key 5, and -3 gives -60 and
  // key 5 as well.
  const std::vector<Case> cases{{0.1f, 5},  {1.5f, 30}, {1.02f, 20}, {1.0f, 20}, {0.25f, 5},
                                {0.26f, 5}, {-3, 5},    {2, 40},     {0.3f, 6},  {1.03f, 21}};
  for (const Case& c : cases) {
    SCOPED_TRACE("factor " + std::to_string(c.factor));
    fonts_->setTextScale(c.factor);
    EXPECT_EQ(fonts_->textScaleKey(), c.key);
  }
}

TEST_F(FontSetTest, TextScaleNearOneChangesNothing) {
  fonts_->drawText({0, 0}, "Deck 1", kWhite, FontKind::Normal);
  fonts_->setTextScale(1.02f);
  EXPECT_EQ(fonts_->sizeKeys(), std::vector<int>{20});
  EXPECT_TRUE(fonts_->hasCachedText("Deck 1", FontKind::Normal));
}

TEST_F(FontSetTest, NinthTextScaleEvictsTheOldestMadeThatIsNotCurrent) {
  // k1 = 20 (made at creation) to k8 = 27.
  for (int key = 21; key <= 27; ++key) fonts_->setTextScale(static_cast<float>(key) / 20);
  ASSERT_EQ(fonts_->sizeKeys().size(), 8U);
  // Using an entry again does not make it younger: age counts from when it was made. So 20 is
  // still the oldest when the ninth comes, and goes although it was used after 27 was made.
  fonts_->setTextScale(1);           // k1 used again
  fonts_->setTextScale(21.0f / 20);  // k2 current
  fonts_->setTextScale(28.0f / 20);  // a ninth scale
  EXPECT_EQ(fonts_->sizeKeys(), (std::vector<int>{21, 22, 23, 24, 25, 26, 27, 28}));
  EXPECT_EQ(fonts_->textScaleKey(), 28);
  EXPECT_GT(fonts_->lineHeight(FontKind::Normal), 0);
}

TEST_F(FontSetTest, CurrentEntryIsNeverEvicted) {
  for (int key = 21; key <= 27; ++key) fonts_->setTextScale(static_cast<float>(key) / 20);
  // The current entry (27) is the newest; the ninth evicts the oldest, 20, then 21 and so on.
  for (int key = 28; key <= 30; ++key) {
    fonts_->setTextScale(static_cast<float>(key) / 20);
    EXPECT_EQ(fonts_->sizeKeys().size(), 8U);
    // The keys were made in rising order, so the front is the oldest left: after 28 it is 21,
    // after 30 it is 23.
    EXPECT_EQ(fonts_->sizeKeys().front(), key - 7);
  }
}

TEST_F(FontSetTest, DisplayScaleChangeDropsEverySizeEntry) {
  fonts_->setTextScale(1.5f);
  fonts_->drawText({0, 0}, "Mixer", kWhite, FontKind::Normal);
  // The same density, and two that are not above zero and so are refused. None of them may drop
  // the entries.
  for (const float same : {1.0f, 0.0f, -2.0f}) {
    SCOPED_TRACE("density " + std::to_string(same));
    fonts_->setDisplayScale(same);
    EXPECT_EQ(fonts_->displayScale(), 1.0f);
    EXPECT_EQ(fonts_->sizeKeys(), (std::vector<int>{20, 30}));
    EXPECT_TRUE(fonts_->hasCachedText("Mixer", FontKind::Normal));
  }
  fonts_->setDisplayScale(2);
  EXPECT_EQ(fonts_->displayScale(), 2.0f);
  // Textures made for density 1 have the wrong size for density 2, so the entry for 20 is gone and
  // the one for the current key starts again with an empty cache.
  EXPECT_EQ(fonts_->sizeKeys(), std::vector<int>{30});
  EXPECT_EQ(fonts_->cachedTextCount(FontKind::Normal), 0U);
}

TEST_F(FontSetTest, TextIsTintedWithItsColour) {
  fonts_->drawText({10, 10}, "MMMM", rgba(255, 0, 0), FontKind::Large);
  int brightest = 0;
  for (const Color c : allPixels()) {
    // Red has to come near its maximum where a glyph covers a pixel wholly. Green and blue must be
    // 0 all over the window, so the cleared background can have none either.
    brightest = std::max<int>(brightest, redOf(c));
    ASSERT_EQ(greenOf(c), 0);
    ASSERT_EQ(blueOf(c), 0);
  }
  EXPECT_GT(brightest, 240);

  clear();
  fonts_->drawText({10, 10}, "MMMM", rgba(255, 0, 0, 0), FontKind::Large);
  EXPECT_TRUE(untouched({0, 0, kWidth, kHeight}));
}

TEST_F(FontSetTest, FittedTextIsWholeWithinHalfAPixel) {
  const std::string text = "Library and playlists";
  for (const float density : {1.0f, 2.0f}) {
    SCOPED_TRACE("density " + std::to_string(density));
    fonts_->setDisplayScale(density);
    const float width = fonts_->textWidth(text, FontKind::Normal);
    const auto whole = drawn([&] { fonts_->drawText({4, 4}, text, kWhite, FontKind::Normal); });
    // 0.5 physical pixels narrower than the text: still drawn whole.
    EXPECT_EQ(drawn([&] {
                // Widths are in logical units, so half a physical pixel is 0.5 at density 1 and
                // 0.25 at density 2.
                fonts_->drawTextFitted({4, 4}, text, kWhite, width - 0.5f / density);
              }),
              whole);
    // One physical pixel narrower: cut, and ended with the ellipsis.
    const auto cut = drawn([&] {
      fonts_->drawTextFitted({4, 4}, text, kWhite, width - 1 / density);
    });
    EXPECT_NE(cut, whole);
    int cuts = 0;
    // The cut text isn't handed out, so each prefix plus the ellipsis is looked up in the cache.
    // Just one may be there: cuts tried for their width must not leave textures behind. The cut
    // from density 1 is gone by density 2, as the change empties the cache.
    for (std::size_t n = 1; n < text.size(); ++n)
      cuts += fonts_->hasCachedText(text.substr(0, n) + std::string(kEllipsis), FontKind::Normal);
    EXPECT_EQ(cuts, 1);
  }
}

TEST_F(FontSetTest, FittedTextIsCutAtWholeCharacters) {
  const std::string text = "Ärger über Größe – Öl für Übermorgen";
  const float width = fonts_->textWidth(text, FontKind::Normal);
  for (const float fraction : {0.2f, 0.35f, 0.5f, 0.65f, 0.8f, 0.95f}) {
    const float maxWidth = width * fraction;
    SCOPED_TRACE("max width " + std::to_string(maxWidth));
    fonts_->drawTextFitted({0, 0}, text, kWhite, maxWidth);
    std::string drawnCut;
    for (std::size_t n = 1; n < text.size(); ++n) {
      const std::string candidate = text.substr(0, n) + std::string(kEllipsis);
      if (!fonts_->hasCachedText(candidate, FontKind::Normal)) continue;
      const auto next = static_cast<unsigned char>(text[n]);
      // UTF-8 bytes after the first of a character have 10 as their top bits. "Ä" is C3 84: a cut
      // after its first byte would leave 84 next, and 84 & C0 is 80.
      EXPECT_NE(next & 0xC0, 0x80) << "cut inside a character after " << n << " bytes";
      // Cuts from the smaller fractions are still cached and fit as well, so the last match, which
      // is the longest prefix that fits, counts as the one drawn.
      if (fonts_->textWidth(candidate, FontKind::Normal) <= maxWidth + 0.5f) drawnCut = candidate;
    }
    EXPECT_FALSE(drawnCut.empty());
    EXPECT_GT(fonts_->textWidth(drawnCut, FontKind::Normal), maxWidth * 0.6f);
  }
}

TEST_F(FontSetTest, FittedCutFollowsTheWidthAndIsRemembered) {
  const std::string text = "Artist of the track with a title longer than its column";
  fonts_->drawTextFitted({0, 0}, text, kWhite, 200);
  fonts_->drawTextFitted({0, 0}, text, kWhite, 200);
  EXPECT_EQ(fonts_->cachedTextCount(FontKind::Normal), 1U);
  EXPECT_EQ(fonts_->cachedCutCount(), 1U);
  const auto narrow = drawn([&] { fonts_->drawTextFitted({0, 0}, text, kWhite, 120); });
  EXPECT_EQ(fonts_->cachedTextCount(FontKind::Normal), 2U);
  // A cut is remembered per text with the width it was made for, so a new width replaces it. The
  // texture of the old cut stays in the text cache, which is why that count goes to 2 and this one
  // remains 1.
  EXPECT_EQ(fonts_->cachedCutCount(), 1U);
  const auto wide = drawn([&] { fonts_->drawTextFitted({0, 0}, text, kWhite, 200); });
  EXPECT_NE(narrow, wide);
  EXPECT_EQ(fonts_->cachedTextCount(FontKind::Normal), 2U);
}

TEST_F(FontSetTest, CutCacheIsFlushedWhenFull) {
  fonts_->setTextScale(0.25f);
  const std::string longText = " is a text far too long for the little room it is given here";
  for (std::size_t i = 0; i < FontSet::kMaxCachedCuts; ++i)
    fonts_->drawTextFitted({0, 0}, std::to_string(i) + longText, kWhite, 20);
  EXPECT_EQ(fonts_->cachedCutCount(), FontSet::kMaxCachedCuts);
  // One text more than fits empties the cache first and is then stored, so 1 is left, not 0.
  fonts_->drawTextFitted({0, 0}, "next" + longText, kWhite, 20);
  EXPECT_EQ(fonts_->cachedCutCount(), 1U);
}

TEST_F(FontSetTest, FittedTextNoWiderThanTheEllipsisDrawsNothing) {
  const float ellipsis = fonts_->textWidth(kEllipsis, FontKind::Normal);
  ASSERT_GT(ellipsis, 0);
  // A width equal to the ellipsis already counts as too narrow, since no character of the text
  // would fit beside it.
  for (const float maxWidth : {ellipsis, ellipsis / 2, 0.0f, -10.0f}) {
    SCOPED_TRACE("max width " + std::to_string(maxWidth));
    clear();
    fonts_->drawTextFitted({10, 10}, "Crossfader", kWhite, maxWidth);
    EXPECT_TRUE(untouched({0, 0, kWidth, kHeight}));
  }
}

TEST_F(FontSetTest, TextCacheIsFlushedAfter4096Texts) {
  fonts_->setTextScale(0.25f);  // tiny textures: only the count bound is reached
  for (int i = 0; i < 4096; ++i)
    fonts_->drawText({0, 0}, std::to_string(i), kWhite, FontKind::Normal);
  ASSERT_EQ(fonts_->cachedTextCount(FontKind::Normal), 4096U);
  // Drawing has added no widths so far, so this one is the first. It shows that the flush below
  // takes the widths along with the textures.
  fonts_->textWidth("width", FontKind::Normal);
  ASSERT_EQ(fonts_->cachedWidthCount(FontKind::Normal), 1U);
  fonts_->drawText({0, 0}, "0", kWhite, FontKind::Normal);  // known: no flush
  EXPECT_EQ(fonts_->cachedTextCount(FontKind::Normal), 4096U);

  fonts_->drawText({0, 0}, "new", kWhite, FontKind::Normal);
  EXPECT_EQ(fonts_->cachedTextCount(FontKind::Normal), 1U);
  EXPECT_EQ(fonts_->cachedWidthCount(FontKind::Normal), 0U);
  EXPECT_TRUE(fonts_->hasCachedText("new", FontKind::Normal));
  // The other font of the scale keeps its own cache.
  EXPECT_EQ(fonts_->cachedTextCount(FontKind::Large), 0U);
}

TEST_F(FontSetTest, TextCacheIsBoundedByBytes) {
  // A big clock that shows a new text every frame.
  fonts_->setTextScale(4);
  std::size_t previousCount = 0;
  int flushes = 0;
  for (int frame = 0; frame < 150; ++frame) {
    // Frames 0 to 149 give 150 different texts, from "-00:10.0" to "-00:24.9", at 40 * 4 = 160
    // points. Adding 10 keeps the seconds at two digits.
    const std::string clock = "-0" + std::to_string(frame / 600) + ":" +
                              std::to_string(10 + frame / 10 % 50) + "." +
                              std::to_string(frame % 10);
    fonts_->drawText({0, 0}, clock, kWhite, FontKind::Large);
    ASSERT_TRUE(fonts_->hasCachedText(clock, FontKind::Large));
    // Checked with the new text already in the cache, so room has to be made for it and not just
    // for the ones before.
    ASSERT_LE(fonts_->cachedTextBytes(FontKind::Large), FontSet::kMaxCachedTextBytes);
    if (fonts_->cachedTextCount(FontKind::Large) < previousCount) ++flushes;
    previousCount = fonts_->cachedTextCount(FontKind::Large);
  }
  EXPECT_GE(flushes, 1);
  EXPECT_LT(previousCount, 150U);
}

TEST_F(FontSetTest, WidthCacheRefusesNewWidthsWhenFull) {
  fonts_->setTextScale(0.25f);
  // 4100 different texts, so the last four are measured but not stored. Unlike the text cache,
  // this one keeps what it has when full and turns new entries away.
  for (int i = 0; i < 4100; ++i) fonts_->textWidth("w" + std::to_string(i), FontKind::Normal);
  EXPECT_EQ(fonts_->cachedWidthCount(FontKind::Normal), 4096U);
  // Uncached widths are still measured.
  const float measured =
      fonts_->textWidth("a rather longer text than the others", FontKind::Normal);
  EXPECT_GT(measured, fonts_->textWidth("w1", FontKind::Normal));
  EXPECT_EQ(fonts_->textWidth("a rather longer text than the others", FontKind::Normal), measured);
  EXPECT_EQ(fonts_->cachedWidthCount(FontKind::Normal), 4096U);
}

TEST_F(FontSetTest, EmptyTextIsNeitherDrawnNorCached) {
  EXPECT_EQ(fonts_->textWidth("", FontKind::Normal), 0);
  fonts_->drawText({0, 0}, "", kWhite, FontKind::Large);
  fonts_->drawTextFitted({0, 0}, "", kWhite, 100);
  EXPECT_EQ(fonts_->cachedTextCount(FontKind::Normal), 0U);
  EXPECT_EQ(fonts_->cachedTextCount(FontKind::Large), 0U);
  EXPECT_EQ(fonts_->cachedWidthCount(FontKind::Normal), 0U);
  EXPECT_TRUE(untouched({0, 0, kWidth, kHeight}));
}

}  // namespace
}  // namespace zel::player_ui::sdl
