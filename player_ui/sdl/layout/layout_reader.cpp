// readLayout: the parser of "zel-layout 2" files.
//
// Sections: words and values, the one-window lines (OneWindowLayoutParser), the other lines
// (LayoutParser), readLayout.
//
// After an optional UTF-8 byte-order mark and the header line "zel-layout 2", lines come in any
// order; each is split into words at spaces (a tab belongs to its word), and a line without words
// is skipped:
//   mode separate|mdi                                  exactly once
//   player A|B|- x y w h [remaining] [cue-load]        1 to 32, one per deck in deck order
//   library x y w h                                    at least once, the last one counts
//   mixer open|closed x y w h                          at least once, the last one counts
//   playlist open|closed x y w h                       at least once, the last one counts
//   beats open|closed [vertical] x y w h               exactly once
//   mdi player A|B|- [x y w h] [remaining] [cue-load]  up to 32, one per deck pane
//   mdi mixer|playlist open|closed [x y w h]           needed with any "mdi" line, the last counts
//   mdi beats open|closed [x y w h]                    needed with any "mdi" line, once
//   mdi fullscreen on|off                              at most once; absent: on
//   mdi window maximized | mdi window W H              at most once; absent: maximized
//   mdi area W H                                       at most once, with "mdi library"
//   mdi library x y w h                                at most once, with "mdi area"
// The flag words may stand anywhere after the side word. A pane rectangle needs "mdi area" and
// "mdi library", which give the manual arrangement. Rectangles keep w and h within 100 to 16384
// and x, y within -80000 to 80000; sizes are two values of 100 to 16384.

#include <charconv>
#include <optional>
#include <vector>

#include "core/api/byte_order_mark.h"
#include "player_ui/sdl/layout/layout_file.h"
#include "player_ui/sdl/layout/layout_format.h"

namespace zel::player_ui::sdl {

namespace {

using Words = std::vector<std::string_view>;
using Status = std::expected<void, std::string>;

std::unexpected<std::string> fault(std::string why) { return std::unexpected(std::move(why)); }

std::unexpected<std::string> lineFault(std::string_view kind, std::string_view problem) {
  return fault("\"" + std::string(kind) + "\" line: " + std::string(problem));
}

// --- words and values --------------------------------------------------------------------------

// The line without one CR before its end: files written on other systems end lines with CR LF.
std::string_view withoutCarriageReturn(std::string_view line) {
  if (line.ends_with('\r')) line.remove_suffix(1);
  return line;
}

Words splitWords(std::string_view line) {
  Words words;
  while (!line.empty()) {
    const std::size_t start = line.find_first_not_of(' ');
    if (start == std::string_view::npos) break;
    line.remove_prefix(start);
    const std::size_t end = line.find(' ');
    words.push_back(line.substr(0, end));
    line = end == std::string_view::npos ? std::string_view() : line.substr(end);
  }
  return words;
}

// An optional "-" and decimal digits in the signed 32-bit range; no "+", no spaces.
std::optional<std::int32_t> parseInteger(std::string_view word) {
  std::int32_t value = 0;
  const char* end = word.data() + word.size();
  const auto [stop, error] = std::from_chars(word.data(), end, value);
  if (error != std::errc() || stop != end) return std::nullopt;
  return value;
}

std::expected<std::int32_t, std::string> readInteger(std::string_view kind, std::string_view word) {
  const auto value = parseInteger(word);
  if (!value) return lineFault(kind, "malformed number");
  return *value;
}

// The four words from `first` on.
std::expected<Placement, std::string> readRectangle(std::string_view kind, const Words& words,
                                                    std::size_t first) {
  Placement rect;
  for (std::int32_t* field : {&rect.x, &rect.y, &rect.w, &rect.h}) {
    const auto value = readInteger(kind, words[first++]);
    if (!value) return std::unexpected(value.error());
    *field = *value;
  }
  if (const auto problem = layoutRectangleProblem(rect)) return lineFault(kind, *problem);
  return rect;
}

// A pane rectangle, in area units: the same four words and limits as a window's.
std::expected<AreaRect, std::string> readAreaRect(std::string_view kind, const Words& words,
                                                  std::size_t first) {
  const auto rect = readRectangle(kind, words, first);
  if (!rect) return std::unexpected(rect.error());
  return AreaRect{rect->x, rect->y, rect->w, rect->h};
}

struct Size {
  std::int32_t width = 0;
  std::int32_t height = 0;
};

// The two words from `first` on.
std::expected<Size, std::string> readSize(std::string_view kind, const Words& words,
                                          std::size_t first) {
  const auto width = readInteger(kind, words[first]);
  if (!width) return std::unexpected(width.error());
  const auto height = readInteger(kind, words[first + 1]);
  if (!height) return std::unexpected(height.error());
  if (const auto problem = layoutSizeProblem(*width, *height)) return lineFault(kind, *problem);
  return Size{*width, *height};
}

std::expected<bool, std::string> readOpen(std::string_view kind, std::string_view word) {
  if (word == "open") return true;
  if (word == "closed") return false;
  return lineFault(kind, "\"open\" or \"closed\" expected");
}

std::expected<core::api::CrossfaderSide, std::string> readSide(std::string_view kind,
                                                               std::string_view word) {
  const auto side = parseLayoutSide(word);
  if (!side) return lineFault(kind, "the side must be \"A\", \"B\" or \"-\"");
  return *side;
}

struct FlagWords {
  bool remaining = false;
  bool cueLoad = false;
};

// Takes every "remaining" and "cue-load" from index `first` on out of `words`.
std::expected<FlagWords, std::string> takeFlagWords(std::string_view kind, Words& words,
                                                    std::size_t first) {
  FlagWords flags;
  Words kept(words.begin(), words.begin() + static_cast<std::ptrdiff_t>(first));
  for (std::size_t i = first; i < words.size(); ++i) {
    bool* flag = words[i] == "remaining"  ? &flags.remaining
                 : words[i] == "cue-load" ? &flags.cueLoad
                                          : nullptr;
    if (!flag) {
      kept.push_back(words[i]);
      continue;
    }
    if (*flag) return lineFault(kind, "\"" + std::string(words[i]) + "\" given twice");
    *flag = true;
  }
  words = std::move(kept);
  return flags;
}

std::unexpected<std::string> wrongWordCount(std::string_view kind) {
  return lineFault(kind, "wrong number of words");
}

std::unexpected<std::string> repeated(std::string_view kind) {
  return lineFault(kind, "given more than once");
}

// Marks a line that may come only once as seen.
Status once(std::string_view kind, bool& seen) {
  if (seen) return repeated(kind);
  seen = true;
  return {};
}

// --- the one-window lines ----------------------------------------------------------------------

// Gathers the "mdi" lines; the one-window part exists only when at least one was read.
class OneWindowLayoutParser {
 public:
  OneWindowLayoutParser() {
    layout_.fullscreen = true;
    layout_.maximized = true;
  }

  // `words` without the leading "mdi".
  Status readLine(Words words) {
    present_ = true;
    if (words.empty()) return fault("unknown \"mdi\" line kind");
    const std::string_view kind = words[0];
    if (kind == "player") return readPlayer(std::move(words));
    if (kind == "mixer") return readPane("mdi mixer", words, layout_.mixerOpen, mixer_, mixerSeen_);
    if (kind == "playlist")
      return readPane("mdi playlist", words, layout_.playlistOpen, playlist_, playlistSeen_);
    if (kind == "beats") {
      if (beatsSeen_) return repeated("mdi beats");
      return readPane("mdi beats", words, layout_.beatsOpen, beats_, beatsSeen_);
    }
    if (kind == "fullscreen") return readFullscreen(words);
    if (kind == "window") return readWindow(words);
    if (kind == "area") return readArea(words);
    if (kind == "library") return readLibrary(words);
    return fault("unknown \"mdi\" line kind");
  }

  // None when the file had no "mdi" line.
  std::expected<std::optional<OneWindowLayout>, std::string> finish() {
    if (!present_) return std::optional<OneWindowLayout>();
    if (!mixerSeen_) return fault("no \"mdi mixer\" line");
    if (!playlistSeen_) return fault("no \"mdi playlist\" line");
    if (!beatsSeen_) return fault("no \"mdi beats\" line");
    if (area_ && !library_) return fault("\"mdi area\" without \"mdi library\"");
    if (library_ && !area_) return fault("\"mdi library\" without \"mdi area\"");
    if (paneRectSeen_ && !area_)
      return fault("a pane rectangle without \"mdi area\" and \"mdi library\"");
    if (area_) {
      layout_.paneRects = OneWindowPaneRects{
          .area = {0, 0, area_->width, area_->height},
          .players = playerRects_,
          .mixer = mixer_,
          .playlist = playlist_,
          .beats = beats_,
          .library = *library_,
      };
    }
    return std::optional<OneWindowLayout>(std::move(layout_));
  }

 private:
  Status readPlayer(Words words) {
    constexpr std::string_view kind = "mdi player";
    if (words.size() < 2) return wrongWordCount(kind);
    const auto side = readSide(kind, words[1]);
    if (!side) return std::unexpected(side.error());
    const auto flags = takeFlagWords(kind, words, 2);
    if (!flags) return std::unexpected(flags.error());
    if (words.size() != 2 && words.size() != 6) return wrongWordCount(kind);
    if (layout_.playerSides.size() == maxLayoutPlayers)
      return lineFault(kind, "more than " + std::to_string(maxLayoutPlayers) + " deck panes");
    std::optional<AreaRect> rect;
    if (words.size() == 6) {
      const auto read = readAreaRect(kind, words, 2);
      if (!read) return std::unexpected(read.error());
      rect = *read;
      paneRectSeen_ = true;
    }
    layout_.playerSides.push_back(*side);
    layout_.playerFlags.push_back({flags->remaining, flags->cueLoad});
    playerRects_.push_back(rect);
    return {};
  }

  // "mixer", "playlist" or "beats": open or closed, and an optional rectangle.
  Status readPane(std::string_view kind, const Words& words, bool& open,
                  std::optional<AreaRect>& rect, bool& seen) {
    if (words.size() != 2 && words.size() != 6) return wrongWordCount(kind);
    const auto isOpen = readOpen(kind, words[1]);
    if (!isOpen) return std::unexpected(isOpen.error());
    std::optional<AreaRect> read;
    if (words.size() == 6) {
      const auto rectangle = readAreaRect(kind, words, 2);
      if (!rectangle) return std::unexpected(rectangle.error());
      read = *rectangle;
      paneRectSeen_ = true;
    }
    open = *isOpen;
    rect = read;
    seen = true;
    return {};
  }

  Status readFullscreen(const Words& words) {
    constexpr std::string_view kind = "mdi fullscreen";
    if (words.size() != 2) return wrongWordCount(kind);
    if (words[1] != "on" && words[1] != "off") return lineFault(kind, "\"on\" or \"off\" expected");
    if (auto seen = once(kind, fullscreenSeen_); !seen) return seen;
    layout_.fullscreen = words[1] == "on";
    return {};
  }

  Status readWindow(const Words& words) {
    constexpr std::string_view kind = "mdi window";
    if (words.size() == 2 && words[1] != "maximized")
      return lineFault(kind, "\"maximized\" or a size expected");
    if (words.size() != 2 && words.size() != 3) return wrongWordCount(kind);
    std::optional<Size> size;
    if (words.size() == 3) {
      const auto read = readSize(kind, words, 1);
      if (!read) return std::unexpected(read.error());
      size = *read;
    }
    if (auto seen = once(kind, windowSeen_); !seen) return seen;
    if (size) {
      layout_.maximized = false;
      layout_.windowWidth = size->width;
      layout_.windowHeight = size->height;
    }
    return {};
  }

  Status readArea(const Words& words) {
    constexpr std::string_view kind = "mdi area";
    if (words.size() != 3) return wrongWordCount(kind);
    const auto size = readSize(kind, words, 1);
    if (!size) return std::unexpected(size.error());
    if (area_) return repeated(kind);
    area_ = *size;
    return {};
  }

  Status readLibrary(const Words& words) {
    constexpr std::string_view kind = "mdi library";
    if (words.size() != 5) return wrongWordCount(kind);
    const auto rect = readAreaRect(kind, words, 1);
    if (!rect) return std::unexpected(rect.error());
    if (library_) return repeated(kind);
    library_ = *rect;
    return {};
  }

  OneWindowLayout layout_;
  bool present_ = false;
  bool mixerSeen_ = false;
  bool playlistSeen_ = false;
  bool beatsSeen_ = false;
  bool fullscreenSeen_ = false;
  bool windowSeen_ = false;
  bool paneRectSeen_ = false;
  std::optional<Size> area_;
  std::vector<std::optional<AreaRect>> playerRects_;
  std::optional<AreaRect> mixer_;
  std::optional<AreaRect> playlist_;
  std::optional<AreaRect> beats_;
  std::optional<AreaRect> library_;
};

// --- the other lines ---------------------------------------------------------------------------

class LayoutParser {
 public:
  Status readLine(Words words) {
    const std::string_view kind = words[0];
    if (kind == "mode") return readMode(words);
    if (kind == "player") return readPlayer(std::move(words));
    if (kind == "library") return readLibrary(words);
    if (kind == "mixer") return readTool("mixer", words, state_.mixer, mixerSeen_);
    if (kind == "playlist") return readTool("playlist", words, state_.playlist, playlistSeen_);
    if (kind == "beats") return readBeats(words);
    if (kind == "mdi") return oneWindow_.readLine(Words(words.begin() + 1, words.end()));
    return fault("unknown line kind");
  }

  std::expected<LayoutState, std::string> finish() {
    if (!modeSeen_) return fault("no \"mode\" line");
    if (state_.players.empty()) return fault("no \"player\" line");
    if (!librarySeen_) return fault("no \"library\" line");
    if (!mixerSeen_) return fault("no \"mixer\" line");
    if (!playlistSeen_) return fault("no \"playlist\" line");
    if (!beatsSeen_) return fault("no \"beats\" line");
    auto part = oneWindow_.finish();
    if (!part) return std::unexpected(part.error());
    state_.oneWindow = std::move(*part);
    return std::move(state_);
  }

 private:
  Status readMode(const Words& words) {
    constexpr std::string_view kind = "mode";
    if (words.size() != 2) return wrongWordCount(kind);
    if (words[1] != "separate" && words[1] != "mdi")
      return lineFault(kind, "\"separate\" or \"mdi\" expected");
    if (auto seen = once(kind, modeSeen_); !seen) return seen;
    state_.mode = words[1] == "mdi" ? WindowMode::oneWindow : WindowMode::separate;
    return {};
  }

  Status readPlayer(Words words) {
    constexpr std::string_view kind = "player";
    if (words.size() < 2) return wrongWordCount(kind);
    const auto side = readSide(kind, words[1]);
    if (!side) return std::unexpected(side.error());
    const auto flags = takeFlagWords(kind, words, 2);
    if (!flags) return std::unexpected(flags.error());
    if (words.size() != 6) return wrongWordCount(kind);
    const auto rect = readRectangle(kind, words, 2);
    if (!rect) return std::unexpected(rect.error());
    if (state_.players.size() == maxLayoutPlayers)
      return lineFault(kind, "more than " + std::to_string(maxLayoutPlayers) + " decks");
    state_.players.push_back({*rect, *side, flags->remaining, flags->cueLoad});
    return {};
  }

  Status readLibrary(const Words& words) {
    constexpr std::string_view kind = "library";
    if (words.size() != 5) return wrongWordCount(kind);
    const auto rect = readRectangle(kind, words, 1);
    if (!rect) return std::unexpected(rect.error());
    state_.library = *rect;
    librarySeen_ = true;
    return {};
  }

  // "mixer" or "playlist".
  Status readTool(std::string_view kind, const Words& words, LayoutTool& tool, bool& seen) {
    if (words.size() != 6) return wrongWordCount(kind);
    const auto open = readOpen(kind, words[1]);
    if (!open) return std::unexpected(open.error());
    const auto rect = readRectangle(kind, words, 2);
    if (!rect) return std::unexpected(rect.error());
    tool = {*open, *rect};
    seen = true;
    return {};
  }

  Status readBeats(const Words& words) {
    constexpr std::string_view kind = "beats";
    if (words.size() != 6 && words.size() != 7) return wrongWordCount(kind);
    const bool vertical = words.size() == 7;
    if (vertical && words[2] != "vertical")
      return lineFault(kind, "\"vertical\" expected as the third word");
    const auto open = readOpen(kind, words[1]);
    if (!open) return std::unexpected(open.error());
    const auto rect = readRectangle(kind, words, vertical ? 3 : 2);
    if (!rect) return std::unexpected(rect.error());
    if (auto seen = once(kind, beatsSeen_); !seen) return seen;
    state_.beats = {*open, *rect};
    state_.beatsVertical = vertical;
    return {};
  }

  LayoutState state_;
  bool modeSeen_ = false;
  bool librarySeen_ = false;
  bool mixerSeen_ = false;
  bool playlistSeen_ = false;
  bool beatsSeen_ = false;
  OneWindowLayoutParser oneWindow_;
};

}  // namespace

std::expected<LayoutState, std::string> parseLayoutText(std::string_view text) {
  // As the settings file: an editor elsewhere may begin the file with a byte-order mark.
  text = core::api::withoutByteOrderMark(text);
  if (text.empty()) return fault("the file is empty");
  LayoutParser parser;
  bool first = true;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = withoutCarriageReturn(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (first) {
      if (line != layoutHeader)
        return fault("the first line is not \"" + std::string(layoutHeader) + "\"");
      first = false;
      continue;
    }
    Words words = splitWords(line);
    if (words.empty()) continue;
    if (auto read = parser.readLine(std::move(words)); !read) return std::unexpected(read.error());
  }
  return parser.finish();
}

std::expected<LayoutState, std::string> readLayout(std::string_view text) {
  auto state = parseLayoutText(text);
  if (!state) return std::unexpected("cannot read the layout: " + state.error());
  return state;
}

}  // namespace zel::player_ui::sdl
