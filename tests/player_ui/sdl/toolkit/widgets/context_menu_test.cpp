// The context menu: where it opens inside its area, choosing and closing by pointer, and what it
// draws while an entry is pressed.

#include "player_ui/sdl/toolkit/widgets/context_menu.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "player_ui/sdl/toolkit/draw/palette.h"
#include "tests/support/recording_canvas.h"

namespace zel::player_ui::sdl {
namespace {

using test::CallKind;
using test::DrawCall;
using test::RecordingCanvas;

// Drives a ContextMenu through opening, pointer gestures and drawing, and checks the state it is
// left in. Area and entries are set first, then openAt places the menu. While it is open, rect is
// the whole area and menuRect the visible box; closing empties rect. A press is remembered until
// the release, which chooses, closes or does nothing depending on whether both hit the same
// target.
constexpr Rect area{0, 0, 800, 600};

// The leading number is the id that chosen reports; 4, 5 and 6 differ from the indices 0 to 2, so
// confusing the two fails the tests.
std::vector<MenuItem> entries() {
  return {{4, "Edit tags", true, false, "", false},
          {5, "Rescan track", true, false, "", false},
          {6, "Locked", false, false, "", false}};
}

// Entries have to be set before openAt, which leaves a menu without entries closed.
ContextMenu openAt(Point anchor) {
  ContextMenu menu;
  menu.setArea(area);
  menu.setItems(entries());
  menu.openAt(anchor);
  return menu;
}

TEST(ContextMenu, PlacementInsideTheArea) {
  struct Case {
    std::string name;
    Rect area;
    Point anchor;
    Rect menu;
  };
  // Three entries make a menu 260 x 132.
  const std::vector<Case> cases = {
      {"top-left corner at the point", area, {100, 50}, {100, 50, 260, 132}},
      {"at the bottom-right corner: above and left of the point", area, {800, 600},
       {540, 468, 260, 132}},
      {"near the right edge: moved left only", area, {700, 50}, {540, 50, 260, 132}},
      {"left of the area: moved in", {100, 100, 600, 400}, {20, 200}, {100, 200, 260, 132}},
      {"an area smaller than the menu: its top-left corner", {10, 20, 200, 100}, {150, 90},
       {10, 20, 200, 132}},
  };
  // The menu is moved left and up until it fits: from (800, 600) to 800 - 260 = 540 and 600 - 132
  // = 468. The area's left and top edges take precedence, so in the 200 x 100 area it starts at
  // (10, 20) and keeps its full size.
  for (const Case& c : cases) {
    ContextMenu menu;
    menu.setArea(c.area);
    menu.setItems(entries());
    menu.openAt(c.anchor);
    EXPECT_EQ(menu.menuRect(), c.menu) << c.name;
    EXPECT_EQ(menu.rect, c.area) << c.name;
  }
}

TEST(ContextMenu, OpensOnlyWithEntries) {
  ContextMenu menu;
  menu.setArea(area);
  EXPECT_EQ(menu.rect, Rect{});
  menu.openAt({10, 10});
  EXPECT_FALSE(menu.open);
  EXPECT_EQ(menu.rect, Rect{});

  menu.setItems(entries());
  menu.openAt({10, 10});
  EXPECT_TRUE(menu.open);
  EXPECT_EQ(menu.pressedItem, ContextMenu::noItem);
  menu.setItems(entries());  // the library view refreshes them every tick
  EXPECT_TRUE(menu.open);
  menu.setArea({0, 0, 400, 300});  // a new layout moves the open menu's area
  EXPECT_EQ(menu.rect, (Rect{0, 0, 400, 300}));
  menu.setItems({});
  EXPECT_FALSE(menu.open);
  EXPECT_EQ(menu.rect, Rect{});
}

// Opened at (100, 50): entries at y 50..94, 94..138, 138..182.
Point onEntry(int j) { return {200, 50 + 44.0f * static_cast<float>(j) + 22}; }
// Inside the area but clear of the menu, which spans x 100 to 360 and y 50 to 182.
constexpr Point outsideItems{600, 400};

TEST(ContextMenu, PressAndRelease) {
  struct Case {
    std::string name;
    Point press;
    Point release;
    bool open;
    std::optional<std::int32_t> chosen;
  };
  const std::vector<Case> cases = {
      {"an entry chooses it and closes", onEntry(1), {110, 100}, false, 5},
      {"press on one entry, release on another: nothing", onEntry(0), onEntry(1), true,
       std::nullopt},
      {"a disabled entry keeps the menu open", onEntry(2), onEntry(2), true, std::nullopt},
      {"press and release outside the entries close it", outsideItems, {10, 590}, false,
       std::nullopt},
      {"press outside, release on an entry: nothing", outsideItems, onEntry(0), true,
       std::nullopt},
      {"press on an entry, release outside: nothing", onEntry(0), outsideItems, true,
       std::nullopt},
      {"the menu's right edge is outside", {360, 60}, {360, 60}, false, std::nullopt},
  };
  // A fresh menu for each case keeps choices from carrying over. In the first case the press at y
  // 116 and the release at y 100 both lie in 94..138, so they count as the same entry.
  for (const Case& c : cases) {
    ContextMenu menu = openAt({100, 50});
    menu.press(c.press);
    menu.release(c.release);
    EXPECT_EQ(menu.open, c.open) << c.name;
    EXPECT_EQ(menu.chosen, c.chosen) << c.name;
    EXPECT_EQ(menu.pressedItem, ContextMenu::noItem) << c.name;
    EXPECT_EQ(menu.rect, c.open ? area : Rect{}) << c.name;
  }

  // Closed, nothing is hit and a stray release does nothing.
  ContextMenu closed;
  closed.setArea(area);
  closed.setItems(entries());
  // Area and entries are set, but without openAt even a point over a would-be entry finds nothing.
  EXPECT_EQ(closed.itemAt(onEntry(0)), ContextMenu::noItem);
  closed.release(onEntry(0));
  EXPECT_FALSE(closed.chosen.has_value());

  ContextMenu menu = openAt({100, 50});
  EXPECT_EQ(menu.itemAt(onEntry(0)), 0);
  // Here y 138 = 50 + 2 * 44 starts entry 2, while 182 = 50 + 3 * 44 is already past the last.
  EXPECT_EQ(menu.itemAt({100, 138}), 2);  // a row's top edge
  EXPECT_EQ(menu.itemAt({100, 182}), ContextMenu::outside);
  menu.close();
  EXPECT_FALSE(menu.open);
  EXPECT_EQ(menu.rect, Rect{});
}

TEST(ContextMenu, DrawsThePressedEntryOnTheSelection) {
  const Palette& colours = palette();
  ContextMenu menu = openAt({100, 50});
  // No release follows, so entry 1 is still pressed when the menu is drawn.
  menu.press(onEntry(1));
  RecordingCanvas canvas;
  menu.draw(canvas);
  const std::vector<DrawCall> faces = canvas.ofKind(CallKind::FillRoundedRect);
  ASSERT_EQ(faces.size(), 4u);
  EXPECT_EQ(faces[0].rect, (Rect{100, 50, 260, 132}));
  EXPECT_EQ(faces[0].color, colours.controlBorder);
  for (std::size_t j = 0; j < 3; ++j) {
    // Each face is inset by 1 within its 260 x 44 row, so the border face beneath shows as a frame
    // and between the rows.
    EXPECT_EQ(faces[1 + j].rect, (Rect{101, 51 + 44.0f * static_cast<float>(j), 258, 42})) << j;
    EXPECT_EQ(faces[1 + j].color, j == 1 ? colours.selectionTop : colours.itemTop) << j;
  }
  const std::vector<DrawCall> texts = canvas.ofKind(CallKind::TextFitted);
  ASSERT_EQ(texts.size(), 3u);
  // Text starts 12 in and is centred in its row, 50 + (44 - 16) / 2 = 64; 12 on both sides leaves
  // 260 - 24 = 236.
  EXPECT_EQ(texts[0].points[0], (Point{112, 64}));
  EXPECT_EQ(texts[0].maxWidth, 236);
  EXPECT_EQ(texts[0].color, colours.text);
  EXPECT_EQ(texts[1].color, colours.selectedText);
  EXPECT_EQ(texts[2].color, colours.hintText);

  ContextMenu closed;
  RecordingCanvas nothing;
  closed.draw(nothing);
  EXPECT_TRUE(nothing.calls.empty());
}

}  // namespace
}  // namespace zel::player_ui::sdl
