// The mixer and beat views as their tool windows show them, with the real font set on the software
// renderer: two decks playing drum loops on the real core, one on each side of the crossfader.
// Each shot is saved as a PNG under the build folder, in both themes, for a person to look at.

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "player_ui/sdl/toolkit/draw/paint.h"
#include "player_ui/sdl/toolkit/draw/palette.h"
#include "player_ui/sdl/toolkit/translations/translator.h"
#include "player_ui/sdl/views/beat_view.h"
#include "player_ui/sdl/views/mixer_view.h"
#include "player_ui/sdl/windows/view_host.h"
#include "tests/core/audio_io/sdl_test_env.h"
#include "tests/player_ui/sdl/views/core_session.h"
#include "tests/support/audio_files.h"
#include "tests/support/fake_clock.h"
#include "tests/support/font_window_test.h"
#include "tests/support/pixel_colours.h"
#include "tests/support/screenshot.h"
#include "tests/support/temp_dir.h"

namespace zel::player_ui::sdl {
namespace {

using core::api::DeckId;
using core::api::DeckStatus;
using test::CoreSession;

class ViewsScreenshot : public test::FontWindowTest {
 protected:
  void SetUp() override {
    FontWindowTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    auto started = CoreSession::start();
    ASSERT_TRUE(started) << started.error();
    session = std::move(*started);
    // Two tempos a little apart, as a DJ would have them before matching: the lanes show it.
    playOn(1, 124, 0);
    playOn(2, 128, -3);
  }
  void TearDown() override {
    session.reset();  // its audio before SDL goes
    setDaylight(false);
    FontWindowTest::TearDown();
  }

  void playOn(std::uint8_t side, double bpm, float pitch) {
    const auto file = dir.file("loop" + std::to_string(side) + ".wav");
    test::writeAudioFile(
        file, test::drumLoop(40 * CoreSession::kSampleRate, bpm, CoreSession::kSampleRate),
        test::AudioFileType::wav);
    const DeckId deck = session->addDeck();
    ASSERT_TRUE(session->load(deck, file));
    ASSERT_TRUE(session->send(core::api::CrossfaderAssignCommand{deck, core::api::CrossfaderSide{side}}));
    ASSERT_TRUE(session->send(core::api::PitchCommand{deck, pitch}));
    ASSERT_TRUE(session->send(core::api::SeekCommand{deck, 8 + 0.1 * side}));
    ASSERT_TRUE(session->send(core::api::PlayCommand{deck}));
    ASSERT_TRUE(session->waitForDeck(deck, [&](const DeckStatus& s) {
      return s.playing && s.crossfaderAssign == core::api::CrossfaderSide{side} && s.position > 8;
    }));
  }

  // One frame of the view as a window of w x h would draw it, read back; the caller frees it.
  SDL_Surface* frame(View& view, int w, int h) {
    SDL_Texture* page =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_TARGET, w, h);
    EXPECT_NE(page, nullptr) << SDL_GetError();
    if (page == nullptr) return nullptr;
    SDL_SetRenderTarget(renderer_, page);
    clear(palette().background);
    ViewHost host;
    host.addView(&view, std::nullopt, false);
    host.layout({0, 0, static_cast<float>(w), static_cast<float>(h)});
    host.tick();
    SdlCanvas surface = canvas();
    drawBackground(surface, {0, 0, static_cast<float>(w), static_cast<float>(h)});
    host.draw(surface);
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ABGR8888);
    EXPECT_EQ(SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ABGR8888, shot->pixels,
                                   shot->pitch),
              0)
        << SDL_GetError();
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_DestroyTexture(page);
    return shot;
  }

  static Color at(SDL_Surface* shot, float x, float y) {
    return static_cast<const Color*>(
        shot->pixels)[static_cast<int>(y) * shot->pitch / 4 + static_cast<int>(x)];
  }

  static void save(SDL_Surface* shot, const std::string& name, bool daylight) {
    EXPECT_TRUE(test::saveScreenshot(shot, name + (daylight ? "_daylight" : "_dark")));
  }

  test::TempDir dir;
  Translator translator{Language::english};
  std::unique_ptr<CoreSession> session;
};

TEST_F(ViewsScreenshot, MixerViewWithADeckOnEachSide) {
  test::FakeClock clock;
  MixerView view(
      session->ring(), session->core().mixerStatus(), translator,
      [this] { return session->mixerDecks(); }, clock.function());
  view.setCrossfader(0.35f);
  for (const bool daylight : {false, true}) {
    SCOPED_TRACE(daylight ? "daylight" : "dark");
    setDaylight(daylight);
    // The engine's meter has music in it by now; the boxes show the engine's sides.
    ASSERT_TRUE(test::waitUntil([&] {
      SDL_FreeSurface(frame(view, 440, 280));
      return view.peakLeft > 0.1f && view.sideBDropDown.selected == 2u;
    }));
    SDL_Surface* shot = frame(view, 440, 280);
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(view.sideADropDown.selected, 1u);
    EXPECT_EQ(view.sideADropDown.items[1], "Player 01");
    // The knob left of the centre, where the controller put it.
    EXPECT_LT(view.crossfaderSlider.value, 0.5f);
    save(shot, "mixer_view", daylight);
    SDL_FreeSurface(shot);

    // Side B's list open: it lies over everything under it, the engine's deck marked.
    const Point box{view.sideBDropDown.box.x + 20, view.sideBDropDown.box.y + 20};
    view.sideBDropDown.press(box);
    view.sideBDropDown.release(box);
    shot = frame(view, 440, 280);
    ASSERT_NE(shot, nullptr);
    ASSERT_TRUE(view.sideBDropDown.open);
    save(shot, "mixer_view_side_list", daylight);
    SDL_FreeSurface(shot);
    view.sideBDropDown.close();
  }
}

TEST_F(ViewsScreenshot, BeatViewWithADeckOnEachSideInBothOrientations) {
  BeatView view(
      translator, [this] { return session->beatSides(); }, session->core().sampleRate() / 256.0);
  struct Shot {
    const char* name;
    bool vertical;
    int w, h;
  };
  for (const Shot& s :
       {Shot{"beat_view", false, 760, 200}, Shot{"beat_view_vertical", true, 420, 520}}) {
    view.setVertical(s.vertical);
    for (const bool daylight : {false, true}) {
      SCOPED_TRACE(testing::Message() << s.name << (daylight ? " daylight" : " dark"));
      setDaylight(daylight);
      SDL_Surface* shot = frame(view, s.w, s.h);
      ASSERT_NE(shot, nullptr);
      ASSERT_TRUE(view.sideA && view.sideB);
      // The lanes are black in both themes, with the white now-line across their middle.
      for (const Rect& lane : {view.laneA, view.laneB}) {
        const Point middle{lane.x + lane.w / 2, lane.y + lane.h / 2};
        const Point now =
            s.vertical ? Point{lane.x + 8, middle.y} : Point{middle.x, lane.y + lane.h - 8};
        EXPECT_EQ(test::rgbOf(at(shot, now.x, now.y)), test::rgbOf(rgba(255, 255, 255)));
        const Point corner{lane.x + 4, lane.y + 2};  // inside the border, outside the drawing
        EXPECT_TRUE(test::nearColour(at(shot, corner.x, corner.y), rgba(0, 0, 0), 2));
      }
      save(shot, s.name, daylight);
      SDL_FreeSurface(shot);
    }
  }
}

}  // namespace
}  // namespace zel::player_ui::sdl
