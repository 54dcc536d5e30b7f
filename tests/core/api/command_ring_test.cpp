/*
 * Drives a command ring from one thread to its limits: full, empty, wrapped many times, and
 * carrying 18 command types in turn. The filling and wrapping tests push seeks whose seconds are a
 * running number, so a lost, doubled or reordered command shows as a wrong number when it is
 * popped. The ring holds 256 commands, and a push it refuses must leave it unchanged.
 */
#include "core/api/command_ring.h"

#include <gtest/gtest.h>

namespace zel::core::api {
namespace {

EngineCommand seekTo(double seconds) { return SeekCommand{DeckId{1}, seconds}; }

double seekSeconds(const EngineCommand& command) {
  return std::get<SeekCommand>(command).seconds;
}

TEST(CommandRing, FillsAtCapacityAndRefusesTheNextUntilOneIsTaken) {
  CommandRing ring;
  for (int i = 0; i < 256; ++i) ASSERT_TRUE(ring.push(seekTo(i))) << "command " << i;
  EXPECT_FALSE(ring.push(seekTo(256)));
  // The refused push is not counted.
  EXPECT_EQ(ring.written(), 256u);

  EngineCommand out;
  ASSERT_TRUE(ring.pop(out));
  EXPECT_EQ(seekSeconds(out), 0);
  EXPECT_TRUE(ring.push(seekTo(256)));
  EXPECT_FALSE(ring.push(seekTo(257)));
}

TEST(CommandRing, EmptyRingGivesNothingAndLeavesTheOutputAlone) {
  CommandRing ring;
  EngineCommand out = PitchCommand{DeckId{3}, 2.5f};
  EXPECT_FALSE(ring.pop(out));
  // Index 6 is PitchCommand, its place in the last test's list too, so the failed pop put no other
  // type there.
  EXPECT_EQ(out.index(), 6u);
}

TEST(CommandRing, KeepsOrderAcrossManyWrapsOfTheSlots) {
  CommandRing ring;
  int next = 0, expected = 0;
  EngineCommand out;
  // Uneven bursts so the two counts cross slot 0 at different points.
  for (int round = 0; round < 40; ++round) {
    for (int i = 0; i < 37 + round % 7 * 31; ++i) {
      // A full ring ends the burst with next unchanged, so the same number is offered again in the
      // next round.
      if (!ring.push(seekTo(next))) break;
      ++next;
    }
    // The count is tested before the pop: the other way round, each full burst would take one more
    // command and lose it unchecked.
    for (int i = 0; i < 29 + round % 5 * 41 && ring.pop(out); ++i)
      ASSERT_EQ(seekSeconds(out), expected++);
  }
  while (ring.pop(out)) ASSERT_EQ(seekSeconds(out), expected++);
  EXPECT_EQ(expected, next);
  EXPECT_GT(next, 1000);
}

TEST(CommandRing, CarriesEveryCommandTypeWithItsFields) {
  // Listed in the variant's own order, since each position is compared with index() below.
  const std::vector<EngineCommand> commands = {
      PlayCommand{DeckId{1}},
      PauseCommand{DeckId{2}},
      CueCommand{DeckId{1}, true},
      SeekCommand{DeckId{1}, 12.5},
      PreviewSeekCommand{DeckId{1}, 3.25, true},
      ScratchCommand{DeckId{4}, -1.5f, true},
      PitchCommand{DeckId{1}, -7.5f},
      NudgeCommand{DeckId{1}, -1},
      KeylockCommand{DeckId{1}, true},
      VolumeCommand{DeckId{1}, 0.25f},
      CrossfaderAssignCommand{DeckId{1}, CrossfaderSide::b},
      CrossfaderCommand{-0.5f},
      CrossfaderModeCommand{CrossfaderMode::holdA},
      MasterVolumeCommand{0.75f},
      HeadphoneCueCommand{DeckId{1}, true},
      CueLevelCommand{DeckId{1}, 0.5f},
      HeadphoneMixCommand{0.125f},
      HeadphoneVolumeCommand{0.625f},
  };
  CommandRing ring;
  for (const auto& command : commands) ASSERT_TRUE(ring.push(command));
  for (std::size_t type = 0; type < commands.size(); ++type) {
    EngineCommand out;
    ASSERT_TRUE(ring.pop(out));
    EXPECT_EQ(out.index(), type);
    EXPECT_EQ(out, commands[type]) << "type " << type;
  }
}

}  // namespace
}  // namespace zel::core::api
