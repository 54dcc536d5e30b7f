#pragma once

// The screen of the playlist tool: one playlist at a time with its tracks. The performer steps
// through the playlists, creates, renames and deletes them, imports and exports M3U files,
// reorders and removes entries and loads an entry into a deck. Playlists are read synchronously;
// every change is a queued job of the library, so its effect arrives with a later revision. Entry
// moves and removals are mirrored in the list at once so it does not jump while the job runs.
// UI thread only.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/api/library.h"
#include "core/api/library_track.h"
#include "core/api/playlist_import.h"
#include "core/api/playlist_info.h"
#include "core/api/playlists.h"
#include "player_ui/sdl/toolkit/dialogs/file_dialogs.h"
#include "player_ui/sdl/toolkit/translations/translator.h"
#include "player_ui/sdl/toolkit/widgets/clock_function.h"
#include "player_ui/sdl/toolkit/widgets/text_button.h"
#include "player_ui/sdl/toolkit/widgets/text_field.h"
#include "player_ui/sdl/toolkit/widgets/track_list.h"
#include "player_ui/sdl/views/tap_confirmation.h"
#include "player_ui/sdl/windows/view.h"

namespace zel::player_ui::sdl {

class PlaylistView : public View {
 public:
  using LoadTrack = std::function<void(const core::api::LibraryTrack&)>;

  PlaylistView(core::api::Library& library, FileDialogs& fileDialogs, Translator& translator,
               LoadTrack loadTrack, ClockFunction clock);

  void layout(const Rect& rect) override;
  void collectWidgets(std::vector<Widget*>& widgets) override;
  void tick() override;
  void draw(Canvas& canvas) override;
  bool wantsTextInput() const override { return nameField.focused; }
  void onKey(const KeyInput* input) override;
  void onWheel(Point point, float delta) override;

  // What the library view's playlist menu and add-to-playlist action ask for.
  void addTrack(core::api::TrackId trackId);
  void newPlaylist();
  void importFile();
  void exportShown();

  // The fields are public as a widget's are, for the tests to look at; only the view writes them.
  core::api::Library& library;
  core::api::Playlists& playlists;
  FileDialogs& fileDialogs;
  Translator& translator;
  LoadTrack loadTrack;
  ClockFunction clock;
  TapConfirmation deleteConfirm;
  TextButton previousButton{"<"};
  TextButton nextButton{">"};
  TextButton newButton{""};
  TextButton deleteButton{""};
  TextButton importButton{""};
  TextButton exportButton{""};
  TextButton upButton{""};
  TextButton downButton{""};
  TextButton removeButton{""};
  TextField nameField;
  TrackList list;
  Rect statusRect;
  float scale = 1;
  std::vector<core::api::PlaylistInfo> cached;  // as last listed, by name ignoring ASCII case
  std::optional<std::int64_t> currentId;
  // A playlist just created or imported, shown as soon as the list holds it.
  std::optional<std::string> pendingName;
  std::string errorText;
  std::string_view errorKey;  // a translation key; empty for none
  std::string statusText;
  std::optional<std::uint64_t> lastRevision;  // none until the first tick
  std::optional<core::api::PlaylistImport> lastImport;
  bool importSummary = false;
  // The library's lastError seen last tick: a failed create or rename leaves no other trace.
  std::optional<std::string> lastLibraryError;

 private:
  // The cached entry of the current playlist; none without one.
  std::optional<core::api::PlaylistInfo> shownPlaylist() const;
  std::size_t shownIndex() const;
  void handleButtons();
  void refreshTexts();
  void noteImport(const core::api::LibraryStatus& status);
  void updateStatusText(const core::api::LibraryStatus& status);
  void createDefaultPlaylist();
  void commitName();
  void restoreName();
  void reloadPlaylists();
  void showPlaylist(std::optional<std::int64_t> id);
  void stepPlaylist(int delta);
  void moveSelectedEntry(int delta);
  void removeSelectedEntry();
  void loadSelected();
};

// The caller owns the view.
std::unique_ptr<PlaylistView> makePlaylistView(core::api::Library& library,
                                               FileDialogs& fileDialogs, Translator& translator,
                                               PlaylistView::LoadTrack loadTrack,
                                               ClockFunction clock);

}  // namespace zel::player_ui::sdl
