// Sections: construction; layout and widgets; tick; buttons and labels; names; reloading and
// showing; entries; keys, wheel and drawing; the operations the application calls.

#include "player_ui/sdl/views/playlist_view.h"

#include <algorithm>
#include <utility>
#include <variant>

#include "player_ui/sdl/toolkit/draw/palette.h"
#include "player_ui/sdl/views/playlist_file_name.h"
#include "player_ui/sdl/views/text_field_key.h"

namespace zel::player_ui::sdl {

using core::api::LibraryStatus;
using core::api::LibraryTrack;
using core::api::PlaylistImport;
using core::api::PlaylistInfo;

namespace {

constexpr std::chrono::milliseconds deleteConfirmWait{3000};
constexpr float referenceWidth = 560;  // the layout is drawn for this size and scaled
constexpr float referenceHeight = 640;
constexpr float wheelStep = 40;  // logical units per wheel notch
constexpr float listTextScale = 0.85f;

// Two absent imports are equal, and an absent one differs from a present one. Otherwise the name
// and both counts decide.
bool sameImport(const std::optional<PlaylistImport>& a, const std::optional<PlaylistImport>& b) {
  if (a.has_value() != b.has_value()) return false;
  if (!a) return true;
  return a->name == b->name && a->tracks == b->tracks && a->notFound == b->notFound;
}

}  // namespace

// --- construction ---

PlaylistView::PlaylistView(core::api::Library& libraryRef, FileDialogs& dialogs, Translator& tr,
                           LoadTrack load, ClockFunction clockFunction)
    : library(libraryRef),
      playlists(libraryRef.playlists()),
      fileDialogs(dialogs),
      translator(tr),
      loadTrack(std::move(load)),
      clock(std::move(clockFunction)),
      deleteConfirm(clock, deleteConfirmWait),
      list(clock) {}

std::unique_ptr<PlaylistView> makePlaylistView(core::api::Library& library,
                                               FileDialogs& fileDialogs, Translator& translator,
                                               PlaylistView::LoadTrack loadTrack,
                                               ClockFunction clock) {
  return std::make_unique<PlaylistView>(library, fileDialogs, translator, std::move(loadTrack),
                                        std::move(clock));
}

// --- layout and widgets ---

void PlaylistView::layout(const Rect& rect) {
  // One factor fits the whole layout into the rectangle: 840 x 1280 gives min(2, 1.5) = 1.5. The
  // rectangles use it as it is, while the text scale and the list's scale stay within 0.5 to 6, so
  // at a factor of 0.25 the buttons shrink to a quarter but the text only to a half.
  const float a = std::max(std::min(rect.h / referenceHeight, rect.w / referenceWidth), 0.0f);
  scale = std::clamp(a, 0.5f, 6.0f);
  const float m = 12 * a;
  const float h = 44 * a;
  const float arrow = 48 * a;
  const float g = 8 * a;
  // Centred horizontally but kept at the top: with a width of 1120 and a factor of 1.5 the layout
  // is 840 wide, so it starts 140 in, plus the margin of 18.
  const float left = rect.x + (rect.w - referenceWidth * a) / 2 + m;
  const float top = rect.y + m;
  const float width = std::max(referenceWidth * a - 2 * m, 0.0f);
  const float height = std::max(referenceHeight * a - 2 * m, 0.0f);

  previousButton.rect = {left, top, arrow, h};
  nextButton.rect = {left + width - arrow, top, arrow, h};
  nameField.rect = {left + arrow + g, top, std::max(width - 2 * (arrow + g), 0.0f), h};

  const float secondTop = top + h + g;
  const float fourth = std::max((width - 3 * g) / 4, 0.0f);
  TextButton* second[] = {&newButton, &deleteButton, &importButton, &exportButton};
  for (int i = 0; i < 4; ++i)
    second[i]->rect = {left + static_cast<float>(i) * (fourth + g), secondTop, fourth, h};

  // The status line and the entry buttons are placed upwards from the bottom, and the list gets
  // what is left between them and the second row. At factor 1 and y = 0 the status line starts at
  // 600, the entry buttons at 548 and the list at 116, which leaves the list 548 - 8 - 116 = 424.
  // Too little room gives it height 0, never a negative one.
  statusRect = {left, top + height - 28 * a, width, 28 * a};
  const float thirdTop = statusRect.y - g - h;
  const float third = std::max((width - 2 * g) / 3, 0.0f);
  TextButton* bottom[] = {&upButton, &downButton, &removeButton};
  for (int i = 0; i < 3; ++i)
    bottom[i]->rect = {left + static_cast<float>(i) * (third + g), thirdTop, third, h};

  const float listTop = secondTop + h + g;
  list.rect = {left, listTop, width, std::max(thirdTop - g - listTop, 0.0f)};
  list.scale = scale;
  list.scrollBy(0);
}

// The pointers lead to the view's own members, so they hold only while the view exists and stays
// where it is.
void PlaylistView::collectWidgets(std::vector<Widget*>& widgets) {
  for (TextButton* button : {&previousButton, &nextButton, &newButton, &deleteButton, &importButton,
                             &exportButton, &upButton, &downButton, &removeButton})
    widgets.push_back(button);
  widgets.push_back(&nameField);
  widgets.push_back(&list);
}

// --- tick ---

void PlaylistView::tick() {
  // Input is handled before the library's status is read. A click on the new button sets
  // pendingName, and the same tick then already lists the playlists because of it.
  list.animate();
  if (nameField.pressedLatch) {
    nameField.pressedLatch = false;
    nameField.focused = true;
  }
  if (list.touched) {
    list.touched = false;
    commitName();  // touching the list ends the name editing
  }
  handleButtons();

  // One status serves the whole tick, so the import, the reload and the status line all speak of
  // the same moment.
  const LibraryStatus status = library.status();
  // Must come before the test for a reload: a new import sets pendingName, which is one of the
  // reasons to list again.
  noteImport(status);
  // A failed job raises no revision; a refused rename would otherwise stay in the name field as
  // if it had been stored.
  const bool errorChanged = lastLibraryError && *lastLibraryError != status.lastError;
  // The first tick has no earlier error to compare with, so an error that is already there does
  // not count as a change.
  lastLibraryError = status.lastError;
  if (!lastRevision || status.revision != *lastRevision || pendingName || errorChanged) {
    lastRevision = status.revision;
    reloadPlaylists();
  }
  // A create or import that failed never brings its name: without this the playlists would be
  // listed again every frame for ever. The jobs have drained when none is pending; the status was
  // read before the listing, so a job that was done then shows in it.
  if (pendingName && (status.pendingJobs == 0 || errorChanged)) pendingName.reset();

  updateStatusText(status);

  // The row is checked against the rows as they are now, since the reload above may just have
  // replaced them with a shorter list.
  if (const auto row = list.takeActivated(); row && loadTrack && *row < list.rows.size())
    loadTrack(list.rows[*row]);
}

void PlaylistView::noteImport(const LibraryStatus& status) {
  if (sameImport(status.lastImport, lastImport)) return;
  // An import that finished before the view first loaded is remembered, not shown.
  if (lastRevision && status.lastImport) {
    // From here an import goes the way of a new playlist: reloadPlaylists looks for the name and
    // shows the playlist that has it.
    pendingName = status.lastImport->name;
    importSummary = true;
  }
  lastImport = status.lastImport;
}

void PlaylistView::updateStatusText(const LibraryStatus& status) {
  // The count is that of the last listing, not of the rows on screen. An entry just removed from
  // the rows is still counted until the playlists are listed again.
  const auto shown = shownPlaylist();
  statusText = shown ? translator.tr("tracks.count", {numberArg("count", shown->count)})
                     : translator.tr("playlist.none");
  if (status.pendingJobs > 0) statusText += " - " + translator.tr("playlist.saving");
  // At most one message is shown. The view's own errors come before the library's last error, and
  // the summary of an import appears only when there is no error at all.
  std::string message;
  if (!errorKey.empty()) {
    message = translator.tr(errorKey);
  } else if (!errorText.empty()) {
    message = errorText;
  } else if (!status.lastError.empty()) {
    message = status.lastError;
  } else if (importSummary && lastImport) {
    const std::string tracks = translator.tr(
        "tracks.count", {numberArg("count", static_cast<std::int64_t>(lastImport->tracks))});
    message =
        translator.tr("playlist.imported",
                      {textArg("name", lastImport->name), textArg("tracks", tracks),
                       numberArg("not_found", static_cast<std::int64_t>(lastImport->notFound))});
  }
  if (!message.empty()) statusText += " - " + message;
}

// --- buttons and labels ---

void PlaylistView::handleButtons() {
  // Reads and clears the click together, so that one press acts once.
  const auto take = [](TextButton& button) {
    const bool clicked = button.clicked;
    button.clicked = false;
    return clicked;
  };
  if (take(previousButton)) stepPlaylist(-1);
  if (take(nextButton)) stepPlaylist(+1);
  if (take(newButton)) newPlaylist();
  // The order of the conditions matters: the click is used up even when no playlist is shown, but
  // the tap counts towards the confirmation only when there is one to delete.
  if (take(deleteButton) && currentId && deleteConfirm.tap()) playlists.remove(*currentId);
  // Placed after the delete button, so that a tap which arms the deletion changes the button's
  // label in the same tick.
  refreshTexts();
  if (take(importButton)) importFile();
  if (take(exportButton)) exportShown();
  if (take(upButton)) moveSelectedEntry(-1);
  if (take(downButton)) moveSelectedEntry(+1);
  if (take(removeButton)) removeSelectedEntry();
}

void PlaylistView::refreshTexts() {
  nameField.placeholder = translator.tr("playlist.name_placeholder");
  newButton.setLabel(translator.tr("playlist.new"));
  deleteButton.setLabel(
      translator.tr(deleteConfirm.waiting() ? "playlist.delete_confirm" : "playlist.delete"));
  importButton.setLabel(translator.tr("playlist.import"));
  exportButton.setLabel(translator.tr("playlist.export"));
  upButton.setLabel(translator.tr("playlist.up"));
  downButton.setLabel(translator.tr("playlist.down"));
  removeButton.setLabel(translator.tr("playlist.remove"));
}

// --- names ---

void PlaylistView::createDefaultPlaylist() {
  // One of the first count + 1 numbers is always free.
  for (std::int64_t n = 1; n <= static_cast<std::int64_t>(cached.size()) + 1; ++n) {
    // The lowest free number wins: with the names for 1 and 3 taken, the new playlist gets 2.
    std::string name = translator.tr("playlist.default_name", {numberArg("number", n)});
    const bool taken = std::any_of(cached.begin(), cached.end(),
                                   [&](const PlaylistInfo& info) { return info.name == name; });
    if (taken) continue;
    // Noted before the name is moved away. It makes tick list the playlists until one with this
    // name turns up or the wait is given up.
    pendingName = name;
    playlists.create(std::move(name));
    return;
  }
}

// Ends the editing and stores the name if it changed. Without the focus it does nothing, so
// callers need not ask first whether a name is being typed.
void PlaylistView::commitName() {
  const bool wasFocused = nameField.focused;
  // The focus goes even when nothing is stored. While the field had it, a reload of the same
  // playlist would leave the typed text alone; now the next reload puts back the stored name, also
  // after a refused rename.
  nameField.focused = false;
  if (!wasFocused) return;
  const auto shown = shownPlaylist();
  if (!shown || nameField.text == shown->name) return;
  // A taken name comes back as the library's last error in the status line.
  if (!nameField.text.empty()) {
    playlists.rename(shown->id, nameField.text);
    return;
  }
  // A playlist cannot be given an empty name here; the field returns to the name it had.
  nameField.text = shown->name;
}

void PlaylistView::restoreName() {
  const auto shown = shownPlaylist();
  nameField.text = shown ? shown->name : std::string();
}

// --- reloading and showing ---

std::size_t PlaylistView::shownIndex() const {
  // Index 0 also stands for "not found" and for an empty list, so a caller must check cached, or
  // compare the id, before relying on it.
  if (!currentId) return 0;
  for (std::size_t i = 0; i < cached.size(); ++i)
    if (cached[i].id == *currentId) return i;
  return 0;
}

std::optional<PlaylistInfo> PlaylistView::shownPlaylist() const {
  if (cached.empty() || !currentId) return std::nullopt;
  const PlaylistInfo& entry = cached[shownIndex()];
  // Rejects the fallback to index 0, which would otherwise pass off the first playlist as the
  // shown one.
  if (entry.id != *currentId) return std::nullopt;
  return entry;
}

// Lists the playlists again and decides which one to show: the awaited one if it has arrived, else
// the one shown so far, else the first. If the listing fails, the old list and the shown playlist
// stay.
void PlaylistView::reloadPlaylists() {
  auto listed = playlists.list();
  if (!listed) {
    errorText = listed.error();
    return;
  }
  cached = std::move(*listed);
  std::optional<std::int64_t> candidate = currentId;
  // A name that is not in the list yet stays pending, and the playlist shown so far remains the
  // candidate.
  if (pendingName) {
    for (const PlaylistInfo& info : cached) {
      if (info.name != *pendingName) continue;
      candidate = info.id;
      pendingName.reset();
      break;
    }
  }
  const auto listedId = [this](std::int64_t id) {
    return std::any_of(cached.begin(), cached.end(),
                       [id](const PlaylistInfo& info) { return info.id == id; });
  };
  // If playlist 7 was shown and only 3 and 5 are listed now, 3 is shown; with none left, nothing
  // is.
  if (cached.empty())
    candidate.reset();
  else if (!candidate || !listedId(*candidate))
    candidate = cached.front().id;
  showPlaylist(candidate);
}

void PlaylistView::showPlaylist(std::optional<std::int64_t> id) {
  // Compared before currentId changes. The new id must then be in place before restoreName, which
  // looks up the name through it.
  const bool same = id == currentId;
  currentId = id;
  // A tap that armed the delete for one playlist must not delete another.
  if (!same) deleteConfirm.disarm();
  // A name being typed survives a reload of the same playlist.
  if (!nameField.focused || !same) {
    restoreName();
    nameField.focused = false;
  }
  if (!currentId) {
    list.setRows({}, false);
    return;
  }
  auto tracks = playlists.tracks(*currentId);
  if (!tracks) {
    errorText = tracks.error();
    return;
  }
  list.setRows(std::move(*tracks), same);
}

void PlaylistView::stepPlaylist(int delta) {
  if (cached.empty()) return;
  // Before the step, because commitName renames the playlist that currentId names; afterwards the
  // typed name would go to the neighbour or be lost.
  commitName();
  const auto count = static_cast<std::int64_t>(cached.size());
  // Wraps at both ends. The remainder of a negative number is negative, hence the added count: of
  // three playlists, -1 from index 0 gives (-1 + 3) % 3 = 2, and +1 from index 2 gives 0.
  const std::int64_t index =
      ((static_cast<std::int64_t>(shownIndex()) + delta) % count + count) % count;
  showPlaylist(cached[static_cast<std::size_t>(index)].id);
}

// --- entries ---

void PlaylistView::moveSelectedEntry(int delta) {
  if (!currentId || !list.selection) return;
  const std::uint64_t from = *list.selection;
  // Signed, so that a step up from row 0 gives -1 and is refused below instead of wrapping to a
  // huge row.
  const std::int64_t to = static_cast<std::int64_t>(from) + delta;
  if (from >= list.rows.size() || to < 0 || to >= static_cast<std::int64_t>(list.rows.size()))
    return;
  playlists.moveEntry(*currentId, from, static_cast<std::uint64_t>(to));
  // The screen follows at once, without waiting for the library to report the change. Swapping two
  // rows equals moving one only because delta is -1 or +1; a longer move would have to shift the
  // rows between.
  std::vector<LibraryTrack> rows = list.rows;
  std::swap(rows[from], rows[static_cast<std::size_t>(to)]);
  list.setRows(std::move(rows), true);
  // The selection goes with the entry, so further taps carry the same entry on.
  list.selection = static_cast<std::uint64_t>(to);
}

void PlaylistView::removeSelectedEntry() {
  if (!currentId || !list.selection || *list.selection >= list.rows.size()) return;
  const std::uint64_t row = *list.selection;
  // The entry is named by its row, not by its track, so a track that is listed twice loses only
  // the selected entry.
  playlists.removeEntry(*currentId, row);
  std::vector<LibraryTrack> rows = list.rows;
  rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(row));
  list.setRows(std::move(rows), true);
}

void PlaylistView::loadSelected() {
  if (loadTrack && list.selection && *list.selection < list.rows.size())
    loadTrack(list.rows[*list.selection]);
}

// --- keys, wheel and drawing ---

void PlaylistView::onKey(const KeyInput* input) {
  // Stays null for a null input and for input of another kind, such as typed text.
  const EditCommand* command = input != nullptr ? std::get_if<EditCommand>(input) : nullptr;
  // While the name is edited the field takes every key, so neither the list's selection nor
  // loading a track reacts to them.
  if (nameField.focused) {
    if (command != nullptr && *command == EditCommand::Enter) {
      commitName();
    } else if (command != nullptr && *command == EditCommand::Escape) {
      // Dropping the focus without commitName is what discards the typed name.
      nameField.focused = false;
      restoreName();
    } else {
      applyKeyToField(nameField, input);
    }
    return;
  }
  if (command == nullptr) return;  // typed text and deck shortcuts are not the list's
  if (*command == EditCommand::Enter) {
    loadSelected();
    return;
  }
  list.handleEditCommand(*command);
}

void PlaylistView::onWheel(Point point, float delta) {
  if (list.rect.contains(point.x, point.y)) list.scrollBy(delta * wheelStep);
}

void PlaylistView::draw(Canvas& canvas) {
  canvas.setTextScale(scale);
  for (TextButton* button : {&previousButton, &nextButton, &newButton, &deleteButton, &importButton,
                             &exportButton, &upButton, &downButton, &removeButton})
    button->draw(canvas);
  nameField.draw(canvas);
  // The list's text a little smaller, as in the library view: at full size a year is wider than
  // its column ("19…") at every size of the window.
  canvas.setTextScale(listTextScale * scale);
  list.draw(canvas);
  // The text scale stays set on the canvas, so it must go back to full size for the status line.
  canvas.setTextScale(scale);
  canvas.drawTextFitted({statusRect.x, statusRect.y + (statusRect.h - canvas.lineHeight()) / 2},
                        statusText, palette().statusText, statusRect.w);
}

// --- the operations the application calls ---

void PlaylistView::addTrack(core::api::TrackId trackId) {
  // No playlist is shown before the first listing or when there are none. The track is then not
  // added, and the status line says why.
  if (!currentId) {
    errorKey = "playlist.error.create_first";
    return;
  }
  errorKey = {};
  errorText.clear();
  playlists.add(*currentId, {trackId});
}

void PlaylistView::newPlaylist() {
  // The new playlist will replace the shown one, and showPlaylist drops a half-typed name on such
  // a change, so the name is stored first.
  commitName();
  createDefaultPlaylist();
}

void PlaylistView::importFile() {
  // The answer may come after this call has returned, and the callback uses the view, so the view
  // must still exist then. The imported playlist is shown later, when noteImport finds it in the
  // library's status.
  fileDialogs.openPlaylist(
      [this](const std::filesystem::path& path) { playlists.importM3u(path); });
}

void PlaylistView::exportShown() {
  const auto shown = shownPlaylist();
  if (!shown) return;
  // The playlist shown now, even when another is shown by the time the answer comes.
  fileDialogs.savePlaylist(
      playlistFileName(shown->name),
      [this, id = shown->id](const std::filesystem::path& path) { playlists.exportM3u(id, path); });
}

}  // namespace zel::player_ui::sdl
