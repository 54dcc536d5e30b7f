// Tracks into decks; the library's analysis results for loaded tracks; the deck lists of the
// mixer and the beat view.
//
// Every track reaches a deck through loadTrack, the one place that refuses a playing deck and
// records what the deck holds: the library's Enter and double tap and the playlist through
// loadIntoFreeDeck, a deck's Load button, its key and a controller's load through the request the
// deck view raises and takeLoadRequests turns into loadSelectedTrack, drops through dropFile, and
// a track waiting for a new deck through applyWindowRequests. Start-up loads the command line's
// file before the application exists (a file that cannot be loaded ends the program before any
// window opens) and hands it to setFirstDeckFile, which records it the same way.

#include <utf8cpp/utf8.h>

#include <algorithm>
#include <iterator>
#include <system_error>

#include "core/api/regular_file.h"
#include "player_ui/sdl/app/app_log.h"
#include "player_ui/sdl/app/sdl_app.h"

namespace zel::player_ui::sdl {
namespace {

// A file name as text the fonts can draw: bytes that are not UTF-8 become replacement marks.
std::string displayText(const std::filesystem::path& name) {
  const std::string bytes = name.string();
  std::string text;
  utf8::replace_invalid(bytes.begin(), bytes.end(), std::back_inserter(text));
  return text;
}

// A dropped file: no library row, no tags, no cue point.
core::api::LibraryTrack fileTrack(const std::filesystem::path& path) {
  core::api::LibraryTrack track;
  track.path = path;
  return track;
}

bool isFolder(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_directory(path, error);
}

bool existsAt(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

}  // namespace

// ---- loading ----

bool SdlApp::loadTrack(DeckWindow& target, const core::api::LibraryTrack& track) {
  DeckView& view = *target.view;
  if (target.playing()) {
    view.showNotice("player.notice.playing");
    if (libraryView) libraryView->showNotice("library.notice.player_playing");
    return false;
  }
  core::api::LoadOptions options;
  if (view.cueLoadBox.checked) {
    options.cueSeconds = track.cue;
    options.findFirstSound = true;
  }
  const auto loaded = core.loadTrack(target.deck, track.path, options);
  if (!loaded) {
    logProblem(loaded.error());
    const std::string file = displayText(track.path.filename());
    const char* key = existsAt(track.path) ? "deck.cannot_load" : "deck.file_missing";
    view.setInfoMessage(translator.tr(key, {textArg("file", file)}));
    return false;
  }
  target.hold(track.path, track.id, loaded->sourceSerial);
  view.setPeaks({});
  view.bpm.reset();
  target.analysisShown = false;
  if (library != nullptr && track.id != core::api::TrackId::none) {
    // The analysis of a loaded track goes first; one done before shows at once.
    library->analyze(track.id);
    refreshDeckTrackInfo(target);
  }
  // stem() keeps names such as ".hidden", "." and ".." whole.
  view.setTrackInfo(track.artist,
                    track.title.empty() ? displayText(track.path.filename().stem()) : track.title);
  return true;
}

void SdlApp::loadIntoFreeDeck(const core::api::LibraryTrack& track) {
  if (deckWindows.empty()) {
    // The deck is made at the end of the frame and the track follows it there; a second track
    // in the same frame replaces this one.
    pendingTrack = track;
    ++newDeckRequests;
    return;
  }
  const auto free = std::ranges::find_if(deckWindows, [](const auto& w) { return !w->playing(); });
  if (free != deckWindows.end()) {
    loadTrack(**free, track);
    return;
  }
  if (libraryView) libraryView->showNotice("library.notice.all_playing");
}

void SdlApp::loadSelectedTrack(core::api::DeckId deck) {
  if (!libraryView) return;
  DeckWindow* target = deckWindowOf(deck);
  if (target == nullptr) return;
  const core::api::LibraryTrack* selected = libraryView->selectedTrack();
  if (selected == nullptr) {
    libraryView->showNotice("library.notice.select_first");
    return;
  }
  // A copy: the row belongs to the list, which the library view may fill anew.
  const core::api::LibraryTrack track = *selected;
  loadTrack(*target, track);
}

void SdlApp::takeLoadRequests() {
  for (const auto& deckWindow : deckWindows)
    if (deckWindow->view->takeLoadRequest()) loadSelectedTrack(deckWindow->deck);
}

// ---- drops ----

void SdlApp::dropFile(Uint32 windowId, const std::filesystem::path& path,
                      std::optional<Point> point) {
  DeckWindow* deckTarget = nullptr;
  bool onLibrary = false;
  if (windowMode == WindowMode::oneWindow && oneWindow != nullptr &&
      SDL_GetWindowID(oneWindow->window.get()) == windowId) {
    if (!point) return;
    const ViewHost& host = oneWindow->host;
    for (const auto& deckWindow : deckWindows) {
      const auto rect = host.viewRect(deckWindow->pane.get());
      if (rect && rect->contains(*point)) {
        deckTarget = deckWindow.get();
        break;
      }
    }
    const auto libraryRect = libraryPane ? host.viewRect(libraryPane.get()) : std::nullopt;
    onLibrary = libraryRect && libraryRect->contains(*point);
  } else {
    deckTarget = deckWindowForSdlWindow(windowId);
    onLibrary =
        libraryWindow != nullptr && SDL_GetWindowID(libraryWindow->window.get()) == windowId;
  }
  if (deckTarget != nullptr) {
    if (core::api::isRegularFile(path)) loadTrack(*deckTarget, fileTrack(path));
    return;
  }
  if (!onLibrary || library == nullptr || !isFolder(path)) return;
  if (auto added = library->addFolder(path); !added) logProblem(added.error());
}

// ---- analysis results ----

void SdlApp::refreshDeckTrackInfo(DeckWindow& target) {
  if (library == nullptr) return;
  const std::optional<core::api::LibraryTrack> track = library->track(target.trackId);
  if (!track || !track->analyzed) return;
  target.view->bpm = track->bpm;
  target.view->setPeaks(library->waveform(track->id));
  target.analysisShown = true;
}

// ---- the tools' deck lists ----

std::vector<MixerDeck> SdlApp::mixerDecks() const {
  std::vector<MixerDeck> decks;
  decks.reserve(deckWindows.size());
  for (const auto& deckWindow : deckWindows)
    decks.push_back(
        MixerDeck{deckWindow->deck, deckWindow->number, deckWindow->view->status.crossfaderAssign});
  return decks;
}

BeatSides SdlApp::beatSides() const {
  BeatSides sides;
  for (const auto& deckWindow : deckWindows) {
    const core::api::DeckStatus& status = deckWindow->view->status;
    std::optional<BeatSide>* lane = nullptr;
    if (status.crossfaderAssign == core::api::CrossfaderSide::a) lane = &sides.sideA;
    if (status.crossfaderAssign == core::api::CrossfaderSide::b) lane = &sides.sideB;
    // The first deck on each side wins.
    if (lane == nullptr || lane->has_value()) continue;
    *lane = BeatSide{deckWindow->number, status, core.peaks(deckWindow->deck)};
  }
  return sides;
}

}  // namespace zel::player_ui::sdl
