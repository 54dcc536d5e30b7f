// The library view's menus, its context menu, the add-to-playlist button and the answers of the
// file dialogs it opens: the first start's folder question, layouts saved and loaded.

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "player_ui/sdl/windows/view_host.h"
#include "tests/player_ui/sdl/views/library_view_fixture.h"
#include "tests/support/recording_canvas.h"

namespace zel::player_ui::sdl {
namespace {

using core::api::LibraryTrack;
using test::centreOf;
using test::collection;
using test::LibraryViewTest;
using test::tap;

// Adds recording callbacks and two ways of giving input to the view fixture. choose() and tap()
// act on the widgets directly, while the host functions send pointer events through a ViewHost,
// which decides what widget gets them.
class LibraryViewMenuTest : public LibraryViewTest {
 protected:
  // Searches every menu, so a test needs only the id and not the entry's place. The pointer leads
  // into the view's own vectors: look the entry up again after a frame instead of keeping it. An
  // unknown id gives null, which the tests do not check for.
  const MenuItem* item(int id) const {
    for (const Menu& menu : view_->menuBar.menus)
      for (const MenuItem& entry : menu.items)
        if (entry.id == id) return &entry;
    return nullptr;
  }

  // The view alone in a view host laid out at the area, as a window shows it, after one frame.
  void showInHost(const Rect& area) {
    // Kept because hostFrame() lays the host out again at each frame.
    hostArea_ = area;
    host_.addView(view_.get(), std::nullopt, false);
    hostFrame();
  }
  void hostFrame() {
    host_.layout(hostArea_);
    host_.tick();
    zel::test::RecordingCanvas canvas;
    host_.draw(canvas);
  }
  // Press and release at one point with no frame between them; the test runs hostFrame() itself
  // before it looks at the results.
  void hostClick(Point p) {
    host_.onPointer({{}, PointerPhase::Down, p.x, p.y});
    host_.onPointer({{}, PointerPhase::Up, p.x, p.y});
  }

  // Opens the menu and taps the entry, as a user does, then runs a frame.
  void choose(int id) {
    for (std::uint64_t m = 0; m < view_->menuBar.menus.size(); ++m) {
      const std::vector<MenuItem>& items = view_->menuBar.menus[m].items;
      for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].id != id) continue;
        tap(view_->menuBar, centreOf(view_->menuBar.titleRect(m)));
        // A failed assertion leaves only this function, not the test that called it, so the checks
        // after a call still run.
        ASSERT_EQ(view_->menuBar.openMenu, m);
        const Rect menu = view_->menuBar.menuRect(m);
        // The rows share the menu's height equally, and the half added to the index aims at the
        // middle of one. The view menu, 308 high with 7 entries, has rows of 44, so index 2 is
        // tapped 110 below the menu's top.
        const float row = menu.h / static_cast<float>(items.size());
        tap(view_->menuBar, {menu.x + 30, menu.y + row * (static_cast<float>(i) + 0.5f)});
        frame();
        return;
      }
    }
    // Reached only when no menu has the id, since a match returns from inside the loop.
    FAIL() << "no menu entry " << id;
  }

  // Every callback of the application, each leaving its name in calls_; the questions answer
  // with flags_.
  void setEveryCallback() {
    // The returned callback holds its own copy of the name, so it stays valid after this function
    // has ended; only the fixture must outlive it.
    const auto record = [this](std::string name) {
      return [this, name] { calls_.push_back(name); };
    };
    // The flag is read when the view asks, so a test can change it between frames. A name not set
    // yet is created as false, so every state starts switched off.
    const auto flag = [this](std::string name) { return [this, name] { return flags_[name]; }; };
    view_->setSaveLayoutAction([this] {
      calls_.push_back("saveLayout");
      return flags_["saveResult"];
    });
    view_->setLayoutFileActions(
        dir_.file("layouts"),
        [this](const std::filesystem::path& file) {
          savedAs_.push_back(file);
          return flags_["saveResult"];
        },
        [this](const std::filesystem::path& file) {
          loadedFrom_.push_back(file);
          return loadResult_;
        });
    view_->setArrangeActions(record("startArranging"), flag("arranging"),
                             record("arrangeAutomatically"));
    view_->setFullscreenActions(record("toggleFullscreen"), flag("fullscreen"));
    view_->setQuitAction(record("quit"));
    view_->setAddToPlaylist(
        [this](const LibraryTrack& track) { calls_.push_back("add " + track.artist); });
    view_->setPlaylistActions(
        [this](LibraryView::PlaylistCommand command) {
          // The command is recorded as its number, which ties the expected texts "playlist 0" to
          // "playlist 3" to the order of the enum.
          calls_.push_back("playlist " + std::to_string(static_cast<int>(command)));
        },
        flag("playlistShown"));
    view_->setMixerWindowActions(record("toggleMixer"), flag("mixerShown"));
    view_->setWindowModeActions(
        [this](WindowMode mode) {
          calls_.push_back("setWindowMode " + std::to_string(static_cast<int>(mode)));
          // The same flag as for saving a layout, so one switch makes both kinds of save fail.
          return flags_["saveResult"];
        },
        [this] { return mode_; });
    view_->resetLayout = record("resetLayout");
    view_->openDevices = record("openDevices");
    view_->openLanguage = record("openLanguage");
    view_->openSound = record("openSound");
    view_->toggleDaylight = record("toggleDaylight");
    view_->isDaylight = flag("daylight");
    view_->newDeck = record("newDeck");
    view_->toggleBeats = record("toggleBeats");
    view_->isBeatsShown = flag("beatsShown");
    // Lets the view take up the new callbacks, so tests can check the entries straight after this
    // call.
    frame();
  }

  std::vector<std::string> calls_;
  std::map<std::string, bool> flags_;
  std::vector<std::filesystem::path> savedAs_;
  std::vector<std::filesystem::path> loadedFrom_;
  LibraryView::LayoutLoaded loadResult_ = LibraryView::LayoutLoaded::Applied;
  ViewHost host_;
  Rect hostArea_;
  // What the view is told the current mode is. The callback that sets a mode only records the
  // request, so this changes only when a test assigns it.
  WindowMode mode_ = WindowMode::separate;
};

TEST_F(LibraryViewMenuTest, EntriesAreEnabledByTheirCallbacksAndCheckedByTheirState) {
  struct Entry {
    int id;
    std::string label;
    bool enabledAlone;  // without any callback of the application
  };
  const std::vector<std::pair<std::string, std::vector<Entry>>> menus = {
      {"File",
       {{1, "Add music folder…", true},
        {2, "Rescan library", true},
        {3, "Analyze all tracks", true},
        {23, "Quit", false}}},
      {"Playlist",
       {{6, "New playlist", false},
        {7, "Import playlist…", false},
        {8, "Export playlist…", false},
        {9, "Add selected track", false}}},
      {"Settings", {{21, "Devices…", false}, {26, "Sound…", false}, {22, "Language…", false}}},
      {"View",
       {{13, "New player", false},
        {14, "Crossfader window", false},
        {12, "Playlist window", false},
        {24, "Beat waveforms", false},
        {16, "One-window mode", false},
        {20, "Fullscreen", false},
        {27, "Daylight colors", false}}},
      {"Layout",
       {{19, "Arrange automatically", false},
        {18, "Edit layout", false},
        {15, "Save layout", false},
        {29, "Save layout as…", false},
        {30, "Load layout…", false},
        {28, "Reset to default", false}}},
  };
  // The sizes are asserted before the loops because the expected table is indexed with the view's
  // own positions.
  ASSERT_EQ(view_->menuBar.menus.size(), menus.size());
  for (std::size_t m = 0; m < menus.size(); ++m) {
    const Menu& menu = view_->menuBar.menus[m];
    EXPECT_EQ(menu.title, menus[m].first);
    ASSERT_EQ(menu.items.size(), menus[m].second.size()) << menu.title;
    for (std::size_t i = 0; i < menu.items.size(); ++i) {
      const Entry& entry = menus[m].second[i];
      SCOPED_TRACE(entry.label);
      EXPECT_EQ(menu.items[i].id, entry.id);
      EXPECT_EQ(menu.items[i].label, entry.label);
      // The view so far has only its load and in-use functions, so just the three entries that
      // work on the library itself can be enabled.
      EXPECT_EQ(menu.items[i].enabled, entry.enabledAlone);
      EXPECT_FALSE(menu.items[i].checked);
      // Two entries are set apart by a line: Quit and Reset to default.
      EXPECT_EQ(menu.items[i].separatorBefore, entry.id == 23 || entry.id == 28);
      const std::string shortcut = entry.id == 13 ? "Ctrl+N" : entry.id == 20 ? "Ctrl+F" : "";
      EXPECT_EQ(menu.items[i].shortcut, shortcut);
    }
  }
  EXPECT_EQ(view_->menuBar.status, "1.0.0-dev.175");

  setEveryCallback();
  for (const Menu& menu : view_->menuBar.menus)
    for (const MenuItem& entry : menu.items)
      EXPECT_EQ(entry.enabled, entry.id != 9) << entry.label;  // adding needs a selected row
  // The callback alone does not show the button; it has no area until a row is selected.
  EXPECT_TRUE(view_->addToPlaylistButton.rect.empty());

  // Rows are sorted by artist, so row 1 is Blue Orchard, the name expected in the recorded call
  // below.
  tap(view_->list, centreOf(*view_->list.cellRect({1, TrackColumn::Title})));
  frame();
  EXPECT_TRUE(item(9)->enabled);
  const Rect& status = view_->statusRect;
  // The button takes the right-hand 170 units of the status line at its full height.
  EXPECT_EQ(view_->addToPlaylistButton.rect,
            (Rect{status.x + status.w - 170, status.y, 170, status.h}));
  EXPECT_EQ(view_->addToPlaylistButton.label, "Add to playlist");
  tap(view_->addToPlaylistButton);
  frame();
  // Nothing has cleared the calls since the callbacks were set, so this also shows that drawing
  // and selecting ran none of the recorded actions.
  EXPECT_EQ(calls_, std::vector<std::string>{"add Blue Orchard"});

  struct Check {
    int id;
    std::string flag;
  };
  const std::vector<Check> checks = {{14, "mixerShown"}, {12, "playlistShown"}, {24, "beatsShown"},
                                     {20, "fullscreen"}, {27, "daylight"},      {18, "arranging"}};
  for (const Check& check : checks) {
    SCOPED_TRACE(check.flag);
    // One flag at a time is raised and lowered again, with a frame after each change, so a check
    // mark that stuck would be noticed.
    flags_[check.flag] = true;
    frame();
    EXPECT_TRUE(item(check.id)->checked);
    flags_[check.flag] = false;
    frame();
    EXPECT_FALSE(item(check.id)->checked);
  }
  // This entry has no flag of its own: its check mark comes from comparing the mode.
  mode_ = WindowMode::oneWindow;
  frame();
  EXPECT_TRUE(item(16)->checked);
}

// The texts are translated when the language changes, not every frame: the frame after a change
// shows the menus, fields, header and context menu in the new language, and the entries go on
// following their callbacks and running them.
TEST_F(LibraryViewMenuTest, AnotherLanguageRetitlesTheMenusAndFieldsAtTheNextFrame) {
  setEveryCallback();
  // Set before the language changes, so the first German frame must show a check mark as well as
  // new labels.
  flags_["mixerShown"] = true;
  translator_.setLanguage(Language::german);
  frame();
  EXPECT_EQ(view_->menuBar.menus[0].title, "Datei");
  EXPECT_EQ(item(23)->label, "Beenden");
  EXPECT_TRUE(item(23)->separatorBefore);
  EXPECT_EQ(item(13)->label, "Neues Deck");
  // Shortcuts stay the same in both languages.
  EXPECT_EQ(item(13)->shortcut, "Ctrl+N");
  EXPECT_TRUE(item(14)->checked);
  EXPECT_FALSE(item(9)->enabled) << "no row is selected";
  EXPECT_EQ(view_->searchField.placeholder, "Suchen");
  EXPECT_EQ(view_->header.titles[0], "Interpret");
  EXPECT_EQ(view_->filterFields[0].placeholder, "Interpret");
  EXPECT_EQ(view_->contextMenu.items[0].label, "Tags bearbeiten");

  flags_["mixerShown"] = false;
  tap(view_->list, centreOf(*view_->list.cellRect({1, TrackColumn::Title})));
  frame();
  EXPECT_FALSE(item(14)->checked);
  EXPECT_TRUE(item(9)->enabled);
  // Entries are found by id, so this works whatever language the labels are in.
  choose(13);
  EXPECT_EQ(calls_, std::vector<std::string>{"newDeck"});

  translator_.setLanguage(Language::english);
  frame();
  EXPECT_EQ(view_->menuBar.menus[0].title, "File");
  EXPECT_EQ(item(13)->label, "New player");
  // The selected row has survived the change of language, or adding would be disabled again.
  EXPECT_TRUE(item(9)->enabled);
  EXPECT_EQ(view_->header.titles[0], "Artist");
}

TEST_F(LibraryViewMenuTest, EachEntryCallsItsCallbackAndReportsThroughTheNotice) {
  setEveryCallback();
  // Selects Dune Pilots: without a selected row the entry that adds to a playlist stays disabled
  // and its case would record nothing.
  tap(view_->list, centreOf(*view_->list.cellRect({3, TrackColumn::Title})));
  frame();
  struct Case {
    int id;
    std::string call;
  };
  // Entries whose callback gives no result to report. Saving and the window mode follow in the
  // second table, and the save and load dialogs have tests of their own.
  const std::vector<Case> cases = {
      {23, "quit"},
      {6, "playlist 0"},
      {7, "playlist 1"},
      {8, "playlist 2"},
      {9, "add Dune Pilots"},
      {21, "openDevices"},
      {26, "openSound"},
      {22, "openLanguage"},
      {13, "newDeck"},
      {14, "toggleMixer"},
      {12, "playlist 3"},
      {24, "toggleBeats"},
      {20, "toggleFullscreen"},
      {27, "toggleDaylight"},
      {19, "arrangeAutomatically"},
      {18, "startArranging"},
      {28, "resetLayout"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    calls_.clear();
    choose(c.id);
    // Comparing the whole list also catches an entry that runs a second callback or the same one
    // twice.
    EXPECT_EQ(calls_, std::vector<std::string>{c.call});
  }

  struct Reported {
    int id;
    bool result;
    WindowMode mode;
    std::string call;
    std::string notice;
  };
  // The window mode entry asks for the mode that is not current: separate requests 1, one window
  // requests 0. When that fails it shows the same text as a failed layout save.
  const std::vector<Reported> reported = {
      {15, true, WindowMode::separate, "saveLayout", "layout saved"},
      {15, false, WindowMode::separate, "saveLayout", "layout could not be saved"},
      {16, true, WindowMode::separate, "setWindowMode 1", "applies at the next start"},
      {16, true, WindowMode::oneWindow, "setWindowMode 0", "applies at the next start"},
      {16, false, WindowMode::separate, "setWindowMode 1", "layout could not be saved"},
  };
  for (const Reported& r : reported) {
    SCOPED_TRACE(r.call + " giving " + (r.result ? "true" : "false"));
    calls_.clear();
    flags_["saveResult"] = r.result;
    mode_ = r.mode;
    choose(r.id);
    EXPECT_EQ(calls_, std::vector<std::string>{r.call});
    EXPECT_EQ(view_->statusText, "6 tracks - " + r.notice);
    // The notice has gone by the frame after 4000 ms. Without this step the text of one case would
    // still be there for the next, and two neighbouring cases expect the same one.
    clock_.advance(std::chrono::milliseconds(4000));
    frame();
    EXPECT_EQ(view_->statusText, "6 tracks");
  }

  // The library's own entries.
  const std::uint64_t revision = service_->status().revision;
  choose(2);
  // The revision was read before the scan was asked for, so a higher one proves that the scan did
  // something and not merely that the library is idle.
  EXPECT_GT(waitIdle().revision, revision);  // a finished scan
  choose(3);
  waitIdle();
  // The analysis ends on the service's side; the rows show it only after a frame has fetched them
  // again.
  frame();
  // The six files are plain tones without a beat, so the test asks whether each was analysed and
  // not for a tempo.
  for (const LibraryTrack& track : view_->list.rows) EXPECT_TRUE(track.analyzed) << track.artist;
}

TEST_F(LibraryViewMenuTest, SaveAsGivesEveryLayoutItsExtension) {
  setEveryCallback();
  flags_["saveResult"] = true;
  struct Case {
    std::string answered;
    std::string saved;
  };
  // The extension is added, never swapped, unless the name already ends in exactly it. The
  // comparison minds upper and lower case, and "club.night" has the extension ".night", so it
  // keeps that and gains the right one.
  const std::vector<Case> cases = {
      {"set", "set.zellayout"},
      {"set.zellayout", "set.zellayout"},
      {"set.ZELLAYOUT", "set.ZELLAYOUT.zellayout"},
      {".zellayout", ".zellayout.zellayout"},  // a leading dot starts no extension
      {"club.night", "club.night.zellayout"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answered);
    savedAs_.clear();
    // The answer must be in place before the entry is chosen, since choosing it is what asks for
    // the dialog.
    answerWith(dir_.file("layouts") / c.answered);
    choose(29);
    deliverAnswer();
    ASSERT_EQ(savedAs_.size(), 1u);
    EXPECT_EQ(savedAs_[0], dir_.file("layouts") / c.saved);
    const std::vector<std::string> arguments = stand_.recordedArguments();
    EXPECT_NE(std::find(arguments.begin(), arguments.end(), "--save"), arguments.end());
    // The slash at the end makes zenity open the folder itself instead of proposing "layouts" as a
    // file name.
    EXPECT_NE(std::find(arguments.begin(), arguments.end(),
                        "--filename=" + dir_.file("layouts").string() + "/"),
              arguments.end())
        << "the dialog starts in the layouts folder";
    frame();
    EXPECT_EQ(view_->statusText, "6 tracks - layout saved");
  }

  flags_["saveResult"] = false;
  answerWith(dir_.file("layouts") / "full.zellayout");
  choose(29);
  deliverAnswer();
  frame();
  EXPECT_EQ(view_->statusText, "6 tracks - layout could not be saved");

  // A cancelled dialog saves nothing and says nothing.
  clock_.advance(std::chrono::milliseconds(4000));
  // The failed save left its path here, because the callback records the file before it answers.
  savedAs_.clear();
  answerCancel();
  choose(29);
  deliverAnswer();
  frame();
  EXPECT_TRUE(savedAs_.empty());
  EXPECT_EQ(view_->statusText, "6 tracks");
}

TEST_F(LibraryViewMenuTest, ALoadedLayoutReportsWhenItApplies) {
  setEveryCallback();
  struct Case {
    LibraryView::LayoutLoaded result;
    std::string notice;
  };
  const std::vector<Case> cases = {
      {LibraryView::LayoutLoaded::Applied, "layout loaded"},
      {LibraryView::LayoutLoaded::NextStart, "applies at the next start"},
      {LibraryView::LayoutLoaded::Failed, "layout could not be loaded"},
  };
  // The file is never created: the view only hands the path to the callback, whose result is
  // chosen by the test.
  const std::filesystem::path file = dir_.file("layouts") / "gig.zellayout";
  // The clock stands still through all three cases, so each notice must replace the one before it
  // and not wait for it to run out.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.notice);
    loadedFrom_.clear();
    loadResult_ = c.result;
    answerWith(file);
    choose(30);
    deliverAnswer();
    EXPECT_EQ(loadedFrom_, std::vector<std::filesystem::path>{file});
    frame();
    EXPECT_EQ(view_->statusText, "6 tracks - " + c.notice);
  }
}

TEST_F(LibraryViewMenuTest, TheContextMenuEditsTheArtistOrScansTheTrackAgain) {
  const Point onRow2 = centreOf(*view_->list.cellRect({2, TrackColumn::Genre}));
  view_->onContextClick(onRow2);
  // The context click selects the row and opens the menu at once, with no frame in between.
  EXPECT_EQ(view_->list.selection, 2u);
  // The menu remembers the track's id, which still names the right track if the rows move while it
  // is open.
  EXPECT_EQ(view_->contextTrackId, view_->list.rows[2].id);
  ASSERT_TRUE(view_->contextMenu.open);
  ASSERT_EQ(view_->contextMenu.items.size(), 2u);
  EXPECT_EQ(view_->contextMenu.items[0].label, "Edit tags");
  EXPECT_EQ(view_->contextMenu.items[1].label, "Scan again");

  const Rect menu = view_->contextMenu.menuRect();
  // With two entries of equal height, a quarter of the way down is the middle of the first and
  // three quarters the middle of the second.
  tap(view_->contextMenu, {menu.x + 20, menu.y + menu.h / 4});
  frame();
  ASSERT_TRUE(view_->tagEdit.has_value());
  EXPECT_EQ(view_->tagEdit->trackId, view_->list.rows[2].id);
  // Editing starts at the artist although the click was on the genre cell: the entry does not
  // depend on the column.
  EXPECT_EQ(view_->tagEdit->column, TrackColumn::Artist);
  EXPECT_EQ(view_->tagEditor.text, "Cora Crane");

  // Not while an edit runs.
  view_->onContextClick(centreOf(*view_->list.cellRect({4, TrackColumn::Genre})));
  EXPECT_FALSE(view_->contextMenu.open);
  // Ends the edit, which would otherwise keep the next context menu from opening.
  key(EditCommand::Escape);
  EXPECT_FALSE(view_->tagEdit.has_value());

  const std::uint64_t revision = service_->status().revision;
  view_->onContextClick(centreOf(*view_->list.cellRect({4, TrackColumn::Genre})));
  ASSERT_TRUE(view_->contextMenu.open);
  // The top is asked for again because the menu now opens at row 4. The old left edge and height
  // still serve, as the column and the entries are the same.
  tap(view_->contextMenu, {menu.x + 20, view_->contextMenu.menuRect().y + menu.h * 3 / 4});
  frame();
  EXPECT_GT(waitIdle().revision, revision);

  // Off the rows the menu closes.
  view_->onContextClick(centreOf(*view_->list.cellRect({4, TrackColumn::Genre})));
  // Checked first, or the closing below would pass with a menu that had never opened.
  ASSERT_TRUE(view_->contextMenu.open);
  view_->onContextClick(centreOf(view_->header.rect));
  EXPECT_FALSE(view_->contextMenu.open);

  // Nor while a menu of the bar is open.
  tap(view_->menuBar, centreOf(view_->menuBar.titleRect(0)));
  // This point opened the menu at the start of the test, so only the open File menu can be the
  // reason that it stays closed now.
  view_->onContextClick(onRow2);
  EXPECT_FALSE(view_->contextMenu.open);
}

// The library pane of a low window: the menus would run out of its bottom. Each moves up so
// that every entry lies inside the view, and its last entry is reached by a click.
TEST_F(LibraryViewMenuTest, InALowViewEveryMenuEntryCanBeReached) {
  setEveryCallback();
  const Rect low{0, 0, 1000, 320};  // the bar's 40, then 280: less than the view menu's 308
  showInHost(low);
  const MenuBar& bar = view_->menuBar;
  for (std::uint64_t m = 0; m < bar.menus.size(); ++m) {
    // The rectangle can be asked for while the menu is closed, so all menus are measured without
    // opening them.
    const Rect menu = bar.menuRect(m);
    // To end at 320, the view menu of 308 must start at 12 or higher, which puts it over the bar's
    // own 40.
    EXPECT_GE(menu.y, low.y) << bar.menus[m].title;
    EXPECT_LE(menu.y + menu.h, low.y + low.h) << bar.menus[m].title;
  }

  const struct {
    std::uint64_t menu;
    std::string call;
  } lastEntries[] = {{3, "toggleDaylight"}, {4, "resetLayout"}};
  for (const auto& c : lastEntries) {
    calls_.clear();
    hostClick(centreOf(bar.titleRect(c.menu)));
    hostFrame();
    ASSERT_EQ(bar.openMenu, c.menu) << c.call;
    const Rect menu = bar.menuRect(c.menu);
    // Half a row of 44 above the bottom edge, the middle of the last entry.
    hostClick({menu.x + 30, menu.y + menu.h - 22});
    hostFrame();
    EXPECT_EQ(calls_, std::vector<std::string>{c.call});
    EXPECT_FALSE(bar.openMenu.has_value()) << c.call;
  }
}

TEST_F(LibraryViewMenuTest, InTheViewHostTheOpenMenusLieOverEveryOtherWidget) {
  setEveryCallback();
  showInHost(test::fullArea);

  // The view menu's first entry lies over the search field.
  hostClick(centreOf(view_->menuBar.titleRect(3)));
  const Rect menu = view_->menuBar.menuRect(3);
  const float row = menu.h / static_cast<float>(view_->menuBar.menus[3].items.size());
  const Point newPlayer{menu.x + 30, menu.y + row * 0.8f};
  // Guards the test itself: if the point missed the search field, the click would prove nothing
  // about which widget lies on top. Aiming at 0.8 of the first row keeps it inside that entry.
  ASSERT_TRUE(view_->searchField.rect.contains(newPlayer.x, newPlayer.y));
  hostClick(newPlayer);
  hostFrame();
  EXPECT_EQ(calls_, std::vector<std::string>{"newDeck"});
  // The click went to the menu alone and did not also reach the field underneath.
  EXPECT_FALSE(view_->searchField.focused);

  // The context menu's entries lie over the rows below the clicked one.
  const Point onRow2 = centreOf(*view_->list.cellRect({2, TrackColumn::Title}));
  host_.onContextClick(onRow2);
  ASSERT_TRUE(view_->contextMenu.open);
  const Rect entries = view_->contextMenu.menuRect();
  const Point editTags{entries.x + 20, entries.y + entries.h / 4};
  // The entry must cover some other place than row 2; a click that fell through to the list would
  // then change the selection checked below.
  ASSERT_NE(view_->list.rowAt(editTags), 2u);
  hostClick(editTags);
  hostFrame();
  EXPECT_EQ(view_->list.selection, 2u);
  ASSERT_TRUE(view_->tagEdit.has_value());
  EXPECT_EQ(view_->tagEdit->trackId, view_->list.rows[2].id);
  // The host passes on that the tag editor is open and waits for typed text.
  EXPECT_TRUE(host_.wantsTextInput());
}

// A library without a music folder, as at the first start.
class FirstStartTest : public LibraryViewTest {
 protected:
  // Leaves out the scan and the view of the base class: no folder is added, and the test can
  // prepare the dialog's answer before the first frame asks for it.
  void SetUp() override {
    for (const test::TrackFile& track : collection) paths_.push_back(writeTrack(track));
    openLibrary();
  }
};

TEST_F(FirstStartTest, TheFirstFrameAsksForAMusicFolder) {
  // Comes before makeView(), which runs the first frame and so opens the dialog. A path that does
  // not exist brings out the error text first.
  answerWith(dir_.file("no such folder"));
  makeView();
  deliverAnswer();
  frame();
  EXPECT_EQ(view_->folderError, "not a folder: " + dir_.file("no such folder").string());
  EXPECT_EQ(view_->statusText, "0 tracks - " + view_->folderError);
  frame();  // asked once only
  EXPECT_FALSE(dialogs_.hasPendingRequest());

  answerWith(music());
  tap(view_->menuBar, centreOf(view_->menuBar.titleRect(0)));
  const Rect menu = view_->menuBar.menuRect(0);
  // The File menu has four entries, so an eighth of its height is the middle of the first.
  tap(view_->menuBar, {menu.x + 30, menu.y + menu.h / 8});  // the first entry: add a folder
  frame();
  deliverAnswer();
  // Adding a valid folder also clears the error left by the earlier answer.
  EXPECT_TRUE(view_->folderError.empty());
  // The service keeps the folder in canonical form, so the expected path is resolved as well.
  EXPECT_EQ(service_->folders(),
            std::vector<std::filesystem::path>{std::filesystem::canonical(music())});
  // The folder is listed at once but its tracks are not: the scan has to finish, and a frame then
  // brings them into the list.
  waitIdle();
  frame();
  EXPECT_EQ(view_->list.rows.size(), collection.size());
  EXPECT_EQ(view_->statusText, "6 tracks");
}

TEST_F(LibraryViewTest, AnAddedFolderIsNotAskedForAgain) {
  // SetUp has already scanned a folder, so this second view over the same service starts as after
  // a restart, and neither its first frame nor the next may ask.
  makeView();
  frame();
  EXPECT_FALSE(dialogs_.hasPendingRequest());
}

}  // namespace
}  // namespace zel::player_ui::sdl
