/*
 * Checks the gains a Crossfader gives to strips on side A, on side B or on neither, by building
 * faders with a chosen position and mode and asking gainFor for each side. Positions run from -1,
 * full A, to 1, full B. The expected curve is a quarter of a sine wave, so the squares of the two
 * gains add up to 1. Clamping is checked through setPosition; the other tests write the position
 * field directly, with values in range.
 */
#include "core/engine/crossfader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace zel::core::engine {
namespace {

using api::CrossfaderMode;
using api::CrossfaderSide;

constexpr float centre = 0.70710677f;  // sin(pi / 4)

TEST(Crossfader, GivesEachSideItsGainInEveryMode) {
  struct Case {
    std::uint8_t mode;
    float position;
    float none;  // a strip on no side
    float a;
    float b;
  };
  const std::vector<Case> cases = {
      {0, -1, 1, 1, 0},
      {0, 0, 1, centre, centre},
      {0, 1, 1, 0, 1},
      {0, -0.5f, 1, 0.9238795f, 0.38268343f},  // sin(3 pi / 8), sin(pi / 8)
      {0, 0.5f, 1, 0.38268343f, 0.9238795f},
      {1, 1, 1, 1, 0},     // held on A whatever the fader says
      {1, 0, 1, 1, 0},
      {2, -1, 1, 0, 1},    // held on B
      {2, 0.5f, 1, 0, 1},
      {3, -1, 1, 1, 0},    // an unknown mode follows the fader
      {255, 0, 1, centre, centre},
  };
  for (const Case& c : cases) {
    const Crossfader fader{.position = c.position, .mode = CrossfaderMode{c.mode}};
    EXPECT_FLOAT_EQ(fader.gainFor(CrossfaderSide::none), c.none) << int(c.mode) << " at " << c.position;
    EXPECT_FLOAT_EQ(fader.gainFor(CrossfaderSide::a), c.a) << int(c.mode) << " at " << c.position;
    EXPECT_FLOAT_EQ(fader.gainFor(CrossfaderSide::b), c.b) << int(c.mode) << " at " << c.position;
    EXPECT_EQ(fader.gainFor(CrossfaderSide{3}), 1.0f) << "an unknown side is on no side";
    EXPECT_EQ(fader.gainFor(CrossfaderSide{200}), 1.0f);
  }
}

// Exact comparison matters here: a cosine taken at pi / 2 in float leaves a tiny remainder, and
// side B would then leak faintly at the A end instead of being 0.
TEST(Crossfader, EndsAreExactlyFullAndSilent) {
  const Crossfader onA{.position = -1};
  EXPECT_EQ(onA.gainFor(CrossfaderSide::a), 1.0f);
  EXPECT_EQ(onA.gainFor(CrossfaderSide::b), 0.0f);
  const Crossfader onB{.position = 1};
  EXPECT_EQ(onB.gainFor(CrossfaderSide::a), 0.0f);
  EXPECT_EQ(onB.gainFor(CrossfaderSide::b), 1.0f);
}

TEST(Crossfader, KeepsThePowerOfBothSidesConstantAcrossTheTravel) {
  for (int step = -20; step <= 20; ++step) {
    const Crossfader fader{.position = static_cast<float>(step) / 20};
    const float a = fader.gainFor(CrossfaderSide::a);
    const float b = fader.gainFor(CrossfaderSide::b);
    EXPECT_NEAR(a * a + b * b, 1.0f, 1e-6f) << "position " << fader.position;
    // The first step has no neighbour inside the travel, so the comparison starts at step -19,
    // against position -1. Both checks are strict, so a flat stretch in the curve fails too.
    if (step > -20) {
      const Crossfader before{.position = static_cast<float>(step - 1) / 20};
      EXPECT_LT(a, before.gainFor(CrossfaderSide::a)) << "A falls towards B";
      EXPECT_GT(b, before.gainFor(CrossfaderSide::b)) << "B rises towards B";
    }
  }
}

TEST(Crossfader, ClampsThePositionToItsTravel) {
  struct Case {
    float sent;
    float stored;
  };
  for (const Case c : {Case{-3, -1}, Case{-1, -1}, Case{-0.25f, -0.25f}, Case{0, 0}, Case{0.9f, 0.9f},
                       Case{1, 1}, Case{1.5f, 1}, Case{INFINITY, 1}, Case{-INFINITY, -1}}) {
    Crossfader fader;
    fader.setPosition(c.sent);
    EXPECT_EQ(fader.position, c.stored) << c.sent;
  }
}

}  // namespace
}  // namespace zel::core::engine
