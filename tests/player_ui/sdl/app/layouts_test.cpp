// Window layouts in the running application: loading a layout file (applied now or at the next
// start), saving and saving under a name what the windows show, resetting to the default
// arrangement, the window mode of the next start, and the layout read at creation.

#include <gtest/gtest.h>

#include <fstream>

#include "core/api/engine_command.h"
#include "player_ui/sdl/layout/default_arrangement.h"
#include "player_ui/sdl/layout/layout_file.h"
#include "player_ui/sdl/windows/one_window_arrangement.h"
#include "tests/player_ui/sdl/app/app_fixture.h"

namespace zel::player_ui::sdl {
namespace {

using Loaded = LibraryView::LayoutLoaded;
using Tool = SdlApp::Tool;

// Both parts: three decks in separate windows with the crossfader open, and a one-window part
// of two deck panes arranged by hand with the crossfader pane.
constexpr std::string_view kSeparatePart =
    "player A 40 40 380 514\n"
    "player B remaining 440 40 380 514\n"
    "player - cue-load 840 40 380 514\n"
    "library 40 600 720 400\n"
    "mixer open 1260 40 440 280\n"
    "playlist closed 900 400 560 640\n"
    "beats closed 100 100 760 200\n";
constexpr std::string_view kOneWindowPart =
    "mdi player B cue-load 0 0 380 544\n"
    "mdi player - remaining 400 0 380 544\n"
    "mdi fullscreen off\n"
    "mdi window 1200 900\n"
    "mdi mixer open 800 0 440 310\n"
    "mdi playlist closed\n"
    "mdi beats closed\n"
    "mdi area 1600 900\n"
    "mdi library 0 560 1600 340\n";

std::string bothParts(std::string_view mode) {
  return "zel-layout 2\nmode " + std::string(mode) + "\n" + std::string(kSeparatePart) +
         std::string(kOneWindowPart);
}

std::string fileText(const std::filesystem::path& file) { return test::readWholeFile(file); }

LayoutState parsed(std::string_view text) {
  auto state = readLayout(text);
  EXPECT_TRUE(state) << state.error();
  return state.value_or(LayoutState{});
}

// What a file holds after the application wrote the layout read from `text`.
std::string rewritten(std::string_view text) { return writeLayout(parsed(text)).value_or(""); }

class AppLayoutTest : public AppTest {
 protected:
  // What the user sees of the windows; equal before and after means nothing changed on screen.
  struct Screen {
    std::vector<core::api::DeckId> decks;
    std::vector<Placement> windows;  // in opening order
    std::vector<bool> toolsShown;
    std::optional<OneWindowPaneRects> arrangement;
    bool beatsVertical = false;
    bool operator==(const Screen&) const = default;
  };

  Screen screen() const {
    Screen now;
    for (const auto& deckWindow : app->deckWindows) now.decks.push_back(deckWindow->deck);
    for (const auto& window : app->windows) now.windows.push_back(window->placement());
    for (const ToolSlot& tool : app->tools) now.toolsShown.push_back(tool.shown());
    now.arrangement = app->arrangement;
    now.beatsVertical = app->beatView->vertical;
    return now;
  }

  // A layout saved by the user, in the data folder's layouts folder.
  std::filesystem::path savedLayout(std::string_view text, std::string name = "saved.zellayout") {
    const std::filesystem::path file = dir.file("layouts") / name;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
    return file;
  }

  // The layout file replaced by a folder: it can be neither read nor written.
  void blockLayoutFile() {
    std::filesystem::remove(layoutFile());
    std::filesystem::create_directories(layoutFile() / "in the way");
  }

  bool placedAt(const AppWindow* window, const Placement& where) {
    return frameUntil([&] { return window->placement() == where; }, std::chrono::seconds(5));
  }

  bool sizedAt(const AppWindow* window, int width, int height) {
    return frameUntil([&] {
      const Placement now = window->placement();
      return now.w == width && now.h == height;
    }, std::chrono::seconds(5));
  }

  bool sidesAre(const std::vector<std::uint8_t>& sides) {
    return frameUntil([&] {
      if (app->deckWindows.size() != sides.size()) return false;
      for (std::size_t i = 0; i < sides.size(); ++i)
        if (toNumber(deck(i).view->status.crossfaderAssign) != sides[i]) return false;
      return true;
    });
  }

  std::vector<std::pair<bool, bool>> deckFlags() {
    std::vector<std::pair<bool, bool>> flags;
    for (const auto& deckWindow : app->deckWindows)
      flags.emplace_back(deckWindow->view->showRemaining, deckWindow->view->cueLoadBox.checked);
    return flags;
  }
};

// ---- loading ----

TEST_F(AppLayoutTest, ALoadedLayoutIsAppliedNowOnlyInItsOwnMode) {
  const std::string separate = bothParts("separate");
  const std::string oneWindow = bothParts("mdi");
  // Out of order, with blank lines, doubled spaces and CR LF: a copy would keep them.
  const std::string untidy =
      "zel-layout 2\r\n\r\nbeats  closed 100 100 760 200\r\nmode mdi\r\n" +
      std::string(kSeparatePart.substr(0, kSeparatePart.find("beats"))) + std::string(kOneWindowPart);
  const struct {
    const char* what;
    std::string running;  // the layout file at start
    std::string loaded;   // empty: the chosen file does not exist
    bool dataFolder;
    bool blocked;  // the current layout file cannot be written
    Loaded result;
  } cases[] = {
      {"a one-window layout in separate windows", separate, untidy, true, false, Loaded::NextStart},
      {"a separate layout in the one window", oneWindow, separate, true, false, Loaded::NextStart},
      {"the running mode's layout", separate, separate, true, false, Loaded::Applied},
      {"a rejected file", separate, "zel-layout 2\nmode separate\n", true, false, Loaded::Failed},
      {"a missing file", separate, "", true, false, Loaded::Failed},
      {"a layout file that cannot be written", separate, separate, true, true, Loaded::Failed},
      {"no data folder", separate, separate, false, false, Loaded::Failed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(layoutFile());
    AppOptions options = withLayout(c.running);
    options.dataFolder = c.dataFolder;
    if (!start(options)) return;
    const WindowMode running = app->windowMode;
    const std::filesystem::path chosen =
        c.loaded.empty() ? dir.file("layouts") / "gone.zellayout" : savedLayout(c.loaded);
    if (c.blocked) blockLayoutFile();
    frames(10);  // the windows settle where the layout put them
    const Screen before = screen();
    const std::optional<LayoutState> stored = app->storedLayout;

    const Loaded result = c.dataFolder ? app->libraryView->loadLayout(chosen)
                                       : app->loadLayout(chosen);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(app->windowMode, running) << "fixed for the run";
    EXPECT_EQ(app->queuedLayout.has_value(), c.result == Loaded::Applied);
    if (c.result == Loaded::Failed) {
      EXPECT_EQ(app->storedLayout, stored);
      EXPECT_EQ(app->nextWindowMode, running);
      if (c.dataFolder && !c.blocked) {
        EXPECT_EQ(fileText(layoutFile()), c.running);
      }
    } else {
      // The current layout file is written from what was read, not copied.
      EXPECT_EQ(fileText(layoutFile()), rewritten(c.loaded));
      EXPECT_EQ(app->storedLayout, parsed(c.loaded));
      EXPECT_EQ(app->nextWindowMode, parsed(c.loaded).mode);
    }
    frames(10);
    if (c.result != Loaded::Applied) {
      EXPECT_TRUE(before == screen()) << "nothing on screen";
    }
    TearDown();
  }
}

// The whole road: the Layout menu's entry, the file dialog's answer and the notice.
TEST_F(AppLayoutTest, LoadingFromTheMenuSaysWhenTheLayoutTakesEffect) {
  if (!start()) return;
  // The empty library asks for a music folder first; the stand-in cancels that.
  ASSERT_TRUE(frame());
  ASSERT_TRUE(frameUntil([&] { return !app->fileDialogs.hasPendingRequest(); }));
  const std::filesystem::path chosen = savedLayout(bothParts("mdi"));
  dialogProgram->write("zenity", "printf '%s\\n' '" + chosen.string() + "'\n");
  const MenuBar& bar = app->libraryView->menuBar;
  const Uint32 window = idOf(app->libraryWindow);
  // The view builds its menus afresh every frame: the entry is found first, by its text.
  std::optional<std::pair<std::uint64_t, std::size_t>> entry;
  for (std::uint64_t m = 0; m < bar.menus.size(); ++m)
    for (std::size_t i = 0; i < bar.menus[m].items.size(); ++i)
      if (bar.menus[m].items[i].label == "Load layout…") entry = {m, i};
  ASSERT_TRUE(entry) << "no \"Load layout…\" entry";
  const auto [m, i] = *entry;
  const float rows = static_cast<float>(bar.menus[m].items.size());
  const Rect title = bar.titleRect(m);
  pushClick(window, Point{title.x + title.w / 2, title.y + title.h / 2});
  ASSERT_TRUE(frame());
  ASSERT_EQ(bar.openMenu, m);
  const Rect menu = bar.menuRect(m);
  pushClick(window, Point{menu.x + 30, menu.y + menu.h / rows * (static_cast<float>(i) + 0.5f)});
  ASSERT_TRUE(frame());
  EXPECT_TRUE(frameUntil([&] {
    return app->libraryView->statusText.ends_with("applies at the next start");
  })) << app->libraryView->statusText;
  EXPECT_EQ(app->nextWindowMode, WindowMode::oneWindow);
  EXPECT_EQ(app->windowMode, WindowMode::separate);
  EXPECT_EQ(app->deckWindows.size(), 1u);
}

TEST_F(AppLayoutTest, ALoadedLayoutRebuildsTheSeparateWindows) {
  if (!start(withLayout(bothParts("separate")))) return;
  ASSERT_EQ(app->deckWindows.size(), 3u);
  const core::api::DeckId first = deck(0).deck;
  // Four decks, two of them off the screen, the playlist and beats open, the crossfader closed.
  const std::string four =
      "zel-layout 2\nmode separate\n"
      "player B 100 60 380 514\n"
      "player - cue-load 500 60 380 514\n"
      "player A remaining 9000 60 380 514\n"
      "player B remaining cue-load -4000 -4000 380 514\n"
      "library 40 -900 720 640\n"
      "mixer closed 300 300 440 280\n"
      "playlist open 900 420 560 600\n"
      "beats open 200 600 760 200\n";
  EXPECT_EQ(app->libraryView->loadLayout(savedLayout(four)), Loaded::Applied);
  ASSERT_TRUE(frame());
  const Placement area = usableArea();
  ASSERT_EQ(app->deckWindows.size(), 4u);
  EXPECT_EQ(deck(0).deck, first) << "the running decks stay";
  EXPECT_TRUE(sidesAre({2, 0, 1, 2}));
  EXPECT_EQ(deckFlags(), (std::vector<std::pair<bool, bool>>{
                             {false, false}, {false, true}, {true, false}, {true, true}}));
  const Placement fitted[] = {{100, 60, 380, 514},
                              {500, 60, 380, 514},
                              {area.x + area.w - 380, 60, 380, 514},
                              {area.x, area.y, 380, 514}};
  for (std::size_t i = 0; i < 4; ++i)
    EXPECT_TRUE(placedAt(deck(i).window, fitted[i]))
        << i << ": " << placementText(deck(i).window->placement());
  EXPECT_TRUE(placedAt(app->libraryWindow, {40, area.y, 720, 640}));
  EXPECT_EQ(app->slot(Tool::mixer).window, nullptr);
  EXPECT_EQ(app->slot(Tool::mixer).placement, (Placement{300, 300, 440, 280}));
  ASSERT_NE(app->slot(Tool::playlist).window, nullptr);
  EXPECT_TRUE(placedAt(app->slot(Tool::playlist).window, {900, 420, 560, 600}));
  ASSERT_NE(app->slot(Tool::beats).window, nullptr);
  EXPECT_TRUE(placedAt(app->slot(Tool::beats).window, {200, 600, 760, 200}));
  EXPECT_FALSE(app->beatView->vertical);

  // One deck: the decks go from the last one; the first moves to the entry's place.
  const std::string one =
      "zel-layout 2\nmode separate\nplayer - 700 100 380 514\nlibrary 40 600 720 400\n"
      "mixer closed 300 300 440 280\nplaylist closed 900 420 560 600\n"
      "beats open vertical 200 600 440 186\n";
  EXPECT_EQ(app->libraryView->loadLayout(savedLayout(one, "one.zellayout")), Loaded::Applied);
  ASSERT_TRUE(frame());
  ASSERT_EQ(app->deckWindows.size(), 1u);
  EXPECT_EQ(deck(0).deck, first);
  EXPECT_TRUE(placedAt(deck(0).window, {700, 100, 380, 514}));
  EXPECT_TRUE(sidesAre({0}));
  EXPECT_EQ(app->slot(Tool::playlist).window, nullptr);
  EXPECT_EQ(app->slot(Tool::playlist).placement, (Placement{900, 420, 560, 600}));
  EXPECT_TRUE(app->beatView->vertical);
  EXPECT_EQ(app->windows.size(), 3u);  // the deck, the library and the beats
}

TEST_F(AppLayoutTest, ALoadedLayoutRebuildsTheOneWindow) {
  if (!start(withLayout(oneWindowLayout(1000, 800)))) return;
  ASSERT_EQ(app->deckWindows.size(), 1u);
  const std::string three = "zel-layout 2\nmode mdi\n" + std::string(kSeparatePart) +
                            "mdi player A 0 0 380 544\n"
                            "mdi player B remaining 400 0 380 544\n"
                            "mdi player - cue-load 800 0 380 544\n"
                            "mdi fullscreen off\nmdi window 900 700\n"
                            "mdi mixer open 1200 0 390 310\n"
                            "mdi playlist open 1000 560 600 340\n"
                            "mdi beats closed\n"
                            "mdi area 1600 900\nmdi library 0 560 990 340\n";
  EXPECT_EQ(app->libraryView->loadLayout(savedLayout(three)), Loaded::Applied);
  ASSERT_TRUE(frame());
  ASSERT_EQ(app->deckWindows.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(deck(i).window, app->oneWindow);
  EXPECT_EQ(app->arrangement, parsed(three).oneWindow->paneRects);
  EXPECT_TRUE(app->slot(Tool::mixer).paneShown);
  EXPECT_TRUE(app->slot(Tool::playlist).paneShown);
  EXPECT_FALSE(app->slot(Tool::beats).paneShown);
  EXPECT_EQ(app->windows.size(), 1u) << "panes, no windows of their own";
  EXPECT_TRUE(sidesAre({1, 2, 0}));
  EXPECT_EQ(deckFlags(),
            (std::vector<std::pair<bool, bool>>{{false, false}, {true, false}, {false, true}}));
  EXPECT_EQ(app->windowedWidth, 900);
  EXPECT_EQ(app->windowedHeight, 700);
  EXPECT_FALSE(app->fullscreen);
  EXPECT_TRUE(sizedAt(app->oneWindow, 900, 700)) << placementText(app->oneWindow->placement());
  // The stored rectangles are placed, scaled to the window.
  ASSERT_TRUE(frame());
  const std::optional<Rect> mixer = app->oneWindow->host.viewRect(app->slot(Tool::mixer).pane.get());
  ASSERT_TRUE(mixer);
  EXPECT_NEAR(mixer->x, 1200.0f * 900 / 1600, 1.0f);

  // Without pane rectangles the panes are tiled again.
  const std::string tiled = oneWindowLayout(900, 700, "mdi player A\nmdi mixer closed\n"
                                                      "mdi playlist closed\nmdi beats open\n");
  EXPECT_EQ(app->libraryView->loadLayout(savedLayout(tiled, "tiled.zellayout")), Loaded::Applied);
  ASSERT_TRUE(frame());
  EXPECT_EQ(app->deckWindows.size(), 1u);
  EXPECT_FALSE(app->arrangement);
  EXPECT_FALSE(app->slot(Tool::mixer).paneShown);
  EXPECT_TRUE(app->slot(Tool::beats).paneShown);
}

// ---- saving ----

TEST_F(AppLayoutTest, SavingInSeparateWindowsWritesThemAndKeepsTheOneWindowPart) {
  if (!start(withLayout(bothParts("separate")))) return;
  ASSERT_EQ(app->deckWindows.size(), 3u);
  app->libraryView->newDeck();
  ASSERT_TRUE(frame());
  ASSERT_EQ(app->deckWindows.size(), 4u);
  core->commandRing()->push(core::api::CrossfaderAssignCommand{deck(3).deck, core::api::CrossfaderSide::b});
  deck(3).view->showRemaining = true;
  deck(0).view->cueLoadBox.checked = true;
  deck(1).window->setPlacement({600, 120, 400, 530});
  app->libraryView->toggleMixer();
  app->libraryView->toggleBeats();
  app->beatView->setVertical(true);
  ASSERT_TRUE(frame());
  ASSERT_TRUE(sidesAre({1, 2, 0, 2}));
  ASSERT_TRUE(placedAt(deck(1).window, {600, 120, 400, 530}));
  ASSERT_NE(app->slot(Tool::beats).window, nullptr);
  // The closed crossfader keeps the place it had when it closed.
  const Placement mixerClosedAt = *app->slot(Tool::mixer).placement;

  ASSERT_TRUE(app->libraryView->saveLayout());
  const std::string saved = fileText(layoutFile());
  const LayoutState state = parsed(saved);
  ASSERT_EQ(state.players.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(state.players[i].rect, deck(i).window->placement());
  EXPECT_EQ(state.players[1].rect, (Placement{600, 120, 400, 530}));
  const core::api::CrossfaderSide sides[] = {core::api::CrossfaderSide::a, core::api::CrossfaderSide::b, core::api::CrossfaderSide::none, core::api::CrossfaderSide::b};
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(state.players[i].side, sides[i]) << i;
  EXPECT_TRUE(state.players[0].cueLoad);
  EXPECT_TRUE(state.players[1].remaining);
  EXPECT_TRUE(state.players[3].remaining);
  EXPECT_EQ(state.library, app->libraryWindow->placement());
  EXPECT_EQ(state.mixer, (LayoutTool{false, mixerClosedAt}));
  EXPECT_EQ(state.beats, (LayoutTool{true, app->slot(Tool::beats).window->placement()}));
  EXPECT_EQ(state.playlist, (LayoutTool{false, {900, 400, 560, 640}}));
  EXPECT_TRUE(state.beatsVertical);
  EXPECT_EQ(state.mode, WindowMode::separate);
  EXPECT_EQ(state.oneWindow, parsed(bothParts("separate")).oneWindow)
      << "the one-window part survives";

  // Under a name: the same text.
  const std::filesystem::path named = dir.file("layouts") / "gig.zellayout";
  ASSERT_TRUE(app->libraryView->saveLayoutAs(named));
  EXPECT_EQ(fileText(named), saved);
  // A tool never placed stands at the origin at its default size.
  app->slot(Tool::playlist).placement.reset();
  EXPECT_EQ(app->currentLayout().playlist, (LayoutTool{false, {0, 0, 560, 640}}));
  // Saving into a folder that is not there fails and says so.
  EXPECT_FALSE(app->libraryView->saveLayoutAs(dir.file("no such folder") / "x.zellayout"));

  // Nothing is saved at shut-down: the file keeps what the menu saved.
  deck(2).window->setPlacement({100, 100, 380, 514});
  pushQuit();
  EXPECT_FALSE(frame());
  app.reset();
  EXPECT_EQ(fileText(layoutFile()), saved);
}

TEST_F(AppLayoutTest, SavingInTheOneWindowWritesItAndKeepsTheSeparatePart) {
  if (!start(withLayout(bothParts("mdi")))) return;
  ASSERT_NE(app->oneWindow, nullptr);
  ASSERT_EQ(app->deckWindows.size(), 2u);
  ASSERT_TRUE(app->arrangement);
  app->libraryView->newDeck();
  app->libraryView->playlistCommand(LibraryView::PlaylistCommand::ToggleTool);
  ASSERT_TRUE(frame());
  ASSERT_EQ(app->deckWindows.size(), 3u);
  core->commandRing()->push(core::api::CrossfaderAssignCommand{deck(2).deck, core::api::CrossfaderSide::a});
  deck(2).view->cueLoadBox.checked = true;
  ASSERT_TRUE(sidesAre({2, 0, 1}));
  ASSERT_TRUE(sizedAt(app->oneWindow, 1200, 900));

  ASSERT_TRUE(app->libraryView->saveLayout());
  const LayoutState state = parsed(fileText(layoutFile()));
  EXPECT_EQ(state.mode, WindowMode::oneWindow);
  ASSERT_TRUE(state.oneWindow);
  const OneWindowLayout& part = *state.oneWindow;
  EXPECT_EQ(part.playerSides, (std::vector<core::api::CrossfaderSide>{core::api::CrossfaderSide::b, core::api::CrossfaderSide::none, core::api::CrossfaderSide::a}));
  EXPECT_EQ(part.playerFlags,
            (std::vector<OneWindowPlayerFlags>{{false, true}, {true, false}, {false, true}}));
  EXPECT_TRUE(part.mixerOpen);
  EXPECT_TRUE(part.playlistOpen);
  EXPECT_FALSE(part.beatsOpen);
  EXPECT_FALSE(part.fullscreen);
  EXPECT_FALSE(part.maximized);
  EXPECT_EQ(part.windowWidth, 1200);
  EXPECT_EQ(part.windowHeight, 900);
  ASSERT_TRUE(part.paneRects);
  EXPECT_EQ(part.paneRects, app->arrangement);
  EXPECT_EQ(part.paneRects->players.size(), 3u) << "one rectangle per deck pane";
  // The separate part stays as it was read.
  LayoutState separate = parsed(bothParts("mdi"));
  EXPECT_EQ(state.players, separate.players);
  EXPECT_EQ(state.library, separate.library);
  EXPECT_EQ(state.mixer, separate.mixer);
  EXPECT_EQ(state.playlist, separate.playlist);
  EXPECT_EQ(state.beats, separate.beats);
}

// ---- resetting ----

TEST_F(AppLayoutTest, ResettingTheOneWindowTilesTheStandardPanesAgain) {
  // Two decks, the crossfader and beats closed, the playlist open, arranged by hand.
  const std::string layout = "zel-layout 2\nmode mdi\n" + std::string(kSeparatePart) +
                             "mdi player - remaining 0 0 380 544\n"
                             "mdi player A cue-load 400 0 380 544\n"
                             "mdi fullscreen off\nmdi window 1200 900\n"
                             "mdi mixer closed\nmdi playlist open 1000 560 600 340\n"
                             "mdi beats closed\n"
                             "mdi area 1600 900\nmdi library 0 560 990 340\n";
  if (!start(withLayout(layout))) return;
  ASSERT_TRUE(app->arrangement);
  ASSERT_TRUE(app->slot(Tool::playlist).paneShown);
  ASSERT_TRUE(sidesAre({0, 1}));
  app->beatView->setVertical(false);

  app->libraryView->resetLayout();
  EXPECT_FALSE(app->arrangement);
  ASSERT_TRUE(frame());
  EXPECT_TRUE(app->slot(Tool::mixer).paneShown);
  EXPECT_TRUE(app->slot(Tool::beats).paneShown);
  EXPECT_FALSE(app->slot(Tool::playlist).paneShown);
  EXPECT_TRUE(app->beatView->vertical);
  ASSERT_TRUE(frame());
  const ViewHost& host = app->oneWindow->host;
  const OneWindowArrangement tiles = arrangeOneWindow(
      app->oneWindow->contentRect(), PaneCounts{2, true, false, true, true, true}, PaneSizes{});
  for (std::size_t i = 0; i < 2; ++i)
    EXPECT_EQ(host.viewRect(deck(i).pane.get()), tiles.players[i]) << i;
  EXPECT_EQ(host.viewRect(app->slot(Tool::mixer).pane.get()), tiles.mixer);
  // The decks keep their sides and display choices, and no file changes.
  EXPECT_TRUE(sidesAre({0, 1}));
  EXPECT_EQ(deckFlags(), (std::vector<std::pair<bool, bool>>{{true, false}, {false, true}}));
  EXPECT_EQ(fileText(layoutFile()), layout);
}

TEST_F(AppLayoutTest, ResettingSeparateWindowsMovesThemToTheDefaultPlaces) {
  std::string layout = bothParts("separate");
  layout.replace(layout.find("playlist closed"), 15, "playlist open");
  layout.replace(layout.find("beats closed"), 12, "beats open");
  if (!start(withLayout(layout))) return;
  ASSERT_EQ(app->deckWindows.size(), 3u);
  ASSERT_NE(app->slot(Tool::playlist).window, nullptr);
  const Placement third{840, 40, 380, 514};
  ASSERT_TRUE(placedAt(deck(2).window, third));
  app->libraryView->toggleMixer();  // closed before the reset
  ASSERT_TRUE(frame());
  ASSERT_EQ(app->slot(Tool::mixer).window, nullptr);

  const LayoutState standard = app->defaultLayout();
  app->libraryView->resetLayout();
  ASSERT_TRUE(frame());
  for (std::size_t i = 0; i < 2; ++i)
    EXPECT_TRUE(placedAt(deck(i).window, standard.players[i].rect))
        << i << ": " << placementText(deck(i).window->placement());
  EXPECT_TRUE(placedAt(deck(2).window, third)) << "a third deck has no default place";
  EXPECT_TRUE(placedAt(app->libraryWindow, standard.library));
  ASSERT_NE(app->slot(Tool::mixer).window, nullptr);
  EXPECT_TRUE(placedAt(app->slot(Tool::mixer).window, standard.mixer.rect));
  ASSERT_NE(app->slot(Tool::beats).window, nullptr);
  EXPECT_TRUE(placedAt(app->slot(Tool::beats).window, standard.beats.rect));
  EXPECT_EQ(app->slot(Tool::playlist).window, nullptr);
  EXPECT_EQ(app->slot(Tool::playlist).placement, standard.playlist.rect);
  EXPECT_TRUE(app->beatView->vertical);
  EXPECT_TRUE(sidesAre({1, 2, 0}));
  EXPECT_EQ(deckFlags(),
            (std::vector<std::pair<bool, bool>>{{false, false}, {true, false}, {false, true}}));
  EXPECT_EQ(fileText(layoutFile()), layout);
}

// ---- the next start's mode ----

TEST_F(AppLayoutTest, TheModeForTheNextStartIsWrittenToTheLayoutFile) {
  const std::string rejected = "zel-layout 2\nmode mdi\n";
  const struct {
    const char* what;
    std::string file;  // the layout file when the mode is chosen
    bool blocked;
    bool written;
  } cases[] = {
      {"a layout file", std::string(kOneDeckLayout), false, true},
      {"a rejected layout file", rejected, false, true},
      {"a layout file that cannot be written", std::string(kOneDeckLayout), true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(layoutFile());
    if (!start()) return;
    if (c.blocked)
      blockLayoutFile();
    else
      std::ofstream(layoutFile(), std::ios::binary) << c.file;
    frames(5);
    const Screen before = screen();
    EXPECT_EQ(app->libraryView->setWindowMode(WindowMode::oneWindow), c.written);
    EXPECT_EQ(app->libraryView->windowMode(), WindowMode::oneWindow);
    EXPECT_EQ(app->windowMode, WindowMode::separate);
    frames(5);
    EXPECT_TRUE(before == screen()) << "the running windows stay";
    if (c.written) {
      // The file's own layout, or what the windows show when the file was rejected.
      LayoutState expected = c.file == rejected ? app->currentLayout() : parsed(c.file);
      expected.mode = WindowMode::oneWindow;
      EXPECT_EQ(fileText(layoutFile()), writeLayout(expected).value_or(""));
    }
    TearDown();
  }

  // The next start opens the one window.
  AppOptions next;
  next.layoutText.clear();
  std::filesystem::remove_all(layoutFile());
  if (!start()) return;
  ASSERT_TRUE(app->libraryView->setWindowMode(WindowMode::oneWindow));
  TearDown();
  if (!start(next)) return;
  EXPECT_EQ(app->windowMode, WindowMode::oneWindow);
  EXPECT_NE(app->oneWindow, nullptr);
}

// ---- the mended faults ----

// The close that a playing deck refuses must not keep the applying going: the walk from the
// last deck to the first closes what it can, once.
TEST_F(AppLayoutTest, ApplyingFewerDecksPassesOverPlayingDecks) {
  const std::string oneDeck =
      "zel-layout 2\nmode separate\nplayer B 700 100 380 514\nlibrary 40 600 720 400\n"
      "mixer open 1260 40 440 280\nplaylist closed 900 400 560 640\nbeats closed 0 0 760 200\n";
  const struct {
    const char* what;
    std::vector<std::size_t> playing;  // decks started before the layout is applied
    std::vector<std::size_t> left;     // the decks that stay, by their index before
  } cases[] = {
      {"the last deck plays", {2}, {2}},
      {"the middle deck plays", {1}, {1}},
      {"the first and last decks play", {0, 2}, {0, 2}},
      {"every deck plays", {0, 1, 2}, {0, 1, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (!start(withLayout(bothParts("separate")))) return;
    ASSERT_EQ(app->deckWindows.size(), 3u);
    std::vector<core::api::DeckId> ids;
    for (std::size_t i = 0; i < 3; ++i) ids.push_back(deck(i).deck);
    for (const std::size_t i : c.playing) ASSERT_TRUE(startPlaying(deck(i)));

    ASSERT_EQ(app->libraryView->loadLayout(savedLayout(oneDeck)), Loaded::Applied);
    ASSERT_TRUE(frame());
    ASSERT_EQ(app->deckWindows.size(), c.left.size());
    for (std::size_t i = 0; i < c.left.size(); ++i) EXPECT_EQ(deck(i).deck, ids[c.left[i]]);
    // The first deck that stays takes the layout's one entry.
    EXPECT_TRUE(placedAt(deck(0).window, {700, 100, 380, 514}));
    EXPECT_TRUE(frameUntil([&] { return deck(0).view->status.crossfaderAssign == core::api::CrossfaderSide::b; }));
    TearDown();
  }
}

// A one-window part without deck panes: the first deck stays alone and unassigned, where a count
// of further decks taken as "panes - 1" would wrap around and add decks without end.
TEST_F(AppLayoutTest, AOneWindowPartWithoutDeckPanes) {
  const std::string noPanes =
      oneWindowLayout(1000, 800, "mdi mixer open\nmdi playlist closed\nmdi beats closed\n");
  if (!start(withLayout(noPanes))) return;
  ASSERT_EQ(app->deckWindows.size(), 1u);
  EXPECT_EQ(core->deckStatus(core::api::DeckId{toNumber(firstDeck) + 1}), nullptr)
      << "no deck was added";
  EXPECT_TRUE(app->slot(Tool::mixer).paneShown);
  frames(5);
  EXPECT_EQ(deck(0).view->status.crossfaderAssign, core::api::CrossfaderSide::none);
  EXPECT_EQ(deckFlags(), (std::vector<std::pair<bool, bool>>{{false, false}}));

  // Applied while running, the decks that do not play close; the library pane stays.
  app->libraryView->newDeck();
  ASSERT_TRUE(frame());
  ASSERT_EQ(app->deckWindows.size(), 2u);
  ASSERT_TRUE(startPlaying(deck(1)));
  ASSERT_EQ(app->libraryView->loadLayout(savedLayout(noPanes)), Loaded::Applied);
  ASSERT_TRUE(frame());
  ASSERT_EQ(app->deckWindows.size(), 1u);
  EXPECT_EQ(deck(0).number, 2) << "the playing deck";
  ASSERT_TRUE(stopPlaying(deck(0)));
  ASSERT_EQ(app->libraryView->loadLayout(savedLayout(noPanes)), Loaded::Applied);
  ASSERT_TRUE(frame());
  EXPECT_TRUE(app->deckWindows.empty());
  EXPECT_TRUE(frame()) << "the program goes on with its library";
}

// ---- creation ----

// A window made as small as the system lets it stays as large as a layout may hold it, and Save
// and the window-mode entry always write a file that loads, in either mode.
TEST_F(AppLayoutTest, SavingWindowsMadeSmallWritesALayoutThatLoads) {
  struct Case {
    const char* mode;
    std::string layout;
    WindowMode other;
  };
  const std::vector<Case> cases = {
      {"separate windows", std::string(kOneDeckLayout), WindowMode::oneWindow},
      {"one window", oneWindowLayout(1000, 800), WindowMode::separate},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    if (!start(withLayout(c.layout))) return;
    for (const auto& window : app->windows) SDL_SetWindowSize(window->window.get(), 80, 80);
    frames(5);
    for (const auto& window : app->windows) {
      const Placement now = window->placement();
      EXPECT_GE(now.w, 100) << SDL_GetWindowTitle(window->window.get());
      EXPECT_GE(now.h, 100) << SDL_GetWindowTitle(window->window.get());
    }
    EXPECT_TRUE(app->libraryView->saveLayout());
    const auto saved = readLayoutFile(layoutFile());
    EXPECT_TRUE(saved.has_value()) << saved.error();
    EXPECT_TRUE(app->libraryView->setWindowMode(c.other));
    const auto switched = readLayoutFile(layoutFile());
    ASSERT_TRUE(switched.has_value()) << switched.error();
    EXPECT_EQ(switched->mode, c.other);
    TearDown();
  }
}

// Wider than any window SDL opens: the file is refused at the start like any other it cannot
// take, and the program starts with the default layout instead of failing to open its window.
TEST_F(AppLayoutTest, AWindowTooLargeToOpenGivesTheDefaultLayout) {
  for (const std::string& layout :
       {oneWindowLayout(16385, 900), oneWindowLayout(1000, 16385),
        std::string(kOneDeckLayout).replace(std::string(kOneDeckLayout).find("380 514"), 7,
                                            "16385 514")}) {
    SCOPED_TRACE(layout);
    if (!start(withLayout(layout))) return;
    ASSERT_TRUE(app->storedLayout);
    EXPECT_EQ(app->storedLayout, app->defaultLayout());
    EXPECT_EQ(app->windowMode, WindowMode::separate);
    ASSERT_FALSE(app->deckWindows.empty());
    EXPECT_TRUE(sizedAt(deck(0).window, 380, 514));
    TearDown();
  }
}

// A stored size the system refuses (here one past the reader's limit, as from an older file)
// opens the one window at its default size rather than not at all.
TEST_F(AppLayoutTest, AOneWindowThatCannotOpenAtItsSizeOpensAtTheDefaultSize) {
  if (!start(withoutLibrary())) return;
  OneWindowLayout part = defaultOneWindowLayout();
  part.maximized = false;
  part.fullscreen = false;
  part.windowWidth = 20000;
  part.windowHeight = 900;
  ASSERT_TRUE(app->openOneWindow(part));
  ASSERT_NE(app->oneWindow, nullptr);
  const auto [width, height] = app->defaultOneWindowSize();
  EXPECT_TRUE(sizedAt(app->oneWindow, width, height));
  EXPECT_EQ(app->windowedWidth, width);
  EXPECT_EQ(app->windowedHeight, height);
}

TEST_F(AppLayoutTest, ALayoutFileThatCannotBeReadGivesTheDefaultLayout) {
  AppOptions options;
  options.layoutText.clear();
  blockLayoutFile();
  if (!start(options)) return;
  ASSERT_TRUE(app->storedLayout);
  EXPECT_EQ(app->storedLayout, app->defaultLayout());
  EXPECT_EQ(app->windowMode, WindowMode::separate);
  ASSERT_EQ(app->deckWindows.size(), 2u);
  EXPECT_TRUE(sidesAre({1, 2}));
  EXPECT_NE(app->slot(Tool::mixer).window, nullptr);
  EXPECT_NE(app->slot(Tool::beats).window, nullptr);
  EXPECT_TRUE(std::filesystem::is_directory(dir.file("layouts")));
  EXPECT_FALSE(app->libraryView->saveLayout()) << "the file cannot be written either";
}

TEST_F(AppLayoutTest, WithADataFolderTheLayoutsFolderIsMadeAndTheEntriesAreThere) {
  if (!start()) return;
  EXPECT_TRUE(std::filesystem::is_directory(dir.file("layouts")));
  EXPECT_TRUE(app->libraryView->saveLayoutAs);
  EXPECT_TRUE(app->libraryView->loadLayout);
  EXPECT_TRUE(app->libraryView->setWindowMode);
  EXPECT_TRUE(app->libraryView->saveLayout());
  EXPECT_EQ(fileText(layoutFile()), writeLayout(app->currentLayout()).value_or("-"));
}

}  // namespace
}  // namespace zel::player_ui::sdl
