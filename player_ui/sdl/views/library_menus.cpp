// The library view's menu bar and context menu. Every entry of the bar is one row of menuRows():
// the menus are built from the rows when the language changes, and every tick the rows enable
// and tick their entries and run the one chosen.

#include <algorithm>
#include <utility>

#include "player_ui/sdl/views/library_view.h"

namespace zel::player_ui::sdl {
namespace {

// The context menu's entries.
constexpr int editTagsId = 4;
constexpr int rescanTrackId = 5;

// A callback that answers a question counts as false while it is not set.
bool ask(const std::function<bool()>& question) { return question && question(); }

}  // namespace

std::span<const LibraryView::MenuRow> LibraryView::menuRows() {
  using Self = LibraryView;
  static constexpr auto always = [](const Self&) { return true; };
  static constexpr auto playlistSet = [](const Self& v) { return bool(v.playlistCommand); };
  static constexpr auto modeSettable = [](const Self& v) {
    return v.setWindowMode && v.windowMode;
  };
  // The entries in the order they are shown; ids are the view's own and never reused.
  static constexpr MenuRow rows[] = {
      {"menu.file", 1, "menu.database.add_folder", "", false, always, nullptr,
       [](Self& v) { v.askForFolder(); }},
      {"menu.file", 2, "menu.database.rescan", "", false, always, nullptr,
       [](Self& v) { v.library.rescan(); }},
      {"menu.file", 3, "menu.database.analyze_all", "", false, always, nullptr,
       [](Self& v) { v.library.analyzeAll(); }},
      {"menu.file", 23, "menu.file.quit", "", true, [](const Self& v) { return bool(v.quit); },
       nullptr, [](Self& v) { v.quit(); }},

      {"menu.playlist", 6, "menu.playlist.new", "", false, playlistSet, nullptr,
       [](Self& v) { v.playlistCommand(PlaylistCommand::New); }},
      {"menu.playlist", 7, "menu.playlist.import", "", false, playlistSet, nullptr,
       [](Self& v) { v.playlistCommand(PlaylistCommand::Import); }},
      {"menu.playlist", 8, "menu.playlist.export", "", false, playlistSet, nullptr,
       [](Self& v) { v.playlistCommand(PlaylistCommand::Export); }},
      {"menu.playlist", 9, "menu.playlist.add_track", "", false,
       [](const Self& v) { return v.playlistCommand && v.addToPlaylist && v.rowSelected(); },
       nullptr, [](Self& v) { v.addToPlaylist(v.list.rows[*v.list.selection]); }},

      {"menu.settings", 21, "menu.settings.devices", "", false,
       [](const Self& v) { return bool(v.openDevices); }, nullptr,
       [](Self& v) { v.openDevices(); }},
      {"menu.settings", 26, "menu.settings.sound", "", false,
       [](const Self& v) { return bool(v.openSound); }, nullptr, [](Self& v) { v.openSound(); }},
      {"menu.settings", 22, "menu.settings.language", "", false,
       [](const Self& v) { return bool(v.openLanguage); }, nullptr,
       [](Self& v) { v.openLanguage(); }},

      {"menu.view", 13, "menu.view.new_deck", "Ctrl+N", false,
       [](const Self& v) { return bool(v.newDeck); }, nullptr, [](Self& v) { v.newDeck(); }},
      {"menu.view", 14, "menu.view.mixer_window", "", false,
       [](const Self& v) { return bool(v.toggleMixer); },
       [](const Self& v) { return ask(v.isMixerShown); }, [](Self& v) { v.toggleMixer(); }},
      {"menu.view", 12, "menu.view.playlist_window", "", false, playlistSet,
       [](const Self& v) { return ask(v.isPlaylistShown); },
       [](Self& v) { v.playlistCommand(PlaylistCommand::ToggleTool); }},
      {"menu.view", 24, "menu.view.beats_window", "", false,
       [](const Self& v) { return bool(v.toggleBeats); },
       [](const Self& v) { return ask(v.isBeatsShown); }, [](Self& v) { v.toggleBeats(); }},
      {"menu.view", 16, "menu.view.one_window", "", false, modeSettable,
       [](const Self& v) { return modeSettable(v) && v.windowMode() == WindowMode::oneWindow; },
       [](Self& v) { v.switchWindowModeForNextStart(); }},
      {"menu.view", 20, "menu.view.fullscreen", "Ctrl+F", false,
       [](const Self& v) { return bool(v.toggleFullscreen); },
       [](const Self& v) { return ask(v.isFullscreen); }, [](Self& v) { v.toggleFullscreen(); }},
      {"menu.view", 27, "menu.view.daylight", "", false,
       [](const Self& v) { return bool(v.toggleDaylight); },
       [](const Self& v) { return ask(v.isDaylight); }, [](Self& v) { v.toggleDaylight(); }},

      {"menu.layout", 19, "menu.layout.arrange_automatically", "", false,
       [](const Self& v) { return bool(v.arrangeAutomatically); }, nullptr,
       [](Self& v) { v.arrangeAutomatically(); }},
      {"menu.layout", 18, "menu.layout.edit", "", false,
       [](const Self& v) { return bool(v.startArranging); },
       [](const Self& v) { return ask(v.isArranging); }, [](Self& v) { v.startArranging(); }},
      {"menu.layout", 15, "menu.layout.save", "", false,
       [](const Self& v) { return bool(v.saveLayout); }, nullptr,
       [](Self& v) {
         v.notice.show(v.saveLayout() ? "library.notice.layout_saved"
                                      : "library.notice.layout_failed");
       }},
      {"menu.layout", 29, "menu.layout.save_as", "", false,
       [](const Self& v) { return bool(v.saveLayoutAs); }, nullptr,
       [](Self& v) {
         // The answer comes in a later frame, so it keeps a pointer to the view.
         v.fileDialogs.saveLayout(v.layoutsFolder, [view = &v](const std::filesystem::path& file) {
           view->onSaveLayoutChosen(file);
         });
       }},
      {"menu.layout", 30, "menu.layout.load", "", false,
       [](const Self& v) { return bool(v.loadLayout); }, nullptr,
       [](Self& v) {
         v.fileDialogs.openLayout(v.layoutsFolder, [view = &v](const std::filesystem::path& file) {
           view->onLoadLayoutChosen(file);
         });
       }},
      {"menu.layout", 28, "menu.layout.reset", "", true,
       [](const Self& v) { return bool(v.resetLayout); }, nullptr,
       [](Self& v) { v.resetLayout(); }},
  };
  return rows;
}

// --- building, enabling and running ---

void LibraryView::translateMenus() {
  std::vector<Menu> menus;
  std::string_view menuKey;
  for (const MenuRow& row : menuRows()) {
    // The rows of one menu stand together: another title begins the next menu.
    if (menus.empty() || row.menuKey != menuKey) {
      menuKey = row.menuKey;
      menus.push_back({translator.tr(menuKey), {}});
    }
    menus.back().items.push_back({row.id, translator.tr(row.labelKey), false, false,
                                  std::string(row.shortcut), row.separatorBefore});
  }
  menuBar.setMenus(std::move(menus));
  // None of the six languages is written from right to left.
  menuBar.rightToLeft = false;
  refreshMenuEntries();

  contextMenu.setItems(
      {{editTagsId, translator.tr("context.edit_tags"), true, false, {}, false},
       {rescanTrackId, translator.tr("context.rescan_track"), true, false, {}, false}});
}

void LibraryView::updateMenuBar() {
  refreshMenuEntries();
  if (const auto chosen = menuBar.chosen) {
    menuBar.chosen.reset();
    chooseMenuEntry(*chosen);
  }
}

// Every tick: the application may set, unset or change the state behind its callbacks at any
// time, so enabling and check marks are asked anew; the texts stay as they were built.
void LibraryView::refreshMenuEntries() {
  // The bar's entries are the rows in their order.
  const std::span<const MenuRow> rows = menuRows();
  std::size_t next = 0;
  for (Menu& menu : menuBar.menus) {
    for (MenuItem& item : menu.items) {
      if (next == rows.size()) break;
      const MenuRow& row = rows[next++];
      item.enabled = row.enabled(*this);
      item.checked = row.checked != nullptr && row.checked(*this);
    }
  }
}

void LibraryView::chooseMenuEntry(int id) {
  const std::span<const MenuRow> rows = menuRows();
  const auto row = std::ranges::find(rows, id, &MenuRow::id);
  // An entry whose callback has gone since the menu was drawn does nothing.
  if (row != rows.end() && row->enabled(*this)) row->run(*this);
}

void LibraryView::switchWindowModeForNextStart() {
  const WindowMode next =
      windowMode() != WindowMode::oneWindow ? WindowMode::oneWindow : WindowMode::separate;
  notice.show(setWindowMode(next) ? "library.notice.next_start" : "library.notice.layout_failed");
}

void LibraryView::updateContextMenu() {
  const auto chosen = contextMenu.chosen;
  if (!chosen) return;
  contextMenu.chosen.reset();
  if (*chosen == editTagsId) {
    if (const auto row = rowOfTrack(contextTrackId)) beginTagEdit({*row, TrackColumn::Artist});
    return;
  }
  if (*chosen == rescanTrackId) library.rescanTrack(contextTrackId);
}

}  // namespace zel::player_ui::sdl
