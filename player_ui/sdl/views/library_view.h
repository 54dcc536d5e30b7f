#pragma once

// The screen of the music library: a menu bar, a search field, four filter fields under their
// columns with a clear-filters button, the column header, the track list and a status line with
// up to three buttons (missing files, remove missing, add to playlist). A long press or the
// context menu edits a tag in place; Enter or a double tap loads the selected track. The view
// reads the library synchronously every tick and changes it only through the library's queued
// jobs; it queries again whenever its query or the library's data changed. The menu entries that
// act on the rest of the program call function objects the application sets; an unset one leaves
// its entry disabled. UI thread only.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/api/library.h"
#include "core/api/library_query.h"
#include "core/api/library_status.h"
#include "core/api/library_track.h"
#include "player_ui/sdl/layout/window_mode.h"
#include "player_ui/sdl/toolkit/dialogs/file_dialogs.h"
#include "player_ui/sdl/toolkit/translations/language.h"
#include "player_ui/sdl/toolkit/translations/translator.h"
#include "player_ui/sdl/toolkit/widgets/clock_function.h"
#include "player_ui/sdl/toolkit/widgets/column_header.h"
#include "player_ui/sdl/toolkit/widgets/context_menu.h"
#include "player_ui/sdl/toolkit/widgets/menu_bar.h"
#include "player_ui/sdl/toolkit/widgets/text_button.h"
#include "player_ui/sdl/toolkit/widgets/text_field.h"
#include "player_ui/sdl/toolkit/widgets/track_list.h"
#include "player_ui/sdl/views/tag_edit.h"
#include "player_ui/sdl/views/tap_confirmation.h"
#include "player_ui/sdl/windows/timed_notice.h"
#include "player_ui/sdl/windows/view.h"

namespace zel::player_ui::sdl {

class LibraryView : public View {
 public:
  // What the load-layout callback reports.
  enum class LayoutLoaded : std::uint8_t {
    Applied = 0,    // in effect now
    NextStart = 1,  // applies at the next start
    Failed = 2,
  };

  // What the playlist menu asks of the application.
  enum class PlaylistCommand : std::uint8_t {
    New = 0,
    Import = 1,
    Export = 2,
    ToggleTool = 3,  // show or hide the playlist tool
  };

  // Enter or a double tap on a row: the track goes into a deck.
  using LoadTrack = std::function<void(const core::api::LibraryTrack&)>;
  // The add button or its menu entry: the track goes to the end of the shown playlist.
  using AddToPlaylist = std::function<void(const core::api::LibraryTrack&)>;
  using IsTrackInUse = std::function<bool(const std::filesystem::path&)>;
  using Action = std::function<void()>;
  using Flag = std::function<bool()>;

  LibraryView(core::api::Library& library, FileDialogs& fileDialogs, Translator& translator,
              LoadTrack loadTrack, IsTrackInUse isTrackInUse, ClockFunction clock);

  void layout(const Rect& r) override;
  void collectWidgets(std::vector<Widget*>& widgets) override;
  void tick() override;
  void draw(Canvas& canvas) override;
  bool wantsTextInput() const override;
  void onKey(const KeyInput* key) override;
  void onWheel(Point p, float amount) override;
  void onContextClick(Point p) override;

  // key: a translation key with static storage, shown for 4 s in the status line.
  void showNotice(std::string_view key);
  // The track of the list's selected row; null when no row is selected.
  const core::api::LibraryTrack* selectedTrack() const;
  // Typing that arrived while no text field had the focus: ends a running tag edit, focuses the
  // search field and types the text into it.
  void typeIntoSearch(const std::string& text);

  void setSaveLayoutAction(Flag save);
  void setLayoutFileActions(std::filesystem::path folder,
                            std::function<bool(const std::filesystem::path&)> saveAs,
                            std::function<LayoutLoaded(const std::filesystem::path&)> load);
  void setArrangeActions(Action start, Flag arranging, Action automatically);
  void setFullscreenActions(Action toggle, Flag fullscreen);
  void setQuitAction(Action action);
  void setAddToPlaylist(AddToPlaylist add);
  void setPlaylistActions(std::function<void(PlaylistCommand)> command, Flag shown);
  void setMixerWindowActions(Action toggle, Flag shown);
  void setWindowModeActions(std::function<bool(WindowMode)> set, std::function<WindowMode()> get);

  // The fields below are public as a widget's are: the application reads the list's selection and
  // rows and moves its selection, assigns the callbacks without setters, and tests look at the
  // state. Only the view itself writes the state.
  core::api::Library& library;
  FileDialogs& fileDialogs;
  Translator& translator;
  LoadTrack loadTrack;
  IsTrackInUse isTrackInUse;
  ClockFunction clock;
  TimedNotice notice;
  TapConfirmation removeConfirm;
  MenuBar menuBar;
  ContextMenu contextMenu;
  Flag saveLayout;
  std::filesystem::path layoutsFolder;
  std::function<bool(const std::filesystem::path&)> saveLayoutAs;
  std::function<LayoutLoaded(const std::filesystem::path&)> loadLayout;
  Action startArranging;
  Flag isArranging;
  Action arrangeAutomatically;
  Action resetLayout;
  Action toggleFullscreen;
  Action openDevices;
  Action openLanguage;
  Action openSound;
  Action toggleDaylight;
  Flag isDaylight;
  Action quit;
  Flag isFullscreen;
  core::api::TrackId contextTrackId = core::api::TrackId::none;
  TextField searchField;
  std::array<TextField, 4> filterFields;  // artist, title, genre, year
  ColumnHeader header;
  TrackList list;
  TextField tagEditor;
  TextButton missingButton{""};
  TextButton clearFiltersButton{""};
  TextButton removeMissingButton{""};
  TextButton addToPlaylistButton{""};
  AddToPlaylist addToPlaylist;
  std::function<void(PlaylistCommand)> playlistCommand;
  Flag isPlaylistShown;
  Action newDeck;
  Action toggleMixer;
  Flag isMixerShown;
  Action toggleBeats;
  Flag isBeatsShown;
  std::function<bool(WindowMode)> setWindowMode;
  std::function<WindowMode()> windowMode;

  bool missingOnly = false;
  std::optional<TagEdit> tagEdit;
  std::string_view errorKey;  // "library.error.in_use" or "library.error.year"; empty for none
  std::string folderError;    // the message of the last failed folder addition
  bool firstTickDone = false;
  TrackColumn sortColumn = TrackColumn::Artist;
  bool descending = false;
  Rect statusRect;
  Rect clearButtonHome;  // where the clear-filters button sits while it is shown
  std::string statusText;
  std::string queryError;  // the message of the last failed query
  std::optional<core::api::LibraryQuery> lastQuery;
  std::uint64_t lastRevision = 0;
  SteadyTime lastQueryTime{};
  // The library's lastError seen last tick: a failed job bumps no revision, so a change of it is
  // what tells that a tag edit shown in the list was not stored.
  std::string lastLibraryError;
  // A tag edit is shown in the list before its job has run. Once the jobs have drained the list
  // is queried again: a second failure with the same text as the first changes no error.
  bool tagEditShown = false;

 private:
  // One entry of the menu bar, written once: the menus are built from a table of these, and
  // each entry is enabled, ticked and run by its own row (library_menus.cpp).
  struct MenuRow {
    std::string_view menuKey;  // the title of its menu; the rows of a menu stand together
    int id;
    std::string_view labelKey;
    std::string_view shortcut;  // a key hint only: the event pump handles Ctrl+N and Ctrl+F
    bool separatorBefore;
    bool (*enabled)(const LibraryView&);  // also the guard of `run`
    bool (*checked)(const LibraryView&);  // null: never ticked
    void (*run)(LibraryView&);
  };
  static std::span<const MenuRow> menuRows();

  void translateTexts();
  void translateMenus();
  void chooseMenuEntry(int id);
  bool rowSelected() const;
  void switchWindowModeForNextStart();
  void updateTextFocus();
  void focusOnly(TextField* field);
  void updateMissingButtons(const core::api::LibraryStatus& status);
  void updateClearFiltersButton();
  void updateMenuBar();
  void refreshMenuEntries();
  void updateContextMenu();
  void updateStatusLine(const core::api::LibraryStatus& status);
  void runQuery(const core::api::LibraryQuery& query, bool keep);
  core::api::LibraryQuery currentQuery() const;

  void beginTagEdit(TrackCell cell);
  void placeTagEditor();
  void commitTagEdit();
  void cancelTagEdit();
  void endTagEdit();
  std::optional<std::uint64_t> rowOfTrack(core::api::TrackId trackId) const;
  std::optional<std::filesystem::path> pathOfTrack(core::api::TrackId trackId);
  bool anyFilterSet() const;

  void askForFolder();
  void onFolderChosen(const std::filesystem::path& folder);
  void onSaveLayoutChosen(std::filesystem::path file);
  void onLoadLayoutChosen(const std::filesystem::path& file);

  std::optional<Language> textsLanguage_;  // the language of the texts; none before the first tick
};

}  // namespace zel::player_ui::sdl
