// The menu bar: title widths shared out on a narrow bar, where titles and menus stand, opening,
// choosing and closing by pointer, and what an open menu draws (check marks, shortcut hints,
// separators, disabled entries, the status text).

#include "player_ui/sdl/toolkit/widgets/menu_bar.h"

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

std::vector<Menu> titled(const std::vector<std::string>& titles) {
  std::vector<Menu> menus;
  for (const std::string& t : titles) menus.push_back({t, {{1, "entry", true, false, "", false}}});
  return menus;
}

TEST(MenuBar, TitleWidths) {
  struct Case {
    std::string name;
    std::vector<float> textWidths;  // empty: not drawn yet
    std::size_t titles;
    float barWidth;
    std::vector<float> widths;
  };
  const std::vector<Case> cases = {
      // 128, 64, 328 make 520; sorted 64 (share 100, kept), then 128 > 118: the wide ones get 118.
      {"three titles on a narrow bar", {100, 20, 300}, 3, 300, {118, 64, 118}},
      {"titles that fit keep their widths", {100, 20, 300}, 3, 600, {128, 64, 328}},
      {"the sum exactly the bar's width", {100, 20, 300}, 3, 520, {128, 64, 328}},
      {"before the first drawing every title is 64", {}, 4, 1000, {64, 64, 64, 64}},
      {"unmeasured titles on a narrow bar share it", {}, 4, 200, {50, 50, 50, 50}},
      {"a bar without width", {10, 10}, 2, 0, {0, 0}},
  };
  for (const Case& c : cases) {
    MenuBar bar;
    bar.setMenus(titled(std::vector<std::string>(c.titles, "t")));
    bar.setRects({0, 0, c.barWidth, 40}, {0, 0, c.barWidth, 400});
    bar.titleTextWidths = c.textWidths;
    EXPECT_EQ(bar.titleWidths(), c.widths) << c.name;
  }
}

TEST(MenuBar, DrawingMeasuresTheTitles) {
  MenuBar bar;
  bar.setMenus(titled({"File", "Library settings"}));  // 32 and 128 wide on the recording canvas
  bar.setRects({0, 0, 800, 40}, {0, 0, 800, 600});
  EXPECT_EQ(bar.titleWidths(), (std::vector<float>{64, 64}));
  RecordingCanvas canvas;
  bar.draw(canvas);
  EXPECT_EQ(bar.titleTextWidths, (std::vector<float>{32, 128}));
  EXPECT_EQ(bar.titleWidths(), (std::vector<float>{64, 156}));
}

// Titles 100, 20 and 300 wide on a bar (10, 5, 300, 40) over an area (0, 0, 500, 600).
MenuBar narrowBar(bool rightToLeft = false) {
  MenuBar bar;
  std::vector<Menu> menus = titled({"a", "b", "c"});
  menus[1].items = {{10, "x", true, false, "", false},
                    {11, "y", true, false, "", false},
                    {12, "z", true, false, "", false}};
  bar.setMenus(menus);
  bar.setRects({10, 5, 300, 40}, {0, 0, 500, 600});
  bar.titleTextWidths = {100, 20, 300};
  bar.rightToLeft = rightToLeft;
  return bar;
}

TEST(MenuBar, TitleAndMenuRectangles) {
  const MenuBar ltr = narrowBar();
  EXPECT_EQ(ltr.titleRect(0), (Rect{10, 5, 118, 40}));
  EXPECT_EQ(ltr.titleRect(1), (Rect{128, 5, 64, 40}));
  EXPECT_EQ(ltr.titleRect(2), (Rect{192, 5, 118, 40}));
  EXPECT_EQ(ltr.titleRect(3), Rect{});
  EXPECT_EQ(ltr.menuRect(1), (Rect{128, 45, 340, 132}));  // three entries of 44
  // 340 wide from x = 192 would pass the area's right edge at 500: moved left to 160.
  EXPECT_EQ(ltr.menuRect(2), (Rect{160, 45, 340, 44}));
  EXPECT_EQ(ltr.menuRect(3), Rect{});

  const MenuBar rtl = narrowBar(true);
  EXPECT_EQ(rtl.titleRect(0), (Rect{192, 5, 118, 40}));
  EXPECT_EQ(rtl.titleRect(1), (Rect{128, 5, 64, 40}));
  EXPECT_EQ(rtl.titleRect(2), (Rect{10, 5, 118, 40}));
  // Aligned to the title's right edge at 192, but never left of the area.
  EXPECT_EQ(rtl.menuRect(1), (Rect{0, 45, 340, 132}));
  EXPECT_EQ(rtl.menuRect(0), (Rect{0, 45, 340, 44}));

  // A narrow area gives a narrow menu.
  MenuBar small = narrowBar();
  small.setRects({10, 5, 300, 40}, {0, 0, 250, 600});
  EXPECT_EQ(small.menuRect(0), (Rect{0, 45, 250, 44}));
}

void click(MenuBar& bar, Point p) {
  bar.press(p);
  bar.release(p);
}

constexpr Point titleA{50, 20};
constexpr Point titleB{150, 20};
Point entryOfB(int j) { return {200, 45 + 44.0f * static_cast<float>(j) + 22}; }

TEST(MenuBar, MenusThatWouldRunOutOfTheAreaOpenUpwardOrMoveUp) {
  // Menu 1 has three entries, 132 high; the bar is 40 high at y = 5.
  const struct {
    std::string name;
    Rect bar;
    Rect area;
    float top;
  } cases[] = {
      {"room below", {10, 5, 300, 40}, {0, 0, 500, 600}, 45},
      {"the menu ends exactly at the area's bottom", {10, 5, 300, 40}, {0, 0, 500, 177}, 45},
      {"a bar at the area's bottom opens upward", {10, 560, 300, 40}, {0, 0, 500, 600}, 428},
      {"no room either way: moved up over the bar", {10, 5, 300, 40}, {0, 0, 500, 150}, 18},
      {"taller than the area: at its top", {10, 5, 300, 40}, {0, 0, 500, 100}, 0},
  };
  for (const auto& c : cases) {
    MenuBar bar = narrowBar();
    bar.setRects(c.bar, c.area);
    EXPECT_EQ(bar.menuRect(1), (Rect{128, c.top, 340, 132})) << c.name;
  }

  // Moved over the bar, the menu lies on top of the titles it covers: its first entry is
  // chosen there, and a title beside it still opens its own menu.
  MenuBar bar = narrowBar();
  bar.setRects({10, 5, 300, 40}, {0, 0, 500, 150});
  click(bar, titleB);
  ASSERT_EQ(bar.openMenu, std::optional<std::uint64_t>(1));
  EXPECT_EQ(bar.hitTest(titleB), (MenuHit{MenuHit::Kind::Item, 0}));
  EXPECT_EQ(bar.hitTest(titleA), (MenuHit{MenuHit::Kind::Title, 0}));
  click(bar, titleB);
  EXPECT_EQ(bar.chosen, std::optional<std::int32_t>(10));
  EXPECT_FALSE(bar.openMenu.has_value());
}

TEST(MenuBar, OpeningChoosingAndClosing) {
  MenuBar bar = narrowBar();
  bar.menus[1].items[1].enabled = false;
  EXPECT_EQ(bar.rect, (Rect{10, 5, 300, 40}));

  click(bar, titleB);
  EXPECT_EQ(bar.openMenu, std::optional<std::uint64_t>(1));
  EXPECT_EQ(bar.rect, (Rect{0, 0, 500, 600}));
  click(bar, titleA);  // another title: its menu opens instead
  EXPECT_EQ(bar.openMenu, std::optional<std::uint64_t>(0));
  click(bar, titleA);  // its own title closes it
  EXPECT_FALSE(bar.openMenu.has_value());
  EXPECT_EQ(bar.rect, (Rect{10, 5, 300, 40}));

  click(bar, titleB);
  click(bar, entryOfB(1));  // disabled: nothing, the menu stays
  EXPECT_EQ(bar.openMenu, std::optional<std::uint64_t>(1));
  EXPECT_FALSE(bar.chosen.has_value());
  click(bar, entryOfB(2));
  EXPECT_EQ(bar.chosen, std::optional<std::int32_t>(12));
  EXPECT_FALSE(bar.openMenu.has_value());
  EXPECT_EQ(bar.rect, (Rect{10, 5, 300, 40}));
}

TEST(MenuBar, PressAndReleaseMustHitTheSameThing) {
  struct Case {
    std::string name;
    Point press;
    Point release;
    bool open;  // after the gesture; menu 1 is open before it
    std::optional<std::int32_t> chosen;
  };
  const std::vector<Case> cases = {
      {"entry to another entry", entryOfB(0), entryOfB(2), true, std::nullopt},
      {"entry to its title", entryOfB(0), titleB, true, std::nullopt},
      {"title to another title", titleB, titleA, true, std::nullopt},
      {"title to an entry", titleB, entryOfB(0), true, std::nullopt},
      {"elsewhere to an entry", {450, 500}, entryOfB(0), true, std::nullopt},
      {"elsewhere and elsewhere closes", {450, 500}, {20, 300}, false, std::nullopt},
      {"the same entry, another spot in its row", entryOfB(0), {135, 46}, false, 10},
      {"under the last entry is elsewhere", {200, 178}, {200, 300}, false, std::nullopt},
  };
  for (const Case& c : cases) {
    MenuBar bar = narrowBar();
    click(bar, titleB);
    bar.press(c.press);
    bar.release(c.release);
    EXPECT_EQ(bar.openMenu.has_value(), c.open) << c.name;
    EXPECT_EQ(bar.chosen, c.chosen) << c.name;
    EXPECT_EQ(bar.pressHit, MenuHit{}) << c.name;
  }
}

TEST(MenuBar, HitTest) {
  MenuBar bar = narrowBar();
  EXPECT_EQ(bar.hitTest(titleB), (MenuHit{MenuHit::Kind::Title, 1}));
  EXPECT_EQ(bar.hitTest({192, 20}), (MenuHit{MenuHit::Kind::Title, 2}));  // left edge inside
  EXPECT_EQ(bar.hitTest(entryOfB(0)), MenuHit{});                         // closed: nothing
  click(bar, titleB);
  EXPECT_EQ(bar.hitTest(entryOfB(0)), (MenuHit{MenuHit::Kind::Item, 0}));
  EXPECT_EQ(bar.hitTest({128, 45 + 88}), (MenuHit{MenuHit::Kind::Item, 2}));  // row top edge
  EXPECT_EQ(bar.hitTest({468, 100}), (MenuHit{MenuHit::Kind::Elsewhere, 0}));  // right edge
  EXPECT_EQ(bar.hitTest({200, 177}), (MenuHit{MenuHit::Kind::Elsewhere, 0}));  // bottom edge
}

TEST(MenuBar, NewMenusCloseAnIndexPastTheEnd) {
  MenuBar bar = narrowBar();
  click(bar, {250, 20});  // menu 2
  ASSERT_EQ(bar.openMenu, std::optional<std::uint64_t>(2));
  bar.setMenus(titled({"a", "b", "c"}));  // rebuilt every tick: the menu stays open
  EXPECT_EQ(bar.openMenu, std::optional<std::uint64_t>(2));
  bar.setMenus(titled({"a", "b"}));
  EXPECT_FALSE(bar.openMenu.has_value());
  EXPECT_EQ(bar.rect, (Rect{10, 5, 300, 40}));

  click(bar, titleA);
  bar.close();  // the library view's Escape
  EXPECT_FALSE(bar.openMenu.has_value());
  EXPECT_EQ(bar.rect, (Rect{10, 5, 300, 40}));
}

// The library menu open on a bar (0, 0, 800, 40): menu (0, 40, 340, 3 x 44), label room
// 340 - 52 = 288 from x = 38.
TEST(MenuBar, OpenMenuShowsCheckMarksShortcutsAndSeparators) {
  const Palette& colours = palette();
  MenuBar bar;
  bar.setMenus({{"Library",
                 {{1, "New playlist", true, false, "Ctrl+N", false},
                  {2, "Show missing files", true, true, "", true},
                  {3, "Rescan", false, false, "", true}}},
                {"View", {}}});
  bar.setRects({0, 0, 800, 40}, {0, 0, 800, 600});
  bar.status = "1.0.0-dev.175";
  click(bar, {20, 20});
  ASSERT_EQ(bar.openMenu, std::optional<std::uint64_t>(0));
  RecordingCanvas canvas;
  bar.draw(canvas);

  // The open title on the selection gradient, its text centred and in the selected colour.
  const std::vector<DrawCall> fitted = canvas.ofKind(CallKind::TextFitted);
  ASSERT_EQ(fitted.size(), 5u);  // two titles, three labels
  EXPECT_EQ(fitted[0].text, "Library");
  EXPECT_EQ(fitted[0].points[0], (Point{14, 12}));  // (84 - 56) / 2
  EXPECT_EQ(fitted[0].color, colours.selectedText);
  EXPECT_EQ(fitted[1].text, "View");
  EXPECT_EQ(fitted[1].points[0], (Point{84 + 16, 12}));  // 64 wide, text 32
  EXPECT_EQ(fitted[1].color, colours.text);

  // Labels: the shortcut's width and a gap come off the first one's room.
  EXPECT_EQ(fitted[2].points[0], (Point{38, 40 + 14}));
  EXPECT_EQ(fitted[2].maxWidth, 288 - 48 - 14);
  EXPECT_EQ(fitted[2].color, colours.text);
  EXPECT_EQ(fitted[3].maxWidth, 288);
  EXPECT_EQ(fitted[4].text, "Rescan");
  EXPECT_EQ(fitted[4].color, colours.hintText);  // disabled

  // Plain texts: the status at the bar's free end, the shortcut at the menu's far end.
  const std::vector<DrawCall> plain = canvas.ofKind(CallKind::Text);
  ASSERT_EQ(plain.size(), 2u);
  EXPECT_EQ(plain[0].text, "1.0.0-dev.175");
  EXPECT_EQ(plain[0].points[0], (Point{800 - 14 - 104, 12}));
  EXPECT_EQ(plain[0].color, colours.hintText);
  EXPECT_EQ(plain[1].text, "Ctrl+N");
  EXPECT_EQ(plain[1].points[0], (Point{340 - 14 - 48, 54}));
  EXPECT_EQ(plain[1].color, colours.hintText);

  // The check mark of the second entry lies in its square (14, 40 + 44 + 15, 14, 14).
  const std::vector<DrawCall> ticks = canvas.ofKind(CallKind::FillTriangle);
  ASSERT_FALSE(ticks.empty());
  for (const DrawCall& t : ticks) {
    EXPECT_TRUE(test::within(test::boundsOf(t), {14, 99, 14, 14}, 1.5f));
    EXPECT_EQ(t.color, colours.text);
  }

  // Separators above the second and third entries, and the line under the menu.
  std::vector<Rect> lines;
  for (const DrawCall& r : canvas.ofKind(CallKind::FillRect))
    if (r.color == colours.separator) lines.push_back(r.rect);
  EXPECT_EQ(lines, (std::vector<Rect>{{0, 39, 800, 1}, {14, 84, 312, 1}, {14, 128, 312, 1},
                                      {0, 172, 340, 1}}));
}

TEST(MenuBar, AMenuGrowsToItsLongestEntryAndStaysInTheArea) {
  // 41 characters, 328 units: with the check mark's room and the edge the entry asks for 380.
  const std::string label = "Restore the arrangement that came with it";
  struct Case {
    std::string name;
    Rect area;
    Rect menu;
  };
  const std::vector<Case> cases = {
      {"room enough", {0, 0, 800, 600}, {0, 40, 380, 44}},
      {"no wider than the area", {0, 0, 360, 600}, {0, 40, 360, 44}},
  };
  for (const Case& c : cases) {
    MenuBar bar;
    bar.setMenus({{"Layout", {{1, label, true, false, "", false}}}});
    bar.setRects({0, 0, c.area.w, 40}, c.area);
    click(bar, {20, 20});
    ASSERT_EQ(bar.openMenu, std::optional<std::uint64_t>(0)) << c.name;
    EXPECT_EQ(bar.menuRect(0).w, 340) << c.name << ": nothing measured before the first drawing";
    RecordingCanvas first;
    bar.draw(first);
    EXPECT_EQ(bar.menuRect(0), c.menu) << c.name;
    RecordingCanvas canvas;
    bar.draw(canvas);
    const std::vector<DrawCall> fitted = canvas.ofKind(CallKind::TextFitted);
    ASSERT_EQ(fitted.size(), 2u) << c.name;  // the title and the entry
    EXPECT_EQ(fitted[1].text, label) << c.name;
    EXPECT_EQ(fitted[1].maxWidth, c.menu.w - 52) << c.name;
  }
}

TEST(MenuBar, StatusOnlyWhereItCannotTouchTheTitles) {
  MenuBar bar;
  bar.setMenus(titled({"File", "View"}));  // 64 + 64 once drawn
  bar.status = "1.0.0-dev.175";            // 104 wide
  for (const float width : {259.0f, 260.0f}) {
    bar.setRects({0, 0, width, 40}, {0, 0, width, 400});
    RecordingCanvas canvas;
    bar.draw(canvas);
    EXPECT_EQ(canvas.ofKind(CallKind::Text).size(), width >= 260 ? 1u : 0u) << width;
  }
  bar.rightToLeft = true;
  RecordingCanvas rtl;
  bar.draw(rtl);
  ASSERT_EQ(rtl.ofKind(CallKind::Text).size(), 1u);
  EXPECT_EQ(rtl.ofKind(CallKind::Text)[0].points[0], (Point{14, 12}));
}

}  // namespace
}  // namespace zel::player_ui::sdl
