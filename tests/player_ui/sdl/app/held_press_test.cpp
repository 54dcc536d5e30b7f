// A control held with the mouse or a key lets go however the press ends: the button released off
// the control, over another window of the program (which SDL may hand the release, in that
// window's coordinates), over no window at all, the pointer leaving with the button up, or the
// window losing the keyboard focus. Real windows and real SDL events through the main loop.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/player_ui/sdl/app/app_fixture.h"
#include "tests/player_ui/sdl/views/widget_taps.h"
#include "tests/support/sdl_events.h"

namespace zel::player_ui::sdl {
namespace {

constexpr PointerId kMouse{0, 0};

// One deck, the library and the crossfader, each in a window of its own.
constexpr std::string_view kDeckAndMixerLayout =
    "zel-layout 2\n"
    "mode separate\n"
    "player - 40 40 380 514\n"
    "library 480 40 720 640\n"
    "mixer open 1240 40 440 280\n"
    "playlist closed 0 0 560 640\n"
    "beats closed 0 0 760 200\n";

void pushMotion(Uint32 windowId, Point at, Uint32 buttons = SDL_BUTTON_LMASK) {
  SDL_Event event = zel::test::mouseMotion(static_cast<int>(at.x), static_cast<int>(at.y), 0,
                                           buttons);
  event.motion.windowID = windowId;
  SDL_PushEvent(&event);
}

void pushWindowEvent(Uint32 windowId, SDL_WindowEventID what) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.windowID = windowId;
  event.window.event = static_cast<Uint8>(what);
  SDL_PushEvent(&event);
}

void pushKeyEvent(Uint32 type, Uint32 windowId, SDL_Keycode key, Uint16 modifiers) {
  SDL_Event event = zel::test::keyEvent(type, key, modifiers);
  event.key.windowID = windowId;
  SDL_PushEvent(&event);
}

SDL_Point originOf(const AppWindow* window) {
  SDL_Point origin{};
  SDL_GetWindowPosition(window->window.get(), &origin.x, &origin.y);
  return origin;
}

// A point of the window `from` given in the coordinates of window `to`, as SDL gives a held
// button's events to another window.
Point seenFrom(const AppWindow* from, Point p, const AppWindow* to) {
  const SDL_Point a = originOf(from);
  const SDL_Point b = originOf(to);
  return {p.x + static_cast<float>(a.x - b.x), p.y + static_cast<float>(a.y - b.y)};
}

// One way a held press ends: what is pushed after the press, for the window that holds it.
struct Ending {
  const char* name;
  std::function<void(const AppWindow* held, const AppWindow* other, Point away)> push;
};

class HeldPressTest : public AppTest {
 protected:
  bool startWithMixer() {
    // A display of its own: a window of another test taking the focus would end the presses.
    AppOptions options = withLayout(std::string(kDeckAndMixerLayout));
    options.managedDisplay = std::pair{1920, 1080};
    options.windowManager = false;
    if (!start(options)) return false;
    mixer = slot(SdlApp::Tool::mixer);
    EXPECT_NE(mixer, nullptr);
    return mixer != nullptr && app->mixerView != nullptr;
  }

  AppWindow* slot(SdlApp::Tool tool) const { return app->slot(tool).window; }

  // The deck's widgets in the order the view collects them.
  Widget& deckWidget(std::size_t index) {
    std::vector<Widget*> widgets;
    deck(0).view->collectWidgets(widgets);
    return *widgets.at(index);
  }

  static bool holdsMouse(const AppWindow* window) {
    return window->host.router.captures.contains(kMouse);
  }

  // The ways a held press ends, each pushed after the press in the window that holds it.
  static const std::vector<Ending>& endings() {
    static const std::vector<Ending> all = {
        {"released off the control",
         [](const AppWindow* held, const AppWindow*, Point away) {
           pushMotion(SDL_GetWindowID(held->window.get()), away);
           pushLeftButton(SDL_MOUSEBUTTONUP, SDL_GetWindowID(held->window.get()), away);
         }},
        {"released over another window, in its coordinates",
         [](const AppWindow* held, const AppWindow* other, Point away) {
           const Point there = seenFrom(held, away, other);
           pushMotion(SDL_GetWindowID(other->window.get()), there);
           pushLeftButton(SDL_MOUSEBUTTONUP, SDL_GetWindowID(other->window.get()), there);
         }},
        {"released over no window",
         [](const AppWindow*, const AppWindow*, Point) {
           pushLeftButton(SDL_MOUSEBUTTONUP, 0, Point{-500, -500});
         }},
        {"released where SDL sent nothing, then moved",
         [](const AppWindow* held, const AppWindow*, Point away) {
           pushMotion(SDL_GetWindowID(held->window.get()), away, 0);
         }},
        {"the pointer gone with the button up",
         [](const AppWindow* held, const AppWindow*, Point) {
           pushWindowEvent(SDL_GetWindowID(held->window.get()), SDL_WINDOWEVENT_LEAVE);
         }},
        {"the keyboard focus lost",
         [](const AppWindow* held, const AppWindow*, Point) {
           pushWindowEvent(SDL_GetWindowID(held->window.get()), SDL_WINDOWEVENT_FOCUS_LOST);
         }},
    };
    return all;
  }

  AppWindow* mixer = nullptr;
};

TEST_F(HeldPressTest, EveryHeldControlLetsGoHoweverThePressEnds) {
  if (!startWithMixer()) return;
  frames(2);
  struct Control {
    const char* name;
    std::function<Widget&()> widget;
    AppWindow* window;
  };
  const std::vector<Control> controls = {
      {"hold A", [&]() -> Widget& { return app->mixerView->holdAButton; }, mixer},
      {"hold B", [&]() -> Widget& { return app->mixerView->holdBButton; }, mixer},
      {"crossfader", [&]() -> Widget& { return app->mixerView->crossfaderSlider; }, mixer},
      {"nudge down", [&]() -> Widget& { return deckWidget(1); }, deck(0).window},
      {"nudge up", [&]() -> Widget& { return deckWidget(2); }, deck(0).window},
      {"waveform", [&]() -> Widget& { return deckWidget(5); }, deck(0).window},
      {"CUE", [&]() -> Widget& { return deckWidget(6); }, deck(0).window},
      {"pitch fader", [&]() -> Widget& { return deckWidget(8); }, deck(0).window},
      {"volume fader", [&]() -> Widget& { return deckWidget(9); }, deck(0).window},
  };
  for (const Control& control : controls) {
    for (const Ending& ending : endings()) {
      SCOPED_TRACE(std::string(control.name) + ", " + ending.name);
      const Uint32 id = idOf(control.window);
      pushLeftButton(SDL_MOUSEBUTTONDOWN, id, zel::test::centreOf(control.widget()));
      ASSERT_TRUE(frame());
      ASSERT_TRUE(holdsMouse(control.window)) << "the press was not taken";
      ending.push(control.window, app->libraryWindow, Point{5, 5});
      ASSERT_TRUE(frame());
      EXPECT_FALSE(holdsMouse(control.window)) << "still held";
      EXPECT_FALSE(holdsMouse(app->libraryWindow));
      // A release that went astray would otherwise be taken by the next press.
      frames(1);
    }
  }
}

TEST_F(HeldPressTest, TheCrossfaderHeldOnASideComesBackWhereverItIsReleased) {
  if (!startWithMixer()) return;
  frames(2);
  TextButton& holdA = app->mixerView->holdAButton;
  for (const Ending& ending : endings()) {
    SCOPED_TRACE(ending.name);
    pushLeftButton(SDL_MOUSEBUTTONDOWN, idOf(mixer), zel::test::centreOf(holdA));
    ASSERT_TRUE(frameUntil([&] { return holdA.highlighted; })) << "no hold on side A";
    ending.push(mixer, app->libraryWindow, Point{220, 250});
    EXPECT_TRUE(frameUntil([&] { return !holdA.highlighted; })) << "side A still held";
  }
}

TEST_F(HeldPressTest, AMoveGivenToAnotherWindowDragsInTheHoldingWindowsCoordinates) {
  if (!startWithMixer()) return;
  frames(2);
  Slider& crossfader = app->mixerView->crossfaderSlider;
  const Rect track = crossfader.rect;
  pushLeftButton(SDL_MOUSEBUTTONDOWN, idOf(mixer), zel::test::centreOf(crossfader));
  // The pointer at the slider's left end, as the library window's events tell it.
  const Point leftEnd{track.x - 20, track.y + track.h / 2};
  pushMotion(idOf(app->libraryWindow), seenFrom(mixer, leftEnd, app->libraryWindow));
  ASSERT_TRUE(frame());
  EXPECT_FLOAT_EQ(crossfader.value, 0.0f);
  pushLeftButton(SDL_MOUSEBUTTONUP, idOf(app->libraryWindow),
             seenFrom(mixer, leftEnd, app->libraryWindow));
  ASSERT_TRUE(frame());
  EXPECT_FALSE(crossfader.pressed);
  // The library, which never had the press, saw none of it.
  EXPECT_TRUE(app->libraryWindow->host.router.captures.empty());
}

TEST_F(HeldPressTest, ACueHeldWithTheKeysLetsGoWhenTheWindowLosesTheFocus) {
  if (!startWithMixer()) return;
  const std::filesystem::path track = writeTrack("cue.wav");
  ASSERT_TRUE(app->loadTrack(deck(0), fileTrack(track)));
  ASSERT_TRUE(frameUntil([&] { return deck(0).view->status.loaded; }));
  const Uint32 id = idOf(deck(0).window);
  // At the cue point, Left Alt+C plays while held.
  pushKeyEvent(SDL_KEYDOWN, id, SDLK_c, KMOD_LALT);
  ASSERT_TRUE(frameUntil([&] { return deck(0).view->status.playing; }));
  pushWindowEvent(id, SDL_WINDOWEVENT_FOCUS_LOST);
  EXPECT_TRUE(frameUntil([&] { return !deck(0).view->status.playing; }))
      << "the deck plays on from the cue point";
  EXPECT_FALSE(deck(0).window->cueKeyHeld);
  // The release of C, wherever it goes now, changes nothing more.
  pushKeyEvent(SDL_KEYUP, id, SDLK_c, KMOD_NONE);
  frames(3);
  EXPECT_FALSE(deck(0).view->status.playing);
}

}  // namespace
}  // namespace zel::player_ui::sdl
