// The deck view in a real application window: a held CUE from the mouse and from Left Alt+C,
// the SDL events going through the window and its view host to the core on SDL's dummy driver;
// and screenshots of a loaded, playing deck in both themes and of its state field in every
// language, saved as PNG files.

#include "player_ui/sdl/views/deck_view.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "player_ui/sdl/toolkit/draw/palette.h"
#include "tests/player_ui/sdl/views/deck_rig.h"
#include "tests/player_ui/sdl/windows/app_window_fixture.h"
#include "tests/support/pixel_colours.h"
#include "tests/support/screenshot.h"
#include "tests/support/sdl_events.h"

namespace zel::player_ui::sdl {
namespace {

using core::api::DeckStatus;
using test::DeckRig;
using test::key;
using test::Part;

SDL_Event mouseButton(bool down, Point at) {
  return test::mouseButton(down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT,
                           static_cast<int>(at.x), static_cast<int>(at.y));
}

SDL_Event cueKey(bool down, Uint16 mod) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.sym = SDLK_c;
  e.key.keysym.scancode = SDL_SCANCODE_C;
  e.key.keysym.mod = mod;
  return e;
}

class DeckWindow : public AppWindowTest {
 protected:
  void TearDown() override {
    if (window_ != nullptr && rig_) window_->host.removeView(rig_->view.get());
    rig_.reset();
    setDaylight(false);
    AppWindowTest::TearDown();
  }

  // The view of the rig fills a deck window of the default size.
  bool openDeck(test::RigOptions options, int width = 380, int height = 514) {
    rig_ = std::make_unique<DeckRig>(options);
    window_ = open({"Player 1", width, height, false, false, false});
    if (window_ == nullptr) return false;
    window_->host.addView(rig_->view.get(), std::nullopt, false);
    return true;
  }

  // Frames of the window, as the main loop draws them, until the deck's status holds.
  bool framesUntil(const std::function<bool(const DeckStatus&)>& done) {
    return pumpUntil(
        [&] {
          window_->renderFrame();
          return done(rig_->status());
        },
        std::chrono::seconds(20));
  }
  void frames(int count) {
    for (int i = 0; i < count; ++i) {
      window_->renderFrame();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  std::unique_ptr<DeckRig> rig_;
  AppWindow* window_ = nullptr;
};

TEST_F(DeckWindow, AHeldCuePlaysFromTheCuePointAndStopsThereOnRelease) {
  struct Case {
    const char* name;
    bool mouse;    // else Left Alt+C
    bool rebuilt;  // the view host collects its widgets again while the cue is held
    Uint16 releaseMod;
  };
  const std::vector<Case> cases = {
      {"mouse", true, false, 0},
      {"mouse, released after a rebuild", true, true, 0},
      {"Left Alt+C", false, false, KMOD_LALT},
      {"Left Alt+C, released after a rebuild", false, true, KMOD_LALT},
      {"Left Alt+C, Alt let go first", false, false, 0},
  };
  ASSERT_TRUE(openDeck({.pumped = false}));
  rig_->load(test::testTrack(60), 5, {.cueSeconds = 20});
  const Point cue = test::centreOf(test::widgetOf(*rig_->view, Part::cue));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(framesUntil([](const DeckStatus& s) { return !s.playing && s.position == 20; }));
    window_->handleEvent(c.mouse ? mouseButton(true, cue) : cueKey(true, KMOD_LALT));
    ASSERT_TRUE(framesUntil([](const DeckStatus& s) { return s.playing && s.position > 20.2; }))
        << "plays from the cue point while held";
    if (c.rebuilt) {
      window_->host.rebuildWidgets();
      frames(3);
      // The rebuild ended the mouse's hold; the keyboard's goes on until the key comes up.
      if (!c.mouse) {
        EXPECT_TRUE(rig_->status().playing);
      }
    }
    window_->handleEvent(c.mouse ? mouseButton(false, cue) : cueKey(false, c.releaseMod));
    ASSERT_TRUE(framesUntil([](const DeckStatus& s) { return !s.playing; }));
    frames(3);
    const DeckStatus s = rig_->status();
    EXPECT_FALSE(s.playing);
    EXPECT_EQ(s.position, 20.0) << "back on the cue point";
    EXPECT_EQ(s.cue, 20.0);
  }
}

// The message lies over the waveform: the click that closes it does not seek, the next one does.
TEST_F(DeckWindow, AClickOnAMessageClosesItAndReachesNothingUnderIt) {
  ASSERT_TRUE(openDeck({.pumped = false}));
  rig_->load(test::testTrack(60));
  rig_->view->showMessage("player.notice.no_library", "the disk is full");
  frames(2);
  const Rect waveform = test::widgetOf(*rig_->view, Part::waveform).rect;
  const Point at{waveform.x + waveform.w * 0.75f, waveform.y + waveform.h / 2};
  window_->handleEvent(mouseButton(true, at));
  window_->handleEvent(mouseButton(false, at));
  frames(5);
  EXPECT_FALSE(rig_->view->messageShown());
  EXPECT_EQ(rig_->status().position, 0.0) << "no seek";
  window_->handleEvent(mouseButton(true, at));
  window_->handleEvent(mouseButton(false, at));
  EXPECT_TRUE(framesUntil([](const DeckStatus& s) { return s.position > 40; })) << "the waveform seeks again";
}

TEST_F(DeckWindow, ScreenshotsOfAPlayingDeckInBothThemes) {
  struct Size {
    int width, height;
    const char* suffix;
  };
  for (const Size size : {Size{380, 514, ""}, Size{570, 771, "_large"}}) {
    SCOPED_TRACE(size.width);
    ASSERT_TRUE(openDeck({}, size.width, size.height));
    DeckRig& rig = *rig_;
    rig.load(test::testTrack(60), 5);
    rig.view->setTrackInfo("Marisol Reyes & The Night Tones",
                           "Coraz\xC3\xB3n de Fuego (Extended Club Mix, Remastered)");
    rig.view->bpm = 124;
    rig.view->cueLoadBox.checked = true;
    rig.standAt(12);
    key(*rig.view, DeckAction::Cue, true);  // the cue point at 12 s
    key(*rig.view, DeckAction::Cue, false);
    rig.frame();
    rig.standAt(22.5);
    for (int i = 0; i < 15; ++i) key(*rig.view, DeckAction::PitchUpLarge);
    test::tap(test::widgetOf(*rig.view, Part::keylock));
    test::tap(test::widgetOf(*rig.view, Part::headphone));
    key(*rig.view, DeckAction::PlayPause);
    rig.frame();
    rig.pump(40);
    rig.frame();
    ASSERT_TRUE(rig.status().playing);

    for (const bool daylight : {false, true}) {
      setDaylight(daylight);
      const std::string theme = daylight ? "daylight" : "dark";
      const std::vector<Color> pixels = renderIntoTexture(*window_);
      const float sx = static_cast<float>(size.width) / 380;
      const float sy = static_cast<float>(size.height) / 514;
      auto at = [&](float gx, float gy) {
        return rgbAt(pixels, static_cast<int>(gx * sx), static_cast<int>(gy * sy));
      };
      // The CUE button's own red face and the play button's green, in both themes; the display
      // black behind its amber texts.
      EXPECT_TRUE(test::nearColour(at(106, 300), rgba(225, 40, 40), 40)) << theme << " "
                                                                        << test::rgbText(at(106, 300));
      EXPECT_TRUE(test::nearColour(at(214, 300), rgba(40, 200, 30), 40)) << theme << " "
                                                                        << test::rgbText(at(214, 300));
      EXPECT_EQ(at(12, 170), 0u) << theme;

      const auto saved = test::saveScreenshot(std::string("deck_view_") + theme + size.suffix, pixels,
                                              targetWidth_, targetHeight_);
      ASSERT_TRUE(saved.has_value()) << saved.error();
      std::cout << "screenshot: " << saved->string() << "\n";
    }
    window_->host.removeView(rig_->view.get());
    rig_.reset();
  }
}

// One picture of the state field in every language, for a person to read: per language a band
// of the deck window around the field, first with the refused-load notice (the longest text),
// then with the loaded state, the bands stacked in the order of the languages.
TEST_F(DeckWindow, ScreenshotOfTheStateFieldInEveryLanguage) {
  constexpr int bandTop = 244;
  constexpr int bandHeight = 90;
  ASSERT_TRUE(openDeck({}));
  rig_->load(test::testTrack(60), 5);
  std::vector<Color> bands;
  int rows = 0;
  for (const Language language : allLanguages) {
    rig_->translator.setLanguage(language);
    for (const bool notice : {true, false}) {
      if (notice) rig_->view->showNotice("player.notice.playing");
      rig_->frame();
      const std::vector<Color> pixels = renderIntoTexture(*window_);
      const auto first = pixels.begin() + static_cast<std::ptrdiff_t>(bandTop) * targetWidth_;
      bands.insert(bands.end(), first,
                   first + static_cast<std::ptrdiff_t>(bandHeight) * targetWidth_);
      rows += bandHeight;
      rig_->clock.advance(std::chrono::seconds(4));  // the notice is over
    }
  }
  const auto saved = test::saveScreenshot("deck_view_state_fields", bands, targetWidth_, rows);
  ASSERT_TRUE(saved.has_value()) << saved.error();
  std::cout << "screenshot: " << saved->string() << "\n";
}

}  // namespace
}  // namespace zel::player_ui::sdl
