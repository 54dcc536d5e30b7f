// The drop-down: where its list opens, choosing by pointer, the choice latch across new item
// lists, and what it draws.

#include "player_ui/sdl/toolkit/widgets/drop_down.h"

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

const std::vector<std::string> decks = {"none", "Player 1", "Player 2"};

// A box 200 x 44 at (20, 20) in a 400 x 400 area: the list of three opens below, items 40
// high from y = 64.
constexpr Rect box{20, 20, 200, 44};
constexpr Rect area{0, 0, 400, 400};
constexpr Point onBox{100, 40};
constexpr Point offEverything{350, 350};

Point onItem(std::uint64_t i) { return {100, 64 + 40.0f * static_cast<float>(i) + 20}; }

DropDown make(std::vector<std::string> items = decks) {
  DropDown d;
  d.setRects(box, area);
  d.setItems(std::move(items));
  return d;
}

void click(DropDown& d, Point p) {
  d.press(p);
  d.release(p);
}

TEST(DropDown, ListOpensDownOrUp) {
  struct Case {
    std::string name;
    Rect box;
    Rect area;
    float listTop;
  };
  // Five items make a list 200 high; each box is 44 high.
  const std::vector<Case> cases = {
      {"room below", {0, 100, 200, 44}, {0, 0, 400, 600}, 144},
      {"the list ends exactly at the area's bottom", {0, 356, 200, 44}, {0, 0, 400, 600}, 400},
      {"box bottom 150 above the area's bottom, 406 below its top: up", {0, 406, 200, 44},
       {0, 0, 400, 600}, 206},
      {"box top exactly 200 below the area's top: up", {0, 406, 200, 44}, {0, 206, 400, 394},
       206},
      {"fitting neither way: moved up to end at the area's bottom, over the box",
       {0, 406, 200, 44}, {0, 250, 400, 350}, 400},
      {"taller than the area: at the area's top", {0, 406, 200, 44}, {0, 250, 400, 150}, 250},
  };
  for (const Case& c : cases) {
    DropDown d;
    d.setRects(c.box, c.area);
    d.setItems({"a", "b", "c", "d", "e"});
    EXPECT_EQ(d.itemRect(0), (Rect{c.box.x, c.listTop, c.box.w, 40})) << c.name;
    EXPECT_EQ(d.itemRect(4), (Rect{c.box.x, c.listTop + 160, c.box.w, 40})) << c.name;
  }

  // Moved up over its box, the list lies on top of it: a click there chooses the item.
  DropDown d;
  d.setRects({0, 406, 200, 44}, {0, 250, 400, 350});
  d.setItems({"a", "b", "c", "d", "e"});
  click(d, {100, 420});
  ASSERT_TRUE(d.open);
  click(d, {100, 420});  // on the box's place, in item 0's row (400 to 440)
  EXPECT_EQ(d.chosen, std::optional<std::uint64_t>(0));
  EXPECT_FALSE(d.open);
}

TEST(DropDown, ChoosingByPointer) {
  DropDown d = make();
  EXPECT_EQ(d.rect, box);
  click(d, onBox);
  ASSERT_TRUE(d.open);
  EXPECT_EQ(d.rect, area);  // every press in the area now reaches the list
  click(d, onItem(2));
  EXPECT_EQ(d.chosen, std::optional<std::uint64_t>(2));
  EXPECT_FALSE(d.open);
  EXPECT_EQ(d.rect, box);
  EXPECT_EQ(d.takeChosen(), std::optional<std::uint64_t>(2));
  EXPECT_FALSE(d.chosen.has_value());
  EXPECT_FALSE(d.takeChosen().has_value());
}

TEST(DropDown, PressAndReleaseMustHitTheSameThing) {
  struct Case {
    std::string name;
    Point press;
    Point release;
    bool open;  // after the gesture; every case starts open
    std::optional<std::uint64_t> chosen;
  };
  const std::vector<Case> cases = {
      {"item to another item: nothing", onItem(0), onItem(1), true, std::nullopt},
      {"item to the box: nothing", onItem(1), onBox, true, std::nullopt},
      {"elsewhere to an item: nothing", offEverything, onItem(1), true, std::nullopt},
      {"item to elsewhere: nothing", onItem(1), offEverything, true, std::nullopt},
      {"the box of an open list closes it", onBox, onBox, false, std::nullopt},
      {"elsewhere and elsewhere closes", offEverything, {5, 395}, false, std::nullopt},
      {"the same item chooses it", onItem(1), {30, onItem(1).y + 10}, false, 1},
  };
  for (const Case& c : cases) {
    DropDown d = make();
    click(d, onBox);
    d.press(c.press);
    d.release(c.release);
    EXPECT_EQ(d.open, c.open) << c.name;
    EXPECT_EQ(d.chosen, c.chosen) << c.name;
    EXPECT_EQ(d.pressHit, DropDownHit{}) << c.name;
    EXPECT_EQ(d.rect, c.open ? area : box) << c.name;
  }
}

TEST(DropDown, HitTest) {
  DropDown d = make();
  EXPECT_EQ(d.hitTest(onBox).kind, DropDownHit::Kind::Box);
  EXPECT_EQ(d.hitTest(onItem(1)).kind, DropDownHit::Kind::Nothing);  // closed: no list
  click(d, onBox);
  EXPECT_EQ(d.hitTest(onItem(1)), (DropDownHit{DropDownHit::Kind::Item, 1}));
  EXPECT_EQ(d.hitTest({100, 64}), (DropDownHit{DropDownHit::Kind::Item, 0}));   // top edge
  EXPECT_EQ(d.hitTest({100, 184}).kind, DropDownHit::Kind::Elsewhere);          // below the last
  EXPECT_EQ(d.hitTest({220, 100}).kind, DropDownHit::Kind::Elsewhere);          // right edge
  EXPECT_EQ(d.hitTest(offEverything), (DropDownHit{DropDownHit::Kind::Elsewhere, 0}));
}

TEST(DropDown, ItemListsAndTheirEdges) {
  // Without items the box does not open.
  DropDown empty = make({});
  click(empty, onBox);
  EXPECT_FALSE(empty.open);
  EXPECT_EQ(empty.rect, box);

  // An open list given no items closes.
  DropDown d = make();
  click(d, onBox);
  d.setItems({});
  EXPECT_FALSE(d.open);
  EXPECT_EQ(d.rect, box);

  // A selection past the new end is cleared; one still inside stays.
  DropDown s = make();
  s.selected = 2;
  s.setItems({"a", "b", "c", "d"});
  EXPECT_EQ(s.selected, std::optional<std::uint64_t>(2));
  s.setItems({"a"});
  EXPECT_FALSE(s.selected.has_value());

  // close() is how a dialog's Escape shuts the list.
  DropDown c = make();
  click(c, onBox);
  c.press(onItem(0));
  c.close();
  EXPECT_FALSE(c.open);
  EXPECT_EQ(c.pressHit, DropDownHit{});
  EXPECT_EQ(c.rect, box);
  c.release(onItem(0));
  EXPECT_FALSE(c.chosen.has_value());

  // A new layout moves an open list with its area.
  DropDown moved = make();
  click(moved, onBox);
  moved.setRects({40, 40, 200, 44}, {0, 0, 800, 600});
  EXPECT_EQ(moved.rect, (Rect{0, 0, 800, 600}));
  EXPECT_EQ(moved.itemRect(0), (Rect{40, 84, 200, 40}));
}

// A choice names an item of the list it was made in: a new list drops it, the same list handed
// over again (the dialogs and the mixer refill every tick, before taking it) keeps it.
TEST(DropDown, ChoiceLatchAcrossNewItems) {
  DropDown d = make();
  click(d, onBox);
  click(d, onItem(2));
  d.setItems(decks);
  EXPECT_EQ(d.takeChosen(), std::optional<std::uint64_t>(2));

  click(d, onBox);
  click(d, onItem(2));
  d.setItems({"none", "Player 1", "Player 3"});  // deck 2 closed before the tick
  EXPECT_FALSE(d.chosen.has_value());
  EXPECT_FALSE(d.takeChosen().has_value());

  // A latch that names no item of the current list is never handed out.
  d.chosen = 7;
  EXPECT_FALSE(d.takeChosen().has_value());
  EXPECT_FALSE(d.chosen.has_value());
}

TEST(DropDown, DrawsTheBoxAndTheOpenList) {
  const Palette& colours = palette();
  DropDown d = make();
  d.selected = 1;
  RecordingCanvas closed;
  d.draw(closed);
  const std::vector<DrawCall> texts = closed.ofKind(CallKind::TextFitted);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, "Player 1");
  EXPECT_EQ(texts[0].points[0], (Point{30, 34}));  // 20 + (44 - 16) / 2
  EXPECT_EQ(texts[0].maxWidth, 160);
  EXPECT_EQ(texts[0].color, colours.text);
  const std::vector<DrawCall> arrows = closed.ofKind(CallKind::FillTriangle);
  ASSERT_FALSE(arrows.empty());
  const DrawCall& arrow = arrows.back();
  EXPECT_EQ(arrow.points[0], (Point{200, 39.5f}));
  EXPECT_EQ(arrow.points[1], (Point{210, 39.5f}));
  EXPECT_EQ(arrow.points[2], (Point{205, 44.5f}));
  for (const DrawCall& call : closed.painted())
    EXPECT_TRUE(test::within(test::boundsOf(call), box));

  click(d, onBox);
  RecordingCanvas open;
  d.draw(open);
  const std::vector<DrawCall> faces = open.ofKind(CallKind::FillRoundedRect);
  // The list's border, then one face per item, after the box's own face.
  ASSERT_GE(faces.size(), 4u);
  const std::size_t first = faces.size() - 4;
  EXPECT_EQ(faces[first].rect, (Rect{20, 64, 200, 120}));
  EXPECT_EQ(faces[first].color, colours.controlBorder);
  EXPECT_EQ(faces[first].radius, 4);
  for (std::size_t i = 0; i < 3; ++i) {
    const DrawCall& item = faces[first + 1 + i];
    EXPECT_EQ(item.rect, (Rect{21, 65 + 40.0f * static_cast<float>(i), 198, 38})) << i;
    EXPECT_EQ(item.color, i == 1 ? colours.selectionTop : colours.itemTop) << i;
    EXPECT_EQ(item.bottom, i == 1 ? colours.selectionBottom : colours.itemBottom) << i;
  }
  const std::vector<DrawCall> itemTexts = open.ofKind(CallKind::TextFitted);
  ASSERT_EQ(itemTexts.size(), 4u);
  for (std::size_t i = 0; i < 3; ++i) {
    const DrawCall& t = itemTexts[1 + i];
    EXPECT_EQ(t.text, decks[i]);
    EXPECT_EQ(t.points[0], (Point{30, 64 + 40.0f * static_cast<float>(i) + 12}));
    EXPECT_EQ(t.maxWidth, 180);
    EXPECT_EQ(t.color, i == 1 ? colours.selectedText : colours.text);
  }

  // A selection the view left past the end shows no text and highlights nothing.
  d.selected = 9;
  RecordingCanvas stale;
  d.draw(stale);
  EXPECT_EQ(stale.ofKind(CallKind::TextFitted).size(), 3u);
  for (const DrawCall& f : stale.ofKind(CallKind::FillRoundedRect))
    EXPECT_NE(f.color, colours.selectionTop);
}

}  // namespace
}  // namespace zel::player_ui::sdl
