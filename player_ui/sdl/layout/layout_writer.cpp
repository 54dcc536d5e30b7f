// writeLayout: the text of a layout file, after checking that the reader will take it back.
//
// Sections: the checks (every rule of the reader that a LayoutState can break), the lines.

#include <optional>

#include "player_ui/sdl/layout/layout_file.h"
#include "player_ui/sdl/layout/layout_format.h"

namespace zel::player_ui::sdl {

namespace {

using Problem = std::optional<std::string>;

// --- the checks --------------------------------------------------------------------------------

template <typename Rectangle>  // a window's Placement or a pane's AreaRect
Problem rectangleProblem(std::string_view name, const Rectangle& rect) {
  // The rectangle's type picks the overload of layoutRectangleProblem; the name goes in front, as
  // in "library window: width 99 is outside 100 to 16384".
  if (auto problem = layoutRectangleProblem(rect)) return std::string(name) + ": " + *problem;
  return std::nullopt;
}

// A side without a word could not be written: LayoutText::side dereferences the same lookup and
// relies on this check.
Problem sideProblem(std::string_view name, core::api::CrossfaderSide side) {
  if (layoutSideWord(side)) return std::nullopt;
  return std::string(name) + ": crossfader side " + std::to_string(core::api::toNumber(side)) +
         " is not 0, 1 or 2";
}

Problem countProblem(std::size_t count, std::string_view what) {
  if (count <= maxLayoutPlayers) return std::nullopt;
  return std::to_string(count) + " " + std::string(what) + ", at most " +
         std::to_string(maxLayoutPlayers);
}

// Decks are numbered from 1 in the messages, so index 0 is reported as "deck 1". At least one deck
// is needed, since the reader rejects a file without a "player" line.
Problem playersProblem(const std::vector<LayoutPlayer>& players) {
  if (players.empty()) return "no deck";
  if (auto problem = countProblem(players.size(), "decks")) return problem;
  for (std::size_t i = 0; i < players.size(); ++i) {
    const std::string deck = "deck " + std::to_string(i + 1);
    if (auto problem = sideProblem(deck, players[i].side)) return problem;
    if (auto problem = rectangleProblem(deck + " window", players[i].rect)) return problem;
  }
  return std::nullopt;
}

Problem separateProblem(const LayoutState& state) {
  // Any other value would be written as "separate" and read back as a different mode.
  if (state.mode != WindowMode::separate && state.mode != WindowMode::oneWindow)
    return "unknown window mode " + std::to_string(static_cast<unsigned>(state.mode));
  if (auto problem = playersProblem(state.players)) return problem;
  if (auto problem = rectangleProblem("library window", state.library)) return problem;
  if (auto problem = rectangleProblem("mixer window", state.mixer.rect)) return problem;
  if (auto problem = rectangleProblem("playlist window", state.playlist.rect)) return problem;
  return rectangleProblem("beats window", state.beats.rect);
}

// The lists run parallel to playerSides, and writeOneWindowLines indexes them with its positions,
// so a shorter list would be read past its end.
Problem listLengthProblem(std::size_t panes, std::size_t entries, std::string_view what) {
  if (entries == panes) return std::nullopt;
  return std::to_string(panes) + " deck panes but " + std::to_string(entries) + " " +
         std::string(what);
}

Problem paneRectsProblem(const OneWindowPaneRects& rects, std::size_t panes) {
  // The "mdi area" line holds only width and height and the reader puts the area at 0, 0, so
  // another origin would be lost.
  if (rects.area.x != 0 || rects.area.y != 0) return "pane area: it does not start at 0, 0";
  if (auto problem = layoutSizeProblem(rects.area.w, rects.area.h)) return "pane area: " + *problem;
  if (auto problem = listLengthProblem(panes, rects.players.size(), "pane rectangles"))
    return problem;
  for (std::size_t i = 0; i < rects.players.size(); ++i) {
    // A deck pane may go without a rectangle; its line then ends after the side and flags.
    if (!rects.players[i]) continue;
    const std::string pane = "deck pane " + std::to_string(i + 1);
    if (auto problem = rectangleProblem(pane, *rects.players[i])) return problem;
  }
  const std::pair<std::string_view, const std::optional<AreaRect>*> tools[] = {
      {"mixer pane", &rects.mixer},
      {"playlist pane", &rects.playlist},
      {"beats pane", &rects.beats}};
  // The pointer is never null; the optional behind it is empty for a pane without a rectangle,
  // which has nothing to check.
  for (const auto& [name, rect] : tools)
    if (*rect)
      if (auto problem = rectangleProblem(name, **rect)) return problem;
  return rectangleProblem("library pane", rects.library);
}

// Only a size that is written is checked: without one the window reads back as maximized.
bool windowSizeWritten(const OneWindowLayout& part) {
  return !part.maximized && part.windowWidth > 0 && part.windowHeight > 0;
}

// Unlike the deck windows, the deck panes may number zero, and their count is not compared with
// the decks'. The count is settled first because both parallel lists are measured against it.
Problem oneWindowProblem(const OneWindowLayout& part) {
  const std::size_t panes = part.playerSides.size();
  if (auto problem = countProblem(panes, "deck panes")) return problem;
  for (std::size_t i = 0; i < panes; ++i)
    if (auto problem = sideProblem("deck pane " + std::to_string(i + 1), part.playerSides[i]))
      return problem;
  if (auto problem = listLengthProblem(panes, part.playerFlags.size(), "flag pairs"))
    return problem;
  if (windowSizeWritten(part))
    if (auto problem = layoutSizeProblem(part.windowWidth, part.windowHeight))
      return "one window size: " + *problem;
  if (part.paneRects) return paneRectsProblem(*part.paneRects, panes);
  return std::nullopt;
}

// --- the lines ---------------------------------------------------------------------------------

class LayoutText {
 public:
  // Puts the space before a word rather than after it, so a line neither begins nor ends with one.
  LayoutText& word(std::string_view text) {
    if (!atLineStart_) text_ += ' ';
    text_ += text;
    atLineStart_ = false;
    return *this;
  }
  LayoutText& number(std::int32_t value) { return word(std::to_string(value)); }
  LayoutText& rect(const Placement& rect) {
    return number(rect.x).number(rect.y).number(rect.w).number(rect.h);
  }
  LayoutText& rect(const AreaRect& rect) {
    return number(rect.x).number(rect.y).number(rect.w).number(rect.h);
  }
  LayoutText& open(bool isOpen) { return word(isOpen ? "open" : "closed"); }
  LayoutText& side(core::api::CrossfaderSide value) { return word(*layoutSideWord(value)); }
  LayoutText& flags(bool remaining, bool cueLoad) {
    if (remaining) word("remaining");
    if (cueLoad) word("cue-load");
    return *this;
  }
  void end() {
    text_ += '\n';
    atLineStart_ = true;
  }
  std::string take() { return std::move(text_); }

 private:
  std::string text_;
  bool atLineStart_ = true;
};

void writeSeparateLines(const LayoutState& state, LayoutText& out) {
  out.word(layoutHeader).end();
  out.word("mode").word(state.mode == WindowMode::oneWindow ? "mdi" : "separate").end();
  // The flags may stand before the rectangle, as in "player A remaining 10 20 380 514": the reader
  // takes them out first and counts the six words left.
  for (const LayoutPlayer& player : state.players)
    out.word("player")
        .side(player.side)
        .flags(player.remaining, player.cueLoad)
        .rect(player.rect)
        .end();
  out.word("library").rect(state.library).end();
  out.word("mixer").open(state.mixer.open).rect(state.mixer.rect).end();
  out.word("playlist").open(state.playlist.open).rect(state.playlist.rect).end();
  out.word("beats").open(state.beats.open);
  // Here the place matters: the reader accepts "vertical" only as the third word, before the
  // rectangle.
  if (state.beatsVertical) out.word("vertical");
  out.rect(state.beats.rect).end();
}

void writePane(std::string_view name, bool open, const std::optional<AreaRect>& rect,
               LayoutText& out) {
  out.word("mdi").word(name).open(open);
  if (rect) out.rect(*rect);
  out.end();
}

void writeOneWindowLines(const OneWindowLayout& part, LayoutText& out) {
  // Null means there is no manual arrangement: no line then carries a rectangle, because the
  // reader rejects one without the area and library lines.
  const OneWindowPaneRects* rects = part.paneRects ? &*part.paneRects : nullptr;
  for (std::size_t i = 0; i < part.playerSides.size(); ++i) {
    const OneWindowPlayerFlags& flags = part.playerFlags[i];
    out.word("mdi").word("player").side(part.playerSides[i]).flags(flags.remaining, flags.cueLoad);
    if (rects && rects->players[i]) out.rect(*rects->players[i]);
    out.end();
  }
  out.word("mdi").word("fullscreen").word(part.fullscreen ? "on" : "off").end();
  if (part.maximized) out.word("mdi").word("window").word("maximized").end();
  // A window that is not maximized and has, say, 800 by 0 gets neither line, and the reader falls
  // back to maximized.
  if (windowSizeWritten(part))
    out.word("mdi").word("window").number(part.windowWidth).number(part.windowHeight).end();
  // The three tool lines are written for closed panes too; the reader requires each once any "mdi"
  // line exists.
  writePane("mixer", part.mixerOpen, rects ? rects->mixer : std::nullopt, out);
  writePane("playlist", part.playlistOpen, rects ? rects->playlist : std::nullopt, out);
  writePane("beats", part.beatsOpen, rects ? rects->beats : std::nullopt, out);
  if (!rects) return;
  // The area and library lines go together, as the reader rejects either one alone.
  out.word("mdi").word("area").number(rects->area.w).number(rects->area.h).end();
  out.word("mdi").word("library").rect(rects->library).end();
}

}  // namespace

// Gives the first problem found. The one-window part is checked in separate mode too, since
// writeLayout writes it whenever it is present.
std::optional<std::string> layoutWriteProblem(const LayoutState& state) {
  if (auto problem = separateProblem(state)) return problem;
  if (state.oneWindow) return oneWindowProblem(*state.oneWindow);
  return std::nullopt;
}

std::expected<std::string, std::string> writeLayout(const LayoutState& state) {
  if (auto problem = layoutWriteProblem(state))
    return std::unexpected("cannot write the layout: " + *problem);
  // From here on nothing is tested: the line functions dereference and index on the strength of
  // the check above.
  LayoutText out;
  writeSeparateLines(state, out);
  if (state.oneWindow) writeOneWindowLines(*state.oneWindow, out);
  return out.take();
}

}  // namespace zel::player_ui::sdl
