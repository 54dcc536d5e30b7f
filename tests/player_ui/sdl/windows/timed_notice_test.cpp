/*
 * Takes one notice through its states on a fake clock, so that the last active millisecond and the
 * first expired one can be told apart.
 */
#include "player_ui/sdl/windows/timed_notice.h"

#include <gtest/gtest.h>

#include <chrono>

#include "tests/support/fake_clock.h"

namespace zel::player_ui::sdl {
namespace {

using namespace std::chrono_literals;

TEST(TimedNotice, ShowsItsKeyForItsDuration) {
  test::FakeClock clock;
  TimedNotice notice(clock.function(), 3000);
  EXPECT_FALSE(notice.active()) << "nothing shown yet";
  notice.show("deck.notice.no_track");
  EXPECT_TRUE(notice.active());
  EXPECT_EQ(notice.key, "deck.notice.no_track");
  clock.advance(2999ms);
  EXPECT_TRUE(notice.active());
  clock.advance(1ms);
  EXPECT_FALSE(notice.active()) << "over at its expiry";

  // Showing again, even the same key, starts the time afresh.
  notice.show("deck.notice.no_track");
  clock.advance(2s);
  // The second notice restarts the 3 seconds: at the next check 4 seconds have passed since the
  // first, but only 2 since this one.
  notice.show("deck.notice.other");
  clock.advance(2s);
  EXPECT_TRUE(notice.active());
  EXPECT_EQ(notice.key, "deck.notice.other");

  notice.show("");
  EXPECT_FALSE(notice.active()) << "an empty key is no notice";
}

}  // namespace
}  // namespace zel::player_ui::sdl
