// The application's dialogs as the user meets them: opened from the library's menu, one at a
// time, over the library window; what OK writes; the Mixxx import the devices dialog asks for.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "core/control/controller_hub.h"
#include "core/control/mixxx_conversion.h"
#include "tests/player_ui/sdl/app/app_fixture.h"
#include "tests/support/fake_midi_system.h"

namespace zel::player_ui::sdl {
namespace {

// Reads in binary, so a comparison sees the exact bytes on disk. A file that cannot be opened
// gives an empty string, not an error.
std::string readText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class AppDialogTest : public AppTest {
 protected:
  // The port as the MIDI system lists it. The devices dialog and the controller settings use the
  // name without the trailing "20:0", so tests look up "Night Pad MIDI 1" there.
  static constexpr const char* kPort = "Night Pad MIDI 1 20:0";

  // A hub on a fake MIDI system with one connected controller, with a mapping for it when asked;
  // imported mappings go into the data folder's mapping folder.
  void connectHub(bool withMapping = false) {
    // The folder must exist first: an ofstream creates the file but no folders, and would fail
    // without a word.
    std::filesystem::create_directories(mappings());
    // The stream is a temporary, closed at the end of its statement, so the whole mapping is on
    // disk before the hub is made from this folder.
    if (withMapping)
      std::ofstream(mappings() / "night.toml")
          << "[device]\nname = \"Night Pad\"\nmatch = [\"night pad\"]\n\n"
             "[[control]]\nmidi = { type = \"note\", channel = 1, number = 1 }\n"
             "action = \"deck.play\"\ndeck = 1\n";
    std::vector<std::string> problems;
    auto hub = core::control::makeControllers({mappings()}, problems, midi->makeSystem());
    {
      // Held just for the change of the port lists; the inner block releases it before reconnect()
      // runs.
      auto lock = midi->lock();
      midi->inputs = {kPort};
      midi->outputs = {kPort};
    }
    hub->reconnect({});
    // The application owns the hub from here on; tests reach it through app->controllers.
    app->setControllers(std::move(hub));
  }

  std::filesystem::path mappings() const { return dir.file("mappings"); }

  // The dialog program answers the next file dialog with this path.
  void answerWith(const std::filesystem::path& path) {
    // Writes a shell script under the name zenity that prints the path and a line end. The path
    // stands between single quotes, so it may hold spaces but no single quote.
    dialogProgram->write("zenity", "printf '%s\\n' '" + path.string() + "'\n");
  }

  std::shared_ptr<zel::test::FakeMidi> midi = std::make_shared<zel::test::FakeMidi>();
};

TEST_F(AppDialogTest, OneDialogAtATimeOverTheLibraryWindow) {
  if (!start()) return;
  app->libraryView->openLanguage();
  ASSERT_NE(app->languageDialog, nullptr);
  app->libraryView->openDevices();
  app->libraryView->openSound();
  // Asked while the language dialog is still open, so the quit must neither open a second dialog
  // nor wait for the first one to close.
  app->requestQuit();  // nothing plays: no question, the program ends
  EXPECT_EQ(app->devicesDialog, nullptr);
  EXPECT_EQ(app->soundDialog, nullptr);
  EXPECT_EQ(app->confirmDialog, nullptr);
  const ViewHost& host = app->libraryWindow->host;
  ASSERT_EQ(host.entries.size(), 2u);
  EXPECT_TRUE(host.entries[1].modal);
  EXPECT_EQ(host.focused, app->languageDialog.get());
  EXPECT_FALSE(frame());
}

TEST_F(AppDialogTest, TheSoundDialogsOkWritesTheSettingsAndCancelNothing) {
  if (!start()) return;
  // Written after start(), so the device name checked below can only come from the dialog reading
  // the file as it opens.
  std::ofstream(settingsFile()) << "zel-settings 1\noutput-device Studio Card\nlanguage fr\n";
  app->libraryView->openSound();
  ASSERT_NE(app->soundDialog, nullptr);
  EXPECT_EQ(app->soundDialog->settings.outputDevice, "Studio Card") << "read from the file";
  app->soundDialog->settings.keylock = core::api::KeylockEngine::standard;
  ASSERT_TRUE(frame());
  pushKey(idOf(app->libraryWindow), SDLK_ESCAPE);
  ASSERT_TRUE(frame());
  EXPECT_EQ(app->soundDialog, nullptr);
  // The standard keylock is stored under the word "soundtouch", so its absence shows that Escape
  // dropped the choice made above.
  EXPECT_EQ(readText(settingsFile()).find("soundtouch"), std::string::npos);

  app->libraryView->openSound();
  // Chosen again, because the cancelled dialog took its copy of the settings with it.
  app->soundDialog->settings.keylock = core::api::KeylockEngine::standard;
  ASSERT_TRUE(frame());
  pushKey(idOf(app->libraryWindow), SDLK_RETURN);
  ASSERT_TRUE(frame());
  EXPECT_EQ(app->soundDialog, nullptr);
  EXPECT_EQ(app->dialogWindow, nullptr);
  const std::string written = readText(settingsFile());
  EXPECT_NE(written.find("keylock soundtouch"), std::string::npos) << written;
  EXPECT_NE(written.find("output-device Studio Card"), std::string::npos) << written;
  // The sound settings are merged into the file: a language line they have no part in must survive
  // the write.
  EXPECT_NE(written.find("language fr"), std::string::npos) << written;
}

TEST_F(AppDialogTest, TheDevicesDialogsOkWritesTheSettingsAndReconnects) {
  if (!start()) return;
  connectHub(true);
  ASSERT_EQ(app->controllers->connections().size(), 1u) << "the pad found its mapping";
  app->libraryView->openDevices();
  ASSERT_NE(app->devicesDialog, nullptr);
  EXPECT_EQ(app->devicesDialog->inputPorts, std::vector<std::string>{"Night Pad MIDI 1"});
  EXPECT_EQ(app->devicesDialog->sampleRate, 48000u);
  // The mapping found for the port, by the name given in the file connectHub(true) wrote.
  EXPECT_EQ(app->devicesDialog->portMappings, std::vector<std::string>{"Night Pad"});
  app->devicesDialog->settings.bufferFrames = 512;
  app->devicesDialog->settings.controllers["Night Pad MIDI 1"] = "";  // "No mapping"
  ASSERT_TRUE(frame());
  pushKey(idOf(app->libraryWindow), SDLK_RETURN);
  ASSERT_TRUE(frame());
  EXPECT_EQ(app->devicesDialog, nullptr);
  EXPECT_NE(readText(settingsFile()).find("buffer-frames 512"), std::string::npos);
  // The assignments take effect at once: the pad is closed now.
  EXPECT_TRUE(app->controllers->connections().empty());
}

TEST_F(AppDialogTest, OkLeavesASettingsFileItCannotReadAsItIs) {
  if (!start()) return;
  // The first line is not the "zel-settings 1" header, while the second looks like a valid
  // setting. Comparing the whole text afterwards catches a rewrite as well as an added line.
  const std::string foreign = "not a settings file\nbuffer-frames 1024\n";
  std::ofstream(settingsFile()) << foreign;
  app->libraryView->openSound();
  ASSERT_NE(app->soundDialog, nullptr);
  ASSERT_TRUE(frame());
  pushKey(idOf(app->libraryWindow), SDLK_RETURN);
  ASSERT_TRUE(frame());
  EXPECT_EQ(app->soundDialog, nullptr) << "the dialog closes all the same";
  EXPECT_EQ(readText(settingsFile()), foreign);
}

TEST_F(AppDialogTest, AMixxxImportReopensTheDevicesDialogWithItsCounts) {
  const std::filesystem::path source =
      std::filesystem::path(ZEL_MIXXX_TESTDATA) / "Behringer CMD Micro.midi.xml";
  if (!std::filesystem::is_regular_file(source))
    GTEST_SKIP() << "no Mixxx preset at " << source << " (the presets are beside the project only)";
  if (!start()) return;
  connectHub();
  // A copy: the shared presets are never written.
  const std::filesystem::path preset = dir.file("Behringer CMD Micro.midi.xml");
  std::filesystem::copy_file(source, preset);
  // The same converter runs on the same text to give the expected name and counts, so the test
  // holds no figures that depend on the preset.
  const auto expected = core::control::convertMixxxPreset(readText(preset));
  ASSERT_TRUE(expected) << expected.error();
  // Must be in place before the import button is clicked, as the click leads to the dialog program
  // being run.
  answerWith(preset);

  app->libraryView->openDevices();
  ASSERT_NE(app->devicesDialog, nullptr);
  ASSERT_TRUE(frame());
  pushClick(idOf(app->libraryWindow), app->devicesDialog->importButton);
  ASSERT_TRUE(frame());
  EXPECT_EQ(app->devicesDialog, nullptr) << "the dialog makes way for the file dialog";
  // The answer comes from a separate program, so the number of frames until the dialog returns is
  // not fixed.
  ASSERT_TRUE(frameUntil([&] { return app->devicesDialog != nullptr; }));
  // Controls bound to scripts and unsupported ones are reported as one sum: 40 converted, 3
  // script-bound and 2 unsupported would read "40 controls taken over, 5 left out".
  const std::string notice = expected->mapping.name + ": " + std::to_string(expected->converted) +
                             " controls taken over, " +
                             std::to_string(expected->scriptBound + expected->unsupported) +
                             " left out";
  EXPECT_EQ(app->devicesDialog->notice, notice);
  EXPECT_TRUE(app->devicesNotice.empty()) << "handed over once";
  // The running hub must already know the imported mapping, and the reopened dialog must offer the
  // same list in the same order.
  const std::vector<std::string> names = app->controllers->mappingNames();
  EXPECT_NE(std::ranges::find(names, expected->mapping.name), names.end());
  EXPECT_EQ(app->devicesDialog->mappingNames, names);

  // A file that is no preset: the dialog comes back with what went wrong.
  const std::filesystem::path junk = dir.file("junk.midi.xml");
  std::ofstream(junk) << "no preset at all";
  answerWith(junk);
  pushClick(idOf(app->libraryWindow), app->devicesDialog->importButton);
  // This frame takes the old dialog away; were it still open, the wait below would be met at once
  // by the dialog with the earlier notice.
  ASSERT_TRUE(frame());
  ASSERT_TRUE(frameUntil([&] { return app->devicesDialog != nullptr; }));
  EXPECT_TRUE(app->devicesDialog->notice.starts_with("Import failed: "))
      << app->devicesDialog->notice;
}

}  // namespace
}  // namespace zel::player_ui::sdl
