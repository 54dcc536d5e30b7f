// Sections: construction and setters; layout and widgets; tick and texts; the query; text focus;
// tag editing; the status line and its buttons; drawing; keys, wheel and right clicks; file-dialog
// answers. The menu bar and the context menu are in library_menus.cpp.

#include "player_ui/sdl/views/library_view.h"

#include <algorithm>
#include <array>
#include <utility>
#include <variant>

#include "core/api/version.h"
#include "player_ui/sdl/toolkit/draw/palette.h"
#include "player_ui/sdl/views/text_field_key.h"

namespace zel::player_ui::sdl {

using core::api::LibraryQuery;
using core::api::LibrarySort;
using core::api::LibraryStatus;
using core::api::LibraryTrack;

namespace {

constexpr std::int64_t noticeMs = 4000;
constexpr std::chrono::milliseconds removeConfirmWait{3000};
// While a scan runs, tick() repeats an unchanged query once this much time has passed since the
// last one, so found tracks appear without a query every frame. With the last query at 5.0 s, the
// next is due from 6.0 s.
constexpr std::chrono::nanoseconds scanRequeryInterval{1'000'000'000};
// The list holds one page of results, not the whole library. A track can therefore exist without
// having a row, which is why lookups by id must cope with finding none.
constexpr std::uint64_t rowLimit = 1000;
constexpr float menuBarHeight = 40;
constexpr float margin = 12;
constexpr float searchHeight = 48;
constexpr float filterHeight = 40;
constexpr float headerHeight = 30;
constexpr float statusHeight = 28;
constexpr float addButtonWidth = 170;
// The missing button holds a five-digit count (a large library that lost a drive) in every
// language.
constexpr float missingButtonWidth = 170;
constexpr float removeButtonWidth = 220;
constexpr float buttonGap = 8;
constexpr float wheelStep = 40;  // logical units per wheel notch

// The index ties several places together: filterFields[i] filters filterColumns[i], and
// currentQuery() and layout() use the numbers directly, with 0 artist, 1 title, 2 genre and 3
// year. A new order here needs the same change in both.
constexpr std::array<TrackColumn, 4> filterColumns{TrackColumn::Artist, TrackColumn::Title,
                                                   TrackColumn::Genre, TrackColumn::Year};

// Layout files end in ".zellayout", compared case-sensitively; the extension is the standard path
// library's: from the last dot of the file name, none for a name whose only dot is its first.
std::filesystem::path withLayoutExtension(std::filesystem::path file) {
  // "set" and "set.v2" become "set.zellayout" and "set.v2.zellayout". "set.ZELLAYOUT" gets a
  // second ending because of its case, and so does a bare ".zellayout", which counts as a name
  // without an extension.
  if (file.extension() != ".zellayout") file += ".zellayout";
  return file;
}

}  // namespace

// --- construction and setters ---

LibraryView::LibraryView(core::api::Library& libraryRef, FileDialogs& dialogs, Translator& tr,
                         LoadTrack load, IsTrackInUse inUse, ClockFunction clockFunction)
    : library(libraryRef),
      fileDialogs(dialogs),
      translator(tr),
      loadTrack(std::move(load)),
      isTrackInUse(std::move(inUse)),
      clock(std::move(clockFunction)),
      notice(clock, noticeMs),
      removeConfirm(clock, removeConfirmWait),
      list(clock) {
  menuBar.status = std::string(core::api::version());
  clearFiltersButton.icon = ButtonIcon::ClearFilter;
}

void LibraryView::setSaveLayoutAction(Flag save) { saveLayout = std::move(save); }

// The folder is handed to both layout dialogs. The two callbacks are tested separately, so one
// menu entry can be enabled without the other; saveAs receives a path that already carries the
// layout extension.
void LibraryView::setLayoutFileActions(
    std::filesystem::path folder, std::function<bool(const std::filesystem::path&)> saveAs,
    std::function<LayoutLoaded(const std::filesystem::path&)> load) {
  layoutsFolder = std::move(folder);
  saveLayoutAs = std::move(saveAs);
  loadLayout = std::move(load);
}

void LibraryView::setArrangeActions(Action start, Flag arranging, Action automatically) {
  startArranging = std::move(start);
  isArranging = std::move(arranging);
  arrangeAutomatically = std::move(automatically);
}

void LibraryView::setFullscreenActions(Action toggle, Flag fullscreen) {
  toggleFullscreen = std::move(toggle);
  isFullscreen = std::move(fullscreen);
}

void LibraryView::setQuitAction(Action action) { quit = std::move(action); }

void LibraryView::setAddToPlaylist(AddToPlaylist add) { addToPlaylist = std::move(add); }

// The command callback also decides whether the menu's add-track entry is enabled, together with
// addToPlaylist and a selected row. The button beside the status line needs just the latter two.
void LibraryView::setPlaylistActions(std::function<void(PlaylistCommand)> command, Flag shown) {
  playlistCommand = std::move(command);
  isPlaylistShown = std::move(shown);
}

void LibraryView::setMixerWindowActions(Action toggle, Flag shown) {
  toggleMixer = std::move(toggle);
  isMixerShown = std::move(shown);
}

// The two belong together: the menu entry is enabled when both are set, and
// switchWindowModeForNextStart() calls both without testing them. The result of set picks the
// notice for success or failure.
void LibraryView::setWindowModeActions(std::function<bool(WindowMode)> set,
                                       std::function<WindowMode()> get) {
  setWindowMode = std::move(set);
  windowMode = std::move(get);
}

void LibraryView::showNotice(std::string_view key) { notice.show(key); }

// The pointer leads into list.rows, so use it at once or copy the track: the next query replaces
// the rows. Null means no selection, or one beyond the present rows.
const core::api::LibraryTrack* LibraryView::selectedTrack() const {
  return rowSelected() ? &list.rows[*list.selection] : nullptr;
}

// --- layout and widgets ---

void LibraryView::layout(const Rect& r) {
  const float a = std::min(r.h, menuBarHeight);
  menuBar.setRects({r.x, r.y, r.w, a}, r);
  contextMenu.setArea(r);

  // For a view at 0,0 of 1000 x 600: cw is 976, ch is 600 - 40 - 24 = 536 and y0 is 52. The search
  // field starts at 52, the filters at 108, the header at 152 and the list at 182. The status line
  // starts at 52 + 536 - 28 = 560, which leaves the list 560 - 8 - 182 = 370 high.
  const float x0 = r.x + margin;
  const float cw = std::max(r.w - 2 * margin, 0.0f);
  const float ch = std::max(r.h - a - 2 * margin, 0.0f);
  const float y0 = r.y + a + margin;
  searchField.rect = {x0, y0, cw, std::min(ch, searchHeight)};

  // The filter fields stand under the columns they filter.
  const Rect filterRow{x0, y0 + searchHeight + 8, cw, filterHeight};
  for (std::size_t i = 0; i < filterColumns.size(); ++i) {
    Rect field = trackColumnRect(filterRow, filterColumns[i]);
    field.w = std::max(field.w - 4, 0.0f);
    filterFields[i].rect = field;
  }
  const Rect& year = filterFields[3].rect;
  // Beside the year field, but moved left where needed so that its 40 units end within the row.
  // The place is kept apart from the button's own rect, which is empty while no filter is set.
  clearButtonHome = {std::min(filterRow.x + filterRow.w - 40, year.x + year.w + 4), filterRow.y, 40,
                     40};

  header.rect = {x0, filterRow.y + filterHeight + 4, cw, headerHeight};
  const float listTop = header.rect.y + headerHeight;
  // A view too low for its fields keeps the status line under the header, never over the
  // filters, even where that runs past the view's bottom.
  statusRect = {x0, std::max(y0 + ch - statusHeight, listTop), cw, std::min(ch, statusHeight)};
  list.rect = {x0, listTop, cw, std::max(statusRect.y - 8 - listTop, 0.0f)};
  list.scrollBy(0);
  // Needs the new list rect, so it comes last. A resize that takes the edited cell out of sight
  // commits the edit here.
  placeTagEditor();
}

// The pointers lead to members, so the view must neither move nor be destroyed while the caller
// uses them. The tag editor follows the list because it lies over one of the list's cells.
void LibraryView::collectWidgets(std::vector<Widget*>& widgets) {
  widgets.push_back(&searchField);
  for (TextField& field : filterFields) widgets.push_back(&field);
  widgets.push_back(&header);
  widgets.push_back(&list);
  widgets.push_back(&missingButton);
  widgets.push_back(&clearFiltersButton);
  widgets.push_back(&removeMissingButton);
  widgets.push_back(&addToPlaylistButton);
  widgets.push_back(&tagEditor);
  // Last, so that open menus lie over everything.
  widgets.push_back(&contextMenu);
  widgets.push_back(&menuBar);
}

// --- tick and texts ---

// Translated anew only when the language changed, not every frame, as the menus are. The texts
// that carry a count (the missing files, the status line) follow their numbers every tick.
void LibraryView::translateTexts() {
  if (textsLanguage_ == translator.language()) return;
  textsLanguage_ = translator.language();
  searchField.placeholder = translator.tr("search.placeholder");
  for (std::size_t i = 0; i < kTrackColumnCount; ++i)
    header.titles[i] = translator.tr(columnTitleKey(kTrackColumnDisplayOrder[i]));
  for (std::size_t i = 0; i < filterColumns.size(); ++i)
    filterFields[i].placeholder = translator.tr(columnTitleKey(filterColumns[i]));
  addToPlaylistButton.setLabel(translator.tr("library.add_to_playlist"));
  clearFiltersButton.tooltip = translator.tr("library.clear_filters");
  translateMenus();
}

// The order carries input through to the screen within one tick: presses and clicks first change
// the filters, sort and edit state, then the query is built from them, and the status line and tag
// editor follow the resulting rows.
void LibraryView::tick() {
  translateTexts();
  updateTextFocus();

  if (!firstTickDone) {
    firstTickDone = true;
    // The first start asks for a music folder.
    if (library.folders().empty()) askForFolder();
  }

  // Must come before the long press is taken. The other way round, an edit begun by that press
  // would be closed again in the same tick.
  if (list.touched) {
    list.touched = false;
    commitTagEdit();
  }
  list.animate();
  if (const auto cell = list.takeLongPress()) beginTagEdit(*cell);
  if (const auto column = header.takeClicked()) {
    commitTagEdit();
    // A click on the sorted column flips its direction; another column sorts ascending.
    descending = *column == sortColumn && !descending;
    // Assigned after the comparison above; earlier, every click would look like one on the sorted
    // column. From artist ascending, a click on artist gives descending, another gives ascending,
    // and a click on title gives title ascending.
    sortColumn = *column;
    header.setSort(sortColumn, descending);
  }

  // Read once and shared by the whole tick, so the buttons, the requery test and the status line
  // agree on the same numbers.
  const LibraryStatus status = library.status();
  updateMissingButtons(status);
  updateClearFiltersButton();
  updateMenuBar();
  updateContextMenu();

  // Built after the button updates above, so a click on the missing or clear button already counts
  // in this tick's query.
  const LibraryQuery query = currentQuery();
  const bool queryChanged = !lastQuery || *lastQuery != query;
  const bool errorChanged = status.lastError != lastLibraryError;
  const bool scanDue = status.scanning && clock() - lastQueryTime >= scanRequeryInterval;
  // The status was read after the edit's job was posted, so none pending means it has run.
  const bool tagEditDone = tagEditShown && status.pendingJobs == 0;
  if (queryChanged || status.revision != lastRevision || errorChanged || scanDue || tagEditDone)
    runQuery(query, !queryChanged);
  // Taken from the status read before the query. A revision that moves on in between still differs
  // at the next tick and causes another query, so the change is not lost.
  lastRevision = status.revision;
  lastLibraryError = status.lastError;
  if (tagEditDone) tagEditShown = false;

  updateStatusLine(status);
  // Comes after tagEditShown is cleared: an edit committed here, because its cell has gone, sets
  // the flag again for the next tick, whose newly read status can tell whether the job is done.
  placeTagEditor();

  // The row number is checked against the rows as they are now, since the query above may have
  // brought back fewer.
  if (const auto row = list.takeActivated(); row && loadTrack && *row < list.rows.size())
    loadTrack(list.rows[*row]);
}

// --- the query ---

LibraryQuery LibraryView::currentQuery() const {
  LibraryQuery query;
  query.text = searchField.text;
  query.artist = filterFields[0].text;
  query.title = filterFields[1].text;
  query.genre = filterFields[2].text;
  query.year = filterFields[3].text;
  query.missingOnly = missingOnly;
  // The cast needs TrackColumn and LibrarySort to give the same number to the same column. It
  // checks nothing itself, so a change to one enum must be matched in the other.
  query.sortColumn = static_cast<LibrarySort>(sortColumn);
  query.descending = descending;
  query.limit = rowLimit;
  return query;
}

void LibraryView::runQuery(const LibraryQuery& query, bool keep) {
  // Recorded before the outcome is known, so a query that fails is not repeated every tick for
  // being unchanged. On failure the old rows stay in the list and the error goes to the status
  // line.
  lastQuery = query;
  lastQueryTime = clock();
  auto tracks = library.query(query);
  if (!tracks) {
    queryError = tracks.error();
    return;
  }
  queryError.clear();
  // The selection names a track, not a place: a tag edit, a scan or an analysis can move the
  // selected track to another row, and "load" must still send the track the user picked.
  std::optional<core::api::TrackId> selectedTrack;
  if (keep && list.selection && *list.selection < list.rows.size())
    selectedTrack = list.rows[*list.selection].id;
  list.setRows(std::move(*tracks), keep);
  // Finds the track's new row, say 40 instead of 3 after its artist changed. If the track has left
  // the results, the selection becomes empty instead of passing to a neighbour.
  if (selectedTrack) list.selection = rowOfTrack(*selectedTrack);
}

// --- text focus ---

void LibraryView::updateTextFocus() {
  // Every latch is cleared in one pass, so no old press can move the focus later. If several
  // fields were pressed since the last call, the last one taken wins; with no press the focus
  // stays as it is.
  TextField* pressed = nullptr;
  const auto take = [&pressed](TextField& field) {
    if (!field.pressedLatch) return;
    field.pressedLatch = false;
    pressed = &field;
  };
  take(searchField);
  for (TextField& field : filterFields) take(field);
  take(tagEditor);
  if (pressed == nullptr) return;
  focusOnly(pressed);
  // Committing takes the focus from the tag editor alone, so the field just pressed keeps it.
  if (tagEdit && pressed != &tagEditor) commitTagEdit();
}

void LibraryView::focusOnly(TextField* field) {
  searchField.focused = field == &searchField;
  for (TextField& filter : filterFields) filter.focused = field == &filter;
  tagEditor.focused = field == &tagEditor;
}

// Commits first because the focus leaves the tag editor; otherwise the edit would stay open while
// the keys go to the search field.
void LibraryView::typeIntoSearch(const std::string& text) {
  commitTagEdit();
  focusOnly(&searchField);
  searchField.applyInput(text);
}

bool LibraryView::wantsTextInput() const {
  if (searchField.focused || tagEditor.focused) return true;
  return std::any_of(filterFields.begin(), filterFields.end(),
                     [](const TextField& field) { return field.focused; });
}

// --- tag editing ---

std::optional<std::uint64_t> LibraryView::rowOfTrack(core::api::TrackId trackId) const {
  // The row number holds until the rows are next replaced. Anything that must last longer keeps
  // the track id and looks the row up again.
  for (std::uint64_t i = 0; i < list.rows.size(); ++i)
    if (list.rows[i].id == trackId) return i;
  return std::nullopt;
}

// From the list when it shows the track, else from the library (the row may have scrolled away
// or left the results meanwhile).
std::optional<std::filesystem::path> LibraryView::pathOfTrack(core::api::TrackId trackId) {
  if (const auto row = rowOfTrack(trackId)) return list.rows[*row].path;
  if (const auto track = library.track(trackId)) return track->path;
  return std::nullopt;
}

// An edit still open would be overwritten, not committed. Callers settle it first: tick() commits
// when the list was touched, and onContextClick() opens no menu during an edit.
void LibraryView::beginTagEdit(TrackCell cell) {
  if (cell.row >= list.rows.size()) return;
  const LibraryTrack& track = list.rows[cell.row];
  const auto text = editableCellText(track, cell.column);
  if (!text) return;
  // A file loaded in a player is never rewritten under it.
  if (isTrackInUse && isTrackInUse(track.path)) {
    errorKey = "library.error.in_use";
    return;
  }
  errorKey = {};
  // Keeps the track's id, since a query can move its row during the edit, and the original text,
  // so that committing unchanged text writes nothing.
  tagEdit = TagEdit{track.id, cell.column, *text};
  tagEditor.text = *text;
  focusOnly(&tagEditor);
  placeTagEditor();
}

void LibraryView::placeTagEditor() {
  if (!tagEdit) return;
  if (const auto row = rowOfTrack(tagEdit->trackId)) {
    if (const auto cell = list.cellRect({*row, tagEdit->column})) {
      tagEditor.rect = *cell;
      return;
    }
  }
  // Scrolled out of sight or gone from the results.
  commitTagEdit();
}

void LibraryView::endTagEdit() {
  tagEdit.reset();
  tagEditor.focused = false;
  tagEditor.rect = {};
}

void LibraryView::commitTagEdit() {
  if (!tagEdit) return;
  // Copied because endTagEdit() resets the edit. The editor closes before the text is checked, so
  // refused text is not kept for another try; the status line gives the reason.
  const TagEdit edit = *tagEdit;
  const std::string text = tagEditor.text;
  endTagEdit();
  if (text == edit.oldText) return;
  // The track may have been loaded into a player since the edit began.
  if (isTrackInUse) {
    if (const auto path = pathOfTrack(edit.trackId); path && isTrackInUse(*path)) {
      errorKey = "library.error.in_use";
      return;
    }
  }
  const auto change = tagChangeFor(edit.column, text);
  if (!change) {
    errorKey = "library.error.year";
    return;
  }
  // Shows the new value at once, ahead of the library's job. The flag makes tick() query again
  // when no jobs are pending, so the row then shows what the library really holds, even if the
  // write failed. A track without a row has nothing to refresh.
  if (const auto row = rowOfTrack(edit.trackId)) {
    list.replaceRow(*row, withTagChange(list.rows[*row], *change));
    tagEditShown = true;
  }
  errorKey = {};
  library.updateTags(edit.trackId, *change);
}

// The row keeps its old text while the editor is open, so there is nothing to restore.
void LibraryView::cancelTagEdit() { endTagEdit(); }

// --- the status line and its buttons ---

bool LibraryView::rowSelected() const {
  // A selection may point past the end after the rows change. Code that indexes list.rows by the
  // selection relies on this test, including the add-track menu entry.
  return list.selection && *list.selection < list.rows.size();
}

void LibraryView::updateMissingButtons(const LibraryStatus& status) {
  if (missingButton.clicked) {
    missingButton.clicked = false;
    missingOnly = !missingOnly;
    // Switching the filter withdraws a pending question, so a tap meant for the earlier view
    // cannot confirm the removal.
    removeConfirm.disarm();
  }
  if (removeMissingButton.clicked) {
    removeMissingButton.clicked = false;
    // Nothing is removed unless tap() returns true. While the confirmation is waiting, the
    // button's label below asks the question and names the count.
    if (removeConfirm.tap()) {
      library.removeMissing();
      missingOnly = false;
    }
  }
  // With nothing missing the button disappears, so its filter must go too, or the list would stay
  // limited to missing files.
  if (status.missingCount == 0) {
    missingOnly = false;
    removeConfirm.disarm();
  }
  if (addToPlaylistButton.clicked) {
    addToPlaylistButton.clicked = false;
    if (rowSelected() && addToPlaylist) addToPlaylist(list.rows[*list.selection]);
  }

  const Rect& s = statusRect;
  const float right = s.x + s.w;
  const bool showAdd = addToPlaylist && rowSelected();
  addToPlaylistButton.rect =
      showAdd ? Rect{right - addButtonWidth, s.y, addButtonWidth, s.h} : Rect{};

  // The buttons are placed from the right edge inwards. With that edge at 988, the add button
  // starts at 818, the missing button at 818 - 8 - 170 = 640 and the remove button at 640 - 8 -
  // 220 = 412. Without the add button, the other two move to 818 and 590.
  const float left = (showAdd ? right - addButtonWidth - buttonGap : right) - missingButtonWidth;
  const bool anyMissing = status.missingCount > 0;
  missingButton.rect = anyMissing ? Rect{left, s.y, missingButtonWidth, s.h} : Rect{};
  missingButton.setLabel(
      translator.tr("library.missing", {numberArg("count", status.missingCount)}));
  missingButton.highlighted = missingOnly;

  removeMissingButton.rect = anyMissing && missingOnly ? Rect{left - removeButtonWidth - buttonGap,
                                                              s.y, removeButtonWidth, s.h}
                                                       : Rect{};
  removeMissingButton.setLabel(
      removeConfirm.waiting()
          ? translator.tr("library.remove_confirm", {numberArg("count", status.missingCount)})
          : translator.tr("library.remove_missing"));
}

bool LibraryView::anyFilterSet() const {
  if (missingOnly || !searchField.text.empty()) return true;
  return std::any_of(filterFields.begin(), filterFields.end(),
                     [](const TextField& field) { return !field.text.empty(); });
}

// Resets the texts and the missing filter but leaves the sort alone. It must use the same
// conditions as anyFilterSet(), or the button would stay visible after a click.
void LibraryView::updateClearFiltersButton() {
  if (clearFiltersButton.clicked) {
    clearFiltersButton.clicked = false;
    searchField.text.clear();
    for (TextField& field : filterFields) field.text.clear();
    missingOnly = false;
    removeConfirm.disarm();
  }
  clearFiltersButton.rect = anyFilterSet() ? clearButtonHome : Rect{};
}

// Rebuilt from scratch every tick, so a piece vanishes once its cause is gone. The view's own
// errors last until a later success: queryError until a query works, folderError until a folder is
// added, errorKey until an edit begins or is accepted.
void LibraryView::updateStatusLine(const LibraryStatus& status) {
  std::vector<std::string> pieces;
  pieces.push_back(translator.tr("tracks.count", {numberArg("count", status.trackCount)}));
  if (status.scanning) {
    const std::string files = translator.tr(
        "files.count", {numberArg("count", static_cast<std::int64_t>(status.scannedFiles))});
    pieces.push_back(translator.tr("library.scanning", {textArg("files", files)}));
  }
  if (status.pendingJobs > 0) pieces.push_back(translator.tr("library.saving_tags"));
  if (status.pendingAnalyses > 0)
    pieces.push_back(
        translator.tr("library.analyzing",
                      {numberArg("count", static_cast<std::int64_t>(status.pendingAnalyses))}));
  if (notice.active()) pieces.push_back(translator.tr(notice.key));
  // One message at most, the most pressing first.
  const std::string keyMessage = errorKey.empty() ? std::string() : translator.tr(errorKey);
  // With both a query error and a refused tag edit, the query error is shown; the other appears
  // once the first has cleared.
  for (const std::string* message : std::initializer_list<const std::string*>{
           &queryError, &keyMessage, &folderError, &status.lastError, &status.scanError}) {
    if (message->empty()) continue;
    pieces.push_back(*message);
    break;
  }
  statusText.clear();
  for (const std::string& piece : pieces) {
    if (!statusText.empty()) statusText += " - ";
    statusText += piece;
  }
}

// --- drawing ---

void LibraryView::draw(Canvas& canvas) {
  canvas.setTextScale(0.85f);
  searchField.draw(canvas);
  for (TextField& field : filterFields) field.draw(canvas);
  header.draw(canvas);
  list.draw(canvas);
  if (tagEdit) tagEditor.draw(canvas);

  const Rect& s = statusRect;
  float textEnd = s.x + s.w;
  // The text stops 8 units before the leftmost visible button. With s.x at 12 and the remove
  // button at 412, it gets 412 - 8 - 12 = 392 units. The line height is read while the smaller
  // scale is still set, so the scale changes back after the text.
  for (const TextButton* button : {&addToPlaylistButton, &missingButton, &removeMissingButton})
    if (button->rect.w > 0) textEnd = std::min(textEnd, button->rect.x);
  canvas.drawTextFitted({s.x, s.y + (s.h - canvas.lineHeight()) / 2}, statusText,
                        palette().statusText, std::max(textEnd - 8 - s.x, 0.0f));

  canvas.setTextScale(1.0f);
  missingButton.draw(canvas);
  clearFiltersButton.draw(canvas);
  removeMissingButton.draw(canvas);
  addToPlaylistButton.draw(canvas);
  contextMenu.draw(canvas);
  menuBar.draw(canvas);
}

// --- keys, wheel and right clicks ---

void LibraryView::onKey(const KeyInput* key) {
  // A press since the last tick must move the focus before the key is handed out, or the key would
  // go to the field that was left.
  updateTextFocus();
  const EditCommand* command = key != nullptr ? std::get_if<EditCommand>(key) : nullptr;
  if (menuBar.openMenu && command != nullptr && *command == EditCommand::Escape) {
    menuBar.close();
    return;
  }
  // The editor takes every key that gets this far, so Enter commits the edit and does not also
  // load the selected track.
  if (tagEdit && tagEditor.focused) {
    if (command != nullptr && *command == EditCommand::Enter) {
      commitTagEdit();
    } else if (command != nullptr && *command == EditCommand::Escape) {
      cancelTagEdit();
    } else {
      applyKeyToField(tagEditor, key);
    }
    return;
  }
  if (command != nullptr && *command == EditCommand::Enter) {
    if (const core::api::LibraryTrack* track = selectedTrack(); track != nullptr && loadTrack)
      loadTrack(*track);
    return;
  }
  if (command != nullptr && (*command == EditCommand::Tab || *command == EditCommand::ShiftTab)) {
    const std::array<TextField*, 5> cycle{&searchField, &filterFields[0], &filterFields[1],
                                          &filterFields[2], &filterFields[3]};
    // Used when no field in the cycle has the focus: Tab starts at the search field, Shift+Tab at
    // the year. From the title (2), Tab gives 3, the genre, and Shift+Tab gives (2 + 4) % 5 = 1,
    // the artist. Adding 4 steps back by one without going below zero.
    std::size_t next = *command == EditCommand::Tab ? 0 : 4;
    for (std::size_t i = 0; i < cycle.size(); ++i) {
      if (!cycle[i]->focused) continue;
      next = (i + (*command == EditCommand::Tab ? 1 : 4)) % cycle.size();
      break;
    }
    focusOnly(cycle[next]);
    return;
  }
  // The list is asked first; a command it handles does not reach the text fields.
  if (command != nullptr && list.handleEditCommand(*command)) return;
  applyKeyToField(searchField, key);
  for (TextField& field : filterFields) applyKeyToField(field, key);
}

void LibraryView::onWheel(Point p, float amount) {
  if (list.rect.contains(p.x, p.y)) list.scrollBy(amount * wheelStep);
}

void LibraryView::onContextClick(Point p) {
  if (menuBar.openMenu || tagEdit) return;
  const auto row = list.rowAt(p);
  if (!row) {
    contextMenu.close();
    return;
  }
  list.selection = *row;
  // The menu may stay open while queries move the rows, so the choice acts on this id and not on
  // the row that was clicked.
  contextTrackId = list.rows[*row].id;
  translateTexts();  // a click before the first tick still finds the entries
  contextMenu.openAt(p);
}

// --- file-dialog answers ---

void LibraryView::askForFolder() {
  // The callback holds a pointer to the view, which must still exist when the answer arrives.
  fileDialogs.chooseFolder([this](const std::filesystem::path& folder) { onFolderChosen(folder); });
}

void LibraryView::onFolderChosen(const std::filesystem::path& folder) {
  const auto added = library.addFolder(folder);
  if (added) {
    folderError.clear();
    return;
  }
  folderError = added.error();
}

void LibraryView::onSaveLayoutChosen(std::filesystem::path file) {
  file = withLayoutExtension(std::move(file));
  // The callback may have been taken away while the dialog was open.
  const bool saved = saveLayoutAs && saveLayoutAs(file);
  notice.show(saved ? "library.notice.layout_saved" : "library.notice.layout_failed");
}

void LibraryView::onLoadLayoutChosen(const std::filesystem::path& file) {
  // A callback that is no longer set counts as a failed load, so the user still gets an answer.
  const LayoutLoaded result = loadLayout ? loadLayout(file) : LayoutLoaded::Failed;
  switch (result) {
    case LayoutLoaded::Applied:
      notice.show("library.notice.layout_loaded");
      return;
    case LayoutLoaded::NextStart:
      notice.show("library.notice.next_start");
      return;
    case LayoutLoaded::Failed:
      // Leaves the switch for the failure notice below, which would also cover a value that has no
      // case here.
      break;
  }
  notice.show("library.notice.layout_load_failed");
}

}  // namespace zel::player_ui::sdl
