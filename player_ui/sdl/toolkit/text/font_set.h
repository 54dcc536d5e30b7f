#pragma once

// A window's fonts: the one font file of the user interface at a normal size (16 points) and a
// large one (40 points, the big clock and titles), scaled by the window's pixel density (so text
// stays sharp) and by a text scale that views choose, with caches of ready-made text textures and
// of measured widths. Every text scale in use has its own pair of fonts (a size entry), at most
// eight at a time. UI thread only.

#include <SDL.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "player_ui/sdl/toolkit/draw/color.h"
#include "player_ui/sdl/toolkit/draw/point.h"
#include "player_ui/sdl/toolkit/draw/sdl_handles.h"

namespace zel::player_ui::sdl {

enum class FontKind : std::uint8_t {
  Normal = 0,  // 16-point base
  Large = 1,   // 40-point base
};

class FontSet {
 public:
  static constexpr float kNormalPoints = 16;
  static constexpr float kLargePoints = 40;
  static constexpr std::size_t kMaxSizeEntries = 8;
  // Bounds of one font's caches. The text cache is flushed whole when a new text would pass
  // either bound; the width cache refuses new widths when full (a text flush empties it too).
  // The byte bound counts texture pixels: the deck clock is a new text every frame.
  static constexpr std::size_t kMaxCachedTexts = 4096;
  static constexpr std::size_t kMaxCachedTextBytes = std::size_t{32} << 20;
  static constexpr std::size_t kMaxCachedWidths = 4096;
  // Fitted texts remember where they were cut (finding the cut shapes the whole text); this
  // cache is flushed whole when full.
  static constexpr std::size_t kMaxCachedCuts = 4096;

  // Opens the font file (read once into memory, every size opened from those bytes) for the
  // window's renderer, which must outlive the set. Errors: "cannot open font <path>: <why>",
  // "cannot create text engine: <why>".
  static std::expected<std::unique_ptr<FontSet>, std::string> create(
      SDL_Renderer* renderer, const std::filesystem::path& fontPath);

  ~FontSet();
  FontSet(const FontSet&) = delete;
  FontSet& operator=(const FontSet&) = delete;

  // The window's pixel density (physical pixels per logical unit), set at the start of every
  // frame. A change drops every size entry; the same value, 0 or less changes nothing.
  void setDisplayScale(float density);
  // The views' content scale, kept in steps of 1/20 and never below 0.25.
  void setTextScale(float factor);

  // The text with its top-left corner at p (logical units); nothing for an empty text.
  // `mirrorHeight` above 0 draws it upside down on a target of that many pixels (SdlCanvas).
  void drawText(Point p, std::string_view text, Color color, FontKind kind,
                int mirrorHeight = 0);
  // Normal font: the whole text when it fits maxWidth (logical units, half a pixel of slack),
  // else its longest fitting beginning followed by "…"; nothing when not even that fits.
  void drawTextFitted(Point p, std::string_view text, Color color, float maxWidth);
  // What drawTextFitted draws: the text itself, its cut, or an empty text. Valid until the next
  // call of the font set.
  std::string_view fittedText(std::string_view text, float maxWidth);
  // The pixels the text covers when drawn (its texture's size); none for an empty text or one
  // that cannot be made.
  std::optional<SDL_Point> textPixels(std::string_view text, FontKind kind);
  float lineHeight(FontKind kind);                        // logical units
  float textWidth(std::string_view text, FontKind kind);  // logical units, 0 for an empty text

  // What the set holds; the cache figures are those of the current text scale.
  float displayScale() const { return displayScale_; }
  int textScaleKey() const { return textScaleKey_; }  // text scale x 20, rounded
  std::vector<int> sizeKeys() const;                  // ascending
  std::size_t cachedTextCount(FontKind kind) const;
  std::size_t cachedTextBytes(FontKind kind) const;
  std::size_t cachedWidthCount(FontKind kind) const;
  std::size_t cachedCutCount() const;
  bool hasCachedText(std::string_view text, FontKind kind) const;

 private:
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const {
      return std::hash<std::string_view>{}(text);
    }
  };
  template <typename T>
  using TextMap = std::unordered_map<std::string, T, TextHash, std::equal_to<>>;

  // A text drawn once in white; drawing tints it with the wanted colour.
  struct TextObject {
    TexturePtr texture;
    int width = 0;   // pixels
    int height = 0;  // pixels
  };

  // The text drawn for a fitted text that did not fit into roomPixels.
  struct FittedCut {
    int roomPixels = 0;
    std::string drawn;  // the longest fitting beginning and "…"
  };

  // One font at one size with its caches.
  struct FontEntry {
    FontPtr font;        // null when it could not be opened: nothing drawn, every width 0
    float baseSize = 0;  // points at text scale 1 and density 1
    TextMap<TextObject> texts;
    std::size_t textBytes = 0;  // texture pixels of `texts`, 4 bytes each, plus the keys
    TextMap<float> widths;      // logical units
    TextMap<FittedCut> cuts;    // normal font only
  };

  // The two fonts of one text scale, indexed by FontKind.
  struct SizeEntry {
    std::array<FontEntry, 2> fonts;
  };

  FontSet(SDL_Renderer* renderer, std::vector<unsigned char> fontBytes);

  SizeEntry* sizeEntry(int key);
  void evictOneSize();
  void clearSizes();
  FontPtr openFont(float points) const;
  const TextObject* cachedText(FontEntry& entry, std::string_view text);
  const std::string& fittedCut(FontEntry& entry, std::string_view text, int roomPixels);
  FontEntry& currentFont(FontKind kind) { return current_->fonts[static_cast<std::size_t>(kind)]; }
  const FontEntry& currentFont(FontKind kind) const {
    return current_->fonts[static_cast<std::size_t>(kind)];
  }

  SDL_Renderer* renderer_;                // not owned
  std::vector<unsigned char> fontBytes_;  // the font file; every font reads from it
  float displayScale_ = 1;
  int textScaleKey_ = 20;
  std::map<int, std::unique_ptr<SizeEntry>> sizes_;
  std::vector<int> ages_;         // the keys of sizes_ in the order their entries were made
  SizeEntry* current_ = nullptr;  // the entry of textScaleKey_, in sizes_; never null between calls
};

}  // namespace zel::player_ui::sdl
