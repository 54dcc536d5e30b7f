/*
 * Checks that pauseBeforeShutdown puts a pause for the deck into the command ring and then waits,
 * or does neither when the ring is full.
 */
#include "player_ui/sdl/app/shutdown_pause.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/api/engine_command.h"

namespace zel::player_ui::sdl {
namespace {

using core::api::CommandRing;
using core::api::DeckId;
using core::api::EngineCommand;

TEST(ShutdownPauseTest, PausesTheDeckAndWaitsForItsFade) {
  CommandRing ring;
  std::vector<std::chrono::milliseconds> waits;
  // The wait is passed in as a function, so the test records the 50 ms instead of sleeping.
  EXPECT_TRUE(pauseBeforeShutdown(ring, DeckId{3}, [&](auto wait) { waits.push_back(wait); }));
  EXPECT_EQ(waits, std::vector{std::chrono::milliseconds(50)});
  EngineCommand command;
  ASSERT_TRUE(ring.pop(command));
  EXPECT_EQ(command, EngineCommand{core::api::PauseCommand{DeckId{3}}});
  EXPECT_FALSE(ring.pop(command)) << "one command only";
}

TEST(ShutdownPauseTest, AFullRingGetsNeitherThePauseNorTheWait) {
  CommandRing ring;
  for (std::size_t i = 0; i < CommandRing::capacity; ++i)
    ASSERT_TRUE(ring.push(core::api::PlayCommand{DeckId{1}}));
  EngineCommand taken;
  // One command out and one in leaves the ring full with written at capacity + 1 and taken at 1,
  // so fullness must come from their difference.
  ASSERT_TRUE(ring.pop(taken));
  ASSERT_TRUE(ring.push(core::api::PlayCommand{DeckId{1}})) << "full again, across the wrap";

  int waits = 0;
  EXPECT_FALSE(pauseBeforeShutdown(ring, DeckId{1}, [&](auto) { ++waits; }));
  EXPECT_EQ(waits, 0);
  EXPECT_EQ(ring.written() - ring.taken(), CommandRing::capacity);
}

}  // namespace
}  // namespace zel::player_ui::sdl
