/*
 * Opens SdlAudioDevice on SDL's dummy driver, or on one picked through SDL_AUDIODRIVER, and checks
 * what it reports, when it calls the callback and how it fails. The device's audio thread runs
 * PatternCallback, whose atomic counters the test thread polls with waitUntil. SDL's audio is
 * counted by reference for the whole process, so tests end devices before they expect SDL_WasInit
 * to give 0; a reference left behind would reach into the tests after it. A callback has to
 * outlive the device that plays it.
 */
#include "core/audio_io/sdl_audio_device.h"

#include <SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/core/audio_io/pattern_callback.h"
#include "tests/core/audio_io/sdl_test_env.h"
#include "tests/support/temp_dir.h"

namespace zel::core::audio_io {
namespace {

using testing::HasSubstr;
using testing::StartsWith;
using zel::test::ScopedEnv;

constexpr const char* dummyDeviceName = "System audio output device";  // SDL's name for it

// The fixed period of 256 frames is what the sample count in the start and stop test rests on.
DeviceConfig nullConfig(std::uint32_t sampleRate = 48000, bool fourChannels = false,
                        std::string deviceName = "") {
  return DeviceConfig{.sampleRate = sampleRate,
                      .bufferFrames = 256,
                      .nullBackend = true,
                      .fourChannels = fourChannels,
                      .deviceName = std::move(deviceName)};
}

TEST(SdlAudioDevice, OpensOnTheNullBackendInTheAskedChannelsAndRate) {
  struct Case {
    std::uint32_t sampleRate;
    bool fourChannels;
    std::uint32_t channels;
  };
  for (const Case& c : std::vector<Case>{{48000, false, 2}, {48000, true, 4}, {44100, true, 4}}) {
    // The device dies at the end of each pass. The next open needs that, as the dummy driver holds
    // one open device at a time, and so does the count of 0 after the loop.
    auto device = SdlAudioDevice::open(nullConfig(c.sampleRate, c.fourChannels));
    ASSERT_TRUE(device) << device.error();
    EXPECT_EQ((*device)->channels(), c.channels);
    EXPECT_EQ((*device)->sampleRate(), c.sampleRate);
    EXPECT_EQ((*device)->name(), SdlAudioDevice::defaultDeviceName);
  }
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "each device gives its reference back";
}

TEST(SdlAudioDevice, CallsTheCallbackOnlyBetweenStartAndStop) {
  zel::test::PatternCallback callback(4);  // outlives the device, which is left started
  auto device = SdlAudioDevice::open(nullConfig(48000, true));
  ASSERT_TRUE(device) << device.error();

  ASSERT_TRUE((*device)->start(&callback));
  // calls() is an acquire load that pairs with the release increment at the end of render(), so
  // the relaxed lastSamples() read next is at least as new as the fifth call.
  ASSERT_TRUE(zel::test::waitUntil([&] { return callback.calls() >= 5; }));
  EXPECT_EQ(callback.lastSamples(), 256u * 4u) << "one period of four interleaved channels";
  (*device)->stop();
  const std::uint64_t callsAtStop = callback.calls();
  // A period lasts 256 / 48000 s, about 5.3 ms, so a thread still running would have time for some
  // five more calls.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(callback.calls(), callsAtStop);

  // A stopped device starts again.
  ASSERT_TRUE((*device)->start(&callback));
  // The callback keeps its count over the restart, so only calls made after it can pass this mark.
  EXPECT_TRUE(zel::test::waitUntil([&] { return callback.calls() > callsAtStop + 3; }));
}

TEST(SdlAudioDevice, OpensTheDeviceWhoseNameHoldsTheWantedTextElseTheDefault) {
  struct Case {
    const char* wanted;
    const char* opened;
  };
  // The last two cases show that case is ignored and that the text may sit in the middle of the
  // name.
  const std::vector<Case> cases = {
      {"", SdlAudioDevice::defaultDeviceName},
      {"Studio Monitors 7.1", SdlAudioDevice::defaultDeviceName},  // not present: no error
      {"SYSTEM AUDIO", dummyDeviceName},
      {"output dev", dummyDeviceName},
  };
  for (const Case& c : cases) {
    // Declared before the device so that it outlives the device's audio thread.
    zel::test::PatternCallback callback(2);
    auto device = SdlAudioDevice::open(nullConfig(48000, false, c.wanted));
    ASSERT_TRUE(device) << c.wanted << ": " << device.error();
    // name() gives the name of what was opened, not the text asked for, so a fallback can be told
    // from a match.
    EXPECT_EQ((*device)->name(), c.opened) << c.wanted;
    ASSERT_TRUE((*device)->start(&callback));
    EXPECT_TRUE(zel::test::waitUntil([&] { return callback.calls() > 0; })) << c.wanted;
  }
}

TEST(SdlAudioDevice, TheNullBackendIsTheDummyDriverWhateverSdlIsTold) {
  ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
  // An open that followed the environment would fail here, since no such driver exists.
  auto device = SdlAudioDevice::open(nullConfig());
  ASSERT_TRUE(device) << device.error();
  EXPECT_STREQ(SDL_GetCurrentAudioDriver(), "dummy");
  // Destroys the device held in the result. That ends SDL's audio, so the listing below starts it
  // anew and meets the unknown driver.
  device->reset();
  // SDL's own choice is back for everything after.
  EXPECT_TRUE(SdlAudioDevice::playbackDeviceNames().empty());
}

TEST(SdlAudioDevice, FailsWithItsTextAndLeavesNothingRunning) {
  zel::test::TempDir dir;
  // The folder is never created, so the disk driver cannot create its file in it.
  const auto missingFolderFile = dir.file("missing") / "capture.raw";
  struct Case {
    const char* name;
    const char* driver;
    bool nullBackend;
    std::string start;    // the whole text starts with this
    std::string reason;   // and goes on with SDL's reason, holding this
  };
  // The first case fails while SDL's audio starts. The second gets past that and fails on the
  // output, so it also shows that the reference already taken is given back.
  const std::vector<Case> cases = {
      {"unknown driver", "no-such-driver", false, "cannot initialize audio: ",
       "Audio target 'no-such-driver' not available"},
      {"disk capture into a missing folder", "disk", false, "cannot open audio output: ",
       missingFolderFile.string()},
  };
  for (const Case& c : cases) {
    ScopedEnv driver("SDL_AUDIODRIVER", c.driver);
    ScopedEnv file("SDL_DISKAUDIOFILE", missingFolderFile.string());
    const std::size_t threadsBefore = zel::test::threadCount();
    for (const bool fourChannels : {false, true}) {
      DeviceConfig config = nullConfig(48000, fourChannels);
      // nullConfig() asks for the null backend, which would pass over the driver set above.
      config.nullBackend = c.nullBackend;
      auto device = SdlAudioDevice::open(config);
      ASSERT_FALSE(device) << c.name;
      EXPECT_THAT(device.error(), StartsWith(c.start)) << c.name;
      EXPECT_THAT(device.error(), HasSubstr(c.reason)) << c.name;
      EXPECT_EQ(device.error().find('\n'), std::string::npos) << c.name;
      EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << c.name;
      EXPECT_TRUE(zel::test::threadsSettleAt(threadsBefore)) << c.name;
    }
  }
}

TEST(SdlAudioDevice, RefusesTheNullBackendWhileSdlAudioRunsAnotherDriver) {
  zel::test::TempDir dir;
  zel::test::DiskDriver disk(dir.file("capture.raw"));
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
  auto refused = SdlAudioDevice::open(nullConfig());
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "cannot initialize audio: audio already runs on the driver \"disk\"");
  // Undoes the test's own start of SDL's audio, so anything still counted would come from the
  // refused open.
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "the refused open holds no reference";

  // A second device on the null backend shares SDL's audio, but the dummy driver has room for one
  // open device only: the refused one gives its reference back and the first one keeps playing.
  auto first = SdlAudioDevice::open(nullConfig());
  ASSERT_TRUE(first) << first.error();
  auto second = SdlAudioDevice::open(nullConfig());
  ASSERT_FALSE(second);
  EXPECT_THAT(second.error(), StartsWith("cannot open audio output: "));
  zel::test::PatternCallback callback(2);
  ASSERT_TRUE((*first)->start(&callback));
  EXPECT_TRUE(zel::test::waitUntil([&] { return callback.calls() > 0; }));
  EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u);
  // The callback was declared after this device and would be destroyed before it at the end of the
  // test, so the device has to go first, by hand.
  first->reset();
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

TEST(SdlAudioDevice, ListsThePlaybackDevicesOfSdlsDriver) {
  {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    EXPECT_EQ(SdlAudioDevice::playbackDeviceNames(), std::vector<std::string>{dummyDeviceName});
  }
  {
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    // A driver that cannot start gives an empty list, not an error.
    EXPECT_TRUE(SdlAudioDevice::playbackDeviceNames().empty());
  }
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

}  // namespace
}  // namespace zel::core::audio_io
