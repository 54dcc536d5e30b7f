/*
 * Checks how the settings, the headphones flag and a controller's hint become a device name and a
 * channel mode, and how that choice then joins the settings in the core's configuration. Both
 * functions are called directly, with no application started and no sound device opened.
 */
#include "player_ui/sdl/app/audio_output_choice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zel::player_ui::sdl {
namespace {

TEST(AudioOutputChoiceTest, AControllersHintNeverReplacesTheUsersDevice) {
  struct Case {
    const char* name;
    std::string settingsDevice;
    bool settingsFour;
    bool headphones;
    std::string hint;
    AudioOutputChoice expected;
  };
  // The hint counts only while the settings name no device, and then it brings four channels with
  // it. With "USB Card" stored and "Pad Audio" hinted, the hint adds nothing: the result is "USB
  // Card" in stereo unless the settings or the flag ask for four.
  const std::vector<Case> cases = {
      {"defaults", "", false, false, "", {"", false}},
      {"four channels from the settings", "", true, false, "", {"", true}},
      {"four channels from --headphones", "", false, true, "", {"", true}},
      {"a hint brings four channels without --headphones", "", false, false, "Pad Audio",
       {"Pad Audio", true}},
      {"the settings' device stays, in stereo", "USB Card", false, false, "Pad Audio",
       {"USB Card", false}},
      {"the settings' device stays, four channels by --headphones", "USB Card", false, true,
       "Pad Audio", {"USB Card", true}},
      {"the settings' device stays, four channels by the settings", "USB Card", true, false,
       "Pad Audio", {"USB Card", true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Settings settings;
    settings.outputDevice = c.settingsDevice;
    settings.fourChannels = c.settingsFour;
    EXPECT_EQ(chooseAudioOutput(settings, c.headphones, c.hint), c.expected);
  }
}

TEST(AudioOutputChoiceTest, TheCoreGetsTheSettingsBufferAndKeylockAt48kHz) {
  Settings settings;
  settings.bufferFrames = 512;
  settings.keylock = core::api::KeylockEngine::standard;
  // The device and the four channels are set only in the choice passed here, so the checks below
  // show that they reach the configuration from it.
  const core::api::RuntimeConfig config = runtimeConfig(settings, {"USB Card", true});
  EXPECT_EQ(config.sampleRate, 48000u);
  EXPECT_EQ(config.bufferFrames, 512u);
  EXPECT_FALSE(config.nullBackend);
  EXPECT_TRUE(config.fourChannels);
  EXPECT_EQ(config.memorySeconds, 600u);
  EXPECT_EQ(config.outputDevice, "USB Card");
  EXPECT_EQ(config.keylock, core::api::KeylockEngine::standard);
}

}  // namespace
}  // namespace zel::player_ui::sdl
