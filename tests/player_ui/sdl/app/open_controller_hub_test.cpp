/*
 * Runs openControllerHub against real mapping folders in a temporary directory and a fake MIDI
 * system, then looks at the hub it returns, the text it writes to the error stream and the audio
 * hint that chooseAudioOutput gets from it. The fixture puts a valid mapping in one folder and a
 * broken one in the other, so a test decides by the folders it passes whether a mapping problem is
 * reported.
 */
#include "player_ui/sdl/app/open_controller_hub.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "player_ui/sdl/app/audio_output_choice.h"
#include "tests/support/fake_midi_system.h"
#include "tests/support/file_text.h"
#include "tests/support/temp_dir.h"

namespace zel::player_ui::sdl {
namespace {

// A controller with its own sound card, as a user keeps its mapping.
constexpr const char* padFile = R"([device]
name  = "Pad"
match = ["pad"]
audio = "Pad Audio"

[[control]]
midi   = { type = "note", channel = 1, number = 36 }
action = "deck.play"
deck   = 1
)";

// The port name as the MIDI system lists it. padNorm is the same name without the trailing "20:0",
// the form in which settings name a port and the hub reports a connection.
constexpr const char* pad = "Pad:Pad MIDI 1 20:0";
constexpr const char* padNorm = "Pad:Pad MIDI 1";

class OpenControllerHubTest : public ::testing::Test {
 protected:
  OpenControllerHubTest() {
    std::filesystem::create_directories(shipped());
    std::filesystem::create_directories(imported());
    test::writeFileText(shipped() / "pad.toml", padFile);
    test::writeFileText(imported() / "bad.toml", "[device]\n");
    midi->inputs = {pad, "Other:Box 24:0"};
  }

  std::filesystem::path shipped() const { return folder.path() / "program" / "mappings"; }
  std::filesystem::path imported() const { return folder.path() / "data" / "mappings"; }

  test::TempDir folder;
  std::shared_ptr<test::FakeMidi> midi = std::make_shared<test::FakeMidi>();
  std::ostringstream errors;
};

using Pairs = std::vector<std::pair<std::string, std::string>>;

TEST_F(OpenControllerHubTest, PrintsMappingProblemsThenPortProblemsAndStillOpensTheHub) {
  Settings settings;
  // The key has no "24:0" and must still find the port. "Gone" is the name of no mapping in either
  // folder.
  settings.controllers = {{"Other:Box", "Gone"}};
  const auto hub = openControllerHub(settings, {shipped(), imported()}, midi->makeSystem(), errors);

  ASSERT_NE(hub, nullptr);
  EXPECT_EQ(errors.str(), "zel: " + (imported() / "bad.toml").string() +
                              ": line 1: [device] needs a name and match = [\"part of the port "
                              "name\"]\n"
                              "zel: no mapping \"Gone\" for MIDI port Other:Box 24:0\n");
  EXPECT_EQ(hub->connections(), (Pairs{{padNorm, "Pad"}}));
  EXPECT_EQ(midi->openInputCount(pad), 1);
}

TEST_F(OpenControllerHubTest, AConnectedControllersSoundCardIsTakenOnlyWithoutADeviceInTheSettings) {
  Settings settings;
  const auto hub = openControllerHub(settings, {shipped(), imported()}, midi->makeSystem(), errors);
  EXPECT_EQ(chooseAudioOutput(settings, false, hub->audioHint()),
            (AudioOutputChoice{"Pad Audio", true}));

  // The hub and its hint stay the same here. Only the setting changes, and it wins over the hint;
  // the flag in the result turns from true to false with it.
  settings.outputDevice = "USB Card";
  EXPECT_EQ(chooseAudioOutput(settings, false, hub->audioHint()),
            (AudioOutputChoice{"USB Card", false}));
}

TEST_F(OpenControllerHubTest, APortKeptClosedInTheSettingsGivesNoHint) {
  Settings settings;
  // An empty mapping name keeps the port closed although pad.toml matches it. The folder with the
  // broken file is left out, so the error text can be expected empty.
  settings.controllers = {{padNorm, ""}};
  const auto hub = openControllerHub(settings, {shipped()}, midi->makeSystem(), errors);
  EXPECT_EQ(errors.str(), "");
  EXPECT_TRUE(hub->connections().empty());
  EXPECT_EQ(hub->audioHint(), "");
}

}  // namespace
}  // namespace zel::player_ui::sdl
