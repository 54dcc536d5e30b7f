// The notice panel: a tap closes it only when it ends inside, and a message too long or too wide
// for the panel at its owner's scale is drawn whole at a smaller one.

#include "player_ui/sdl/toolkit/widgets/notice_panel.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/recording_canvas.h"

namespace zel::player_ui::sdl {
namespace {

using test::CallKind;
using test::RecordingCanvas;

TEST(NoticePanel, ATapEndingOutsideDoesNotCount) {
  NoticePanel panel;
  panel.rect = {10, 10, 200, 100};
  panel.press({50, 50});
  panel.release({300, 50});
  EXPECT_FALSE(panel.clicked);
  panel.press({50, 50});
  panel.release({60, 60});
  EXPECT_TRUE(panel.clicked);
}

// RecordingCanvas: 8 units a character and 16 a line at scale 1.
TEST(NoticePanel, DrawsEveryLineInsideThePanelShrinkingTheTextWhereItMust) {
  const struct {
    const char* what;
    std::string text;
    float scale;  // the panel's own, expected
  } cases[] = {
      // Title, text, hint and the two half-line gaps: 4 lines in 100 - 16.
      {"a short text at the owner's scale", "the disk is full", 1.0f},
      // 12 words of 7 characters: two a line down to 0.81 (nine lines with the gaps, too tall),
      // three at 0.729 (seven lines, 82 of the 88 units inside the padding).
      {"a long text smaller",
       "aaaaaaa bbbbbbb ccccccc ddddddd eeeeeee fffffff ggggggg hhhhhhh iiiiiii jjjjjjj kkkkkkk lllllll", 0.729f},
      // 23 characters: 184 units, wider than the 144 inside the padding; at 0.729, 134 of 148.
      {"a word wider than the panel smaller", "/home/dj/zel/library.db", 0.729f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    NoticePanel panel;
    panel.rect = {0, 0, 160, 100};
    panel.title = "Title";
    panel.text = c.text;
    panel.hint = "Tap";
    RecordingCanvas canvas;
    panel.draw(canvas);
    std::string drawn;
    float lowest = 0;
    float scale = 1;
    for (const auto& call : canvas.calls) {
      if (call.kind == CallKind::TextScale) scale = call.factor;
      if (call.kind != CallKind::TextFitted) continue;
      EXPECT_NEAR(scale, c.scale, 0.001f) << call.text;
      EXPECT_LE(call.points[0].x + 8 * scale * static_cast<float>(call.text.size()), panel.rect.w) << call.text;
      lowest = std::max(lowest, call.points[0].y + 16 * scale);
      drawn += (drawn.empty() ? "" : " ") + call.text;
    }
    EXPECT_EQ(drawn, "Title " + c.text + " Tap") << "every word once, in order";
    EXPECT_LE(lowest, panel.rect.h);
    EXPECT_EQ(canvas.calls.back().kind, CallKind::Clip) << "the clip is cleared again";
  }
}

TEST(NoticePanel, AnEmptyRectangleDrawsNothing) {
  NoticePanel panel;
  panel.title = "Title";
  RecordingCanvas canvas;
  panel.draw(canvas);
  EXPECT_TRUE(canvas.calls.empty());
}

}  // namespace
}  // namespace zel::player_ui::sdl
