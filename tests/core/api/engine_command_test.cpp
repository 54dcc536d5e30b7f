/*
 * Checks two functions with tables of cases: commandDeck, which gives the deck a command is for or
 * nothing, and seekFrame, which turns seconds into a frame number at a sample rate. A failing row
 * is named by its variant index or by its seconds.
 */
#include "core/api/engine_command.h"

#include <gtest/gtest.h>

#include <limits>

namespace zel::core::api {
namespace {

TEST(EngineCommand, DeckCommandsNameTheirDeckAndMixerCommandsNone) {
  struct Case {
    EngineCommand command;
    std::optional<DeckId> deck;
  };
  const std::vector<Case> cases = {
      {PlayCommand{DeckId{1}}, DeckId{1}},
      {CueCommand{DeckId{2}, true}, DeckId{2}},
      {CrossfaderAssignCommand{DeckId{3}, CrossfaderSide::a}, DeckId{3}},
      {HeadphoneCueCommand{DeckId{4}, true}, DeckId{4}},
      {CueLevelCommand{DeckId{5}, 0.5f}, DeckId{5}},
      {CrossfaderCommand{0.5f}, std::nullopt},
      {CrossfaderModeCommand{CrossfaderMode::holdB}, std::nullopt},
      {MasterVolumeCommand{1}, std::nullopt},
      {HeadphoneMixCommand{0}, std::nullopt},
      {HeadphoneVolumeCommand{1}, std::nullopt},
  };
  // Optionals compare by presence and by value, so a wrong deck number fails just as a missing
  // deck does.
  for (const auto& c : cases) EXPECT_EQ(commandDeck(c.command), c.deck) << c.command.index();
}

TEST(EngineCommand, SeekFrameRoundsAndNeverGoesBelowZero) {
  struct Case {
    double seconds;
    std::uint32_t rate;
    std::uint64_t frame;
  };
  // 2.5 s at 44100 is frame 110250; -3 s would be frame -144000 and gives 0, as NaN does.
  const std::vector<Case> cases = {
      {0, 48000, 0},
      {-3, 48000, 0},
      {-0.0, 48000, 0},
      {1, 48000, 48000},
      {2.5, 44100, 110250},
      {1.0 / 48000 * 0.5, 48000, 1},  // halves round away from zero
      {1.0 / 48000 * 0.49, 48000, 0},
      {std::numeric_limits<double>::quiet_NaN(), 48000, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(seekFrame(c.seconds, c.rate), c.frame) << c.seconds;
  // Absurdly far times stay representable instead of overflowing.
  EXPECT_GT(seekFrame(std::numeric_limits<double>::infinity(), 48000), 1ull << 61);
}

}  // namespace
}  // namespace zel::core::api
