// Deck and tool windows of the running application, the one window and its full screen, the
// layout read at start, and window titles.

#include <gtest/gtest.h>

#include <fstream>

#include "player_ui/sdl/app/window_titles.h"
#include "tests/player_ui/sdl/app/app_fixture.h"
#include "tests/player_ui/sdl/views/deck_rig.h"
#include "tests/support/x11_window_property.h"

namespace zel::player_ui::sdl {
namespace {

using Tool = SdlApp::Tool;

// Runs the application with separate windows or as one window of panes, and compares numbering,
// placement, titles and full screen with what SDL and the application's own state report. The
// layout text given to start() picks the mode. Closes, keys, clicks and tool toggles are carried
// out by the next frame(), while moves and size changes also depend on the display and are awaited
// with frameUntil. Indexes into the decks shift when one closes, so tests go by the deck's number.
// Tests that need a display of a set size start through ManagedAppTest.
std::string windowTitle(const AppWindow* window) {
  return SDL_GetWindowTitle(window->window.get());
}

// The prefix counts only as a whole, "zel - " with its last space and in lower case, and is taken
// off once: "zel - zel - x" becomes "zel - x".
TEST(StripTitlePrefix, RemovesTheProgramsNameOnly) {
  const struct {
    std::string_view title;
    std::string_view stripped;
  } cases[] = {
      {"zel - Player 01", "Player 01"},
      {"zel - ", ""},
      {"zel -", "zel -"},
      {"zel-Library", "zel-Library"},
      {"Zel - Library", "Zel - Library"},
      {"zel - zel - x", "zel - x"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(stripTitlePrefix(c.title), c.stripped) << c.title;
}

// Numbers come from a counter that only goes up. Decks 1, 2 and 3 lose number 2, and the next deck
// becomes 4, although a gap is free.
TEST_F(AppTest, DeckNumbersAreNeverGivenTwice) {
  if (!start()) return;
  // Two presses in one frame must give two decks, not one.
  pushKey(idOf(deck(0).window), SDLK_n, KMOD_LCTRL);
  pushKey(idOf(deck(0).window), SDLK_n, KMOD_LCTRL);
  ASSERT_TRUE(frame());
  ASSERT_EQ(app->deckWindows.size(), 3u);
  pushClose(idOf(deck(1).window));
  ASSERT_TRUE(frame());
  ASSERT_EQ(app->deckWindows.size(), 2u);
  app->libraryView->newDeck();
  ASSERT_TRUE(frame());
  ASSERT_EQ(app->deckWindows.size(), 3u);
  EXPECT_EQ(deck(0).number, 1);
  EXPECT_EQ(deck(1).number, 3);
  EXPECT_EQ(deck(2).number, 4);
  EXPECT_EQ(windowTitle(deck(2).window), "zel - Player 04");
  // The mixer's list follows the order of the deck windows, so its third entry is the new deck.
  const std::vector<MixerDeck> mixer = app->mixerDecks();
  ASSERT_EQ(mixer.size(), 3u);
  EXPECT_EQ(mixer[2].number, 4);
  EXPECT_EQ(mixer[2].id, deck(2).deck);
}

// Only one window waits for the screen's refresh. If several did, presenting them could wait once
// for each. When that window closes, the first remaining deck has to take over.
TEST_F(AppTest, VsyncMovesToTheFirstRemainingDeckWindow) {
  if (!start()) return;
  if (!deck(0).window->usesVsync) GTEST_SKIP() << "the renderer here renders without vsync";
  // Sets the counter that new-deck requests raise, so both decks open in one frame.
  app->newDeckRequests = 2;
  ASSERT_TRUE(frame());
  ASSERT_EQ(app->deckWindows.size(), 3u);
  EXPECT_FALSE(deck(1).window->usesVsync);
  EXPECT_FALSE(deck(2).window->usesVsync);
  EXPECT_FALSE(app->libraryWindow->usesVsync);

  pushClose(idOf(deck(0).window));
  ASSERT_TRUE(frame());
  ASSERT_EQ(app->deckWindows.size(), 2u);
  // Index 0 now means the deck that was second.
  EXPECT_EQ(deck(0).number, 2);
  EXPECT_TRUE(deck(0).window->usesVsync);
  EXPECT_FALSE(deck(1).window->usesVsync);
}

TEST_F(AppTest, AToolWindowOpensRightOfTheLibraryThenWhereItWasClosed) {
  AppOptions withoutLayout;
  withoutLayout.dataFolder = false;
  if (!start(withoutLayout)) return;
  // Without a layout the library window stands 16 units right of the first deck's.
  const Placement first = deck(0).window->placement();
  // The window manager may place windows some frames late, so the position is awaited before it is
  // used as the reference below.
  ASSERT_TRUE(frameUntil([&] {
    return app->libraryWindow->placement().x == first.x + first.w + 16;
  })) << placementText(app->libraryWindow->placement())
      << " deck " << placementText(first);
  const Placement library = app->libraryWindow->placement();
  app->libraryView->toggleMixer();
  EXPECT_FALSE(app->libraryView->isMixerShown()) << "opened at the end of the frame";
  ASSERT_TRUE(frame());
  AppWindow* mixer = app->slot(Tool::mixer).window;
  ASSERT_NE(mixer, nullptr);
  EXPECT_TRUE(app->libraryView->isMixerShown());
  EXPECT_EQ(windowTitle(mixer), "zel - Crossfader");
  // For a library at x = 400 that is 720 wide, the tool would open at 400 + 720 + 16 = 1136, level
  // with the library's top and in its default size.
  const Placement beside{library.x + library.w + 16, library.y, 440, 280};
  EXPECT_TRUE(frameUntil([&] { return mixer->placement() == beside; }, std::chrono::seconds(3)))
      << placementText(mixer->placement()) << " library " << placementText(library);

  // Differs from the default in position and size, so a reopened window cannot match it by chance.
  const Placement moved{300, 260, 500, 320};
  mixer->setPlacement(moved);
  // The move must have arrived before the close, because the placement at closing time is the one
  // kept for the next opening.
  ASSERT_TRUE(frameUntil([&] { return mixer->placement() == moved; }));
  app->libraryView->toggleMixer();
  ASSERT_TRUE(frame());
  EXPECT_EQ(app->slot(Tool::mixer).window, nullptr);
  // The deck and the library remain.
  EXPECT_EQ(app->windows.size(), 2u);
  app->libraryView->toggleMixer();
  ASSERT_TRUE(frame());
  // Fetched again, since the earlier window is gone and the old pointer with it.
  mixer = app->slot(Tool::mixer).window;
  ASSERT_NE(mixer, nullptr);
  EXPECT_TRUE(frameUntil([&] { return mixer->placement() == moved; }))
      << placementText(mixer->placement());
}

TEST_F(AppTest, TheBeatToolOpensTurnedWhileItsLanesAreVertical) {
  if (!start()) return;
  app->slot(Tool::beats).placement.reset();  // the layout's rectangle would win
  app->beatView->setVertical(true);
  app->libraryView->toggleBeats();
  ASSERT_TRUE(frame());
  AppWindow* beats = app->slot(Tool::beats).window;
  ASSERT_NE(beats, nullptr);
  // The default size with its sides swapped: 760 by 200 turned gives 200 by 760.
  EXPECT_EQ(beats->contentRect(), (Rect{0, 0, 200, 760}));
  app->libraryView->toggleBeats();
  ASSERT_TRUE(frame());
  app->beatView->setVertical(false);
  // Closing stored the upright rectangle, which would be used again in place of the default size.
  app->slot(Tool::beats).placement.reset();
  app->libraryView->toggleBeats();
  ASSERT_TRUE(frame());
  ASSERT_NE(app->slot(Tool::beats).window, nullptr);
  EXPECT_EQ(app->slot(Tool::beats).window->contentRect(), (Rect{0, 0, 760, 200}));
}

// A tool pane is made at its first showing and kept when hidden. Showing it again puts the same
// object back into the window, so pointers to it stay valid between showings.
TEST_F(AppTest, OneWindowToolPanesAreMadeOnceAndClosedByTheirButton) {
  if (!start(withLayout(oneWindowLayout(1000, 800)))) return;
  ASSERT_NE(app->oneWindow, nullptr);
  EXPECT_EQ(app->windows.size(), 1u);
  EXPECT_EQ(windowTitle(app->oneWindow), "Zelmora");
  ViewHost& host = app->oneWindow->host;
  ToolSlot& mixer = app->slot(Tool::mixer);
  app->libraryView->toggleMixer();
  ASSERT_TRUE(frame());
  ASSERT_TRUE(mixer.paneShown);
  // Kept to compare identity in the rounds below.
  PaneFrame* const pane = mixer.pane.get();
  ASSERT_NE(pane, nullptr);
  EXPECT_TRUE(host.contains(pane));
  EXPECT_EQ(pane->title(), "Crossfader");

  // Its close button asks; the pane goes at the end of the next frame.
  ASSERT_TRUE(frame());
  pushClick(idOf(app->oneWindow), pane->closeButton);
  ASSERT_TRUE(frame());
  EXPECT_FALSE(mixer.paneShown);
  EXPECT_FALSE(host.contains(pane));
  // Two rounds, so that both a second and a third showing are seen to reuse the pane.
  for (int round = 0; round < 2; ++round) {
    app->libraryView->toggleMixer();
    ASSERT_TRUE(frame());
    EXPECT_TRUE(mixer.paneShown);
    EXPECT_EQ(mixer.pane.get(), pane) << "the same pane frame";
    app->libraryView->toggleMixer();
    ASSERT_TRUE(frame());
    EXPECT_FALSE(mixer.paneShown);
  }
  // Hidden, but still owned by the slot.
  EXPECT_EQ(mixer.pane.get(), pane);
  EXPECT_EQ(app->windows.size(), 1u) << "no window of its own";
}

TEST_F(AppTest, PanesArrangedByHandStayUntilArrangedAutomatically) {
  // High enough for the library under the deck, which leaves the deck room on either side.
  if (!start(withLayout(oneWindowLayout(1000, 1000)))) return;
  ViewHost& host = app->oneWindow->host;
  ASSERT_TRUE(frame());
  // The automatic position, which serves as the reference for the move and for the return at the
  // end.
  const Rect tiled = *host.viewRect(deck(0).pane.get());
  app->libraryView->startArranging();
  ASSERT_TRUE(app->libraryView->isArranging());
  ASSERT_TRUE(frame());
  EXPECT_EQ(host.doneButton.label, "Done");
  // Typing belongs to the arranging now: the arrow keys move the selected pane.
  pushKey(idOf(app->oneWindow), SDLK_a);
  // With Shift held, one press moves the pane by 10 units: from x = 300 it would go to 310.
  pushKey(idOf(app->oneWindow), SDLK_RIGHT, KMOD_LSHIFT);
  ASSERT_TRUE(frame());
  // The letter pushed before the arrow would have landed in the search field if arranging did not
  // take the keys.
  EXPECT_TRUE(app->libraryView->searchField.text.empty());
  ASSERT_TRUE(app->arrangement) << "one moved pane stores the whole arrangement";
  // Stored in whole area units.
  EXPECT_NEAR(host.viewRect(deck(0).pane.get())->x, tiled.x + 10, 0.5);
  // Escape ends the arranging but does not undo it; the position is checked again after a further
  // frame.
  pushKey(idOf(app->oneWindow), SDLK_ESCAPE);
  ASSERT_TRUE(frame());
  EXPECT_FALSE(app->libraryView->isArranging());
  ASSERT_TRUE(frame());
  EXPECT_NEAR(host.viewRect(deck(0).pane.get())->x, tiled.x + 10, 0.5) << "placed where arranged";

  // The stored arrangement is dropped at once, while the pane returns to its automatic rectangle
  // in the next frame.
  app->libraryView->arrangeAutomatically();
  EXPECT_FALSE(app->arrangement);
  ASSERT_TRUE(frame());
  EXPECT_EQ(*host.viewRect(deck(0).pane.get()), tiled);
}

TEST_F(AppTest, ADeckPaneClosesByItsButtonUnlessItPlays) {
  if (!start(withLayout(oneWindowLayout(1000, 800)))) return;
  app->libraryView->newDeck();
  ASSERT_TRUE(frame());
  ASSERT_EQ(app->deckWindows.size(), 2u);
  EXPECT_EQ(deck(1).pane->title(), "Player 02");
  // In this mode a deck has a pane of its own but shares the one window.
  EXPECT_EQ(deck(1).window, app->oneWindow);
  ASSERT_TRUE(startPlaying(deck(1)));
  pushClick(idOf(app->oneWindow), deck(1).pane->closeButton);
  // Several frames, because a pane that closed late would be missed after one.
  frames(3);
  EXPECT_EQ(app->deckWindows.size(), 2u) << "a playing deck stays";
  ASSERT_TRUE(stopPlaying(deck(1)));
  pushClick(idOf(app->oneWindow), deck(1).pane->closeButton);
  ASSERT_TRUE(frameUntil([&] { return app->deckWindows.size() == 1; }));
  EXPECT_EQ(app->oneWindow->host.entries.size(), 2u);  // the first deck's pane and the library's
}

// A layout saved on a larger or another screen never puts a window off-screen.
TEST_F(AppTest, PlacementsOffTheScreenAreMovedOnto) {
  // Each entry leaves the screen in another direction: A to the lower right, B to the left and the
  // library above the top.
  const std::string layout =
      "zel-layout 2\nmode separate\n"
      "player A 5000 5000 380 514\n"
      "player B -3000 40 380 514\n"
      "library 40 -900 720 640\n"
      "mixer closed 0 0 440 280\nplaylist closed 0 0 560 640\nbeats closed 0 0 760 200\n";
  if (!start(withLayout(layout))) return;
  const Placement area = usableArea();
  ASSERT_EQ(app->deckWindows.size(), 2u);
  // Every axis is moved by itself and only as far as needed. In an area of 1280 by 1024 at the
  // origin, A would end at 1280 - 380 = 900 and 1024 - 514 = 510. B keeps its y of 40 and the
  // library its x of 40.
  const Placement first{area.x + area.w - 380, area.y + area.h - 514, 380, 514};
  const Placement second{area.x, 40, 380, 514};
  const Placement library{40, area.y, 720, 640};
  EXPECT_TRUE(frameUntil([&] {
    return deck(0).window->placement() == first && deck(1).window->placement() == second &&
           app->libraryWindow->placement() == library;
  })) << placementText(deck(0).window->placement())
      << " " << placementText(deck(1).window->placement()) << " "
      << placementText(app->libraryWindow->placement());

  // Larger than the screen: shrunk first, then moved in.
  const Placement huge = app->fitToDisplay({-50000, 30000, 40000, 30000});
  // Once cut down to the area's size, the window fits at a single position, so the result equals
  // the area itself.
  EXPECT_EQ(huge, area) << placementText(huge);
}

TEST_F(AppTest, TheDefaultLayoutWhenTheFileIsMissingOrRejected) {
  // The second text has a valid first line but an unknown mode, and that is enough to have the
  // whole layout replaced by the default.
  for (const std::string& text : {std::string(), std::string("zel-layout 2\nmode sideways\n")}) {
    SCOPED_TRACE(text);
    AppOptions options;
    options.layoutText = text;
    if (!start(options)) return;
    // Two decks on sides A and B with the crossfader and the beat view between them.
    ASSERT_EQ(app->deckWindows.size(), 2u);
    // The sides go to the engine and come back in the status, so they are awaited, unlike the
    // windows.
    EXPECT_TRUE(frameUntil([&] {
      return deck(0).view->status.crossfaderAssign == core::api::CrossfaderSide::a &&
             deck(1).view->status.crossfaderAssign == core::api::CrossfaderSide::b;
    }));
    EXPECT_NE(app->slot(Tool::mixer).window, nullptr);
    EXPECT_NE(app->slot(Tool::beats).window, nullptr);
    EXPECT_EQ(app->slot(Tool::playlist).window, nullptr);
    EXPECT_TRUE(app->beatView->vertical);
    EXPECT_EQ(app->windowMode, WindowMode::separate);
    // The default takes the place of the stored layout, with both of its players.
    ASSERT_TRUE(app->storedLayout);
    EXPECT_EQ(app->storedLayout->players.size(), 2u);
    // Called by hand so that the next round can start afresh. The test framework calls it once
    // more after the test, so TearDown has to cope with a second call.
    TearDown();
  }
}

// Without the folder, features that depend on files there are left out: their callbacks are unset,
// and the library view offers no entry for them.
TEST_F(AppTest, WithoutADataFolderThereIsOneDeckAndNoLayout) {
  AppOptions options;
  options.dataFolder = false;
  if (!start(options)) return;
  EXPECT_EQ(app->windowMode, WindowMode::separate);
  EXPECT_EQ(app->deckWindows.size(), 1u);
  EXPECT_EQ(app->windows.size(), 2u);
  for (const ToolSlot& tool : app->tools) EXPECT_FALSE(tool.shown());
  EXPECT_FALSE(app->storedLayout);
  EXPECT_FALSE(app->libraryView->setWindowMode) << "no window-mode entries";
  EXPECT_FALSE(app->libraryView->windowMode);
  // This callback is set even so, and reports failure by returning false.
  ASSERT_TRUE(app->libraryView->saveLayout);
  EXPECT_FALSE(app->libraryView->saveLayout());
  EXPECT_FALSE(app->libraryView->openDevices) << "no settings file, no devices dialog";
}

TEST_F(AppTest, FourPlayersInALayoutGiveFourDecksWithTheirSides) {
  // The players differ in side and options: "-" puts a deck on neither side, "remaining" turns on
  // the remaining time, and "cue-load" ticks that box. Each applies to its own line only.
  const std::string layout =
      "zel-layout 2\nmode separate\n"
      "player A 0 0 380 514\n"
      "player B remaining 400 0 380 514\n"
      "player - cue-load 800 0 380 514\n"
      "player A 1200 0 380 514\n"
      "library 0 540 720 500\n"
      "mixer open 760 540 440 280\nplaylist closed 0 0 560 640\nbeats closed 0 0 760 200\n";
  if (!start(withLayout(layout))) return;
  ASSERT_EQ(app->deckWindows.size(), 4u);
  EXPECT_TRUE(frameUntil([&] {
    return deck(0).view->status.crossfaderAssign == core::api::CrossfaderSide::a &&
           deck(1).view->status.crossfaderAssign == core::api::CrossfaderSide::b &&
           deck(2).view->status.crossfaderAssign == core::api::CrossfaderSide::none && deck(3).view->status.crossfaderAssign == core::api::CrossfaderSide::a;
  }));
  EXPECT_TRUE(deck(1).view->showRemaining);
  EXPECT_FALSE(deck(1).view->cueLoadBox.checked);
  EXPECT_TRUE(deck(2).view->cueLoadBox.checked);
  EXPECT_TRUE(frameUntil([&] {
    return deck(3).window->placement() == Placement{1200, 0, 380, 514};
  })) << placementText(deck(3).window->placement());
  ASSERT_NE(app->slot(Tool::mixer).window, nullptr);
  EXPECT_TRUE(frameUntil([&] {
    return app->slot(Tool::mixer).window->placement() == Placement{760, 540, 440, 280};
  }));
  // The beat view, lane A shows the first deck on side A.
  const BeatSides sides = app->beatSides();
  ASSERT_TRUE(sides.sideA);
  ASSERT_TRUE(sides.sideB);
  // Decks 1 and 4 are both on side A, and the earlier one is shown.
  EXPECT_EQ(sides.sideA->deckNumber, 1);
  EXPECT_EQ(sides.sideB->deckNumber, 2);
}

TEST_F(AppTest, CreationRefusesADeckTheCoreDoesNotKnow) {
  if (!start()) return;
  // Uses the core and library of the application that is already running, so a failed creation
  // must leave both as they were.
  const auto refused = SdlApp::create(*core, core::api::DeckId{9999}, library.get(),
                                      Language::english, nullptr, layoutFile());
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "unknown deck");
  EXPECT_TRUE(frame()) << "the running application is untouched";
}

TEST_F(AppTest, TheCommandLinesFileIsTheFirstDecksTrack) {
  if (!start()) return;
  const std::filesystem::path file = writeTrack("from the shell.wav", 5);
  // The core loads the file first. The call after it only tells the application what the deck
  // already holds.
  ASSERT_TRUE(core->loadTrack(firstDeck, file, {}));
  app->setFirstDeckFile(file, "from the shell.wav");
  EXPECT_EQ(deck(0).path, file);
  EXPECT_EQ(deck(0).trackId, core::api::TrackId::none);
  EXPECT_TRUE(app->libraryView->isTrackInUse(file));
  ASSERT_TRUE(frameUntil([&] { return deck(0).view->status.loaded; }));
  // The name is drawn as it was passed in, with its extension, while a dropped file loses it.
  EXPECT_EQ(zel::test::drawnText(*deck(0).view, "from the shell"), "from the shell.wav");
}

// The deck is made in the core before its window opens. When the window fails, the deck must be
// removed from the core again, or it would stay there with nothing to show it.
TEST_F(AppTest, ADeckWhoseWindowCannotOpenLeavesTheCoreAgain) {
  if (!start()) return;
  // A font that does not exist makes opening any further window fail, while the windows already
  // open go on.
  app->fontPath = dir.file("no-such-font.ttf");
  pushKey(idOf(deck(0).window), SDLK_n, KMOD_LCTRL);
  ASSERT_TRUE(frame());
  EXPECT_EQ(app->deckWindows.size(), 1u);
  EXPECT_EQ(app->deckNumberCounter, 2) << "the number is spent";
  // Decks are numbered from the first: the second deck was made and removed again.
  EXPECT_EQ(core->deckStatus(core::api::DeckId{toNumber(firstDeck) + 1}), nullptr);
}

TEST_F(AppTest, AnotherLanguageRetitlesTheWindowsAndIsSaved) {
  if (!start()) return;
  app->libraryView->toggleMixer();
  ASSERT_TRUE(frame());
  app->libraryView->openLanguage();
  // The dialog exists as soon as it is asked for, without a frame in between.
  ASSERT_NE(app->languageDialog, nullptr);
  // Stands in for choosing an entry; nothing is applied until Return confirms it.
  app->languageDialog->language = Language::german;
  ASSERT_TRUE(frame());
  pushKey(idOf(app->libraryWindow), SDLK_RETURN);
  ASSERT_TRUE(frame());
  EXPECT_EQ(app->languageDialog, nullptr);
  EXPECT_EQ(app->translator.language(), Language::german);
  EXPECT_EQ(savedLanguages, std::vector<Language>{Language::german});
  EXPECT_EQ(windowTitle(deck(0).window), "zel - Deck 01");
  EXPECT_EQ(windowTitle(app->libraryWindow), "zel - Bibliothek");
  // The word is the same in both languages, so this title reads as before.
  EXPECT_EQ(windowTitle(app->slot(Tool::mixer).window), "zel - Crossfader");

  // The same language again changes nothing and saves nothing.
  app->libraryView->openLanguage();
  ASSERT_TRUE(frame());
  pushKey(idOf(app->libraryWindow), SDLK_RETURN);
  ASSERT_TRUE(frame());
  // Still the one entry from the first change.
  EXPECT_EQ(savedLanguages.size(), 1u);
}

// The window manager's work: maximising and full screen, on a display of its own.
class ManagedAppTest : public AppTest {
 protected:
  // Width and height are those of the display, not of the window, whose size comes from the
  // layout. As with start(), a null result means the test cannot run here and should return.
  SdlApp* startOn(int width, int height, std::string layout) {
    AppOptions options;
    options.layoutText = std::move(layout);
    options.managedDisplay = std::pair{width, height};
    return start(options);
  }
};

TEST_F(ManagedAppTest, TheOneWindowWithoutAStoredSizeFitsTheUsableArea) {
  std::string layout = oneWindowLayout(1000, 800);
  // The text replaced is 19 characters long: 11 for "mdi window " and 8 for "1000 800". It must
  // match what oneWindowLayout writes; if it were not found, replace would throw.
  layout.replace(layout.find("mdi window 1000 800"), 19, "mdi window maximized");
  if (!startOn(1280, 800, layout)) return;
  ASSERT_NE(app->oneWindow, nullptr);
  // Lower than the default 1047 x 927, the display gives the window its whole width.
  EXPECT_EQ(app->windowedWidth, 1280);
  EXPECT_EQ(app->windowedHeight, 800);
  // Set from the layout at start, before any full screen, so that leaving full screen later knows
  // which state to restore.
  EXPECT_TRUE(app->maximizedBeforeFullscreen);
}

TEST_F(ManagedAppTest, FullScreenOnAndOffKeepsTheWindowMaximized) {
  std::string layout = oneWindowLayout(1000, 800);
  layout.replace(layout.find("mdi window 1000 800"), 19, "mdi window maximized");
  if (!startOn(1280, 800, layout)) return;
  AppWindow* window = app->oneWindow;
  ASSERT_NE(window, nullptr);
  // SDL marks a window made maximised as such until the window manager says otherwise.
  frames(30);
  if (!window->isMaximized())
    GTEST_SKIP() << "the window manager here keeps no window maximised (evilwm reports a "
                    "window maximised both ways as full screen)";
  pushKey(idOf(window), SDLK_f, KMOD_LCTRL);
  ASSERT_TRUE(frame());
  EXPECT_TRUE(app->fullscreen);
  // Still true in full screen, because it describes the window to go back to.
  EXPECT_TRUE(app->maximizedBeforeFullscreen);
  EXPECT_TRUE(app->libraryView->isFullscreen());
  EXPECT_TRUE(frameUntil([&] {
    // SDL's desktop full screen flag consists of two bits, one of them shared with plain full
    // screen. Comparing with the whole mask makes sure both are set; a test for non-zero would
    // accept either.
    return (SDL_GetWindowFlags(window->window.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
           SDL_WINDOW_FULLSCREEN_DESKTOP;
  }));
  pushKey(idOf(window), SDLK_f, KMOD_LCTRL);
  ASSERT_TRUE(frame());
  EXPECT_FALSE(app->fullscreen);
  EXPECT_TRUE(frameUntil([&] {
    // Here the shared bit is enough, since it is set in both kinds of full screen.
    return (SDL_GetWindowFlags(window->window.get()) & SDL_WINDOW_FULLSCREEN) == 0 &&
           window->isMaximized();
  })) << std::hex
      << SDL_GetWindowFlags(window->window.get());
}

TEST_F(ManagedAppTest, FullScreenRemembersTheWindowedSize) {
  if (!startOn(1280, 800, oneWindowLayout(900, 700))) return;
  AppWindow* window = app->oneWindow;
  ASSERT_NE(window, nullptr);
  // The window must have its 900 units before full screen starts, as the size at that moment is
  // the one remembered.
  ASSERT_TRUE(frameUntil([&] { return window->placement().w == 900; }));
  // The right Ctrl key works as well as the left one used elsewhere.
  pushKey(idOf(window), SDLK_f, KMOD_RCTRL);
  ASSERT_TRUE(frame());
  EXPECT_TRUE(app->fullscreen);
  EXPECT_FALSE(app->maximizedBeforeFullscreen);
  EXPECT_EQ(app->windowedWidth, 900);
  EXPECT_EQ(app->windowedHeight, 700);
  EXPECT_TRUE(frameUntil([&] { return window->placement().w == 1280; }));
  // A layout saved meanwhile records the window as it was before.
  const LayoutState saved = app->currentLayout();
  ASSERT_TRUE(saved.oneWindow);
  // The saved state combines both: full screen is on, yet the size is the 900 by 700 of the window
  // and not the display's 1280 by 800.
  EXPECT_TRUE(saved.oneWindow->fullscreen);
  EXPECT_FALSE(saved.oneWindow->maximized);
  EXPECT_EQ(saved.oneWindow->windowWidth, 900);
  EXPECT_EQ(saved.oneWindow->windowHeight, 700);
  app->libraryView->toggleFullscreen();
  // The flag changes within the call, while the window's size follows over the next frames.
  EXPECT_FALSE(app->fullscreen);
  EXPECT_TRUE(frameUntil([&] {
    return window->placement().w == 900 && window->placement().h == 700;
  })) << placementText(window->placement());
}

TEST_F(ManagedAppTest, TypingInTheOneWindowFocusesTheLibraryPane) {
  if (!startOn(1280, 800, oneWindowLayout(1000, 800))) return;
  ViewHost& host = app->oneWindow->host;
  // Starts with the deck pane focused, so that the focus has to move for the check to pass.
  host.focused = deck(0).pane.get();
  pushKey(idOf(app->oneWindow), SDLK_k);
  ASSERT_TRUE(frame());
  EXPECT_EQ(app->libraryView->searchField.text, "k");
  EXPECT_EQ(host.focused, app->libraryPane.get());
}

TEST_F(ManagedAppTest, TypingInADeckWindowRaisesTheLibraryWindow) {
  if (!startOn(1600, 900, std::string(kOneDeckLayout))) return;
  SDL_Window* deckWindow = deck(0).window->window.get();
  // Raising and stacking mean something only for windows the display already shows.
  ASSERT_TRUE(frameUntil([&] {
    return zel::test::x11WindowViewable(deckWindow) &&
           zel::test::x11WindowViewable(app->libraryWindow->window.get());
  }));
  // The window manager gives the keys to the window under the mouse.
  const Placement at = deck(0).window->placement();
  SDL_WarpMouseGlobal(at.x + 20, at.y + 20);
  SDL_RaiseWindow(deckWindow);
  if (!frameUntil([&] { return SDL_GetKeyboardFocus() == deckWindow; }, std::chrono::seconds(5)))
    GTEST_SKIP() << "the display gives no window the keyboard";
  // The deck window has to be in front first; otherwise the library being above it later would
  // prove nothing.
  ASSERT_TRUE(frameUntil(
      [&] { return zel::test::x11WindowAbove(deckWindow, app->libraryWindow->window.get()); }));
  pushKey(idOf(deck(0).window), SDLK_z);
  ASSERT_TRUE(frame());
  EXPECT_EQ(app->libraryView->searchField.text, "z");
  EXPECT_TRUE(frameUntil([&] {
    return zel::test::x11WindowAbove(app->libraryWindow->window.get(), deckWindow);
  })) << "the library window comes to the front";
  // The next letters follow the first, wherever the keys go now.
  pushKey(idOf(deck(0).window), SDLK_x);
  ASSERT_TRUE(frame());
  // Sent to the deck window again, the letter still joins the first in the search field and does
  // not start a new text.
  EXPECT_EQ(app->libraryView->searchField.text, "zx");
}

}  // namespace
}  // namespace zel::player_ui::sdl
