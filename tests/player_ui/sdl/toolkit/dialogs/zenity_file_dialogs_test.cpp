/*
 * Runs ZenityFileDialogs against small shell scripts that take the place of the dialog programs. A
 * test writes a script, makes a request and calls deliverAnswer again and again, as a UI loop does
 * each frame, until no request is pending; callbacks run inside that call. The outcome is then
 * read from the paths the callbacks collected, the arguments the script recorded and the lines
 * that were logged. A cancelled dialog leaves no path and no log line, a failed one no path and
 * one log line.
 */
#include "player_ui/sdl/toolkit/dialogs/zenity_file_dialogs.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/stand_in_dialog.h"

// Last: the X11 headers it pulls in define macros such as None and Status.
#include <SDL_syswm.h>

namespace zel::player_ui::sdl {
namespace {

using test::StandInDialog;
using test::deliverUntilAnswered;
using test::eventually;
using test::processEnded;
using test::readWholeFile;
using test::waitForFile;

const std::string playlistFilterArgument =
    "--file-filter=Playlists (M3U, M3U8) | *.[mM]3[uU] *.[mM]3[uU]8";
const std::string layoutFilterArgument =
    "--file-filter=Layouts (.zellayout) | *.[zZ][eE][lL][lL][aA][yY][oO][uU][tT]";

// What the callbacks saw, and whether each came from inside deliverAnswer on this thread.
struct Delivery {
  std::vector<std::filesystem::path> paths;
  // True only while deliverAnswer is running, which lets the callback notice a call that comes
  // from anywhere else, even on the right thread.
  bool delivering = false;
  // Once false it stays false, so a single bad call among many is still seen at the end.
  bool allOnTheUiThread = true;
  // The thread that creates the Delivery counts as the UI thread.
  std::thread::id uiThread = std::this_thread::get_id();

  FileDialogs::Callback callback() {
    // The callback keeps a pointer to this object, which must therefore stay in place for as long
    // as a request may still answer.
    return [this](const std::filesystem::path& path) {
      if (!delivering || std::this_thread::get_id() != uiThread) allOnTheUiThread = false;
      paths.push_back(path);
    };
  }

  // Waits for the request to end and not for a path, because a cancelled or failed dialog ends
  // without calling back. Gives false if that does not happen in time.
  bool deliverUntilAnswered(ZenityFileDialogs& dialogs) {
    return eventually([&] {
      delivering = true;
      dialogs.deliverAnswer();
      delivering = false;
      return !dialogs.hasPendingRequest();
    });
  }
};

class ZenityFileDialogsTest : public ::testing::Test {
 protected:
  StandInDialog stand;
  Delivery delivery;
  // Declared last and so destroyed first: an open dialog is ended while the Delivery its callback
  // points to, and the script it runs, still exist.
  std::unique_ptr<ZenityFileDialogs> dialogs = std::make_unique<ZenityFileDialogs>(nullptr);
};

TEST_F(ZenityFileDialogsTest, TheAnswerReachesTheUiThreadAsTheProgramGaveIt) {
  struct Case {
    std::string_view what;
    std::string_view body;
    // Empty when the callback must not be called at all; a cancel is not reported as an empty
    // path.
    std::optional<std::filesystem::path> path;
    std::optional<std::string> log;
  };
  // Status 1 means the user cancelled, so output is ignored and nothing is logged. Other failures,
  // a signal, and a success without a path each give one line. Only the last newline is taken off,
  // because a file name may itself contain one.
  const std::vector<Case> cases = {
      {"a chosen file", "printf '%s\\n' '/music/Set 1.m3u8'", "/music/Set 1.m3u8", {}},
      {"only the final newline goes", "printf '/music/two\\nlines.m3u\\n'", "/music/two\nlines.m3u",
       {}},
      {"no newline at all", "printf '/music/plain.m3u'", "/music/plain.m3u", {}},
      {"bytes that are not UTF-8", "printf '/music/caf\\351.m3u\\n'", "/music/caf\xe9.m3u", {}},
      {"cancel", "exit 1", {}, {}},
      {"cancel with output", "printf '/music/ignored\\n'; exit 1", {}, {}},
      {"failure", "printf '/music/ignored\\n'; exit 5", {},
       "zel: file dialog failed: zenity exited with status 5"},
      {"success without a path", "exit 0", {}, "zel: file dialog failed: zenity gave no path"},
      {"a crash", "kill -9 $$", {}, "zel: file dialog failed: zenity was ended by signal 9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    stand.write("zenity", c.body);
    stand.clearLog();
    delivery.paths.clear();
    dialogs->openPlaylist(delivery.callback());
    EXPECT_TRUE(dialogs->hasPendingRequest());
    ASSERT_TRUE(delivery.deliverUntilAnswered(*dialogs));

    if (c.path) {
      ASSERT_EQ(delivery.paths.size(), 1u);
      // Compares the raw bytes. Two paths are equal under == when their elements are, so "/a//b"
      // would pass for "/a/b".
      EXPECT_EQ(delivery.paths[0].native(), c.path->native());
    } else {
      EXPECT_TRUE(delivery.paths.empty());
    }
    EXPECT_TRUE(delivery.allOnTheUiThread);
    EXPECT_EQ(stand.logLines(), c.log ? std::vector{*c.log} : std::vector<std::string>{});
    // Delivered once: later frames call nothing more.
    dialogs->deliverAnswer();
    EXPECT_EQ(delivery.paths.size(), c.path ? 1u : 0u);
  }
}

TEST_F(ZenityFileDialogsTest, EveryRequestAsksForItsOwnDialog) {
  const auto layouts = stand.scratch() / "layouts";
  // This file appears only if a shell runs the text inside the name below.
  const auto injected = stand.scratch() / "injected";
  // Combines a leading dash, a command substitution, both kinds of quotes and backticks. It must
  // reach the program as one unchanged argument.
  const std::string hostileName = "-x $(touch '" + injected.string() + "') \"q\" `id`.m3u8";
  struct Case {
    std::string_view what;
    std::function<void(FileDialogs&, FileDialogs::Callback)> ask;
    std::vector<std::string> arguments;  // after the program's name
  };
  const std::vector<Case> cases = {
      {"open a playlist", [](FileDialogs& d, auto cb) { d.openPlaylist(std::move(cb)); },
       {"--file-selection", playlistFilterArgument}},
      {"save a playlist",
       [](FileDialogs& d, auto cb) { d.savePlaylist("Warm up.m3u8", std::move(cb)); },
       {"--file-selection", "--save", "--confirm-overwrite", "--filename=Warm up.m3u8",
        playlistFilterArgument}},
      {"a name a shell would run",
       [&](FileDialogs& d, auto cb) { d.savePlaylist(hostileName, std::move(cb)); },
       {"--file-selection", "--save", "--confirm-overwrite", "--filename=" + hostileName,
        playlistFilterArgument}},
      {"choose a folder", [](FileDialogs& d, auto cb) { d.chooseFolder(std::move(cb)); },
       {"--file-selection", "--directory"}},
      {"open a Mixxx mapping", [](FileDialogs& d, auto cb) { d.openMixxxMapping(std::move(cb)); },
       {"--file-selection", "--file-filter=Mixxx controller mappings (.midi.xml) | *.[xX][mM][lL]"}},
      {"open a layout", [&](FileDialogs& d, auto cb) { d.openLayout(layouts, std::move(cb)); },
       {"--file-selection", "--filename=" + layouts.string() + "/", layoutFilterArgument}},
      {"open a layout anywhere", [](FileDialogs& d, auto cb) { d.openLayout({}, std::move(cb)); },
       {"--file-selection", layoutFilterArgument}},
      {"save a layout", [&](FileDialogs& d, auto cb) { d.saveLayout(layouts, std::move(cb)); },
       {"--file-selection", "--save", "--confirm-overwrite", "--filename=" + layouts.string() + "/",
        layoutFilterArgument}},
  };
  // The script notes its arguments before it answers, so they are complete once the answer has
  // been delivered.
  stand.write("zenity", StandInDialog::recordArguments() + "printf '/chosen/file\\n'");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this, a round whose script failed to record anything could pass on the list left by
    // the round before.
    std::filesystem::remove(stand.folder() / "args");
    delivery.paths.clear();
    c.ask(*dialogs, delivery.callback());
    ASSERT_TRUE(delivery.deliverUntilAnswered(*dialogs));
    EXPECT_EQ(delivery.paths, std::vector<std::filesystem::path>{"/chosen/file"});
    EXPECT_EQ(stand.recordedArguments(), c.arguments);
  }
  EXPECT_FALSE(std::filesystem::exists(injected));
  EXPECT_TRUE(stand.logLines().empty());
}

TEST_F(ZenityFileDialogsTest, KdialogShowsTheDialogWhereZenityIsMissing) {
  const auto layouts = stand.scratch() / "layouts";
  // Only kdialog is put in place, so the search finds no zenity and the request has to be phrased
  // for the other program.
  stand.write("kdialog", StandInDialog::recordArguments() + "printf '/chosen/set.zellayout\\n'");
  dialogs->openLayout(layouts, delivery.callback());
  ASSERT_TRUE(delivery.deliverUntilAnswered(*dialogs));
  EXPECT_EQ(delivery.paths, std::vector<std::filesystem::path>{"/chosen/set.zellayout"});
  // The start folder follows "--" as an argument of its own and keeps its closing separator.
  EXPECT_EQ(stand.recordedArguments(),
            (std::vector<std::string>{"--getopenfilename", "--", layouts.string() + "/",
                                      "Layouts (.zellayout) (*.zellayout)"}));
}

TEST_F(ZenityFileDialogsTest, WithoutADialogProgramTheRequestIsLoggedAndCancelled) {
  struct Case {
    std::string_view what;
    std::function<void()> prepare;
    std::string log;
  };
  // The order matters: the first case needs a folder without programs, and the second leaves its
  // zenity there.
  const std::vector<Case> cases = {
      {"nothing installed", [] {}, "zel: file dialog failed: neither zenity nor kdialog is installed"},
      {"a program that cannot start",
       [&] {
         // Executable, but its interpreter does not exist: the start itself fails.
         std::ofstream(stand.folder() / "zenity") << "#!/nonexistent/interpreter\n";
         std::filesystem::permissions(stand.folder() / "zenity", std::filesystem::perms::owner_all);
       },
       "zel: file dialog failed: cannot start " + (stand.folder() / "zenity").string() +
           ": No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.prepare();
    stand.clearLog();
    // The failure takes the same way as an answer: the request stays pending until deliverAnswer
    // has dealt with it, and then ends without a callback.
    dialogs->chooseFolder(delivery.callback());
    ASSERT_TRUE(delivery.deliverUntilAnswered(*dialogs));
    EXPECT_TRUE(delivery.paths.empty());
    EXPECT_EQ(stand.logLines(), std::vector{c.log});
  }
}

// In the script, mkdir succeeds only for the first run, which makes the folder a flag for who came
// first. The process id is written to another name and then moved, so a waiting reader cannot see
// a half-written file.
TEST_F(ZenityFileDialogsTest, ASecondRequestReplacesTheFirstAndEndsItsDialog) {
  // The first run waits as a user would over an open dialog; the second answers at once.
  stand.write("zenity",
              "if mkdir \"$here/first\" 2>/dev/null; then\n"
              "  echo $$ > \"$here/first.part\"; mv \"$here/first.part\" \"$here/first.pid\"\n"
              "  sleep 60; printf '/first/answer\\n'; exit 0\n"
              "fi\n"
              "printf '/second/answer\\n'");
  Delivery first;
  dialogs->openPlaylist(first.callback());
  // The first dialog must really be running before it is replaced; otherwise the test might cover
  // only a request that had not started yet.
  ASSERT_TRUE(waitForFile(stand.folder() / "first.pid"));
  const long firstPid = std::stol(readWholeFile(stand.folder() / "first.pid"));

  dialogs->openMixxxMapping(delivery.callback());
  ASSERT_TRUE(delivery.deliverUntilAnswered(*dialogs));
  EXPECT_EQ(delivery.paths, std::vector<std::filesystem::path>{"/second/answer"});
  EXPECT_TRUE(first.paths.empty());
  // The second answer may arrive before the first process is completely gone, so its end is waited
  // for.
  EXPECT_TRUE(eventually([&] { return processEnded(firstPid); }));
  // Its end is no failure, and nothing of it arrives later.
  for (int frame = 0; frame < 5; ++frame) dialogs->deliverAnswer();
  EXPECT_TRUE(first.paths.empty());
  EXPECT_TRUE(stand.logLines().empty());
}

TEST_F(ZenityFileDialogsTest, ClosingEndsTheOpenDialog) {
  struct Case {
    std::string_view what;
    std::string_view trap;
  };
  // A dialog that ignores the polite signal (and so does what it started) is killed after its
  // grace period.
  for (const Case c : {Case{"a dialog that ends when asked", ""},
                       Case{"a dialog that ignores SIGTERM", "trap '' TERM\n"}}) {
    SCOPED_TRACE(c.what);
    // Removes the id from the previous round, or the wait below would return at once with the old
    // process.
    std::filesystem::remove(stand.folder() / "pid");
    // The script starts a sleep in the background and waits for it, so there are two processes to
    // end. The grandchild's id is written before the script's own, which is why waiting for "pid"
    // is enough to read both files.
    stand.write("zenity", std::string(c.trap) + "sleep 60 & echo $! > \"$here/grandchild\"\n" +
                              "echo $$ > \"$here/pid.part\"; mv \"$here/pid.part\" \"$here/pid\"\n"
                              "wait; printf '/too/late\\n'");
    // A new object for each round, since the round before destroyed its own.
    dialogs = std::make_unique<ZenityFileDialogs>(nullptr);
    dialogs->openPlaylist(delivery.callback());
    ASSERT_TRUE(waitForFile(stand.folder() / "pid"));
    const long pid = std::stol(readWholeFile(stand.folder() / "pid"));
    const long grandchild = std::stol(readWholeFile(stand.folder() / "grandchild"));

    dialogs.reset();
    EXPECT_TRUE(processEnded(pid));  // ended and reaped before the destructor returned
    // The sleep is a child of the script and not of this process, so the destructor cannot reap it
    // and its end may be seen a little later.
    EXPECT_TRUE(eventually([&] { return processEnded(grandchild); }));
    EXPECT_TRUE(delivery.paths.empty());
    EXPECT_TRUE(stand.logLines().empty());
  }
}

TEST_F(ZenityFileDialogsTest, ACallbackMayStartTheNextDialog) {
  // One script serves both requests: it gives a folder when it finds --directory among its
  // arguments and a playlist otherwise.
  stand.write("zenity",
              "case \"$*\" in *--directory*) printf '/music/folder\\n';;"
              " *) printf '/music/set.m3u\\n';; esac");
  dialogs->openPlaylist([&](const std::filesystem::path& path) {
    delivery.paths.push_back(path);
    // Starts a new request while deliverAnswer is still on the stack. A request is then pending
    // again, so the loop below goes on until the second answer has come too.
    dialogs->chooseFolder(delivery.callback());
  });
  // The shared helper does not set the delivering flag of the Delivery, so allOnTheUiThread says
  // nothing in this test and is not checked.
  ASSERT_TRUE(deliverUntilAnswered(*dialogs));
  EXPECT_EQ(delivery.paths,
            (std::vector<std::filesystem::path>{"/music/set.m3u", "/music/folder"}));
}

TEST_F(ZenityFileDialogsTest, DialogsBelongToTheParentWindow) {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no display for a window: " << SDL_GetError();
  SDL_Window* window = SDL_CreateWindow("zel", 0, 0, 320, 200, SDL_WINDOW_HIDDEN);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  SDL_SysWMinfo info;
  // SDL compares this version before it fills in the struct, so it has to be set ahead of the
  // query.
  SDL_VERSION(&info.version);
  // Without an X server SDL may fall back to a video driver that has no window manager to ask.
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
    // Copied before SDL_Quit, after which SDL no longer has a current driver to name. The skip
    // below leaves the test at once, so the window is cleaned up first.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "none";
    SDL_DestroyWindow(window);
    SDL_Quit();
    GTEST_SKIP() << "the window is not an X11 window (video driver " << driver << ")";
  }
  // The X11 window id as a decimal number, the form in which the program receives its parent.
  const std::string attach = "--attach=" + std::to_string(info.info.x11.window);
  stand.write("zenity", StandInDialog::recordArguments() + "printf '/music\\n'");

  dialogs = std::make_unique<ZenityFileDialogs>(window);
  dialogs->chooseFolder(delivery.callback());
  ASSERT_TRUE(deliverUntilAnswered(*dialogs));
  EXPECT_EQ(stand.recordedArguments(),
            (std::vector<std::string>{"--file-selection", "--directory", attach}));

  // Taking the parent away affects the next request: its arguments are the same but for the attach
  // option.
  dialogs->setParent(nullptr);
  dialogs->chooseFolder(delivery.callback());
  ASSERT_TRUE(deliverUntilAnswered(*dialogs));
  EXPECT_EQ(stand.recordedArguments(),
            (std::vector<std::string>{"--file-selection", "--directory"}));
  EXPECT_EQ(delivery.paths.size(), 2u);

  // The dialogs object was given the window, so it goes before the window does.
  dialogs.reset();
  SDL_DestroyWindow(window);
  SDL_Quit();
}

}  // namespace
}  // namespace zel::player_ui::sdl
