// The CUE button against the real core: which track a cue point set on the deck is stored for
// when a load comes close to the press (pumped, so the order of press, load and audio callbacks
// is exact). The view names the track by the serial of the source the deck's status shows.

#include "player_ui/sdl/views/deck_view.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "tests/player_ui/sdl/views/deck_rig.h"

namespace zel::player_ui::sdl {
namespace {

using test::DeckRig;
using test::key;
using test::tap;

using Stored = std::vector<std::pair<std::int64_t, double>>;

void pressCue(DeckRig& rig) { key(*rig.view, DeckAction::Cue, true); }
void releaseCue(DeckRig& rig) { key(*rig.view, DeckAction::Cue, false); }

// Library track 11 stands at 5 s, and the CUE press goes out in the view's tick: the engine has
// not taken it yet.
void sendCueAtFive(DeckRig& rig) {
  rig.load(test::testTrack(60), 11);
  rig.standAt(5);
  pressCue(rig);
  rig.view->tick();
}

TEST(DeckViewCue, ACuePointIsStoredForTheTrackItWasSetOn) {
  struct Case {
    const char* name;
    std::function<void(DeckRig&)> play;
    Stored stored;
  };
  const std::vector<Case> cases = {
      {"on a library track",
       [](DeckRig& rig) {
         rig.load(test::testTrack(60), 11);
         rig.standAt(5);
         pressCue(rig);
         releaseCue(rig);
         rig.frame();
       },
       {{11, 5.0}}},
      {"on a file from outside the library",
       [](DeckRig& rig) {
         rig.load(test::testTrack(60), 0);
         rig.standAt(2);
         pressCue(rig);
         rig.frame();
       },
       {{0, 2.0}}},
      {"on a track that replaced another before the press",
       [](DeckRig& rig) {
         rig.load(test::testTrack(60), 11);
         rig.load(test::testTrack(30), 22);
         rig.standAt(3);
         pressCue(rig);
         rig.frame();
       },
       {{22, 3.0}}},
      // The press and the load in one frame: the engine set the first track's cue point, and the
      // view's next status still names that track's source, under the raised count.
      {"in the frame of a load, taken before the load",
       [](DeckRig& rig) {
         sendCueAtFive(rig);
         rig.pump();
         rig.load(test::testTrack(30), 22);
       },
       {{11, 5.0}}},
      // The engine adopted the new track before the view looked: the raised count comes with the
      // new source, whose cue point is not the one set, so nothing is stored for either track.
      {"on a track the deck took before the view saw the press",
       [](DeckRig& rig) {
         sendCueAtFive(rig);
         rig.pump();
         rig.handOver(test::testTrack(30), 22);
         rig.pump();
       },
       {}},
      // The engine adopts the new track first; the press finds it on its cue point and plays
      // from there while held, setting nothing.
      {"on a track replaced before the engine took the press",
       [](DeckRig& rig) {
         sendCueAtFive(rig);
         rig.load(test::testTrack(30), 22);
         EXPECT_TRUE(rig.status().playing) << "the held cue plays the new track";
         releaseCue(rig);
         rig.frame();
         EXPECT_FALSE(rig.status().playing);
         EXPECT_EQ(rig.status().position, 0.0);
       },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DeckRig rig;
    Stored stored;
    rig.view->cueChangedAction = [&](std::uint64_t serial, double seconds) {
      stored.emplace_back(rig.trackIdOf(serial), seconds);
    };
    c.play(rig);
    for (int i = 0; i < 5; ++i) rig.frame();
    EXPECT_EQ(stored, c.stored);
  }
}

TEST(DeckViewCue, ALoadMovesTheCuePointWithoutStoringIt) {
  DeckRig rig;
  Stored stored;
  rig.view->cueChangedAction = [&](std::uint64_t serial, double seconds) {
    stored.emplace_back(rig.trackIdOf(serial), seconds);
  };
  rig.load(test::testTrack(60), 11, {.cueSeconds = 7.5});
  for (int i = 0; i < 3; ++i) rig.frame();
  EXPECT_EQ(rig.status().cue, 7.5);
  EXPECT_EQ(rig.view->stateText(), "cued");
  EXPECT_TRUE(stored.empty());
}

}  // namespace
}  // namespace zel::player_ui::sdl
