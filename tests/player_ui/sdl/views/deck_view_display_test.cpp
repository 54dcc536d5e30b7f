// What the deck view shows and lights from the engine's reported state: the controller lights
// through the real hub, the state label and its notice, the clock, the tempo, the info lines and
// the lit buttons.

#include "player_ui/sdl/views/deck_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/player_ui/sdl/views/deck_rig.h"
#include "tests/player_ui/sdl/views/test_controller.h"
#include "tests/support/recording_canvas.h"

namespace zel::player_ui::sdl {
namespace {

using core::api::EngineCommand;
using core::api::HeadphoneCueCommand;
using core::api::KeylockCommand;
using std::chrono::milliseconds;
using test::DeckRig;
using test::key;
using test::tap;
using test::Part;
using test::TestController;
namespace pad = test::pad;

using Commands = std::vector<EngineCommand>;

// The cue light's messages over a second of frames 50 ms apart, with the main loop's blink
// phase (lit for the first 250 ms of every 500 ms): pairs of the time and the value sent.
std::vector<std::pair<int, int>> cueLightOverASecond(DeckRig& rig, TestController& controller) {
  std::vector<std::pair<int, int>> changes;
  // Both ends count, so 21 frames run. The blink phase is lit from 0 to 200 ms and 500 to 700 ms,
  // dark from 250 to 450 ms and 750 to 950 ms, and lit again at 1000 ms.
  for (int ms = 0; ms <= 1000; ms += 50) {
    rig.frame();
    controller.showLights(*rig.view, ms % 500 < 250);
    // Taking the messages after every frame ties each one to the time of its frame. Messages for
    // the other lights are dropped here.
    for (const auto& m : controller.takeLights())
      if (m.data1 == pad::cue) changes.emplace_back(ms, m.data2);
  }
  return changes;
}

TEST(DeckViewLights, TheCueLightIsSteadyOnTheCuePointAndBlinksAwayFromIt) {
  DeckRig rig;
  rig.load(test::testTrack(60));
  TestController controller;
  rig.standAt(0.01);  // the cue point of a new track is its start
  // One entry for 21 frames: the light also stays on through the dark half of the blink phase, and
  // an unchanged value is not sent again.
  EXPECT_EQ(cueLightOverASecond(rig, controller), (std::vector<std::pair<int, int>>{{0, 127}}));

  rig.standAt(1);
  // There is no entry at 0 ms because the same controller is used again: its cue light was left on
  // by the run above, and the phase starts lit. The first change is therefore the dark half at 250
  // ms.
  EXPECT_EQ(cueLightOverASecond(rig, controller),
            (std::vector<std::pair<int, int>>{{250, 0}, {500, 127}, {750, 0}, {1000, 127}}));
}

TEST(DeckViewLights, LightsFollowTheEngineNotThePress) {
  DeckRig rig;
  TestController controller;
  rig.frame();
  // The lit blink phase is passed on purpose: with the dark one, a cue light that blinks without a
  // track would be off as well and the check below would prove nothing.
  controller.showLights(*rig.view, true);
  // No track: every light off, the cue light too.
  EXPECT_EQ(controller.takeLights(), (std::vector<core::control::MidiMessage>{
                                         {0x90, pad::play, 0}, {0x90, pad::cue, 0},
                                         {0x90, pad::headphones, 0}}));
  rig.load(test::testTrack(60));

  controller.press(pad::play);
  controller.press(pad::headphones);
  controller.handTo(*rig.view);
  // In this pumped rig the engine takes the commands only at the pump below, so the view still
  // holds the status from before the press.
  rig.view->tick();  // the commands are on their way; the engine has not answered
  controller.showLights(*rig.view, false);
  for (const auto& m : controller.takeLights()) EXPECT_NE(m.data1, pad::play) << "lit before playing";

  rig.pump();
  // The pump lets the engine act on the commands; this tick is needed for the view to pick up the
  // new status before the lights are worked out from it.
  rig.view->tick();
  controller.showLights(*rig.view, false);
  const auto lights = controller.takeLights();
  // The two lights are searched for one by one, so neither their order nor another light's message
  // in the same batch matters.
  EXPECT_NE(std::find(lights.begin(), lights.end(), core::control::MidiMessage{0x90, pad::play, 127}),
            lights.end());
  EXPECT_NE(std::find(lights.begin(), lights.end(),
                      core::control::MidiMessage{0x90, pad::headphones, 127}),
            lights.end());
}

TEST(DeckViewLights, KeylockAndHeadphoneButtonsShowTheEnginesState) {
  DeckRig rig;
  rig.load(test::testTrack(60));
  auto& keylock = test::widgetAs<TextButton>(*rig.view, Part::keylock);
  auto& headphone = test::widgetAs<TextButton>(*rig.view, Part::headphone);
  // Both switches start off, so the first pass turns them on and the second turns the same ones
  // off again.
  for (bool on : {true, false}) {
    SCOPED_TRACE(on);
    test::tap(keylock);
    test::tap(headphone);
    rig.frame();
    // The first frame sends the commands in the order of the taps. The list must hold these two
    // and nothing else, so a repeated command or one left from the pass before would fail here.
    EXPECT_EQ(rig.takeSent(), (Commands{KeylockCommand{rig.deck, on}, HeadphoneCueCommand{rig.deck, on}}));
    EXPECT_EQ(keylock.highlighted, !on) << "lit before the engine said so";
    // The second frame brings the engine's answer into the view. Keylock shows it by its
    // highlight, the headphone button by its lamp.
    rig.frame();
    EXPECT_EQ(keylock.highlighted, on);
    EXPECT_EQ(headphone.lampOn, on);
    EXPECT_EQ(rig.status().keylock, on);
  }
}

// ---- the state label ----------------------------------------------------------------------------

TEST(DeckViewState, TheLabelTellsTheDecksState) {
  struct Case {
    const char* name;
    std::function<void(DeckRig&)> setUp;
    const char* text;
    Color color;
  };
  const Color green = rgba(40, 215, 70);
  const Color red = rgba(225, 40, 40);
  auto loaded = [](DeckRig& rig) { rig.load(test::testTrack(60)); };
  // On a stopped deck the CUE press sets the cue point where the deck stands, here at 5 s. The
  // release follows before the frame, so both go out together and the deck stays there.
  auto cuedAt5 = [](DeckRig& rig) {
    rig.load(test::testTrack(60));
    rig.standAt(5);
    key(*rig.view, DeckAction::Cue, true);
    key(*rig.view, DeckAction::Cue, false);
    rig.frame();
  };
  // A new track also stands on its cue point, at 0 s, yet it reads "loaded" and not "cued". With
  // the cue point at 5 s, 5.01 s still counts as on it and 5.5 s does not.
  const std::vector<Case> cases = {
      {"no track", [](DeckRig&) {}, "", red},
      {"a new track at its start", loaded, "loaded", red},
      {"on the cue point", cuedAt5, "cued", red},
      {"0.01 s past it",
       [&](DeckRig& rig) {
         cuedAt5(rig);
         rig.standAt(5.01);
       },
       "cued", red},
      {"away from it",
       [&](DeckRig& rig) {
         cuedAt5(rig);
         rig.standAt(5.5);
       },
       "paused", red},
      {"playing",
       [&](DeckRig& rig) {
         loaded(rig);
         key(*rig.view, DeckAction::PlayPause);
         rig.frame();
       },
       "playing", green},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DeckRig rig;
    c.setUp(rig);
    rig.frame();
    EXPECT_EQ(rig.view->stateText(), c.text);
    // Without a track there is no label text to look for among the drawn calls, so the colour
    // given for that case is not checked.
    if (*c.text == '\0') continue;
    test::RecordingCanvas canvas;
    rig.view->draw(canvas);
    const auto texts = canvas.ofKind(test::CallKind::TextFitted);
    // The colour is known only to the draw call, so the label is found by its exact text among the
    // fitted texts. The assertion after it keeps the end iterator from being dereferenced.
    const auto label = std::find_if(texts.begin(), texts.end(),
                                    [&](const test::DrawCall& call) { return call.text == c.text; });
    ASSERT_NE(label, texts.end());
    EXPECT_EQ(label->color, c.color);
  }
}

TEST(DeckViewState, TheRefusedLoadNoticeShowsForThreeSeconds) {
  DeckRig rig;
  rig.load(test::testTrack(60));
  rig.frame();
  rig.view->showNotice("player.notice.playing");
  rig.frame();
  EXPECT_EQ(rig.view->stateText(), "not loaded");
  EXPECT_NE(test::drawnText(*rig.view, "not loaded"), "");
  // The test moves the rig's clock by hand, which makes the limit exact: the notice still stands
  // at 2999 ms and is gone at 3000 ms, when the label falls back to the deck's state.
  rig.clock.advance(milliseconds(2999));
  rig.frame();
  EXPECT_EQ(rig.view->stateText(), "not loaded");
  rig.clock.advance(milliseconds(1));
  rig.frame();
  EXPECT_EQ(rig.view->stateText(), "loaded");
}

// ---- the display --------------------------------------------------------------------------------

TEST(DeckViewDisplay, TheRemainingTimeStopsAtZeroAtTheEnd) {
  DeckRig rig;
  rig.load(test::testTrack(1));
  auto& time = test::widgetAs<TextButton>(*rig.view, Part::time);
  rig.standAt(0.25);
  rig.frame();
  // The last field counts hundredths of a second: 0.25 s reads 25, and the remaining time below is
  // 1 - 0.25 = 0.75 s, drawn with a minus sign.
  EXPECT_EQ(test::drawnClock(*rig.view), "00:00:00:25");
  test::tap(time);
  rig.frame();
  EXPECT_TRUE(rig.view->showRemaining);
  EXPECT_TRUE(time.highlighted);
  EXPECT_EQ(test::drawnClock(*rig.view), "-00:00:00:75");

  key(*rig.view, DeckAction::PlayPause);
  // "Not playing" alone would already hold before the engine has taken the play command. The deck
  // started from 0.25 s, so a position past 0.5 s shows that it did play and then stopped.
  ASSERT_TRUE(rig.frameUntil([](const core::api::DeckStatus& s) { return !s.playing && s.position > 0.5; }));
  rig.frame();
  // The position must end exactly on the duration: the remaining time is then zero, still with its
  // minus sign, and the elapsed time is the full second.
  EXPECT_DOUBLE_EQ(rig.view->status.position, rig.view->status.duration);
  EXPECT_EQ(test::drawnClock(*rig.view), "-00:00:00:00");
  test::tap(time);
  rig.frame();
  EXPECT_EQ(test::drawnClock(*rig.view), "00:00:01:00");
}

TEST(DeckViewDisplay, TheTempoFollowsThePitch) {
  DeckRig rig;
  rig.load(test::testTrack(60));
  rig.frame();
  EXPECT_EQ(test::drawnText(*rig.view, "Pitch"), "Pitch: +0.00 %");
  EXPECT_EQ(test::drawnText(*rig.view, "1"), "") << "no tempo before the library knows it";
  rig.view->bpm = 120;
  rig.frame();
  EXPECT_EQ(test::drawnText(*rig.view, "120"), "120.00 BPM");
  // Ten large steps make +1.00 %, so one step is 0.1 %. The tempo drawn is the track's own times
  // the pitch: 120 x 1.01 = 121.20.
  for (int i = 0; i < 10; ++i) key(*rig.view, DeckAction::PitchUpLarge);
  rig.frame();
  EXPECT_EQ(test::drawnText(*rig.view, "121"), "121.20 BPM");
  EXPECT_EQ(test::drawnText(*rig.view, "Pitch"), "Pitch: +1.00 %");
}

TEST(DeckViewDisplay, InfoLinesShowTheTrackOrAMessage) {
  DeckRig rig;
  rig.view->setTrackInfo("Artist Name", "Title Name");
  auto texts = test::drawnTexts(*rig.view);
  // The texts come in the order they are drawn, so the title has to be the very next one after the
  // artist.
  const auto at = std::find(texts.begin(), texts.end(), "Artist Name");
  ASSERT_NE(at, texts.end());
  ASSERT_NE(at + 1, texts.end());
  EXPECT_EQ(*(at + 1), "Title Name");
  rig.view->setInfoMessage("cannot load song.mp3");
  texts = test::drawnTexts(*rig.view);
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "Artist Name"), 0);
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "cannot load song.mp3"), 1);
}

// The tooltips are translated once per language: a change shows in the next frame, and back.
TEST(DeckViewDisplay, TooltipsFollowTheLanguage) {
  DeckRig rig;
  const Widget& load = test::widgetOf(*rig.view, Part::load);
  const Widget& cueLoad = test::widgetOf(*rig.view, Part::cueLoad);
  struct Step {
    Language language;
    const char* load;
  };
  // The way back to English matters as well: a view that translated a language only the first time
  // it met it would keep the German text in the last step.
  for (const Step& step : {Step{Language::english, "Load the track chosen in the library"},
                           Step{Language::german, "Den in der Bibliothek ausgewählten Titel laden"},
                           Step{Language::english, "Load the track chosen in the library"}}) {
    SCOPED_TRACE(step.load);
    rig.translator.setLanguage(step.language);
    rig.frame();
    // This tooltip is compared with the literal text, so it also pins the translation; the other
    // one is compared with the translator's own answer and only shows that the view followed the
    // change.
    EXPECT_EQ(load.tooltip, step.load);
    EXPECT_EQ(cueLoad.tooltip, rig.translator.tr("player.tip.cue_load"));
  }
}

// A message too long for the state label: over the display and the waveform, its title and hint
// in the user's language, until it is tapped.
TEST(DeckViewDisplay, AMessageShowsOverTheDisplayUntilItIsTapped) {
  DeckRig rig;
  const std::string reason =
      "the library database holds the tables of another program, not a zel library; move it elsewhere and zel "
      "starts a new library";
  rig.view->showMessage("player.notice.no_library", reason);
  rig.frame();
  Widget& panel = test::widgetOf(*rig.view, Part::message);
  for (const Part part : {Part::time, Part::waveform})
    EXPECT_TRUE(panel.rect.contains(test::centreOf(test::widgetOf(*rig.view, part))));

  std::vector<std::string> texts = test::drawnTexts(*rig.view);
  // The reason's lines follow the title, and the hint follows them.
  auto title = std::find(texts.begin(), texts.end(), "The library could not be opened");
  ASSERT_NE(title, texts.end());
  auto hint = std::find(title, texts.end(), "Tap to close");
  ASSERT_NE(hint, texts.end());
  std::string shown;
  // Wrapping breaks the reason at spaces, so joining the lines with one space each must give it
  // back whole, with no word lost or cut.
  for (auto line = title + 1; line != hint; ++line) shown += (shown.empty() ? "" : " ") + *line;
  EXPECT_EQ(shown, reason);
  // A distance of 2 would mean a single line between title and hint; more than 2 means at least
  // two lines.
  EXPECT_GT(hint - title, 2) << "wrapped over lines";

  rig.translator.setLanguage(Language::german);
  rig.frame();
  std::string all;
  // The German title may itself be wrapped, so all texts are joined before the search. The reason
  // is not translated: its first 20 characters, "the library database", must follow the title
  // directly.
  for (const std::string& text : test::drawnTexts(*rig.view)) all += text + " ";
  EXPECT_NE(all.find("Die Bibliothek konnte nicht geöffnet werden " + reason.substr(0, 20)), std::string::npos)
      << all;
  EXPECT_NE(all.find("Zum Schließen tippen"), std::string::npos) << all;

  // Unlike the three-second notice, the message has no time limit; ten minutes later it must still
  // be there.
  rig.clock.advance(std::chrono::minutes(10));
  rig.frame();
  ASSERT_TRUE(rig.view->messageShown()) << "it waits to be read";
  test::tap(panel);
  rig.frame();
  EXPECT_FALSE(rig.view->messageShown());
  EXPECT_TRUE(panel.rect.empty()) << "the controls under it take presses again";
  texts = test::drawnTexts(*rig.view);
  for (const std::string& text : texts)
    EXPECT_FALSE(text.starts_with("Die Bibliothek") || text.starts_with("Zum Schließen")) << text;
}

// ---- loading ------------------------------------------------------------------------------------

// The view only asks; the application takes the request once per frame and refuses a playing
// deck itself, with a notice.
TEST(DeckViewLoad, TheButtonTheKeyAndAControllerAskForALoad) {
  DeckRig rig;
  auto& load = test::widgetAs<TextButton>(*rig.view, Part::load);
  TestController controller;
  // Press and release reach the view in one go, so a release that also asked for a load would show
  // up in the checks after it.
  const auto controllerLoad = [&] {
    controller.press(pad::load);
    controller.release(pad::load);
    controller.handTo(*rig.view);
  };
  rig.frame();
  EXPECT_TRUE(load.enabled);
  EXPECT_FALSE(rig.view->takeLoadRequest()) << "nothing asked yet";
  tap(load);
  rig.frame();
  EXPECT_TRUE(rig.view->takeLoadRequest());
  EXPECT_FALSE(rig.view->takeLoadRequest()) << "a request is taken once";
  key(*rig.view, DeckAction::Load);
  EXPECT_TRUE(rig.view->takeLoadRequest());
  controllerLoad();
  EXPECT_TRUE(rig.view->takeLoadRequest()) << "the press; its release asks nothing";
  EXPECT_FALSE(rig.view->takeLoadRequest());

  rig.load(test::testTrack(60));
  key(*rig.view, DeckAction::PlayPause);
  // Two frames are needed: the first sends the play command, the second brings the playing state
  // back to the view, which then disables the button.
  rig.frame();
  rig.frame();
  ASSERT_TRUE(rig.status().playing);
  EXPECT_FALSE(load.enabled) << "a playing deck takes no track";
  // The disabled button swallows the tap, while the key and the controller below still leave a
  // request on the same playing deck.
  tap(load);
  rig.frame();
  EXPECT_FALSE(rig.view->takeLoadRequest());
  key(*rig.view, DeckAction::Load);
  EXPECT_TRUE(rig.view->takeLoadRequest());
  controllerLoad();
  EXPECT_TRUE(rig.view->takeLoadRequest());
}

}  // namespace
}  // namespace zel::player_ui::sdl
