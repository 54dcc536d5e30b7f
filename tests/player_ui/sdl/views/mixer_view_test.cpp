// The mixer view against the real audio core on SDL's dummy driver: the commands each frame
// writes into the core's ring (looked at while the audio is held) and the mixer and deck statuses
// the engine publishes back, which the view shows. Time in the view runs on a fake clock; the
// engine runs on its own.

#include "player_ui/sdl/views/mixer_view.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/control/controller_hub.h"
#include "player_ui/sdl/toolkit/draw/paint.h"
#include "player_ui/sdl/toolkit/translations/translator.h"
#include "tests/core/audio_io/sdl_test_env.h"
#include "tests/support/fake_midi_system.h"
#include "tests/player_ui/sdl/views/core_session.h"
#include "tests/player_ui/sdl/views/view_driver.h"
#include "tests/support/audio_files.h"
#include "tests/support/fake_clock.h"
#include "tests/support/recording_canvas.h"
#include "tests/support/temp_dir.h"

namespace zel::core::api {
void PrintTo(const CrossfaderAssignCommand& c, std::ostream* out) {
  *out << "assign{deck " << toNumber(c.deck) << ", side " << int{toNumber(c.side)} << "}";
}
void PrintTo(const CrossfaderCommand& c, std::ostream* out) {
  *out << "crossfader{" << c.position << "}";
}
void PrintTo(const CrossfaderModeCommand& c, std::ostream* out) {
  *out << "mode{" << int{toNumber(c.mode)} << "}";
}
}  // namespace zel::core::api

namespace zel::player_ui::sdl {
namespace {

using core::api::CrossfaderAssignCommand;
using core::api::CrossfaderCommand;
using core::api::CrossfaderModeCommand;
using core::api::DeckId;
using core::api::EngineCommand;
using core::api::MixerStatus;
using Commands = std::vector<EngineCommand>;
using test::centreOf;
using namespace std::chrono_literals;

constexpr Rect kArea{0, 0, 440, 280};  // the tool window's default size: the grid unscaled

// The crossfader positions of the commands, or nothing when one of them is something else.
std::optional<std::vector<float>> positionsOf(const Commands& commands) {
  std::vector<float> positions;
  for (const EngineCommand& c : commands) {
    const auto* crossfader = std::get_if<CrossfaderCommand>(&c);
    if (crossfader == nullptr) return std::nullopt;
    positions.push_back(crossfader->position);
  }
  return positions;
}

// A track as loud as it can be: every sample at 2.0, which the master limiter holds at exactly
// full scale.
test::TestAudio overload(std::uint64_t frames) {
  test::TestAudio audio;
  audio.sampleRate = test::CoreSession::kSampleRate;
  audio.samples.assign(frames * 2, 2.0f);
  return audio;
}

class MixerViewTest : public testing::Test {
 protected:
  void SetUp() override {
    auto started = test::CoreSession::start();
    ASSERT_TRUE(started) << started.error();
    session = std::move(*started);
  }

  // A view on the core's ring and mixer status, with the decks the session has.
  void makeView() {
    view = std::make_unique<MixerView>(
        session->ring(), session->core().mixerStatus(), translator,
        [this] { return session->mixerDecks(); }, clock.function());
    driver = std::make_unique<test::ViewDriver>(*view, kArea);
    driver->frame();
  }

  void addDecks(int count) {
    for (int i = 0; i < count; ++i) session->addDeck();
  }

  Commands frame() {
    return session->written([this] { driver->frame(); });
  }

  // Frames until `done` holds (the engine answers within a few of its periods).
  bool framesUntil(const std::function<bool()>& done) {
    return test::waitUntil([&] {
      driver->frame();
      return done();
    });
  }

  MixerStatus mixer() { return session->core().mixerStatus().read(); }

  // Puts the crossfader where the controller says and clicks "Fade now!": the fade starts in the
  // frame that takes the click, and its first step leaves the fader where it is. Returns when
  // that frame was.
  SteadyTime startFade(float from) {
    view->setCrossfader(from);
    frame();
    driver->click(centreOf(view->fadeButton.rect));
    EXPECT_TRUE(frame().empty());
    EXPECT_TRUE(view->fading);
    return clock.now;
  }

  // The point of the slider whose knob centre stands at `value`.
  Point sliderPoint(float value) const {
    const Rect& r = view->crossfaderSlider.rect;
    const float knob = std::min(r.w, 18.0f);
    return {r.x + knob / 2 + value * (r.w - knob), r.y + r.h / 2};
  }

  void clickStepper(int steps) {
    const Rect& r = view->fadeSeconds.rect;
    const Point minus{r.x + 2, r.y + r.h / 2};
    const Point plus{r.x + r.w - 2, r.y + r.h / 2};
    for (int i = 0; i < std::abs(steps); ++i) driver->click(steps > 0 ? plus : minus);
  }

  void choose(DropDown& dropDown, std::uint64_t item) {
    driver->click(centreOf(dropDown.box));
    driver->frame();
    ASSERT_TRUE(dropDown.open);
    driver->click(centreOf(dropDown.itemRect(item)));
  }

  // The colour of the meter's clip lamp in the last frame: the meter's last segment, at its right
  // end, as tall as the meter.
  Color drawnLampColour() const {
    const Rect& m = view->meterRect;
    for (const test::DrawCall& call : driver->canvas.ofKind(test::CallKind::FillRect)) {
      const Rect& r = call.rect;
      if (std::abs(r.x + r.w - (m.x + m.w)) < 1e-3f && r.y == m.y && r.h == m.h) return call.color;
    }
    ADD_FAILURE() << "no clip lamp drawn";
    return 0;
  }
  static Color lampColour(bool lit) {
    test::RecordingCanvas reference;
    drawLevelMeter(reference, {0, 0, 300, 14}, 0, 0, false, lit);
    return reference.calls.back().color;
  }

  test::TempDir dir;
  test::FakeClock clock;
  Translator translator{Language::english};
  std::unique_ptr<test::CoreSession> session;
  std::unique_ptr<MixerView> view;
  std::unique_ptr<test::ViewDriver> driver;
};

// ---- The fade ----

TEST_F(MixerViewTest, FadeNowRunsToTheFarSideOverTheStepperSeconds) {
  struct Step {
    std::chrono::milliseconds after;  // since the click
    std::optional<float> sent;        // the crossfader position written in that frame
  };
  struct Case {
    const char* name;
    float controller;  // where the crossfader stands before the fade, 0..1
    int stepper;       // clicks on plus (or minus, negative) before the fade
    std::vector<Step> steps;
  };
  const std::vector<Case> cases = {
      {"from the centre to B in the default 5 s",
       0.5f,
       0,
       {{0ms, {}},
        {1000ms, 0.2f},
        {2500ms, 0.5f},
        {4999ms, 0.9998f},
        {5000ms, 1.0f},
        {6000ms, {}}}},
      {"from right of centre to A",
       0.51f,
       0,
       {{0ms, {}}, {2500ms, 0.02f - 1.02f * 0.5f}, {5000ms, -1.0f}, {9000ms, {}}}},
      {"from the far right to A", 1.0f, 0, {{2500ms, 0.0f}, {5000ms, -1.0f}}},
      {"from the far left to B", 0.0f, 0, {{2500ms, 0.0f}, {5000ms, 1.0f}}},
      {"with the stepper at 1 within a second",
       0.5f,
       -4,
       {{500ms, 0.5f}, {1000ms, 1.0f}, {1500ms, {}}}},
      {"with the stepper at 60 in a minute",
       0.5f,
       55,
       {{30000ms, 0.5f}, {59000ms, 59.0f / 60}, {60000ms, 1.0f}, {61000ms, {}}}},
  };
  addDecks(1);
  makeView();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    view->fadeSeconds.value = MixerView::kDefaultFadeSeconds;
    clickStepper(c.stepper);
    frame();
    const auto start = startFade(c.controller);
    float last = 0;
    for (const Step& step : c.steps) {
      clock.now = start + step.after;
      const auto positions = positionsOf(frame());
      ASSERT_TRUE(positions) << "only crossfader commands at " << step.after.count() << " ms";
      if (!step.sent) {
        EXPECT_TRUE(positions->empty()) << step.after.count() << " ms";
        continue;
      }
      ASSERT_EQ(positions->size(), 1u) << step.after.count() << " ms";
      EXPECT_NEAR(positions->front(), *step.sent, 1e-5f) << step.after.count() << " ms";
      last = positions->front();
    }
    EXPECT_FALSE(view->fading);
    // The fade ends exactly at the far side, and the engine stands there.
    EXPECT_EQ(std::abs(last), 1.0f);
    EXPECT_TRUE(framesUntil([&] { return mixer().crossfader == last; })) << mixer().crossfader;
  }
}

TEST_F(MixerViewTest, TheStepperChangesTheRunningFadesPaceAtOnce) {
  struct Case {
    const char* name;
    int clicks;                     // at 2.5 s into a 5 s fade from the centre (0.5 there)
    float positionAfter;            // written in the same frame
    std::chrono::milliseconds end;  // since the fade began
  };
  const std::vector<Case> cases = {
      // 2.5 s of 10: the fader goes back to a quarter of the way.
      {"raised to 10", 5, 0.25f, 10000ms},
      // 2.5 s of 2: past the end, so it ends at once.
      {"lowered to 2", -3, 1.0f, 2500ms},
  };
  addDecks(1);
  makeView();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    view->fadeSeconds.value = MixerView::kDefaultFadeSeconds;
    const auto start = startFade(0.5f);
    clock.now = start + 2500ms;
    EXPECT_EQ(positionsOf(frame()), std::vector<float>{0.5f});
    clickStepper(c.clicks);
    const auto positions = positionsOf(frame());
    ASSERT_TRUE(positions && positions->size() == 1);
    EXPECT_NEAR(positions->front(), c.positionAfter, 1e-5f);
    clock.now = start + c.end - 1ms;
    frame();
    EXPECT_EQ(view->fading, c.end > 2500ms);
    clock.now = start + c.end;
    frame();
    EXPECT_FALSE(view->fading);
    EXPECT_EQ(view->crossfaderSlider.value, 1.0f);
  }
}

TEST_F(MixerViewTest, ZeroTheControllerAndADragStopAFade) {
  // The controller comes through the real hub, from a knob mapped to the crossfader.
  std::ofstream(dir.file("knob.toml")) << R"([device]
name  = "Knob"
match = ["knob"]

[[control]]
midi   = { type = "cc", channel = 1, number = 1 }
action = "mixer.crossfader"
mode   = "absolute"
)";
  auto midi = std::make_shared<test::FakeMidi>();
  midi->inputs = {"Knob 24:0"};
  std::vector<std::string> problems;
  auto hub = core::control::makeControllers({dir.path()}, problems, midi->makeSystem());
  ASSERT_TRUE(problems.empty()) << problems.front();
  ASSERT_TRUE(hub->reconnect({}).empty());

  struct Case {
    const char* name;
    std::function<void()> act;  // 2 s into a 5 s fade from the centre, before that frame
    float slider;               // where the fader stays
  };
  const std::vector<Case> cases = {
      {"Zero", [&] { driver->click(centreOf(view->zeroButton.rect)); }, 0.5f},
      {"the controller",
       [&] {
         ASSERT_EQ(midi->deliver("Knob 24:0", {0xB0, 1, 32}), 1);
         for (const core::api::ControllerEvent& e : hub->takeEvents())
           if (e.action == core::api::ControllerAction::mixerCrossfader)
             view->setCrossfader(e.value);
       },
       32.0f / 127},
      {"a drag",
       [&] {
         driver->press(sliderPoint(0.3f));
         driver->move(sliderPoint(0.2f));
         driver->release(sliderPoint(0.2f));
       },
       0.2f},
  };
  addDecks(1);
  makeView();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto start = startFade(0.5f);
    clock.now = start + 2000ms;
    const auto fading = positionsOf(frame());
    ASSERT_TRUE(fading && fading->size() == 1);
    EXPECT_NEAR(fading->front(), 0.4f, 1e-6f);
    // The controller's value goes out as it arrives, before any frame; the others in their frame.
    Commands sent = session->written([&] {
      c.act();
      driver->frame();
    });
    EXPECT_FALSE(view->fading);
    const auto positions = positionsOf(sent);
    ASSERT_TRUE(positions && positions->size() == 1);
    EXPECT_NEAR(positions->front(), c.slider * 2 - 1, 1e-6f);
    for (const auto later : {3000ms, 5000ms, 8000ms}) {
      clock.now = start + later;
      EXPECT_TRUE(frame().empty()) << later.count() << " ms";
    }
    EXPECT_NEAR(view->crossfaderSlider.value, c.slider, 1e-6f);
  }
}

// ---- Holding a side ----

TEST_F(MixerViewTest, HoldingASideSendsItsModeUntilLetGoAndTheEngineLightsIt) {
  struct Case {
    const char* name;
    TextButton MixerView::*button;
    std::uint8_t mode;
  };
  const std::vector<Case> cases = {
      {"A", &MixerView::holdAButton, 1},
      {"B", &MixerView::holdBButton, 2},
  };
  addDecks(1);
  makeView();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextButton& button = (*view).*c.button;
    TextButton& other = &button == &view->holdAButton ? view->holdBButton : view->holdAButton;
    // The press goes out in the frame it happens, shown pressed in; the highlight waits for the
    // engine to say it holds the side.
    const Commands pressed = session->written([&] {
      driver->press(centreOf(button.rect));
      driver->frame();
    });
    EXPECT_EQ(pressed, (Commands{CrossfaderModeCommand{core::api::CrossfaderMode{c.mode}}}));
    EXPECT_TRUE(button.pressed);
    EXPECT_FALSE(button.highlighted) << "before the engine has taken the mode";
    EXPECT_TRUE(framesUntil([&] { return button.highlighted; }));
    EXPECT_EQ(mixer().crossfaderMode, core::api::CrossfaderMode{c.mode});
    EXPECT_FALSE(other.highlighted);
    // Let go anywhere: the hold ends.
    const Commands released = session->written([&] {
      driver->release({kArea.w - 1, kArea.h - 1});
      driver->frame();
    });
    EXPECT_EQ(released, (Commands{CrossfaderModeCommand{core::api::CrossfaderMode::follow}}));
    EXPECT_TRUE(framesUntil([&] { return !button.highlighted; }));
    EXPECT_EQ(mixer().crossfaderMode, core::api::CrossfaderMode::follow);
  }
}

// A click of a hold button and a new press of it within one frame, as a busy machine can
// deliver them: the side stays held while the button is.
TEST_F(MixerViewTest, AHoldPressedAgainWithinAFrameStaysHeld) {
  addDecks(1);
  makeView();
  const Point at = centreOf(view->holdAButton.rect);
  const Commands pressed = session->written([&] {
    driver->press(at);
    driver->release(at);
    driver->press(at);
    driver->frame();
  });
  EXPECT_EQ(pressed, (Commands{CrossfaderModeCommand{core::api::CrossfaderMode::holdA}}));
  EXPECT_TRUE(framesUntil([&] { return view->holdAButton.highlighted; }));
  EXPECT_EQ(mixer().crossfaderMode, core::api::CrossfaderMode::holdA);
  const Commands released = session->written([&] {
    driver->release(at);
    driver->frame();
  });
  EXPECT_EQ(released, (Commands{CrossfaderModeCommand{core::api::CrossfaderMode::follow}}));
}

// ---- The sides ----

TEST_F(MixerViewTest, ChoosingASideMovesEveryOtherDeckOffItFirst) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> sides;                 // of decks 1 to 3 before the choice
    std::uint64_t selectedA, selectedB;              // what the boxes show then
    bool onA;                                        // the drop-down used
    std::uint64_t item;                              // 0 "(none)", else the deck's number
    std::vector<std::pair<int, std::uint8_t>> sent;  // (deck number, side), in order
    std::vector<std::uint8_t> after;
    std::uint64_t afterA, afterB;
  };
  const std::vector<Case> cases = {
      {"the deck on B chosen for A", {1, 2, 0}, 1, 2, true, 2, {{1, 0}, {2, 1}}, {0, 1, 0}, 2, 0},
      {"two decks on A: the box shows the first",
       {1, 0, 1},
       1,
       0,
       true,
       2,
       {{1, 0}, {3, 0}, {2, 1}},
       {0, 1, 0},
       2,
       0},
      {"none clears the side", {1, 0, 1}, 1, 0, true, 0, {{1, 0}, {3, 0}}, {0, 0, 0}, 0, 0},
      // The order matters: the other way round the deck would end on no side.
      {"the deck already there", {1, 2, 0}, 1, 2, true, 1, {{1, 0}, {1, 1}}, {1, 2, 0}, 1, 2},
      {"an empty side B", {0, 0, 0}, 0, 0, false, 3, {{3, 2}}, {0, 0, 2}, 0, 3},
  };
  addDecks(3);
  makeView();
  const auto sidesAre = [&](const std::vector<std::uint8_t>& sides) {
    for (std::size_t i = 0; i < sides.size(); ++i)
      if (toNumber(session->deckStatus(session->decks[i]).crossfaderAssign) != sides[i]) return false;
    return true;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // As the layout code would set them.
    for (std::size_t i = 0; i < c.sides.size(); ++i)
      ASSERT_TRUE(session->send(CrossfaderAssignCommand{session->decks[i], core::api::CrossfaderSide{c.sides[i]}}));
    ASSERT_TRUE(session->settle());
    ASSERT_TRUE(sidesAre(c.sides));
    driver->frame();
    EXPECT_EQ(view->sideADropDown.selected, c.selectedA);
    EXPECT_EQ(view->sideBDropDown.selected, c.selectedB);
    EXPECT_EQ(view->sideADropDown.items,
              (std::vector<std::string>{"(none)", "Player 01", "Player 02", "Player 03"}));

    DropDown& dropDown = c.onA ? view->sideADropDown : view->sideBDropDown;
    const Commands sent = session->written([&] {
      choose(dropDown, c.item);
      driver->frame();
      // The box goes on showing what the engine has, until it has taken the choice.
      EXPECT_EQ(view->sideADropDown.selected, c.selectedA);
      EXPECT_EQ(view->sideBDropDown.selected, c.selectedB);
    });
    Commands expected;
    for (const auto& [number, side] : c.sent)
      expected.push_back(
          CrossfaderAssignCommand{session->decks[static_cast<std::size_t>(number - 1)], core::api::CrossfaderSide{side}});
    EXPECT_EQ(sent, expected);
    EXPECT_FALSE(dropDown.open);
    ASSERT_TRUE(session->settle());
    EXPECT_TRUE(sidesAre(c.after));
    driver->frame();
    EXPECT_EQ(view->sideADropDown.selected, c.afterA);
    EXPECT_EQ(view->sideBDropDown.selected, c.afterB);
  }
}

// ---- The meter ----

TEST_F(MixerViewTest, AFullScalePeakLightsTheClipLampForTwoSecondsAndANewOneExtendsIt) {
  const auto track = dir.file("loud.wav");
  test::writeAudioFile(track, overload(10 * test::CoreSession::kSampleRate),
                       test::AudioFileType::wavFloat);
  const DeckId deck = session->addDeck();  // on no side: the crossfader leaves it alone
  ASSERT_TRUE(session->load(deck, track));
  makeView();
  const Color lit = lampColour(true);
  const Color dark = lampColour(false);
  ASSERT_NE(lit, dark);
  EXPECT_EQ(drawnLampColour(), dark);

  // Plays until the meter reads full scale, then stops until it reads less, all at one time of
  // the view's clock.
  const auto peakThenQuiet = [&] {
    EXPECT_TRUE(session->send(core::api::PlayCommand{deck}));
    EXPECT_TRUE(framesUntil([&] { return view->peakLeft >= 1; }));
    EXPECT_EQ(view->peakLeft, 1.0f) << "the limiter holds the master at full scale";
    EXPECT_EQ(view->peakRight, 1.0f);
    EXPECT_TRUE(session->send(core::api::PauseCommand{deck}));
    EXPECT_TRUE(framesUntil([&] { return view->peakLeft < 1; }));
  };

  peakThenQuiet();
  const auto first = clock.now;
  struct Check {
    std::chrono::milliseconds after;  // since the first peak
    bool lit;
  };
  for (const Check& check : std::vector<Check>{{0ms, true}, {1999ms, true}, {2000ms, false}}) {
    clock.now = first + check.after;
    driver->frame();
    EXPECT_EQ(view->clipLit(), check.lit) << check.after.count() << " ms";
    EXPECT_EQ(drawnLampColour(), check.lit ? lit : dark) << check.after.count() << " ms";
  }

  // A second peak 1 s after the first keeps the lamp lit until 2 s after the second.
  clock.now = first + 3000ms;
  peakThenQuiet();
  const auto second = clock.now;
  clock.now = second + 1000ms;
  peakThenQuiet();
  for (const Check& check : std::vector<Check>{{2500ms, true}, {2999ms, true}, {3000ms, false}}) {
    clock.now = second + check.after;
    driver->frame();
    EXPECT_EQ(drawnLampColour(), check.lit ? lit : dark) << check.after.count() << " ms after";
  }
}

// ---- A full ring ----

TEST_F(MixerViewTest, AFullRingKeepsSidesAndModesInOrderAndSendsOnlyTheLatestCrossfader) {
  addDecks(2);
  makeView();
  session->hold();
  // Whatever else the program wrote fills the ring.
  while (session->ring().push(core::api::HeadphoneVolumeCommand{1})) {
  }
  Commands sent = session->written([&] {
    choose(view->sideADropDown, 2);
    driver->frame();
    driver->press(centreOf(view->holdBButton.rect));
    driver->frame();
    driver->release(centreOf(view->holdBButton.rect));
    for (const float value : {0.2f, 0.4f, 0.9f}) {
      driver->press(sliderPoint(value));
      driver->release(sliderPoint(value));
      driver->frame();
    }
  });
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(view->pending.size(), 3u);

  // Room for one: the oldest waiting command.
  session->drop(1);
  sent = session->written([&] { driver->frame(); });
  EXPECT_EQ(sent, (Commands{CrossfaderAssignCommand{session->decks[1], core::api::CrossfaderSide::a}}));
  // Room for more: the rest in order, then the crossfader where it stands now.
  session->drop(10);
  sent = session->written([&] { driver->frame(); });
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0], EngineCommand{CrossfaderModeCommand{core::api::CrossfaderMode::holdB}});
  EXPECT_EQ(sent[1], EngineCommand{CrossfaderModeCommand{core::api::CrossfaderMode::follow}});
  EXPECT_EQ(positionsOf({sent[2]}), std::vector<float>{view->sentCrossfader});
  EXPECT_NEAR(view->sentCrossfader, 0.8f, 1e-5f);
  EXPECT_TRUE(session->written([&] { driver->frame(); }).empty());
  session->resume();

  EXPECT_TRUE(framesUntil([&] {
    return mixer().crossfader == view->sentCrossfader &&
           session->deckStatus(session->decks[1]).crossfaderAssign == core::api::CrossfaderSide::a;
  }));
  EXPECT_EQ(mixer().crossfaderMode, core::api::CrossfaderMode::follow);
  driver->frame();
  EXPECT_EQ(view->sideADropDown.selected, 2u);
}

// ---- Nothing to send ----

TEST_F(MixerViewTest, ASliderThatDoesNotChangeSendsNothing) {
  addDecks(1);
  // The engine's crossfader at a position whose slider value does not give it back to the last
  // bit: the view starts there and must not send it again.
  constexpr float engineAt = -0.4f;
  ASSERT_NE((engineAt + 1) * 0.5f * 2 - 1, engineAt);
  ASSERT_TRUE(session->send(CrossfaderCommand{engineAt}));
  ASSERT_TRUE(test::waitUntil([&] { return mixer().crossfader == engineAt; }));
  const Commands sent = session->written([&] {
    makeView();
    EXPECT_EQ(view->crossfaderSlider.value, (engineAt + 1) * 0.5f);
    for (int i = 0; i < 120; ++i) {
      clock.advance(16ms);
      driver->frame();
    }
    // A controller value equal to the slider's.
    view->setCrossfader(view->crossfaderSlider.value);
    driver->frame();
  });
  EXPECT_TRUE(sent.empty()) << sent.size() << " commands";
  EXPECT_EQ(mixer().crossfader, engineAt);
}

}  // namespace
}  // namespace zel::player_ui::sdl
