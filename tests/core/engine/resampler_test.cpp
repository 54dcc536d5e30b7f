/*
 * Checks a resampler that pulls stereo frames from a source and renders them at a given rate by
 * four-point interpolation. A test places the source and the resampler on the same start frame,
 * then calls render() repeatedly; the fractional position and the frames already read carry over
 * between calls. Most sources are ramps whose samples equal their frame index, so an output value
 * shows which position it was taken from. A short render means either the end of the source or
 * frames that are not ready yet, and finished() tells the two apart.
 */
#include "core/engine/resampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/core/engine/test_source.h"

namespace zel::core::engine::test {
namespace {

// Renders `frames` in pieces of `chunk` and returns what came out.
std::vector<float> renderAll(Resampler& resampler, TestSource& source, double rate, std::uint64_t frames,
                             std::uint64_t chunk, std::uint64_t* produced = nullptr) {
  // The left channel of a ramp is never negative, so a frame left at -99 fails the comparisons
  // made on it.
  std::vector<float> out(2 * frames, -99.0f);
  std::uint64_t total = 0;
  for (std::uint64_t done = 0; done < frames; done += chunk)
    total += resampler.render(source, rate, std::span<float>(out).subspan(2 * done, 2 * std::min(chunk, frames - done)));
  // Only the frames that render() reported are counted, although the write offset moves on by a
  // whole chunk even after a short render.
  if (produced != nullptr) *produced = total;
  return out;
}

TEST(Resampler, AtRateOneCopiesTheSourceAcrossManyWindows) {
  for (const std::uint64_t chunk : {1u, 7u, 128u, 256u, 1000u, 3000u}) {
    TestSource source(rampSamples(10000));
    Resampler resampler;
    source.seek(200);
    // reset() is not handed the source, so the source has to be moved to the same frame
    // separately.
    resampler.reset(200);
    EXPECT_EQ(resampler.position(), 200);
    const std::vector<float> out = renderAll(resampler, source, 1, 5000, chunk);
    for (std::uint64_t i = 0; i < 5000; ++i) {
      ASSERT_EQ(out[2 * i], static_cast<float>(200 + i)) << i << " in chunks of " << chunk;
      ASSERT_EQ(out[2 * i + 1], -static_cast<float>(200 + i));
    }
    EXPECT_EQ(resampler.position(), 5200);
  }
}

TEST(Resampler, InterpolatesBetweenFramesAtOtherRates) {
  struct Case {
    double rate;
    std::uint64_t frames;
  };
  // At rate 0.5 frame 3 must read 1001.5. The pieces of 256 frames make the fractional position
  // carry across calls, and the bound of 2e-3 is about four float steps at the highest values
  // reached, near 4400.
  for (const Case c : {Case{0.5, 4000}, Case{0.9, 3000}, Case{1.1, 3000}, Case{1.144, 3000}}) {
    TestSource source(rampSamples(20000));
    Resampler resampler;
    source.seek(1000);
    resampler.reset(1000);
    const std::vector<float> out = renderAll(resampler, source, c.rate, c.frames, 256);
    // Catmull-Rom reproduces a straight line exactly: frame i lies at 1000 + i x rate (once past
    // the silent frame before the first one).
    for (std::uint64_t i = 3; i < c.frames; ++i)
      ASSERT_NEAR(out[2 * i], 1000 + static_cast<double>(i) * c.rate, 2e-3) << i << " at " << c.rate;
    EXPECT_NEAR(resampler.position(), 1000 + static_cast<double>(c.frames) * c.rate, 1e-9);
  }
}

// The overshoot above 1 is what proves the silent frame: repeating frame 0 in its place would give
// exactly 1.
TEST(Resampler, TheFirstFrameAfterAResetHasSilenceBeforeIt) {
  TestSource source(constantSamples(1000, 1));
  Resampler resampler;
  resampler.reset(0);
  std::vector<float> out(4);
  resampler.render(source, 0.5, out);
  EXPECT_EQ(out[0], 1.0f) << "frame 0 itself";
  // Halfway between frames 0 and 1 with a silent frame before 0: (-0 + 9 + 9 - 1) / 16.
  EXPECT_FLOAT_EQ(out[2], 1.0625f);
}

TEST(Resampler, EndsAfterTheSourcesLastFrame) {
  struct Case {
    double rate;
    std::uint64_t produced;  // ceil(frames / rate)
  };
  // At rate 1.5 output 666 lies at frame 999 and is still rendered, while the next would lie at
  // 1000.5, so 667 come out. The last frames are rendered although no two frames follow them,
  // because the source has ended and is not merely late.
  for (const Case c : {Case{1, 1000}, Case{1.5, 667}, Case{0.5, 2000}, Case{0.9, 1112}}) {
    TestSource source(rampSamples(1000));
    Resampler resampler;
    std::uint64_t produced = 0;
    const std::vector<float> out = renderAll(resampler, source, c.rate, 2500, 256, &produced);
    EXPECT_EQ(produced, c.produced) << c.rate;
    EXPECT_TRUE(resampler.finished()) << c.rate;
    EXPECT_GE(resampler.position(), 1000) << c.rate;
    std::vector<float> more(64);
    EXPECT_EQ(resampler.render(source, c.rate, more), 0u) << "nothing after the end";
  }
}

TEST(Resampler, ASourceWithNothingReadyStopsTheRenderingUntilItIs) {
  TestSource source(rampSamples(5000), {.readyFrames = 100});
  Resampler resampler;
  std::vector<float> out(2 * 256);
  // A position needs the two frames after it: frame 97 uses 99, the last one ready, while frame 98
  // would need frame 100.
  EXPECT_EQ(resampler.render(source, 1, out), 98u) << "two frames ahead are needed";
  EXPECT_FALSE(resampler.finished());
  EXPECT_EQ(resampler.render(source, 1, out), 0u);
  EXPECT_FALSE(resampler.fill(source));
  source.setReadyFrames(5000);
  EXPECT_TRUE(resampler.fill(source));
  EXPECT_EQ(resampler.render(source, 1, out), 256u);
  EXPECT_EQ(out[0], 98.0f) << "nothing was skipped";
  // Rendering goes on at frame 98, so the last of the 256 frames is 98 + 255 = 353.
  EXPECT_EQ(out[2 * 255], 353.0f);
}

}  // namespace
}  // namespace zel::core::engine::test
