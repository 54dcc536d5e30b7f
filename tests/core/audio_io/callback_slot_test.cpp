/*
 * Checks the slot that stands between an audio device and its callback: render passes the buffer
 * to the installed callback, or fills it with zeros when there is none. A callback with a fixed
 * output and a call count shows which of the two happened.
 */
#include "core/audio_io/callback_slot.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/realtime_harness.h"

namespace zel::core::audio_io {
namespace {

class ConstantCallback final : public AudioCallback {
 public:
  void render(std::span<float> interleaved) noexcept override {
    for (float& sample : interleaved) sample = 0.5f;
    ++calls;
  }
  int calls = 0;
};

TEST(CallbackSlot, RendersThroughTheInstalledCallbackAndSilenceWithoutOne) {
  CallbackSlot slot;
  ConstantCallback callback;
  // Starts at 0.25, neither silence nor the callback's 0.5, so a render that left the buffer
  // untouched would fail.
  std::vector<float> buffer(512, 0.25f);

  slot.render(buffer);
  EXPECT_EQ(buffer, std::vector<float>(512, 0.0f));

  slot.install(&callback);
  slot.render(buffer);
  EXPECT_EQ(buffer, std::vector<float>(512, 0.5f));
  EXPECT_EQ(callback.calls, 1);

  slot.clear();
  slot.render(buffer);
  EXPECT_EQ(buffer, std::vector<float>(512, 0.0f));
  EXPECT_EQ(callback.calls, 1);
}

TEST(CallbackSlot, RendersWithoutLockingOrAllocating) {
  if (!zel::test::realtimeHarnessAvailable()) GTEST_SKIP() << "the real-time harness is off under sanitizers";
  CallbackSlot slot;
  ConstantCallback callback;
  std::vector<float> buffer(1024);

  zel::test::armRealtimeCounters();
  // Covers the silent path under the counters as well; install is counted along with the renders.
  slot.render(buffer);
  slot.install(&callback);
  for (int i = 0; i < 100; ++i) slot.render(buffer);
  const zel::test::RealtimeCounts counts = zel::test::disarmRealtimeCounters();
  EXPECT_EQ(counts, zel::test::RealtimeCounts{});
}

}  // namespace
}  // namespace zel::core::audio_io
