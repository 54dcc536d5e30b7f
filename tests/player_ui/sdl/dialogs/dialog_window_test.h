#pragma once

// A dialog shown as the application shows it: a modal view over a window's whole area, the
// host's focused view, above a view with a button of its own. Clicks and keys go in as SDL
// events through the window, one frame (layout, tick, draw) after each, as in the main loop.

#include <SDL.h>
#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

#include "player_ui/sdl/dialogs/modal_dialog.h"
#include "player_ui/sdl/toolkit/draw/palette.h"
#include "player_ui/sdl/toolkit/widgets/text_button.h"
#include "tests/player_ui/sdl/windows/app_window_fixture.h"
#include "tests/player_ui/sdl/windows/probe_view.h"
#include "tests/support/recording_canvas.h"
#include "tests/support/screenshot.h"
#include "tests/support/sdl_events.h"

namespace zel::player_ui::sdl {

// What the dialog draws, recorded.
inline test::RecordingCanvas drawing(ModalDialog& dialog) {
  test::RecordingCanvas canvas;
  dialog.draw(canvas);
  return canvas;
}

// The texts drawn whose top-left corner lies in the row.
inline std::vector<std::string> textsIn(ModalDialog& dialog, const Rect& row) {
  std::vector<std::string> texts;
  for (const test::DrawCall& call : drawing(dialog).ofKind(test::CallKind::TextFitted))
    if (row.contains(call.points[0].x, call.points[0].y)) texts.push_back(call.text);
  return texts;
}

class DialogWindowTest : public AppWindowTest {
 protected:
  void TearDown() override {
    setDaylight(false);
    AppWindowTest::TearDown();
  }

  // The window with the view behind and the dialog over it, one frame drawn; null (and a
  // failure) when no window opens.
  AppWindow* show(ModalDialog& dialog, int width = 1000, int height = 800) {
    // A test may show several dialogs one after the other: the window before lets go of its
    // views, the dialog (which may be gone) first, so that no one collects its widgets again.
    while (window_ != nullptr && !window_->host.entries.empty())
      window_->host.removeView(window_->host.entries.back().view);
    window_ = open({"zel", width, height, false, false, false});
    if (window_ == nullptr) return nullptr;
    behindButton.rect = {0, 0, static_cast<float>(width), static_cast<float>(height)};
    behind.widgets = {&behindButton};
    window_->host.addView(&behind, std::nullopt, false);
    window_->host.addView(&dialog, std::nullopt, true);
    window_->host.focused = &dialog;
    window_->renderFrame();
    return window_;
  }

  // A left click at the point, as the mouse gives it, then a frame.
  void click(Point at) {
    const int x = static_cast<int>(at.x);
    const int y = static_cast<int>(at.y);
    window_->handleEvent(test::mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, x, y));
    window_->handleEvent(test::mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, x, y));
    window_->renderFrame();
  }

  // A key pressed and let go, then a frame.
  void press(SDL_Keycode key) {
    window_->handleEvent(test::keyDown(key));
    window_->handleEvent(test::keyUp(key));
    window_->renderFrame();
  }

  static Point centre(const Rect& r) { return {r.x + r.w / 2, r.y + r.h / 2}; }

  // Draws a frame into a texture and saves it as <name>.png in the screenshot folder.
  void screenshot(const std::string& name) {
    const std::vector<Color> pixels = renderIntoTexture(*window_);
    const auto saved = test::saveScreenshot(name, pixels, targetWidth_, targetHeight_);
    ASSERT_TRUE(saved.has_value()) << saved.error();
    std::cout << "screenshot: " << saved->string() << "\n";
  }

  // <name>_dark.png and <name>_daylight.png; the dark theme again afterwards.
  void screenshotsInBothThemes(const std::string& name) {
    for (const bool daylight : {false, true}) {
      setDaylight(daylight);
      screenshot(name + (daylight ? "_daylight" : "_dark"));
    }
    setDaylight(false);
  }

  AppWindow* window_ = nullptr;
  ProbeView behind{"behind", nullptr};
  TextButton behindButton{"behind"};  // covers the whole window, under the dialog
};

}  // namespace zel::player_ui::sdl
