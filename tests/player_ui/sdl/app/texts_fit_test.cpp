// Every text of every language, drawn by the running application where a DJ meets it and at the
// windows' default sizes, measured with the program's font: no text may be cut ("…") or run out
// of its window. The application goes through the states that show each text (the menus, the
// track's context menu, the status buttons at realistic counts, the deck's states, notices and
// tooltips, the dialogs with their lists open, the playlist and crossfader windows), and every
// window is drawn through a canvas that notes what a user would not see whole. At the end each
// language's table must have been shown whole, so that no text escapes the check.

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/api/engine_command.h"
#include "player_ui/sdl/dialogs/confirm_dialog.h"
#include "player_ui/sdl/dialogs/devices_dialog.h"
#include "player_ui/sdl/layout/default_arrangement.h"
#include "player_ui/sdl/toolkit/render/sdl_canvas.h"
#include "player_ui/sdl/toolkit/translations/translation_table.h"
#include "player_ui/sdl/views/beat_view.h"
#include "player_ui/sdl/views/mixer_view.h"
#include "player_ui/sdl/views/playlist_view.h"
#include "tests/player_ui/sdl/app/app_fixture.h"
#include "tests/player_ui/sdl/views/widget_taps.h"
#include "tests/support/fit_check_canvas.h"

namespace zel::player_ui::sdl {
namespace {

using core::api::LibraryTrack;

// The counts a DJ's library really shows on its buttons.
constexpr std::int64_t realisticCounts[] = {1, 10, 100, 1000, 10000};

// The pieces of a text outside its placeholders (a single character says nothing), as they must
// appear somewhere on screen.
std::vector<std::string> literalPieces(std::string_view text) {
  std::vector<std::string> pieces;
  std::string piece;
  int depth = 0;
  const auto keep = [&] {
    const auto first = piece.find_first_not_of(' ');
    const auto last = piece.find_last_not_of(' ');
    if (first != std::string::npos && last > first)
      pieces.push_back(piece.substr(first, last - first + 1));
    piece.clear();
  };
  for (const char c : text) {
    if (c == '{') {
      if (depth++ == 0) keep();
    } else if (c == '}') {
      --depth;
    } else if (depth == 0) {
      piece += c;
    }
  }
  keep();
  return pieces;
}

class TextsFitTest : public AppTest {
 protected:
  // Draws every window of the application as its frame does, through a canvas that notes cut
  // texts; each problem is kept with the scene's name. `mayBeCut` is a text drawn on its own that
  // may be any length (a file's name), so that only it may be cut.
  void check(const std::string& scene, std::string_view mayBeCut = {}) {
    for (const auto& window : app->windows) {
      SdlCanvas real(window->renderer.get(), *window->fonts, window->logos.get(), 1);
      window->fonts->setDisplayScale(1);
      window->fonts->setTextScale(1);
      zel::test::FitCheckCanvas canvas(real, window->contentRect());
      window->host.draw(canvas);
      for (const std::string& problem : canvas.problems)
        if (mayBeCut.empty() || !problem.starts_with("\"" + std::string(mayBeCut) + "\" is cut"))
          problems_.push_back(std::string(languageCode(app->translator.language())) + ", " + scene +
                              ": " + problem);
      keepShown(canvas.texts);
    }
  }

  // The texts of a drawing, and all of them in a row: a text broken into lines is seen whole.
  void keepShown(const std::vector<std::string>& texts) {
    shown_.insert(texts.begin(), texts.end());
    std::string all;
    for (const std::string& text : texts) all += text + " ";
    shown_.insert(all);
  }

  // Draws one widget of the window as its view draws it.
  void checkWidget(Widget& widget, const AppWindow& window, const std::string& scene) {
    SdlCanvas real(window.renderer.get(), *window.fonts, nullptr, 1);
    zel::test::FitCheckCanvas canvas(real, window.contentRect());
    widget.draw(canvas);
    for (const std::string& problem : canvas.problems)
      problems_.push_back(std::string(languageCode(app->translator.language())) + ", " + scene +
                          ": " + problem);
    keepShown(canvas.texts);
  }

  // The widget's tooltip as the window shows it after the pointer rested at the point.
  void hover(AppWindow& window, Widget& widget, Point at, const std::string& scene) {
    window.host.router.hovered = &widget;
    window.host.router.lastPosition = at;
    window.host.tooltipWidget = &widget;
    window.host.hoverStart = window.host.clock() - std::chrono::seconds(1);
    check(scene);
    window.host.router.hovered = nullptr;
    window.host.tooltipWidget = nullptr;
  }

  // The window at the size, once its content has it.
  void resizeWindow(AppWindow& window, float width, float height) {
    SDL_SetWindowSize(window.window.get(), static_cast<int>(width), static_cast<int>(height));
    ASSERT_TRUE(frameUntil([&] {
      const Rect content = window.contentRect();
      return content.w == width && content.h == height;
    }));
    frame();
  }

  void setLanguage(Language language) {
    app->translator.setLanguage(language);
    app->retitleWindows();
    frames(2);
  }

  // The texts of the table not seen whole on screen (a text with arguments counts as seen when
  // all its literal pieces were), less the ones named.
  std::vector<std::string> unseen(Language language, const std::set<std::string_view>& skipped) {
    std::vector<std::string> missing;
    for (const TranslationEntry& entry : translationTable(language)) {
      if (skipped.contains(entry.key)) continue;
      for (const std::string& piece : literalPieces(entry.text)) {
        const bool seen = std::ranges::any_of(
            shown_, [&](const std::string& text) { return text.find(piece) != std::string::npos; });
        if (!seen) {
          missing.push_back(std::string(entry.key) + ": \"" + piece + "\"");
          break;
        }
      }
    }
    return missing;
  }

  std::vector<std::string> problems_;
  std::set<std::string> shown_;  // every text drawn in the current language
};

// The library window of the first start on the laptop screens, between the decks.
const std::vector<Placement> laptopLibraries = {
    defaultWindowArrangement({0, 0, 1280, 720}, {}).library,
    defaultWindowArrangement({0, 0, 1366, 768}, {}).library,
};

// Keys whose texts only the windowing system shows (the separate windows' title bars) or that
// only the one window shows; the one-window test below draws them.
const std::set<std::string_view> oneWindowOnly = {"window.library",  "window.deck",
                                                  "window.playlist", "window.mixer",
                                                  "window.beats",    "layout.done"};
// The same, and the one text of the message box that start-up shows when the audio output cannot
// open: the desktop draws that box, in its own font, wrapping as it needs.
const std::set<std::string_view> notDrawnHere = [] {
  std::set<std::string_view> keys = oneWindowOnly;
  keys.insert("startup.no_audio");
  return keys;
}();

TEST_F(TextsFitTest, NothingIsCutInAnyLanguage) {
  AppOptions options;
  options.layoutText.clear();  // the default windows and their sizes
  if (!start(options)) return;
  const std::filesystem::path kept = writeTrack("Harbour Lights.wav", 20);
  const std::filesystem::path gone = writeTrack("Night Drive.wav", 20);
  const std::vector<LibraryTrack> tracks = scanMusic(2);
  ASSERT_EQ(tracks.size(), 2u);
  std::filesystem::remove(gone);
  library->rescan();
  ASSERT_TRUE(frameUntil(
      [&] { return library->status().missingCount == 1 && !library->status().scanning; }));
  ASSERT_TRUE(frameUntil([&] { return app->libraryView->list.rows.size() == 2; }));
  const std::filesystem::path damaged = music() / "Broken Promise.mp3";
  std::ofstream(damaged) << "not audio at all";
  const std::filesystem::path longDamaged =
      music() / "Midnight Ferry Orchestra - Sky over the Harbour (Extended Club Remix) [Vinyl].mp3";
  std::ofstream(longDamaged) << "not audio either";
  const std::filesystem::path longGone =
      music() / "Velvet Static - A New Error in the Machine (Live at the Closing Party 2019).flac";
  // A playlist with one of the tracks, and an imported one of which a track is not found.
  const std::filesystem::path m3u = dir.file("Friday Night.m3u");
  std::ofstream(m3u) << "#EXTM3U\n"
                     << kept.string() << "\n"
                     << (music() / "Unknown.wav").string() << "\n";
  app->openTool(SdlApp::Tool::playlist);
  frames(2);

  LibraryView& libraryView = *app->libraryView;
  DeckWindow& deck = this->deck(0);
  AppWindow& deckWindow = *deck.window;
  AppWindow& libraryWindow = *app->libraryWindow;
  const Rect libraryArea = libraryWindow.contentRect();
  ASSERT_NE(app->playlistView, nullptr);
  PlaylistView& playlistView = *app->playlistView;
  ASSERT_NE(app->mixerView, nullptr);
  MixerView& mixerView = *app->mixerView;
  ASSERT_NE(app->beatView, nullptr);

  for (const Language language : allLanguages) {
    SCOPED_TRACE(languageCode(language));
    setLanguage(language);
    shown_.clear();

    // The library at its default size and at the laptop screens' widths, where it stands
    // between the decks.
    const auto checkLibrary = [&](const std::string& where) {
      // The library: its menus one by one, the track's context menu, the status line's notices.
      check(where + "library");
      for (std::uint64_t menu = 0; menu < libraryView.menuBar.menus.size(); ++menu) {
        libraryView.menuBar.openMenu = menu;
        frame();
        check(where + "menu " + std::to_string(menu));
      }
      libraryView.menuBar.close();
      const auto row = libraryView.list.cellRect({0, TrackColumn::Artist});
      if (!row) {
        ADD_FAILURE() << where << "the library shows no row";
        return;
      }
      libraryView.onContextClick({row->x + 10, row->y + row->h / 2});
      frame();
      check(where + "context menu");
      libraryView.contextMenu.close();
      for (const std::string_view key :
           {"library.notice.select_first", "library.notice.all_playing",
            "library.notice.player_playing", "library.notice.layout_saved",
            "library.notice.layout_failed", "library.notice.layout_loaded",
            "library.notice.layout_load_failed", "library.notice.next_start"}) {
        libraryView.showNotice(key);
        frame();
        check(where + std::string(key));
      }
      libraryView.notice.key = {};
      for (const std::string_view key : {"library.error.in_use", "library.error.year"}) {
        libraryView.errorKey = key;
        frame();
        check(where + std::string(key));
      }
      libraryView.errorKey = {};

      // The status buttons: missing, the missing filter on with its remove button, the
      // confirmation, add to playlist; then their labels at realistic counts.
      libraryView.list.selection = 0;
      libraryView.missingOnly = false;
      frame();
      check(where + "missing");
      libraryView.missingOnly = true;
      frame();
      check(where + "missing only");
      libraryView.removeConfirm.tap();
      frame();
      check(where + "remove confirmation");
      libraryView.searchField.text = "zzz";
      frame();
      check(where + "filtered");
      hover(libraryWindow, libraryView.clearFiltersButton,
            zel::test::centreOf(libraryView.clearFiltersButton), where + "clear filters tooltip");
      libraryView.searchField.text.clear();
      for (const std::int64_t count : realisticCounts) {
        const std::string at = " at " + std::to_string(count);
        TextButton missing = libraryView.missingButton;
        missing.setLabel(app->translator.tr("library.missing", {numberArg("count", count)}));
        checkWidget(missing, libraryWindow, where + "missing button" + at);
        TextButton remove = libraryView.removeMissingButton;
        remove.setLabel(app->translator.tr("library.remove_confirm", {numberArg("count", count)}));
        checkWidget(remove, libraryWindow, where + "remove button" + at);
      }
      libraryView.removeConfirm.disarm();
      libraryView.missingOnly = false;
      frame();

      // The texts the status lines show only while the library works, in the longest line they
      // make, in the library's and the playlist's status lines.
      const std::string tracksText = app->translator.tr("tracks.count", {numberArg("count", 10000)});
      const std::string working =
          tracksText + " - " +
          app->translator.tr(
              "library.scanning",
              {textArg("files", app->translator.tr("files.count", {numberArg("count", 10000)}))}) +
          " - " + app->translator.tr("library.saving_tags") + " - " +
          app->translator.tr("library.analyzing", {numberArg("count", 10000)});
      libraryView.queryError = working.substr(tracksText.size() + 3);
      frame();
      check(where + "library status while working");
      libraryView.queryError.clear();
    };
    checkLibrary("");
    for (const Placement& laptop : laptopLibraries) {
      const std::string where = std::to_string(laptop.w) + " x " + std::to_string(laptop.h) + " ";
      resizeWindow(libraryWindow, laptop.w, laptop.h);
      checkLibrary(where);
    }
    resizeWindow(libraryWindow, libraryArea.w, libraryArea.h);

    // The deck: its load errors, loaded, paused, cued, playing; every tooltip, at the widget and
    // with the pointer at the window's right edge. A load error names the file: a name of any
    // length may be cut, the message's own words never are.
    for (const auto& [file, scene] :
         {std::pair{gone, "deck file missing"}, std::pair{damaged, "deck cannot load"},
          std::pair{longGone, "deck long file missing"},
          std::pair{longDamaged, "deck long cannot load"}}) {
      ASSERT_FALSE(app->loadTrack(deck, fileTrack(file)));
      frame();
      const std::string name = file.filename().string();
      check(scene, name.size() > 40 ? name : "");
    }
    const auto showsState = [&](std::string_view key) {
      return frameUntil([&] { return deck.view->stateText() == app->translator.tr(key); });
    };
    ASSERT_TRUE(app->loadTrack(deck, tracks[0]));
    ASSERT_TRUE(showsState("player.state.loaded"));
    check("deck loaded");
    core->commandRing()->push(core::api::SeekCommand{deck.deck, 5});
    ASSERT_TRUE(showsState("player.state.paused"));
    check("deck paused");
    core->commandRing()->push(core::api::CueCommand{deck.deck, true});
    core->commandRing()->push(core::api::CueCommand{deck.deck, false});
    ASSERT_TRUE(showsState("player.state.cued"));
    check("deck cued");
    core->commandRing()->push(core::api::PlayCommand{deck.deck});
    ASSERT_TRUE(showsState("player.state.playing"));
    check("deck playing");
    core->commandRing()->push(core::api::PauseCommand{deck.deck});
    ASSERT_TRUE(frameUntil([&] { return !deck.view->status.playing; }));
    std::vector<Widget*> deckWidgets;
    deck.view->collectWidgets(deckWidgets);
    const Rect deckArea = deckWindow.contentRect();
    for (std::size_t i = 0; i < deckWidgets.size(); ++i) {
      Widget& widget = *deckWidgets[i];
      hover(deckWindow, widget, zel::test::centreOf(widget), "deck tooltip " + std::to_string(i));
      hover(deckWindow, widget, {deckArea.w - 2, widget.rect.y + widget.rect.h / 2},
            "deck tooltip at the right edge " + std::to_string(i));
    }

    // The dialogs, with their lists open one at a time, in a window that gives their panels the
    // room they ask for.
    SDL_SetWindowSize(libraryWindow.window.get(), static_cast<int>(libraryArea.w), 720);
    ASSERT_TRUE(frameUntil([&] { return libraryWindow.contentRect().h == 720; }));
    frame();
    app->openSoundDialog();
    frame();
    ASSERT_NE(app->soundDialog, nullptr);
    check("sound dialog");
    app->soundDialog->engineDropDown.open = true;
    check("sound dialog list");
    app->soundDialog->engineDropDown.close();
    app->soundDialog->result = 257;
    frame();
    app->openLanguageDialog();
    frame();
    ASSERT_NE(app->languageDialog, nullptr);
    app->languageDialog->languageDropDown.open = true;
    check("language dialog list");
    app->languageDialog->result = 257;
    frame();
    // The devices dialog without a controller, then with one and the outcomes of an import.
    app->openDevicesDialog();
    frame();
    ASSERT_NE(app->devicesDialog, nullptr);
    check("devices dialog");
    for (DropDown* list :
         {&app->devicesDialog->outputDropDown, &app->devicesDialog->channelsDropDown,
          &app->devicesDialog->latencyDropDown}) {
      list->open = true;
      check("devices dialog list");
      list->close();
    }
    app->devicesDialog->result = 257;
    frame();
    for (const std::string& notice :
         {app->translator.tr("dialog.devices.imported",
                             {textArg("name", "Numark Mixtrack Pro 3"), numberArg("count", 112),
                              numberArg("number", 14)}),
          app->translator.tr("dialog.devices.import_failed",
                             {textArg("error", "not a Mixxx MIDI preset")})}) {
      DevicesDialog dialog(app->translator, Settings{}, 48000, {"Built-in Audio Analog Stereo"},
                           {"DDJ-400 MIDI 1"}, {"Pioneer DDJ-400"}, {""}, notice);
      libraryWindow.host.addView(&dialog, std::nullopt, true);
      frame();
      check("devices dialog with a controller");
      dialog.portDropDowns.front()->open = true;
      check("devices dialog mapping list");
      libraryWindow.host.removeView(&dialog);
    }
    ConfirmDialog quit(app->translator, "menu.file.quit", "dialog.quit.playing", "menu.file.quit");
    libraryWindow.host.addView(&quit, std::nullopt, true);
    frame();
    check("quit question");
    libraryWindow.host.removeView(&quit);
    SDL_SetWindowSize(libraryWindow.window.get(), static_cast<int>(libraryArea.w),
                      static_cast<int>(libraryArea.h));
    ASSERT_TRUE(frameUntil([&] { return libraryWindow.contentRect().h == libraryArea.h; }));
    frame();

    // The playlist window: no playlist, an error, a new playlist with a track, the delete
    // question, an import with a track not found.
    while (!playlistView.cached.empty()) {
      library->playlists().remove(playlistView.cached.front().id);
      ASSERT_TRUE(frameUntil([&] { return library->status().pendingJobs == 0; }));
      frames(2);
    }
    check("no playlist");
    playlistView.addTrack(tracks[0].id);
    frame();
    check("playlist error");
    playlistView.newPlaylist();
    ASSERT_TRUE(frameUntil([&] { return playlistView.currentId.has_value(); }));
    playlistView.addTrack(tracks[0].id);
    ASSERT_TRUE(frameUntil([&] { return playlistView.list.rows.size() == 1; }));
    playlistView.list.selection = 0;
    playlistView.deleteConfirm.tap();
    frame();
    check("playlist delete question");
    playlistView.deleteConfirm.disarm();
    library->playlists().importM3u(m3u);
    // Once the library has saved the import too: the line says "saving" only meanwhile.
    ASSERT_TRUE(frameUntil(
        [&] { return playlistView.importSummary && library->status().pendingJobs == 0; }));
    frames(2);
    check("playlist imported");
    // The longest line: another job still pending as the import's summary shows. A running
    // library passes through that state too quickly for a frame to catch it every time.
    core::api::LibraryStatus saving = library->status();
    saving.pendingJobs = 1;
    playlistView.updateStatusText(saving);
    check("playlist imported while saving");

    // The crossfader's deck lists and the beat view's turn button.
    mixerView.sideADropDown.open = true;
    check("crossfader deck list");
    mixerView.sideADropDown.close();
    BeatView& beats = *app->beatView;
    AppWindow& beatsWindow = *app->slot(SdlApp::Tool::beats).window;
    for (const bool vertical : {true, false}) {
      beats.setVertical(vertical);
      frame();
      hover(beatsWindow, beats.turnButton, zel::test::centreOf(beats.turnButton),
            "beats turn tooltip");
    }

    playlistView.errorText = app->translator.tr("playlist.saving");
    frame();
    check("playlist status while saving");
    playlistView.errorText.clear();
    frame();

    // The reason the library is missing, over the first deck until it is tapped away.
    app->showLibraryFailure("cannot open library database /home/dj/.local/share/zel/library.db: unable to open "
                            "database file");
    frame();
    check("deck library message");
    zel::test::tap(*deckWidgets.back());
    frame();
    ASSERT_FALSE(deck.view->messageShown());

    // Last, as it stays up for its three seconds: the notice of a load refused while playing.
    deck.view->showNotice("player.notice.playing");
    frame();
    check("deck notice");
    const std::string notice = app->translator.tr("player.notice.playing");
    ASSERT_TRUE(frameUntil([&] { return deck.view->stateText() != notice; }));

    EXPECT_EQ(unseen(language, notDrawnHere), std::vector<std::string>{});
  }
  for (const std::string& problem : problems_) ADD_FAILURE() << problem;
}

// The one window with every tool open: the panes' titles, the Done button of arranging by hand
// and the playlist's buttons, in the smallest pane that tool gets. (The rest of the panes'
// contents is the first test's.)
TEST_F(TextsFitTest, PaneTitlesAndArrangingFitInAnyLanguage) {
  if (!start(withLayout(oneWindowLayout(
          1600, 1000,
          "mdi player A\nmdi player B\nmdi mixer open\nmdi playlist open\nmdi beats open\n"))))
    return;
  ASSERT_NE(app->oneWindow, nullptr);
  frames(2);
  for (const Language language : allLanguages) {
    SCOPED_TRACE(languageCode(language));
    setLanguage(language);
    std::set<std::string> texts;
    ASSERT_NE(app->playlistView, nullptr);
    PlaylistView& playlist = *app->playlistView;
    for (const TextButton* button :
         {&playlist.previousButton, &playlist.nextButton, &playlist.newButton,
          &playlist.deleteButton, &playlist.importButton, &playlist.exportButton,
          &playlist.upButton, &playlist.downButton, &playlist.removeButton})
      if (!button->label.empty()) texts.insert(button->label);
    for (const std::string_view key : oneWindowOnly) {
      // The panes' titles leave out the program's name that begins every window title.
      std::string text = app->translator.tr(key, {textArg("number", "01")});
      if (text.starts_with("zel - ")) text.erase(0, 6);
      texts.insert(text);
    }
    shown_.clear();
    problems_.clear();
    check("panes");
    app->startArranging();
    frame();
    check("arranging");
    app->oneWindow->host.stopArranging();
    frame();
    for (const std::string& text : texts) {
      EXPECT_TRUE(shown_.contains(text)) << text;
      for (const std::string& problem : problems_)
        if (problem.find(": \"" + text + "\"") != std::string::npos) ADD_FAILURE() << problem;
    }
  }
}

}  // namespace
}  // namespace zel::player_ui::sdl
