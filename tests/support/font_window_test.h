#pragma once

// A test window with the program's font set (and logos), and the canvas a window would hand its
// views at the start of a frame. The font file comes from the test target's ZEL_TEST_FONT_FILE.

#include <gtest/gtest.h>

#include <memory>

#include "player_ui/sdl/toolkit/logo/logo_cache.h"
#include "player_ui/sdl/toolkit/render/sdl_canvas.h"
#include "player_ui/sdl/toolkit/text/font_set.h"
#include "tests/support/sdl_test_window.h"

namespace zel::test {

class FontWindowTest : public SdlWindowTest {
 protected:
  void SetUp() override {
    SdlWindowTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    auto fonts = player_ui::sdl::FontSet::create(renderer_, ZEL_TEST_FONT_FILE);
    ASSERT_TRUE(fonts.has_value()) << fonts.error();
    fonts_ = std::move(*fonts);
    logos_ = std::make_unique<player_ui::sdl::LogoCache>(renderer_);
  }
  void TearDown() override {
    logos_.reset();
    fonts_.reset();
    SdlWindowTest::TearDown();
  }

  // As the window does at the start of a frame.
  player_ui::sdl::SdlCanvas canvas(float scale = 1, float textScale = 1) {
    fonts_->setDisplayScale(scale);
    fonts_->setTextScale(textScale);
    return player_ui::sdl::SdlCanvas(renderer_, *fonts_, logos_.get(), scale);
  }

  std::unique_ptr<player_ui::sdl::FontSet> fonts_;
  std::unique_ptr<player_ui::sdl::LogoCache> logos_;
};

}  // namespace zel::test
