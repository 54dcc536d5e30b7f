/*
 * Drives runProgram from its argument list to its exit code and checks what start-up does on the
 * way: error lines, the failure box, the data folder and the parts given to the user interface.
 * The fixture points the environment at a temporary folder, and its run helper records the calls
 * and texts that the tests then look at. Problems fall in two groups: some end the program before
 * the user interface runs, others leave a part out and let it go on.
 */
#include "player_ui/sdl/app/program.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/library/database_connection.h"
#include "player_ui/sdl/app/command_line.h"
#include "player_ui/sdl/settings/settings.h"
#include "player_ui/sdl/toolkit/draw/palette.h"
#include "tests/support/audio_files.h"
#include "tests/support/file_text.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temp_dir.h"

namespace zel::player_ui::sdl {
namespace {

// Counts newline characters, so a last line without one is not counted: "a\nb\n" gives 2, "a\nb"
// gives 1.
std::size_t lineCount(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

using Texts = std::vector<std::string>;

// The program up to its user interface, on SDL's dummy audio driver and a data folder of its own.
// The user interface is a function that looks at what start-up handed it.
class ProgramTest : public ::testing::Test {
 protected:
  ProgramTest() {
    environment.set("XDG_DATA_HOME", home.path().string());
    environment.set("SDL_AUDIODRIVER", "dummy");
    // Without these the language does not depend on the locale of the machine that runs the tests;
    // a test that needs one sets it itself.
    for (const char* name : {"LANGUAGE", "LANG", "LC_ALL", "LC_MESSAGES"}) environment.unset(name);
    test::writeAudioFile(track(), test::tone(48000, 440.0), test::AudioFileType::wav);
  }
  // The palette's daylight flag outlives a run, and a settings file may have turned it on.
  // Switching it back keeps one test's theme out of the next.
  ~ProgramTest() override { setDaylight(false); }

  std::filesystem::path track() const { return home.file("track.wav"); }
  std::filesystem::path data() const { return home.path() / "zel"; }

  // Wraps the given interface to count its calls and collects the box texts instead of showing
  // them. The streams, the counter and the boxes add up over several runs, so a test that runs the
  // program in a loop clears what it compares.
  int run(const Texts& arguments, const UserInterface& ui) {
    return runProgram(
        arguments, out, errors,
        [&](ProgramParts& parts) {
          ++uiRuns;
          return ui(parts);
        },
        [&](const std::string& text) { boxes.push_back(text); });
  }
  // For tests that only care about start-up: the interface succeeds at once, so a code other than
  // 0 comes from before it.
  int run(const Texts& arguments) {
    return run(arguments, [](ProgramParts&) { return std::expected<void, std::string>(); });
  }

  test::TempDir home;
  test::ScopedEnvironment environment;
  std::ostringstream out;
  std::ostringstream errors;
  int uiRuns = 0;
  Texts boxes;  // what the failure box showed
};

TEST_F(ProgramTest, VersionIsAnsweredWithoutMakingTheDataFolder) {
  EXPECT_EQ(run({"--version"}), 0);
  EXPECT_EQ(out.str(), "zel 1.0.0-dev.175\n");
  EXPECT_EQ(errors.str(), "");
  EXPECT_EQ(uiRuns, 0);
  EXPECT_FALSE(std::filesystem::exists(data()));
}

TEST_F(ProgramTest, ABadCommandLineGivesTheErrorAndTheUsageWithExitCode2) {
  struct Case {
    Texts arguments;
    std::string error;
  };
  // The two cases with --version and --bogus swap the order: the unknown option wins on either
  // side, and no version is printed.
  const std::vector<Case> cases = {
      {{"track.wav", "--add-folder"}, "--add-folder needs a folder"},
      {{"--version", "--bogus"}, "unknown option --bogus"},
      {{"--bogus", "--version"}, "unknown option --bogus"},
      {{"one.wav", "two.wav"}, "more than one audio file: two.wav"},
      {{"--"}, "unknown option --"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    // The streams still hold the previous case's text, and the comparisons below are for the whole
    // text.
    out.str("");
    errors.str("");
    EXPECT_EQ(run(c.arguments), 2);
    EXPECT_EQ(errors.str(), "zel: " + c.error + "\n" + std::string(usageText()));
    EXPECT_EQ(out.str(), "");
  }
  EXPECT_EQ(uiRuns, 0);
  EXPECT_FALSE(std::filesystem::exists(data()));
}

TEST_F(ProgramTest, AFileThatCannotBeLoadedEndsTheProgramBeforeTheUserInterface) {
  const std::filesystem::path missing = home.file("missing.flac");
  EXPECT_EQ(run({missing.string()}), 1);
  // rfind with position 0 can match only at the start, so this checks the beginning and leaves the
  // decoder's own reason open.
  EXPECT_EQ(errors.str().rfind("zel: cannot decode " + missing.string() + ": ", 0), 0u)
      << errors.str();
  EXPECT_EQ(uiRuns, 0);
  EXPECT_EQ(boxes, Texts{}) << "the error stream says it; the user asked for that file";
}

// The device gone or busy: SDL's disk driver with its file in a folder that is not there.
TEST_F(ProgramTest, AnAudioOutputThatCannotOpenIsShownInABoxBeforeTheEnd) {
  const struct {
    const char* language;  // of the settings file; empty for none
    std::string lead;
  } cases[] = {
      {"", "zel cannot start: the audio output could not be opened."},
      {"de", "zel kann nicht starten: Die Audioausgabe konnte nicht geöffnet werden."},
  };
  environment.set("SDL_AUDIODRIVER", "disk");
  // The folder "gone" is never made, so the driver cannot create its file and opening the device
  // fails.
  environment.set("SDL_DISKAUDIOFILE", home.file("gone/master.raw").string());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    std::filesystem::create_directories(data());
    // The first character decides: an empty language writes the header line alone, "de" adds the
    // line "language de".
    test::writeFileText(data() / "settings",
                        std::string("zel-settings 1\n") + (*c.language ? "language " + std::string(c.language) + "\n" : ""));
    errors.str("");
    boxes.clear();
    EXPECT_EQ(run({track().string()}), 1);
    const std::string error = errors.str();
    ASSERT_EQ(error.rfind("zel: cannot open audio output: ", 0), 0u) << error;
    // The box text below relies on this single closing newline: substr(5, size - 6) cuts the five
    // characters of "zel: " and the newline. For "zel: abc\n", nine characters long, it takes
    // three from position 5: "abc".
    EXPECT_EQ(lineCount(error), 1u);
    // The reason as the error stream has it, after the lead in the user's language.
    EXPECT_EQ(boxes, Texts{c.lead + "\n\n" + error.substr(5, error.size() - 6)});
    EXPECT_EQ(uiRuns, 0);
  }
}

// A refused database does not stop the program: the exit code is 0 and the interface runs once,
// with a null library and the reason beside it.
TEST_F(ProgramTest, ALibraryThatCannotOpenLeavesItsReasonForTheUserInterface) {
  std::filesystem::create_directories(data());
  {
    // A library of a later version: refused and left as it is.
    auto later = core::library::DatabaseConnection::open(data() / "library.db").value();
    ASSERT_TRUE(later.exec("CREATE TABLE tracks (id INTEGER PRIMARY KEY); PRAGMA user_version = 9;"));
  }
  const std::string reason =
      "the library database was made by another version of zel (schema 9, this one reads 2); delete it and add "
      "the music folders again";
  EXPECT_EQ(run({}, [&](ProgramParts& parts) {
              EXPECT_EQ(parts.library, nullptr);
              EXPECT_EQ(parts.libraryFailure, reason);
              return std::expected<void, std::string>();
            }),
            0);
  EXPECT_EQ(errors.str(), "zel: " + reason + "\n");
  EXPECT_EQ(uiRuns, 1);
}

TEST_F(ProgramTest, HandsTheUserInterfaceWhatTheDataFolderAndTheCommandLineHold) {
  std::filesystem::create_directories(data());
  test::writeFileText(data() / "settings", "zel-settings 1\ncolors daylight\nlanguage de\n");
  const std::filesystem::path music = home.path() / "music";
  std::filesystem::create_directories(music);
  const std::filesystem::path before = std::filesystem::current_path();
  // The relative "track.wav" is looked up from here. The current folder belongs to the whole
  // process, so it is put back right after the run, before the remaining checks.
  std::filesystem::current_path(home.path());

  const int code = run({"track.wav", "--add-folder", music.string()}, [&](ProgramParts& parts) {
    EXPECT_EQ(parts.firstDeckFile, track()) << "made absolute";
    EXPECT_NE(parts.core.deckStatus(parts.firstDeck), nullptr);
    EXPECT_EQ(parts.core.sampleRate(), 48000u);
    EXPECT_NE(parts.controllers, nullptr);
    EXPECT_EQ(parts.settingsFile, data() / "settings");
    EXPECT_EQ(parts.layoutFile, data() / "layout");
    EXPECT_EQ(parts.language, Language::german);
    EXPECT_TRUE(isDaylight());
    EXPECT_NE(parts.library, nullptr);
    EXPECT_EQ(parts.libraryFailure, "");
    // EXPECT_NE does not stop the function, so a null library has to be kept from the call below.
    if (parts.library != nullptr) {
      EXPECT_EQ(parts.library->folders(), std::vector{std::filesystem::canonical(music)});
    }
    // Called while the program runs, and read back from the settings file after it has ended: the
    // language changes from german to french and daylight stays.
    parts.languageChanged(Language::french);
    return std::expected<void, std::string>();
  });
  std::filesystem::current_path(before);

  EXPECT_EQ(code, 0);
  EXPECT_EQ(uiRuns, 1);
  EXPECT_EQ(errors.str(), "");
  EXPECT_EQ(readSettingsFile(data() / "settings").language, Language::french);
  EXPECT_TRUE(readSettingsFile(data() / "settings").daylight) << "the rest of the file stays";
}

// Missing channels cost a warning, not the start: the exit code stays 0 and the interface still
// runs.
TEST_F(ProgramTest, FourChannelsOnAStereoDeviceWarnAndPlayTheMaster) {
  EXPECT_EQ(run({"--headphones", track().string()}), 0);
  EXPECT_EQ(errors.str(), "zel: the audio device has fewer than 4 channels, playing the master only\n");
  EXPECT_EQ(uiRuns, 1);
}

TEST_F(ProgramTest, TheSystemsLocalesChooseTheLanguageWithoutWritingIt) {
  // The list is tried in order: pt_BR yields no language here, so the second entry, de_DE,
  // decides.
  environment.set("LANGUAGE", "pt_BR:de_DE");
  // Starts as something other than the expected value, so the check also fails if the interface
  // never runs.
  Language language = Language::english;
  EXPECT_EQ(run({}, [&](ProgramParts& parts) {
              language = parts.language;
              return std::expected<void, std::string>();
            }),
            0);
  EXPECT_EQ(language, Language::german);
  EXPECT_FALSE(std::filesystem::exists(data() / "settings"));
}

TEST_F(ProgramTest, WithoutADataFolderRunsWithoutLibrarySettingsAndLayout) {
  test::writeFileText(home.file("file"), "");
  // A plain file stands where the data home should be, so no folder can be made below it.
  environment.set("XDG_DATA_HOME", home.file("file").string());
  // The checks sit inside the interface function; this shows that they were reached.
  bool checked = false;
  EXPECT_EQ(run({track().string()}, [&](ProgramParts& parts) {
              EXPECT_EQ(parts.library, nullptr);
              EXPECT_EQ(parts.libraryFailure.rfind("no data folder for the library: Couldn't create directory", 0), 0u)
                  << parts.libraryFailure;
              EXPECT_EQ(parts.settingsFile, std::filesystem::path());
              EXPECT_EQ(parts.layoutFile, std::filesystem::path());
              parts.languageChanged(Language::greek);  // writes nothing anywhere
              checked = true;
              return std::expected<void, std::string>();
            }),
            0);
  EXPECT_TRUE(checked);
  EXPECT_EQ(errors.str().rfind("zel: no data folder for the library: Couldn't create directory", 0), 0u)
      << errors.str();
  EXPECT_EQ(lineCount(errors.str()), 1u);
  // Just the two files the test setup wrote: the run and the language change left nothing behind.
  EXPECT_EQ(test::folderEntries(home.path()), (Texts{"file", "track.wav"}));
}

// The error returned by the interface takes the same way out as a start-up error: one prefixed
// line and exit code 1.
TEST_F(ProgramTest, AUserInterfaceThatCannotBeBuiltEndsWithExitCode1) {
  EXPECT_EQ(run({}, [](ProgramParts&) {
              return std::expected<void, std::string>(std::unexpected("cannot open the window"));
            }),
            1);
  EXPECT_EQ(errors.str(), "zel: cannot open the window\n");
}

}  // namespace
}  // namespace zel::player_ui::sdl
