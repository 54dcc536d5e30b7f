// The playlist view on the real library service: stepping, creating, renaming and deleting
// playlists, moving and removing entries, M3U import and export through the real file dialogs,
// and its status line.

#include "player_ui/sdl/views/playlist_view.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "core/library/database_connection.h"
#include "player_ui/sdl/views/playlist_file_name.h"
#include "tests/core/library/test_files.h"
#include "tests/player_ui/sdl/views/library_fixture.h"

namespace zel::player_ui::sdl {
namespace {

using core::api::LibraryTrack;
using core::api::PlaylistInfo;
using core::library::fixtures::readBytes;
using core::library::fixtures::writeBytes;
using std::chrono::milliseconds;
using test::centreOf;
using test::tap;

// Three tagged files are written, scanned and shown in one view. Changes to the library run as
// jobs behind the service, so a test that wants to see a result in the view first calls waitIdle
// for the job to finish and then frame for the view to pick it up. Checks placed before waitIdle
// are about what the view shows on its own account.
class PlaylistViewTest : public test::LibraryFixture {
 protected:
  void SetUp() override {
    // The files have to be on disk before scanMusic runs, and idOf can only be asked after it. The
    // titles and artists differ, so each file becomes a track of its own.
    for (const test::TrackFile& track : std::vector<test::TrackFile>{
             {"1.flac", "Mossgrove", "Shades of Jade", "House", 1999},
             {"2.flac", "Tomas Parra", "Summer Is Here", "House", 2000},
             {"3.flac", "Kemi Chase", "Rain", "Deep House", 1998},
         })
      paths_.push_back(writeTrack(track));
    openLibrary();
    scanMusic();
    // ids_ runs parallel to paths_: ids_[i] is the library's id of paths_[i]. The tests rely on
    // this when they look for a track's path in an exported file.
    for (const auto& path : paths_) ids_.push_back(idOf(path));
    makeView();
  }

  // Also called in the middle of a test, to put a fresh view on a service that already has a
  // history. The playlists, the last error and loaded_ outlive the old view.
  void makeView() {
    view_ = makePlaylistView(
        *service_, dialogs_, translator_,
        [this](const LibraryTrack& track) { loaded_.push_back(track.id); }, clock_.function());
  }

  void frame() { test::runFrame(*view_, area_); }

  // The view gets the address of the parameter, which is gone when this returns. No frame is run
  // here, so several keys can arrive between two frames.
  void key(KeyInput input) { view_->onKey(&input); }

  // One frame follows the tap, enough for the shown playlist and entries to change. What depends
  // on a job needs waitIdle and a further frame.
  void press(TextButton& button) {
    tap(button);
    frame();
  }

  // A playlist with these tracks, made through the library and waited for.
  std::int64_t makePlaylist(const std::string& name, std::vector<core::api::TrackId> tracks = {}) {
    // create only queues the job, so the id can't be looked up until it has finished. The lookup
    // is by name, so the name must not be taken already.
    service_->create(name);
    waitIdle();
    const std::int64_t id = idOfPlaylist(name);
    if (!tracks.empty()) {
      service_->add(id, std::move(tracks));
      waitIdle();
    }
    return id;
  }

  // A failed read is recorded as a test failure and gives an empty list, so that callers can loop
  // over the result either way.
  std::vector<PlaylistInfo> listed() {
    auto playlists = service_->list();
    EXPECT_TRUE(playlists) << playlists.error();
    return playlists ? *playlists : std::vector<PlaylistInfo>{};
  }

  std::int64_t idOfPlaylist(const std::string& name) {
    for (const PlaylistInfo& info : listed())
      if (info.name == name) return info.id;
    ADD_FAILURE() << "no playlist " << name;
    return 0;
  }

  // Reads the order from the library, where shownEntries reads the view's rows. Comparing the two
  // tells a change that is only shown from one that is stored.
  std::vector<core::api::TrackId> storedEntries(std::int64_t playlist) {
    std::vector<core::api::TrackId> ids;
    auto tracks = service_->tracks(playlist);
    EXPECT_TRUE(tracks) << tracks.error();
    if (tracks)
      for (const LibraryTrack& track : *tracks) ids.push_back(track.id);
    return ids;
  }

  std::vector<core::api::TrackId> shownEntries() const {
    std::vector<core::api::TrackId> ids;
    for (const LibraryTrack& track : view_->list.rows) ids.push_back(track.id);
    return ids;
  }

  // The cell's rectangle is dereferenced unchecked, so the row must be one the list can give a
  // rectangle for. Run a frame after the playlist has changed before calling this.
  void selectRow(std::uint64_t row) {
    tap(view_->list, centreOf(*view_->list.cellRect({row, TrackColumn::Title})));
    frame();
  }

  std::vector<std::filesystem::path> paths_;
  std::vector<core::api::TrackId> ids_;
  std::vector<core::api::TrackId> loaded_;
  Rect area_{0, 0, 560, 640};
  std::unique_ptr<PlaylistView> view_;
};

// With 1 and 3 taken, the first free number is 2: the gap is filled, where counting the playlists
// or going on from the highest would give 3 or 4.
TEST_F(PlaylistViewTest, NewRequestsTheFirstFreeDefaultNameAndShowsItOnceListed) {
  frame();
  EXPECT_EQ(view_->statusText, "no playlist");
  EXPECT_EQ(view_->nameField.text, "");
  makePlaylist("Playlist 1");
  makePlaylist("Playlist 3");
  frame();
  EXPECT_EQ(view_->nameField.text, "Playlist 1");

  press(view_->newButton);
  waitIdle();
  frame();
  EXPECT_EQ(view_->nameField.text, "Playlist 2");
  EXPECT_EQ(view_->currentId, idOfPlaylist("Playlist 2"));
  // pendingName holds the requested name until the library lists it. Left set, it would switch the
  // view to that playlist again or block what follows from knowing that the request is over.
  EXPECT_FALSE(view_->pendingName.has_value());
  EXPECT_EQ(view_->statusText, "0 tracks");

  // The default name follows the language.
  translator_.setLanguage(Language::greek);
  // Checked without waiting, while the request is still pending. No playlist has the Greek name
  // yet, so its number starts at 1 again although the English 1 to 3 exist.
  view_->newPlaylist();
  EXPECT_EQ(view_->pendingName, "\xCE\x9B\xCE\xAF\xCF\x83\xCF\x84\xCE\xB1 1");  // Λίστα 1
}

TEST_F(PlaylistViewTest, PreviousAndNextWrapAroundAtBothEnds) {
  makePlaylist("b side");
  makePlaylist("Afters");
  makePlaylist("Closing");
  frame();
  struct Step {
    TextButton* button;
    std::string shown;
  };
  // The order is Afters, b side, Closing. The first step wraps backwards from Afters to Closing,
  // the second forwards from Closing to Afters. Sorted by bytes, b side would come last and the
  // first step would show it instead.
  const std::vector<Step> steps = {
      {&view_->previousButton, "Closing"}, {&view_->nextButton, "Afters"},
      {&view_->nextButton, "b side"},      {&view_->nextButton, "Closing"},
      {&view_->nextButton, "Afters"},      {&view_->previousButton, "Closing"},
  };
  EXPECT_EQ(view_->nameField.text, "Afters");  // by name, ignoring case
  for (const Step& step : steps) {
    press(*step.button);
    EXPECT_EQ(view_->nameField.text, step.shown);
    EXPECT_EQ(view_->currentId, idOfPlaylist(step.shown));
  }
}

TEST_F(PlaylistViewTest, WithOnePlaylistBothArrowsShowItAgainAndCommitTheNameBeingTyped) {
  makePlaylist("Solo", {ids_[0]});
  frame();
  for (TextButton* arrow : {&view_->previousButton, &view_->nextButton}) {
    tap(view_->nameField);
    frame();
    ASSERT_TRUE(view_->wantsTextInput());
    key(std::string("!"));
    // Kept before the arrow is pressed, so that the checks below notice a field that falls back to
    // the stored name. The first pass types Solo! and the second Solo!!, each on top of the name
    // stored before it.
    const std::string typed = view_->nameField.text;
    press(*arrow);
    EXPECT_FALSE(view_->nameField.focused);
    waitIdle();
    frame();
    EXPECT_EQ(listed().front().name, typed);
    EXPECT_EQ(view_->nameField.text, typed);
  }
  EXPECT_EQ(listed().front().name, "Solo!!");
}

TEST_F(PlaylistViewTest, DeleteIsArmedForThreeSecondsAndOnlyForThePlaylistShown) {
  makePlaylist("Afters");
  makePlaylist("Bangers");
  makePlaylist("Closing");
  frame();
  struct Step {
    std::string what;
    milliseconds wait;
    TextButton* tapped;
    std::string label;
    std::vector<std::string> playlists;
    std::string shown;
  };
  TextButton* del = &view_->deleteButton;
  TextButton* next = &view_->nextButton;
  const std::vector<std::string> all{"Afters", "Bangers", "Closing"};
  // The steps build on each other and each wait counts from the step before. The limit is
  // inclusive: 3001 ms after arming the label has fallen back, while a tap at exactly 3000 ms
  // still deletes. That last tap removes Bangers, armed one step earlier, and the view goes to
  // Afters.
  const std::vector<Step> steps = {
      {"a first tap arms", milliseconds(0), del, "Really delete?", all, "Afters"},
      {"the label falls back after 3000 ms", milliseconds(3001), nullptr, "Delete", all, "Afters"},
      {"a tap after the deadline only arms again", milliseconds(0), del, "Really delete?", all,
       "Afters"},
      {"another playlist shown disarms", milliseconds(0), next, "Delete", all, "Bangers"},
      {"so the next tap only arms", milliseconds(0), del, "Really delete?", all, "Bangers"},
      {"a tap 3000 ms after deletes",
       milliseconds(3000),
       del,
       "Delete",
       {"Afters", "Closing"},
       "Afters"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    // The clock moves before the tap, so the tap itself happens at the later time.
    clock_.advance(step.wait);
    if (step.tapped != nullptr) tap(*step.tapped);
    // The first frame follows the tap, waitIdle lets a delete job finish, and the second frame
    // shows the list without the playlist.
    frame();
    waitIdle();
    frame();
    EXPECT_EQ(view_->deleteButton.label, step.label);
    std::vector<std::string> names;
    for (const PlaylistInfo& info : listed()) names.push_back(info.name);
    EXPECT_EQ(names, step.playlists);
    EXPECT_EQ(view_->nameField.text, step.shown);
  }

  // A new playlist shown disarms as well.
  press(view_->deleteButton);
  ASSERT_EQ(view_->deleteButton.label, "Really delete?");
  press(view_->newButton);
  waitIdle();
  frame();
  ASSERT_EQ(view_->nameField.text, "Playlist 1");
  EXPECT_FALSE(view_->deleteConfirm.armed);
  frame();  // the labels follow in the next frame
  EXPECT_EQ(view_->deleteButton.label, "Delete");
  press(view_->deleteButton);
  waitIdle();
  // Afters, Closing and Playlist 1. Had the arming carried over to the new playlist, the tap would
  // have deleted it and left two.
  EXPECT_EQ(listed().size(), 3u);
}

TEST_F(PlaylistViewTest, EntriesMoveAndGoAwayOnlyWhereThereIsRoom) {
  const std::int64_t set = makePlaylist("Set", {ids_[0], ids_[1], ids_[2]});
  frame();
  const std::vector<core::api::TrackId> start{ids_[0], ids_[1], ids_[2]};
  ASSERT_EQ(shownEntries(), start);

  struct Case {
    std::string what;
    std::optional<std::uint64_t> selected;
    TextButton* button;
  };
  const std::vector<Case> nothing = {
      {"up without a selection", {}, &view_->upButton},
      {"down without a selection", {}, &view_->downButton},
      {"remove without a selection", {}, &view_->removeButton},
      {"up on the first row", 0, &view_->upButton},
      {"down on the last row", 2, &view_->downButton},
  };
  for (const Case& c : nothing) {
    SCOPED_TRACE(c.what);
    // Clears what the case before it selected; otherwise a case without a selection would run with
    // an old one.
    view_->list.selection.reset();
    if (c.selected) selectRow(*c.selected);
    // Equal entries alone would not reveal a request that was sent and left the order as it was.
    // The job count and the revision show that none was made.
    const std::uint64_t revision = service_->status().revision;
    press(*c.button);
    EXPECT_EQ(service_->status().pendingJobs, 0u);
    EXPECT_EQ(waitIdle().revision, revision);
    EXPECT_EQ(shownEntries(), start);
    EXPECT_EQ(storedEntries(set), start);
  }

  // Moves and removals show at once and are stored; the selection goes with the moved entry. Each
  // step waits for the job before it: a reload for a job that is done while the next one still
  // waits shows the stored state of that moment.
  struct Step {
    TextButton* button;
    std::vector<core::api::TrackId> entries;
    std::optional<std::uint64_t> selection;
  };
  // Row 0, ids_[0], goes down twice to the end and up once to row 1, where it is removed. The
  // selection then stays at row 1, which now holds ids_[2].
  const std::vector<Step> steps = {
      {&view_->downButton, {ids_[1], ids_[0], ids_[2]}, 1},
      {&view_->downButton, {ids_[1], ids_[2], ids_[0]}, 2},
      {&view_->upButton, {ids_[1], ids_[0], ids_[2]}, 1},
      {&view_->removeButton, {ids_[1], ids_[2]}, 1},
  };
  selectRow(0);
  for (const Step& step : steps) {
    press(*step.button);
    // Checked before waitIdle, so these rows are the view's own change and not a reload. The same
    // checks after the job show that the reload neither reorders the rows nor loses the selection.
    EXPECT_EQ(shownEntries(), step.entries);
    EXPECT_EQ(view_->list.selection, step.selection);
    waitIdle();
    frame();
    EXPECT_EQ(shownEntries(), step.entries);
    EXPECT_EQ(storedEntries(set), step.entries);
    EXPECT_EQ(view_->list.selection, step.selection);
  }
  EXPECT_EQ(view_->statusText, "2 tracks");
}

TEST_F(PlaylistViewTest, RenamingEndsWithEnterAndEscapeRestoresTheStoredName) {
  makePlaylist("Warm up");
  makePlaylist("Peak");
  frame();
  ASSERT_EQ(view_->nameField.text, "Peak");
  struct Case {
    std::string what;
    std::vector<KeyInput> keys;
    std::string shown;   // in the field afterwards
    std::string stored;  // the playlist's name in the library
    std::string status;
  };
  // The cases run on one playlist in this order. Escape and an empty name leave Peak alone, the
  // third case stores Peak time, and the fourth therefore needs nine backspaces to empty the field
  // before it types the taken name.
  const std::vector<Case> cases = {
      {"Escape", {std::string(" time"), EditCommand::Escape}, "Peak", "Peak", "0 tracks"},
      {"Enter on an emptied field",
       {EditCommand::Backspace, EditCommand::Backspace, EditCommand::Backspace,
        EditCommand::Backspace, EditCommand::Enter},
       "Peak",
       "Peak",
       "0 tracks"},
      {"Enter", {std::string(" time"), EditCommand::Enter}, "Peak time", "Peak time", "0 tracks"},
      {"a taken name",
       {EditCommand::Backspace, EditCommand::Backspace, EditCommand::Backspace,
        EditCommand::Backspace, EditCommand::Backspace, EditCommand::Backspace,
        EditCommand::Backspace, EditCommand::Backspace, EditCommand::Backspace,
        std::string("Warm up"), EditCommand::Enter},
       "Peak time",
       "Peak time",
       "0 tracks - a playlist named Warm up exists already"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::int64_t id = view_->currentId.value_or(0);
    tap(view_->nameField);
    frame();
    for (const KeyInput& input : c.keys) view_->onKey(&input);
    EXPECT_FALSE(view_->nameField.focused);
    waitIdle();
    frame();
    EXPECT_EQ(view_->nameField.text, c.shown);
    EXPECT_EQ(view_->currentId, id);
    // The id is the same before and after, so a rename changes the playlist in place and doesn't
    // make a new one.
    EXPECT_EQ(idOfPlaylist(c.stored), id);
    EXPECT_EQ(view_->statusText, c.status);
  }
}

TEST(PlaylistFileName, EverySlashAndControlCharacterBecomesADash) {
  struct Case {
    std::string name;
    std::string file;
  };
  // The two bytes C2 85 are one control character and give one dash, while C2 A0 starts with the
  // same byte and stays, so the bytes can't be judged singly. The literal is split before del
  // because a hex escape would take in the d and e as further digits.
  const std::vector<Case> cases = {
      {"Warm up", "Warm up.m3u8"},
      {"AC/DC", "AC-DC.m3u8"},
      {"a/b/c", "a-b-c.m3u8"},
      {"tab\there\nand\x7f", "tab-here-and-.m3u8"},
      {"C1 \xC2\x85 line", "C1 - line.m3u8"},
      {"Caf\xC3\xA9 \xC2\xA0"
       "del Mar",
       "Caf\xC3\xA9 \xC2\xA0"
       "del Mar.m3u8"},  // é and a no-break space stay
      {"", ".m3u8"},
  };
  for (const Case& c : cases) EXPECT_EQ(playlistFileName(c.name), c.file) << c.name;
}

TEST_F(PlaylistViewTest, ExportOffersTheNameWithoutFoldersAndWritesThePlaylistItWasAskedFor) {
  // The two playlists have no track in common, so the paths in an exported file tell which
  // playlist was written.
  const std::int64_t acdc = makePlaylist("AC/DC", {ids_[2], ids_[0]});
  makePlaylist("Warm up", {ids_[1]});
  frame();
  ASSERT_EQ(view_->nameField.text, "AC/DC");
  struct Case {
    std::string shown;
    std::string offered;
  };
  for (const Case& c : std::vector<Case>{{"AC/DC", "AC-DC.m3u8"}, {"Warm up", "Warm up.m3u8"}}) {
    SCOPED_TRACE(c.shown);
    ASSERT_EQ(view_->nameField.text, c.shown);
    const std::filesystem::path file = dir_.file(c.offered);
    answerWith(file);
    press(view_->exportButton);
    ASSERT_TRUE(dialogs_.hasPendingRequest());
    deliverAnswer();
    const std::vector<std::string> arguments = stand_.recordedArguments();
    // A slash left in the offered name would read as a folder, so the dialog must be given the
    // name with the dash.
    EXPECT_NE(std::find(arguments.begin(), arguments.end(), "--filename=" + c.offered),
              arguments.end());
    waitIdle();
    EXPECT_TRUE(std::filesystem::exists(file));
    // Goes on to the next case's playlist. After the second case it wraps around to AC/DC, which
    // the last part of the test starts from.
    press(view_->nextButton);
  }
  EXPECT_EQ(idOfPlaylist("AC/DC"), acdc);  // the playlist keeps its name

  // The answer goes to the playlist shown when the dialog was opened.
  const std::filesystem::path file = dir_.file("asked.m3u8");
  answerWith(file);
  ASSERT_EQ(view_->nameField.text, "AC/DC");
  press(view_->exportButton);
  // Warm up is on show when the answer arrives. The file must still hold a track of AC/DC and not
  // the one of Warm up.
  press(view_->nextButton);
  deliverAnswer();
  waitIdle();
  const std::string text = readBytes(file);
  EXPECT_NE(text.find(paths_[2].string()), std::string::npos) << text;
  EXPECT_EQ(text.find(paths_[1].string()), std::string::npos) << text;
}

TEST_F(PlaylistViewTest, AnImportSwitchesToTheImportedPlaylistAndSumsItUp) {
  makePlaylist("Afters");
  frame();
  const std::filesystem::path list = dir_.file("Set.m3u8");
  // Two paths are in the library and the third names a file that was never written, hence 2 tracks
  // and 1 not found. The playlist takes its name from the file, without the extension.
  writeBytes(list, "#EXTM3U\n" + paths_[0].string() + "\n" + paths_[2].string() + "\n" +
                       music().string() + "/gone.flac\n");
  answerWith(list);
  press(view_->importButton);
  deliverAnswer();
  waitIdle();
  frame();
  EXPECT_EQ(view_->nameField.text, "Set");
  EXPECT_EQ(shownEntries(), (std::vector<core::api::TrackId>{ids_[0], ids_[2]}));
  EXPECT_EQ(view_->statusText, "2 tracks - imported Set: 2 tracks, 1 not found");

  // Until an error takes its place.
  press(view_->previousButton);
  EXPECT_EQ(view_->statusText, "0 tracks - imported Set: 2 tracks, 1 not found");
  tap(view_->nameField);
  frame();
  for (int i = 0; i < 6; ++i) key(EditCommand::Backspace);
  key(std::string("Set"));
  key(EditCommand::Enter);
  waitIdle();
  frame();
  EXPECT_EQ(view_->statusText, "0 tracks - a playlist named Set exists already");

  // An import that finished before the view's first frame is neither shown nor summed up.
  makeView();
  frame();
  EXPECT_EQ(view_->nameField.text, "Afters");
  EXPECT_EQ(view_->statusText, "0 tracks - a playlist named Set exists already");
  // Adding no tracks still counts as a successful job and leaves the playlist empty. With the
  // error gone, an import summary taken over by the new view would now come to light.
  service_->add(idOfPlaylist("Afters"), {});  // a success empties the library's last error
  waitIdle();
  frame();
  EXPECT_EQ(view_->statusText, "0 tracks");
}

TEST_F(PlaylistViewTest, ThePendingJobsShowAsSaving) {
  makePlaylist("Set", {ids_[0], ids_[1], ids_[2]});
  frame();
  // Holds the tag job inside its file write: reached_ tells the test that the job has got there,
  // and release_ keeps it there. Without this the job could be done before the frame that should
  // show it as pending.
  onWrite_ = [this](const std::filesystem::path&) {
    reached_.open();
    release_.waitFor();
  };
  core::api::LibraryTagChange change;
  change.genre = "Detroit";
  service_->updateTags(ids_[0], change);
  ASSERT_TRUE(reached_.waitFor());
  frame();
  EXPECT_EQ(view_->statusText, "3 tracks - saving");
  // Must come before waitIdle, which would otherwise wait for a job that is itself waiting.
  release_.open();
  waitIdle();
  frame();
  EXPECT_EQ(view_->statusText, "3 tracks");
}

TEST_F(PlaylistViewTest, TheWheelScrollsOnlyOverTheList) {
  // The same track 30 times over: a playlist keeps duplicates as separate entries, and here they
  // make the list long enough to scroll.
  makePlaylist("Long", std::vector<core::api::TrackId>(30, ids_[1]));
  frame();
  // Two wheel steps scroll by 80. With less room than that the offset would be clamped and the
  // last check would say nothing about the step.
  ASSERT_GT(view_->list.maxOffset(), 80);
  for (TextButton* button : {&view_->newButton, &view_->upButton, &view_->previousButton}) {
    view_->onWheel(centreOf(button->rect), -2);
    EXPECT_FLOAT_EQ(view_->list.offset, 0);
  }
  view_->onWheel(centreOf(view_->nameField.rect), -2);
  view_->onWheel(centreOf(view_->statusRect), -2);
  EXPECT_FLOAT_EQ(view_->list.offset, 0);
  view_->onWheel({view_->list.rect.x, view_->list.rect.y}, -2);  // the top-left corner is inside
  EXPECT_FLOAT_EQ(view_->list.offset, 80);
}

TEST_F(PlaylistViewTest, EnterAndADoubleTapLoadAnEntryAndTypingGoesNowhere) {
  makePlaylist("Set", {ids_[2], ids_[1]});
  frame();
  // Nothing is selected and the name field has no focus, so this Enter loads nothing and the x
  // goes nowhere. The first Down then selects row 0 and the second row 1, so the next Enter loads
  // ids_[1].
  key(EditCommand::Enter);
  key(std::string("x"));
  key(EditCommand::Down);
  key(EditCommand::Down);
  key(EditCommand::Enter);
  EXPECT_EQ(view_->nameField.text, "Set");
  const Point row0 = centreOf(*view_->list.cellRect({0, TrackColumn::Artist}));
  tap(view_->list, row0);
  // The view takes its time from the fake clock, so the gap between the taps is exactly 200 ms,
  // short enough for a double tap.
  clock_.advance(milliseconds(200));
  tap(view_->list, row0);
  frame();
  EXPECT_EQ(loaded_, (std::vector<core::api::TrackId>{ids_[1], ids_[2]}));
}

TEST_F(PlaylistViewTest, AddingATrackNeedsAPlaylist) {
  frame();
  view_->addTrack(ids_[0]);
  frame();
  EXPECT_EQ(view_->statusText, "no playlist - create a playlist first");
  makePlaylist("Set");
  frame();
  // The second add is sent without waiting for the first. Both entries must arrive, in the order
  // they were asked for.
  view_->addTrack(ids_[0]);
  view_->addTrack(ids_[2]);
  waitIdle();
  frame();
  EXPECT_EQ(view_->statusText, "2 tracks");
  EXPECT_EQ(shownEntries(), (std::vector<core::api::TrackId>{ids_[0], ids_[2]}));
}

// The library's disk refuses every new playlist: a trigger put into the database file from
// outside stands for a write error of the playlist table.
class FailingCreateTest : public PlaylistViewTest {
 protected:
  // Call this only after the playlists a test needs have been made, since the trigger refuses
  // every later insert. It is set through a second connection to the same file, and the service
  // meets it at its next create.
  void refuseNewPlaylists() {
    auto connection = core::library::DatabaseConnection::open(dir_.file("library.db"));
    ASSERT_TRUE(connection) << connection.error();
    // ABORT undoes the insert and fails the statement with the given text, so no half-made
    // playlist is left behind.
    const auto made = connection->exec(
        "CREATE TRIGGER refuse_playlists BEFORE INSERT ON playlists BEGIN SELECT RAISE(ABORT, "
        "'disk I/O error'); END");
    ASSERT_TRUE(made) << made.error();
  }
};

TEST_F(FailingCreateTest, AFailedNewIsForgottenOnceTheJobsHaveDrained) {
  makePlaylist("Afters");
  frame();
  refuseNewPlaylists();
  // The second failure leaves the same last error as the first: only the drained jobs tell.
  for (int attempt = 0; attempt < 2; ++attempt) {
    SCOPED_TRACE(attempt);
    view_->newPlaylist();
    // The same name both times: the refused create stored nothing, so number 1 is still free.
    ASSERT_EQ(view_->pendingName, "Playlist 1");
    const auto status = waitIdle();
    ASSERT_FALSE(status.lastError.empty());
    frame();
    EXPECT_FALSE(view_->pendingName.has_value());
    EXPECT_EQ(view_->nameField.text, "Afters");
    EXPECT_EQ(view_->statusText, "0 tracks - " + status.lastError);
  }
}

TEST_F(FailingCreateTest, AFailedNewIsForgottenWhenTheLastErrorChangesWhileJobsRun) {
  makePlaylist("Afters");
  frame();
  refuseNewPlaylists();
  onWrite_ = [this](const std::filesystem::path&) {
    reached_.open();
    release_.waitFor();
  };
  view_->newPlaylist();
  core::api::LibraryTagChange change;
  change.genre = "Detroit";
  // The create comes first in the queue and has already failed when this job blocks in its write.
  // That gives the state under test: a new last error while a job is still pending.
  service_->updateTags(ids_[0], change);  // held on the worker after the failed create
  ASSERT_TRUE(reached_.waitFor());
  ASSERT_FALSE(service_->status().lastError.empty());
  // The job is still held, so the view can't go by drained jobs here. The changed last error is
  // what tells it that the request failed.
  frame();
  EXPECT_FALSE(view_->pendingName.has_value());
  EXPECT_EQ(view_->nameField.text, "Afters");
}

}  // namespace
}  // namespace zel::player_ui::sdl
