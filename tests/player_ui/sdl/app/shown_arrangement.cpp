/*
 * Reduces the application's windows or panes to named rectangles and tests those against one
 * another and against the limits a test gives. Two walks over the same records feed the checks:
 * one yields the outer places, the other the views with the bounds their controls must keep to.
 * Both branch on app.oneWindow, because a place is a pane in one mode and a window on the screen
 * in the other. Faults gather as lines of text, so one failed assertion reports them all.
 */
#include "tests/player_ui/sdl/app/shown_arrangement.h"

#include <SDL.h>

#include <algorithm>
#include <sstream>

#include "player_ui/sdl/windows/pane_geometry.h"

namespace zel::player_ui::sdl {
namespace {

// The design sizes the deck and mixer views scale from.
constexpr float kDeckWidth = 380, kDeckHeight = 514;
constexpr float kMixerWidth = 440, kMixerHeight = 280;
// Only inside() allows this slack: against a right bound of 380, an edge at 380.005 passes and one
// at 380.02 fails.
constexpr float kSlack = 0.01f;  // float geometry

// Indexed by position in app.tools, so the order must match that array; holders() likewise takes
// index 1 for the mixer.
constexpr const char* kToolNames[] = {"playlist", "mixer", "beats"};

std::string text(const Rect& r) {
  std::ostringstream out;
  out << r.x << "," << r.y << " " << r.w << "x" << r.h;
  return out.str();
}

Rect rectOf(const Placement& p) {
  return {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.w),
          static_cast<float>(p.h)};
}

bool inside(const Rect& r, const Rect& bounds) {
  return r.x >= bounds.x - kSlack && r.y >= bounds.y - kSlack &&
         r.x + r.w <= bounds.x + bounds.w + kSlack && r.y + r.h <= bounds.y + bounds.h + kSlack;
}

// Only display 0 counts, so a window standing on a second monitor is reported as off the screen.
Rect usableScreen() {
  SDL_Rect r{};
  SDL_GetDisplayUsableBounds(0, &r);
  return {static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.w),
          static_cast<float>(r.h)};
}

// One place with what it holds: the view whose controls it shows, where those controls may be
// (in the coordinates of the window the view is drawn in), and where the view itself is drawn.
struct Holder {
  std::string name;
  View* view = nullptr;   // the window's view, or the pane
  Rect controlsBounds;    // the window's content, or the pane
  Rect viewRect;          // the inner view's rectangle
  enum class Kind { deck, mixer, other } kind = Kind::other;
};

// The inside of a pane frame laid out at r: the 1-unit border and the title bar off.
Rect paneInside(const PaneFrame& pane) {
  // A frame at 0,0 of 200x100 whose title bar ends at y = 21 leaves 1,21 198x78. A frame too small
  // for its border and title gets a size of zero, not a negative one.
  const Rect& f = pane.frameRect;
  const float top = pane.titleRect.y + pane.titleRect.h;
  return {f.x + 1, top, std::max(f.w - 2, 0.0f), std::max(f.y + f.h - 1 - top, 0.0f)};
}

std::vector<Holder> holders(const SdlApp& app) {
  std::vector<Holder> result;
  const bool one = app.oneWindow != nullptr;
  const auto add = [&](std::string name, AppWindow* window, PaneFrame* pane, Holder::Kind kind) {
    if (one) {
      if (pane == nullptr) return;
      // A pane the host has no rectangle for gets an empty one, which makes a deck's or mixer's
      // scale 0 below.
      const Rect r = app.oneWindow->host.viewRect(pane).value_or(Rect{});
      result.push_back({std::move(name), pane, r, paneInside(*pane), kind});
    } else {
      if (window == nullptr || window->host.entries.empty()) return;
      const Rect content = window->contentRect();
      // Only the host's first entry is examined, and its view is taken to fill the window's
      // content.
      result.push_back({std::move(name), window->host.entries.front().view, content, content, kind});
    }
  };
  for (std::size_t i = 0; i < app.deckWindows.size(); ++i)
    add("deck " + std::to_string(i + 1), app.deckWindows[i]->window,
        app.deckWindows[i]->pane.get(), Holder::Kind::deck);
  add("library", app.libraryWindow, app.libraryPane.get(), Holder::Kind::other);
  for (std::size_t t = 0; t < app.tools.size(); ++t) {
    const ToolSlot& tool = app.tools[t];
    if (!tool.shown()) continue;
    // A tool's pane may exist while it is not shown, so it is passed on only when paneShown is
    // set.
    add(kToolNames[t], tool.window, tool.paneShown ? tool.pane.get() : nullptr,
        t == 1 ? Holder::Kind::mixer : Holder::Kind::other);
  }
  return result;
}

}  // namespace

ShownArrangement shownArrangement(const SdlApp& app) {
  ShownArrangement shown;
  if (app.oneWindow != nullptr) {
    shown.bounds = app.oneWindow->contentRect();
    // Panes are compared by their insides, so borders and title bars take no part in the overlap
    // check.
    for (const Holder& h : holders(app)) shown.places.push_back({h.name, h.controlsBounds});
    return shown;
  }
  shown.bounds = usableScreen();
  const auto add = [&](std::string name, const AppWindow* window) {
    if (window != nullptr) shown.places.push_back({std::move(name), rectOf(window->placement())});
  };
  for (std::size_t i = 0; i < app.deckWindows.size(); ++i)
    add("deck " + std::to_string(i + 1), app.deckWindows[i]->window);
  add("library", app.libraryWindow);
  for (std::size_t t = 0; t < app.tools.size(); ++t) add(kToolNames[t], app.tools[t].window);
  return shown;
}

::testing::AssertionResult everythingShown(const SdlApp& app, float leastScale,
                                           std::size_t leastRows) {
  std::ostringstream faults;
  const ShownArrangement shown = shownArrangement(app);
  // The panes are measured against the window's content, so the window itself needs its own check
  // against the screen.
  if (app.oneWindow != nullptr) {
    const Rect window = rectOf(app.oneWindow->placement());
    if (!inside(window, usableScreen()))
      faults << "the one window " << text(window) << " runs off the screen "
             << text(usableScreen()) << "\n";
  }
  for (std::size_t i = 0; i < shown.places.size(); ++i) {
    const ShownPlace& a = shown.places[i];
    if (a.rect.empty()) faults << a.name << " is not shown\n";
    if (!inside(a.rect, shown.bounds))
      faults << a.name << " " << text(a.rect) << " lies outside " << text(shown.bounds) << "\n";
    // Starting at i + 1 compares each pair once and no place with itself.
    for (std::size_t j = i + 1; j < shown.places.size(); ++j) {
      const ShownPlace& b = shown.places[j];
      if (rectsOverlap(a.rect, b.rect))
        faults << a.name << " " << text(a.rect) << " and " << b.name << " " << text(b.rect)
               << " overlap\n";
    }
  }

  for (const Holder& h : holders(app)) {
    std::vector<Widget*> widgets;
    h.view->collectWidgets(widgets);
    for (const Widget* w : widgets)
      if (!w->rect.empty() && !inside(w->rect, h.controlsBounds))
        faults << "a control of " << h.name << " at " << text(w->rect) << " lies outside "
               << text(h.controlsBounds) << "\n";
    const Rect& r = h.viewRect;
    // Views without a design size here keep 1; for the others the tighter side decides, so a deck
    // drawn at 190x514 has a scale of 0.5.
    float scale = 1;
    if (h.kind == Holder::Kind::deck) scale = std::min(r.w / kDeckWidth, r.h / kDeckHeight);
    if (h.kind == Holder::Kind::mixer) scale = std::min(r.w / kMixerWidth, r.h / kMixerHeight);
    if (scale < leastScale)
      faults << h.name << " is drawn at " << scale << " of its size, less than " << leastScale
             << "\n";
  }

  if (const LibraryView* library = app.libraryView.get()) {
    const TrackList& list = library->list;
    const float rowHeight = 40 * list.scale;
    // The cast drops a partly visible row: at a list scale of 1.5 a row takes 60, so a height of
    // 299 has room for 4 rows and 300 for 5.
    const auto room = static_cast<std::size_t>(list.rect.h / rowHeight);
    if (room < leastRows)
      faults << "the library's list " << text(list.rect) << " has room for " << room
             << " rows, less than " << leastRows << "\n";
    // Room alone is not enough: a tall list holding too few tracks fails here.
    if (list.rows.size() < leastRows)
      faults << "the library shows " << list.rows.size() << " rows, less than " << leastRows
             << "\n";
    const AppWindow* window = app.oneWindow != nullptr ? app.oneWindow : app.libraryWindow;
    const MenuBar& bar = library->menuBar;
    for (std::size_t i = 0; window != nullptr && i < bar.menus.size(); ++i) {
      const Rect menu = bar.menuRect(i);
      // A menu must fit both the window and the bar's own area; the message names only the latter.
      if (!inside(menu, window->contentRect()) || !inside(menu, bar.area))
        faults << "the menu \"" << bar.menus[i].title << "\" opens at " << text(menu)
               << ", outside " << text(bar.area) << "\n";
    }
  }

  const std::string found = faults.str();
  if (found.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << found;
}

}  // namespace zel::player_ui::sdl
