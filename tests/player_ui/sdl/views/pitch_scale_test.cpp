#include "player_ui/sdl/views/pitch_scale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace zel::player_ui::sdl {
namespace {

constexpr float nan = std::numeric_limits<float>::quiet_NaN();

TEST(PitchScale, FaderValuesGivePitchesInStepsWithADeadZone) {
  struct Case {
    float value;
    float pitch;
  };
  const std::vector<Case> cases = {
      {1.0f, -10.0f},  // the fader's top slows down
      {0.0f, 10.0f},
      {0.5f, 0.0f},
      {0.4962f, 0.0f},  // 0.076 % is 0.08 in steps, inside the dead zone
      {0.493f, 0.0f},   // 0.14 %
      {0.492f, 0.16f},  // the smallest pitch away from 0
      {0.508f, -0.16f},
      {0.4375f, 1.26f},  // exactly 62.5 steps: halves go away from zero
      {0.5625f, -1.26f},
      {0.25f, 5.0f},
      {0.3333f, 3.34f},
      {-1.0f, 10.0f},  // outside the travel: clamped
      {2.0f, -10.0f},
      {nan, 0.0f},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(pitchFromFader(c.value), c.pitch) << c.value;
}

TEST(PitchScale, TheFaderNeverGivesLessThanSixteenHundredthsAwayFromZero) {
  float smallest = 10;
  for (int i = 0; i <= 100000; ++i) {
    const float p = pitchFromFader(static_cast<float>(i) / 100000);
    if (p != 0) smallest = std::min(smallest, std::abs(p));
  }
  EXPECT_FLOAT_EQ(smallest, 0.16f);
}

TEST(PitchScale, PitchesSnapToStepsWithinTheRange) {
  struct Case {
    float percent;
    float snapped;
  };
  const std::vector<Case> cases = {
      {0.02f, 0.02f},  {0.011f, 0.02f}, {0.009f, 0.0f},  {0.25f, 0.26f},  // 12.5 steps
      {-0.25f, -0.26f}, {1.234f, 1.24f}, {12.0f, 10.0f},  {-12.0f, -10.0f},
      {1e30f, 10.0f},   {nan, 0.0f},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(snapPitch(c.percent), c.snapped) << c.percent;
}

TEST(PitchScale, TheFaderShowsAPitchTheOtherWayUp) {
  EXPECT_FLOAT_EQ(faderForPitch(0.02f), 0.499f);
  EXPECT_FLOAT_EQ(faderForPitch(10), 0.0f);  // +10 % at the bottom
  EXPECT_FLOAT_EQ(faderForPitch(-10), 1.0f);
  EXPECT_FLOAT_EQ(faderForPitch(25), 0.0f);
  EXPECT_FLOAT_EQ(faderForPitch(0), 0.5f);
  EXPECT_FLOAT_EQ(faderForPitch(nan), 0.5f);
}

TEST(PitchScale, EveryStepOutsideTheDeadZoneSurvivesTheFader) {
  // A pitch set by key or controller and then shown by the fader reads back the same, so the
  // fader's own pitch matches once it takes over, everywhere but in the dead zone.
  for (int steps = -500; steps <= 500; ++steps) {
    const float p = snapPitch(static_cast<float>(steps) / 50);
    const float expected = std::abs(steps) < 8 ? 0.0f : p;
    EXPECT_FLOAT_EQ(pitchFromFader(faderForPitch(p)), expected) << steps;
  }
}

TEST(PitchScale, TextsHaveASignAndTwoDecimals) {
  const std::vector<std::pair<float, std::string>> cases = {
      {1.05f, "+1.05"},  {-0.4f, "-0.40"}, {0.0f, "+0.00"},   {-0.004f, "+0.00"},
      {-0.006f, "-0.01"}, {10.0f, "+10.00"}, {-10.0f, "-10.00"}, {0.02f, "+0.02"},
      {nan, "+0.00"},
  };
  for (const auto& [percent, text] : cases) EXPECT_EQ(formatPitch(percent), text) << percent;
}

}  // namespace
}  // namespace zel::player_ui::sdl
