// The deck view's commands against the real core on a pumped device: what reaches the view's
// ring for keys, pointer presses and controller events, and what the engine reports back.

#include "player_ui/sdl/views/deck_view.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/player_ui/sdl/views/deck_rig.h"
#include "tests/player_ui/sdl/views/test_controller.h"

namespace zel::player_ui::sdl {
namespace {

using core::api::DeckStatus;
using core::api::EngineCommand;
using core::api::NudgeCommand;
using core::api::PitchCommand;
using core::api::PreviewSeekCommand;
using core::api::ScratchCommand;
using core::api::SeekCommand;
using core::api::VolumeCommand;
using std::chrono::milliseconds;
using test::DeckRig;
using test::key;
using test::tap;
using test::Part;
using test::TestController;
namespace pad = test::pad;

using Commands = std::vector<EngineCommand>;

// Where a press puts the fader's value: the knob's centre follows the pointer.
Point faderPoint(const Fader& fader, float value) {
  // The knob's centre can travel only from half a knob below the top to half a knob above the
  // bottom. With a fader 124 high the knob is 24, so a value of 0.5 lies at 12 + 0.5 * 100 = 62.
  // Values outside 0 to 1 give points beyond the travel, which the dead zone test uses.
  const float cap = std::min(fader.rect.h, 24.0f);
  return {fader.rect.x + fader.rect.w / 2, fader.rect.y + cap / 2 + (1 - value) * (fader.rect.h - cap)};
}

// Leaves the deck playing, the view aware of it and the record of sent commands empty, so that a
// test counts only its own. A failed assertion here ends this helper but not the test that called
// it.
void startPlaying(DeckRig& rig) {
  key(*rig.view, DeckAction::PlayPause);
  rig.frame();
  ASSERT_TRUE(rig.status().playing);
  rig.frame();  // the view sees it
  rig.takeSent();
}

// ---- pitch --------------------------------------------------------------------------------------

TEST(DeckViewPitch, KeyboardStepsSendExactPitchesAndMoveTheFader) {
  struct Case {
    const char* name;
    std::vector<DeckAction> keys;  // all within one frame
    float pitch;
    const char* text;
    float fader;
  };
  // 101 steps of 0.1 % would make 10.1 %, one step more than the range allows.
  std::vector<DeckAction> toTheTop(101, DeckAction::PitchUpLarge);
  const std::vector<Case> cases = {
      {"one step up", {DeckAction::PitchUp}, 0.02f, "Pitch: +0.02 %", 0.499f},
      {"steps add up", {DeckAction::PitchUp, DeckAction::PitchUp, DeckAction::PitchUp}, 0.06f,
       "Pitch: +0.06 %", 0.497f},
      {"a large step down", {DeckAction::PitchDownLarge}, -0.1f, "Pitch: -0.10 %", 0.505f},
      {"large and small", {DeckAction::PitchUpLarge, DeckAction::PitchDown}, 0.08f, "Pitch: +0.08 %",
       0.496f},
      {"no further than the top", toTheTop, 10.0f, "Pitch: +10.00 %", 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // No track is loaded: the pitch belongs to the deck and can be set while it is empty.
    DeckRig rig;
    for (DeckAction a : c.keys) key(*rig.view, a);
    rig.frame();
    // One command with the sum, shown in the same frame.
    const auto sent = test::commandsOf<PitchCommand>(rig.takeSent());
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_FLOAT_EQ(sent[0].percent, c.pitch);
    // The text and the fader follow the view's own pitch at once. The fader stands at 0.5 - pitch
    // / 20, so +0.06 % puts it at 0.497 and +10 % at 0.
    EXPECT_EQ(test::drawnText(*rig.view, "Pitch: "), c.text);
    EXPECT_FLOAT_EQ(test::widgetAs<Fader>(*rig.view, Part::pitch).value, c.fader);
    EXPECT_FLOAT_EQ(rig.status().pitch, c.pitch);
  }
}

TEST(DeckViewPitch, TouchingTheFaderAfterAKeyReturnsToTheFadersPitch) {
  DeckRig rig;
  key(*rig.view, DeckAction::PitchUp);
  rig.frame();
  rig.takeSent();
  // The fader was moved to 0.499 by the key. If the view took that for a move by hand, it would
  // send the fader's pitch now and lose the key's step.
  rig.frame();
  EXPECT_TRUE(rig.takeSent().empty()) << "the key's pitch stays while the fader stands still";

  // A touch just below the knob: 0.4985 lies in the fader's dead zone.
  auto& fader = test::widgetAs<Fader>(*rig.view, Part::pitch);
  // This place stands for 0.03 %, which the dead zone turns into 0. A sent pitch of 0 therefore
  // shows that the fader's value replaced the key's 0.02 %.
  const Point touch = faderPoint(fader, 0.4985f);
  fader.press(touch);
  fader.release(touch);
  rig.frame();
  EXPECT_EQ(test::commandsOf<PitchCommand>(rig.takeSent()),
            (std::vector<PitchCommand>{{rig.deck, 0.0f}}));
  EXPECT_EQ(test::drawnText(*rig.view, "Pitch: "), "Pitch: +0.00 %");
  EXPECT_EQ(rig.status().pitch, 0.0f);
}

TEST(DeckViewPitch, TheFaderHasADeadZoneAndRunsDownward) {
  // The pitch is (0.5 - value) * 20 percent, so a lower knob plays faster: 0.492 gives 0.16 % and
  // 0.508 gives -0.16 %. The dead zone swallows 0.14 % but not 0.16 %, and places beyond the ends
  // count as the ends.
  struct Case {
    float value;
    std::optional<float> sent;  // none: the pitch stays 0 and nothing is sent
  };
  const std::vector<Case> cases = {
      {0.4962f, std::nullopt},  // 0.076 %: 0.08 in steps, inside the dead zone
      {0.493f, std::nullopt},   // 0.14 %
      {0.492f, 0.16f},          // the smallest pitch away from 0
      {0.508f, -0.16f},
      {1.2f, -10.0f},  // above the top
      {-0.2f, 10.0f},  // below the bottom
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    DeckRig rig;
    auto& fader = test::widgetAs<Fader>(*rig.view, Part::pitch);
    fader.press(faderPoint(fader, c.value));
    fader.release(faderPoint(fader, c.value));
    rig.frame();
    const auto sent = test::commandsOf<PitchCommand>(rig.takeSent());
    // The pitch is already 0 in a fresh rig, so a press inside the dead zone changes nothing and
    // needs no command.
    if (!c.sent) {
      EXPECT_TRUE(sent.empty());
      continue;
    }
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_FLOAT_EQ(sent[0].percent, *c.sent);
    EXPECT_FLOAT_EQ(rig.status().pitch, *c.sent);
  }
}

TEST(DeckViewPitch, AControllersPitchRunsAgainstTheOnScreenFader) {
  struct Case {
    std::uint8_t data;
    float pitch;
    float fader;
  };
  // The 0 to 127 of the controller spans -10 % to +10 %, rounded to steps of 0.02 %: 96 / 127 * 20
  // - 10 = 5.118, sent as 5.12. The on-screen fader then stands at 0.5 - 5.12 / 20 = 0.244.
  const std::vector<Case> cases = {
      {127, 10.0f, 0.0f},  // the controller's top speeds up; the fader shows it at its bottom
      {0, -10.0f, 1.0f},
      {64, 0.08f, 0.496f},  // no dead zone for a controller
      {96, 5.12f, 0.244f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int{c.data});
    DeckRig rig;
    TestController controller;
    controller.move(pad::pitch, c.data);
    controller.handTo(*rig.view);
    rig.frame();
    const auto sent = test::commandsOf<PitchCommand>(rig.takeSent());
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_FLOAT_EQ(sent[0].percent, c.pitch);
    EXPECT_FLOAT_EQ(test::widgetAs<Fader>(*rig.view, Part::pitch).value, c.fader);
    EXPECT_FLOAT_EQ(rig.status().pitch, c.pitch);
  }
}

TEST(DeckViewPitch, ADoublePressOnTheFaderGoesBackToZero) {
  DeckRig rig;
  auto& fader = test::widgetAs<Fader>(*rig.view, Part::pitch);
  // The value 0.3 means (0.5 - 0.3) * 20 = 4 %.
  fader.press(faderPoint(fader, 0.3f));
  fader.release(faderPoint(fader, 0.3f));
  rig.frame();
  ASSERT_FLOAT_EQ(rig.status().pitch, 4.0f);
  // At 300 ms apart the two presses still count as a double press. The second one lands on the
  // same place, so taken as a single press it would leave the pitch at 4 %.
  rig.clock.advance(milliseconds(300));
  fader.press(faderPoint(fader, 0.3f));
  fader.release(faderPoint(fader, 0.3f));
  rig.frame();
  EXPECT_EQ(fader.value, 0.5f);
  EXPECT_EQ(rig.status().pitch, 0.0f);
}

// ---- seeks --------------------------------------------------------------------------------------

TEST(DeckViewSeek, SeekEventsOfOneFrameAddUpToOnePreviewSeekThatHolds) {
  DeckRig rig;
  rig.load(test::testTrack(60));
  rig.standAt(10);
  // The deck was placed past the view, so the view needs a tick to learn the position that the
  // seek starts from.
  rig.frame();
  rig.takeSent();
  TestController controller;
  for (int i = 0; i < 3; ++i) controller.turn(pad::seek, 5);
  controller.handTo(*rig.view);
  rig.frame();
  const Commands sent = rig.takeSent();
  ASSERT_EQ(sent.size(), 1u);
  const auto* seek = std::get_if<PreviewSeekCommand>(&sent[0]);
  ASSERT_NE(seek, nullptr);
  EXPECT_NEAR(seek->seconds, 10.9, 1e-9);  // fifteen steps of 0.06 s
  EXPECT_TRUE(seek->hold);
  // The paused deck previews the new place.
  const DeckStatus s = rig.status();
  EXPECT_FALSE(s.playing);
  EXPECT_NEAR(s.position, 10.9, 1e-6);
}

TEST(DeckViewSeek, SeeksStopAtTheEndsOfTheTrack) {
  struct Case {
    double from;
    bool playing;
    DeckAction action;
    double to;
  };
  // Each step would carry the deck past an end, so the target is exactly 0 or 60. That allows an
  // exact comparison even for a playing deck, which has moved on a few periods since it was
  // placed.
  const std::vector<Case> cases = {
      {55, false, DeckAction::SeekForwardLong, 60},
      {5, false, DeckAction::SeekBackLong, 0},
      {0.03, false, DeckAction::SeekBack, 0},
      {59.97, false, DeckAction::SeekForward, 60},
      {55, true, DeckAction::SeekForwardLong, 60},
      {5, true, DeckAction::SeekBackLong, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << (c.playing ? " playing" : " paused"));
    DeckRig rig;
    rig.load(test::testTrack(60));
    rig.standAt(c.from);
    if (c.playing) startPlaying(rig);
    rig.frame();
    rig.takeSent();
    key(*rig.view, c.action);
    rig.frame();
    const Commands sent = rig.takeSent();
    ASSERT_EQ(sent.size(), 1u);
    // A playing deck gets a plain seek; a paused one gets a held preview seek, so that the new
    // place can be heard.
    if (c.playing) {
      EXPECT_EQ(sent[0], EngineCommand(SeekCommand{rig.deck, c.to}));
    } else {
      EXPECT_EQ(sent[0], EngineCommand(PreviewSeekCommand{rig.deck, c.to, true}));
    }
    // A playing deck runs on for the rest of the period after the seek, at most 256 / 48000 =
    // 0.0053 s, which the tolerance covers.
    EXPECT_NEAR(rig.status().position, c.to, 0.01);
  }
}

TEST(DeckViewSeek, AnEmptyDeckSeeksNowhere) {
  DeckRig rig;
  TestController controller;
  // Every route to a seek is tried in one frame: the controller's seek and jog controls, a key and
  // a tap on the waveform. Without a track none of them may leave a command behind.
  controller.turn(pad::seek, 3);
  controller.turn(pad::jog, -2);
  controller.handTo(*rig.view);
  key(*rig.view, DeckAction::SeekForwardLong);
  tap(test::widgetOf(*rig.view, Part::waveform));
  rig.frame();
  EXPECT_TRUE(rig.takeSent().empty());
}

// ---- jog and scratch ----------------------------------------------------------------------------

TEST(DeckViewJog, TurnsOfAPlayingDeckNudgeUntilTheWheelRests) {
  DeckRig rig;
  rig.load(test::testTrack(60));
  startPlaying(rig);
  TestController controller;
  struct Step {
    int waitMs;  // before the frame
    int turn;    // jog delta in this frame; 0 for none
    std::vector<int> nudges;
  };
  // The rest is timed from the last turn, not the first. The second turn comes at 50 ms, so the
  // nudge still holds at 149 ms and ends at 150 ms. Only the direction counts: a turn of -3 after
  // one of -1 sends nothing new.
  const std::vector<Step> steps = {
      {0, 1, {1}},      // the first turn bends the tempo
      {50, 1, {}},      // more of the same send nothing
      {99, 0, {}},      // 99 ms after the last turn
      {1, 0, {0}},      // 100 ms after it: the nudge ends
      {0, 1, {1}},
      {10, -1, {-1}},   // a reversal goes at once
      {10, -3, {}},
      {100, 0, {0}},
  };
  for (std::size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(i);
    rig.clock.advance(milliseconds(steps[i].waitMs));
    if (steps[i].turn != 0) controller.turn(pad::jog, steps[i].turn);
    // This runs even in steps without a turn, where the frame alone has to notice that the wheel
    // rests.
    controller.handTo(*rig.view);
    rig.frame();
    std::vector<int> nudges;
    for (const NudgeCommand& n : test::commandsOf<NudgeCommand>(rig.takeSent()))
      nudges.push_back(n.direction);
    EXPECT_EQ(nudges, steps[i].nudges);
  }
}

TEST(DeckViewJog, TheNudgeBendsThePlayingTempoByFourPercent) {
  DeckRig rig;
  rig.load(test::testTrack(60));
  startPlaying(rig);
  TestController controller;
  constexpr int periods = 100;
  // 100 periods of 256 frames at 48 kHz are 0.5333 s of track at normal speed, and 0.5547 s with
  // the bend.
  const double plain = periods * static_cast<double>(test::rigPeriod) / test::rigRate;

  controller.turn(pad::jog, 2);
  controller.handTo(*rig.view);
  rig.frame();
  // Read after the frame, which already carried the nudge to the engine, so the whole measured
  // stretch is bent.
  double before = rig.status().position;
  // Pumping alone does not tick the view, so the nudge cannot be ended in the middle of the
  // measurement.
  rig.pump(periods);
  EXPECT_NEAR(rig.status().position - before, plain * 1.04, 1e-6);

  // The wheel has now rested for 100 ms; this frame sends the end of the nudge before the second
  // measurement starts.
  rig.clock.advance(milliseconds(100));
  rig.frame();
  before = rig.status().position;
  rig.pump(periods);
  EXPECT_NEAR(rig.status().position - before, plain, 1e-6);
}

TEST(DeckViewJog, AStreamedDecksWheelSeeksOrNudgesInsteadOfScratching) {
  struct Case {
    const char* name;
    std::uint32_t memorySeconds;
    bool playing;
    std::function<void(const Commands&)> check;  // after a touch, three ticks and 10 ms
  };
  const std::vector<Case> cases = {
      {"a memory track scratches", 600, false,
       [](const Commands& sent) {
         // 3 ticks of 128 in 10 ms aim at 4.22 track seconds a second, reached a third of the
         // way after 10 ms of the 30 ms smoothing.
         const auto scratches = test::commandsOf<ScratchCommand>(sent);
         // A full turn is 128 ticks and 1.8 s of track, so 3 / 128 of a turn in 0.01 s aims at
         // 4.21875, and a third of that is 1.40625. The first command is the touch itself, at
         // speed 0.
         ASSERT_EQ(sent.size(), 2u);
         ASSERT_EQ(scratches.size(), 2u);
         EXPECT_EQ(scratches[0].velocity, 0.0f);
         EXPECT_NEAR(scratches[1].velocity, 1.40625, 1e-5);
         EXPECT_TRUE(scratches[0].touching && scratches[1].touching);
       }},
      {"a paused stream seeks", 1, false,
       [](const Commands& sent) {
         // The touch alone sends nothing on a streamed track; the three ticks become one seek of 3
         // * 0.06 = 0.18 s from 10 s.
         ASSERT_EQ(sent.size(), 1u);
         const auto* seek = std::get_if<PreviewSeekCommand>(&sent[0]);
         ASSERT_NE(seek, nullptr);
         EXPECT_NEAR(seek->seconds, 10.18, 1e-9);
         EXPECT_TRUE(seek->hold);
       }},
      {"a playing stream nudges", 1, true,
       [](const Commands& sent) {
         // One nudge and no end to it, since only 10 ms have passed and the wheel does not count
         // as resting yet.
         ASSERT_EQ(sent.size(), 1u);
         EXPECT_EQ(std::get<NudgeCommand>(sent[0]).direction, 1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DeckRig rig({.memorySeconds = c.memorySeconds});
    rig.load(test::testTrack(60));
    rig.standAt(10);
    if (c.playing) startPlaying(rig);
    rig.frame();
    rig.takeSent();
    // The 60 s track fits the limit of 600 s and stays in memory; with a limit of 1 s it streams.
    EXPECT_EQ(rig.status().inMemory, c.memorySeconds > 60);

    TestController controller;
    controller.press(pad::scratchTouch);
    controller.turn(pad::scratch, 3);
    controller.handTo(*rig.view);
    // Touch and ticks arrive together in this frame. The scratch speed needs elapsed time, so it
    // is only sent in the frame after the 10 ms.
    rig.frame();
    rig.clock.advance(milliseconds(10));
    rig.frame();
    c.check(rig.takeSent());
  }
}

TEST(DeckViewJog, AScratchEasesToAStandstillAndEndsOnRelease) {
  DeckRig rig;
  rig.load(test::testTrack(60));
  rig.standAt(10);
  TestController controller;
  // A touch without a turn already takes hold of the deck, as a scratch at speed 0.
  controller.press(pad::scratchTouch);
  controller.handTo(*rig.view);
  rig.frame();
  ASSERT_EQ(rig.takeSent(), (Commands{ScratchCommand{rig.deck, 0, true}}));

  // A quarter turn in 50 ms: 9 track seconds a second, reached at once past 30 ms.
  controller.turn(pad::scratch, 32);
  controller.handTo(*rig.view);
  rig.clock.advance(milliseconds(50));
  rig.frame();
  // The wheel rests: the scratch stops.
  rig.clock.advance(milliseconds(100));
  rig.frame();
  EXPECT_EQ(rig.takeSent(),
            (Commands{ScratchCommand{rig.deck, 9, true}, ScratchCommand{rig.deck, 0, true}}));
  // The engine moved the deck (its speed clamped to 8) while the wheel turned.
  EXPECT_GT(rig.status().position, 10.0);

  // Letting go sends one last scratch command with touching off, which tells the engine that the
  // scratch is over.
  controller.release(pad::scratchTouch);
  controller.handTo(*rig.view);
  rig.frame();
  EXPECT_EQ(rig.takeSent(), (Commands{ScratchCommand{rig.deck, 0, false}}));
}

// ---- the queue ----------------------------------------------------------------------------------

TEST(DeckViewQueue, AFullRingDelaysCommandsAndLevelsInOrderAndDropsNone) {
  DeckRig rig;
  rig.load(test::testTrack(60));
  rig.frame();
  rig.takeSent();
  TestController controller;
  // 150 presses and releases make 300 nudges, more than the 256 commands the ring takes between
  // two pumps. Button events are kept one by one, while the volume below keeps just its latest
  // value.
  for (int i = 0; i < 150; ++i) {
    controller.press(pad::bendUp);
    controller.release(pad::bendUp);
  }
  controller.move(pad::volume, 64);
  controller.move(pad::volume, 32);  // the latest value wins
  controller.handTo(*rig.view);

  rig.frame();
  const Commands first = rig.takeSent();
  EXPECT_EQ(first.size(), 256u);
  EXPECT_EQ(test::commandsOf<NudgeCommand>(first).size(), 256u);

  // The pump emptied the ring, so the remaining 44 nudges fit, followed by the volume. The level
  // waits behind the delayed events instead of overtaking them.
  rig.frame();
  const Commands second = rig.takeSent();
  ASSERT_EQ(second.size(), 45u);
  EXPECT_EQ(test::commandsOf<NudgeCommand>(second).size(), 44u);
  EXPECT_EQ(second.back(), EngineCommand(VolumeCommand{rig.deck, 32.0f / 127}));
  // Every press came with its release, in order: the deck is left without a nudge.
  Commands all = first;
  // The last command is the volume, which is left out because the check below expects nudges only.
  all.insert(all.end(), second.begin(), second.end() - 1);
  for (std::size_t i = 0; i < all.size(); ++i)
    EXPECT_EQ(std::get<NudgeCommand>(all[i]).direction, i % 2 == 0 ? 1 : 0) << i;
  EXPECT_FLOAT_EQ(rig.status().volume, 32.0f / 127);

  // The level was late but went out once; a view that forgot having sent it would repeat it here.
  rig.frame();
  EXPECT_TRUE(rig.takeSent().empty()) << "an unchanged level sends nothing";
}

}  // namespace
}  // namespace zel::player_ui::sdl
