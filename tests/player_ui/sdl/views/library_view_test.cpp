// The library view on the real library service: sorting, re-queries and the selection, tag
// edits, the missing-files buttons, the keyboard and the status line.

#include "player_ui/sdl/views/library_view.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/library/track_tags.h"
#include "tests/core/library/test_files.h"
#include "tests/player_ui/sdl/views/library_view_fixture.h"
#include "tests/support/recording_canvas.h"

namespace zel::player_ui::sdl {
namespace {

using core::api::LibraryQuery;
using core::api::LibraryStatus;
using core::api::LibraryTrack;
using core::library::fixtures::readBytes;
using core::library::fixtures::writeBytes;
using std::chrono::milliseconds;
using test::centreOf;
using test::collection;
using test::LibraryViewTest;
using test::shortArea;
using test::tap;

// The steps share one view, so a step starts from the sort the one before left. The view opens
// sorted by artist, ascending, which is why the first click on Artist already expects descending.
// Reordering the table changes what a click does: a Title click after a Genre one sorts ascending,
// a second Title click flips it.
TEST_F(LibraryViewTest, HeaderClicksCycleTheSort) {
  struct Step {
    TrackColumn clicked;
    TrackColumn sorted;
    bool descending;
    std::string firstArtist;
  };
  const std::vector<Step> steps = {
      // The sorted column flips, and back; another column sorts ascending.
      {TrackColumn::Artist, TrackColumn::Artist, true, "Field Patterns"},
      {TrackColumn::Artist, TrackColumn::Artist, false, "Amber Tide"},
      {TrackColumn::Title, TrackColumn::Title, false, "Cora Crane"},
      {TrackColumn::Title, TrackColumn::Title, true, "Amber Tide"},
      {TrackColumn::Year, TrackColumn::Year, false, "Amber Tide"},
      {TrackColumn::Year, TrackColumn::Year, true, "Field Patterns"},
      {TrackColumn::Genre, TrackColumn::Genre, false, "Amber Tide"},
  };
  ASSERT_EQ(artists().front(), "Amber Tide");
  for (const Step& step : steps) {
    SCOPED_TRACE(std::string(defaultColumnTitle(step.clicked)) +
                 (step.descending ? " descending" : ""));
    clickColumn(step.clicked);
    EXPECT_EQ(view_->sortColumn, step.sorted);
    EXPECT_EQ(view_->descending, step.descending);
    // The view and its header hold the sort separately: the view's copy belongs to the query, the
    // header's is checked here so that the two cannot drift apart after a click.
    EXPECT_EQ(view_->header.sortColumn, step.sorted);
    EXPECT_EQ(view_->header.descending, step.descending);
    // The row count is asserted before the first artist is read, because front() on an empty
    // vector is undefined.
    ASSERT_EQ(view_->list.rows.size(), collection.size());
    EXPECT_EQ(artists().front(), step.firstArtist);
  }
}

TEST_F(LibraryViewTest, OnlyALibraryChangeKeepsTheOffsetAndTheSelection) {
  struct Case {
    std::string what;
    // Runs before the scroll and the tap because typing a filter itself resets the offset and
    // drops the selection. Done later, it would leave nothing for the change under test to lose.
    std::function<void()> prepare;  // before the list is scrolled and a row selected
    std::function<void()> change;
    bool kept;
  };
  const auto typeIntoGenre = [this] {
    tap(view_->filterFields[2]);
    frame();
    type("o");  // Electronica, Techno, House, Soul
    frame();
  };
  // The tag change stays in the library after its case, unlike the sort and the filters, which go
  // with the view. It stands last, so the other cases see the collection as it was set up.
  const std::vector<Case> cases = {
      {"a new sort", {}, [this] { clickColumn(TrackColumn::Title); }, false},
      {"a filter typed", {}, typeIntoGenre, false},
      {"the filters cleared", typeIntoGenre,
       [this] {
         tap(view_->clearFiltersButton);
         frame();
       },
       false},
      {"a tag stored for another track (a new revision)",
       {},
       [this] {
         core::api::LibraryTagChange change;
         change.genre = "Jazz Funk";
         service_->updateTags(idOf(paths_[5]), change);
         waitIdle();
         frame();
       },
       true},
  };
  // The short area leaves more rows than fit, so that the list can scroll at all. The area is set
  // before makeView, which builds the view anew for a case.
  area_ = shortArea;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    makeView();
    if (c.prepare) c.prepare();
    view_->onWheel(centreOf(view_->list.rect), -1);
    // One wheel step down moves the list by 40. An assertion, not an expectation: with an offset
    // of 0 here, the cases that expect a reset to 0 would pass without showing anything.
    ASSERT_FLOAT_EQ(view_->list.offset, 40);
    tapRow(1);
    // The artist is remembered rather than the row number, so the check after the change tells
    // whether the same track is selected, not just the same position.
    const std::optional<std::string> selected = selectedArtist();
    ASSERT_TRUE(selected);

    c.change();

    if (c.kept) {
      EXPECT_FLOAT_EQ(view_->list.offset, 40);
      EXPECT_EQ(selectedArtist(), selected);
    } else {
      EXPECT_FLOAT_EQ(view_->list.offset, 0);
      EXPECT_FALSE(view_->list.selection.has_value());
    }
  }
}

TEST_F(LibraryViewTest, TheSelectionFollowsItsTrackWhenTheRowsReorder) {
  // The id is taken before the reorder. The Enter below must load this id, which a selection kept
  // by row number would miss: after the change row 3 holds the next artist.
  const core::api::TrackId dunePilots = idOf(paths_[3]);
  tapRow(*rowOf("Dune Pilots"));
  ASSERT_EQ(view_->list.selection, 3u);

  // A change elsewhere moves every row after the first one up.
  core::api::LibraryTagChange change;
  // Sorted by artist, Amber Tide's row 0 becomes Zero 7 and goes to the end. The five other rows
  // move up by one, so Dune Pilots goes from row 3 to row 2.
  change.artist = "Zero 7";
  service_->updateTags(idOf(paths_[0]), change);
  waitIdle();
  frame();
  ASSERT_EQ(artists().back(), "Zero 7");

  EXPECT_EQ(view_->list.selection, 2u);
  EXPECT_EQ(selectedArtist(), "Dune Pilots");
  key(EditCommand::Enter);
  EXPECT_EQ(loaded_, std::vector<core::api::TrackId>{dunePilots});

  // A track that leaves the rows takes the selection with it.
  std::filesystem::remove(paths_[3]);
  // Two steps with a wait between them: the rescan finds the file gone and marks its track
  // missing, and removeMissing then drops the tracks so marked. Without the first waitIdle the
  // mark might not be there yet.
  service_->rescan();
  waitIdle();
  service_->removeMissing();
  waitIdle();
  frame();
  EXPECT_FALSE(view_->list.selection.has_value());
}

TEST_F(LibraryViewTest, YearEditsStoreOnlyFourDigitsOrNothing) {
  struct Case {
    std::string typed;
    std::int64_t storedYear;
    bool yearError;
  };
  // Dune Pilots's year is 1995 at the start; each case edits what the one before left.
  const std::vector<Case> cases = {
      {"19999", 1995, true},
      {"19a9", 1995, true},
      {"1995", 1995, false},  // unchanged: nothing is written
      {"1999", 1999, false},
      {"", 0, false},  // the empty text clears the year
  };
  const std::filesystem::path& file = paths_[3];
  for (const Case& c : cases) {
    SCOPED_TRACE("typed \"" + c.typed + "\"");
    // The bytes and the status are taken afresh for a case, since the file and the revision carry
    // over from the one before. The bytes show that a refused or unchanged year leaves the file
    // untouched, not merely its year tag.
    const std::string bytesBefore = readBytes(file);
    const LibraryStatus before = service_->status();
    longPress(*rowOf("Dune Pilots"), TrackColumn::Year);
    ASSERT_TRUE(view_->tagEdit.has_value());
    EXPECT_EQ(view_->tagEdit->column, TrackColumn::Year);
    EXPECT_EQ(view_->tagEditor.rect,
              view_->list.cellRect({*rowOf("Dune Pilots"), TrackColumn::Year}));
    // Replaces the text the editor opened with, where a plain type() adds to it. The stored year
    // would otherwise stay in front of the typed one.
    retype(c.typed);
    key(EditCommand::Enter);
    EXPECT_FALSE(view_->tagEdit.has_value());
    const LibraryStatus after = waitIdle();
    frame();

    // The row is looked up again after the frame, because a stored change makes the view query
    // again and replace its rows.
    const LibraryTrack& row = view_->list.rows[*rowOf("Dune Pilots")];
    EXPECT_EQ(row.year, c.storedYear);
    EXPECT_EQ(core::library::readTags(file).year, c.storedYear);
    // Of the five cases two are written: "1999" and the empty text, each raising the revision by
    // one. "19999" and "19a9" are refused, and "1995" equals the stored year, so the revision
    // stays as it was.
    const bool written = c.typed != "1995" && !c.yearError;
    EXPECT_EQ(after.revision, before.revision + (written ? 1 : 0));
    if (!written) {
      EXPECT_EQ(readBytes(file), bytesBefore);
    }
    if (c.yearError) {
      EXPECT_EQ(view_->errorKey, "library.error.year");
      EXPECT_TRUE(view_->statusText.ends_with(" - the year must be a number of up to four digits"))
          << view_->statusText;
    } else {
      // The case before this branch is first reached, "19a9", left the year error standing. An
      // accepted edit, even one that changes nothing, must clear it from the status line.
      EXPECT_TRUE(view_->errorKey.empty());
      EXPECT_EQ(view_->statusText, "6 tracks");
    }
  }
}

TEST_F(LibraryViewTest, LongPressesThatStartNoEdit) {
  struct Case {
    std::string what;
    TrackColumn column;
    bool fileInUse;
    bool edits;
    std::string_view errorKey;
  };
  const std::vector<Case> cases = {
      {"the time", TrackColumn::Time, false, false, ""},
      {"the tempo", TrackColumn::Bpm, false, false, ""},
      {"a file loaded in a player", TrackColumn::Artist, true, false, "library.error.in_use"},
      {"the genre of a free file", TrackColumn::Genre, false, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh view keeps the error or the open editor of one case from being taken for the result
    // of the next. The in-use set belongs to the fixture and is cleared by hand.
    makeView();
    inUse_.clear();
    // The path comes from the row that is pressed below, so the file in use and the edited track
    // are the same whatever the sort.
    if (c.fileInUse) inUse_.insert(view_->list.rows[2].path);
    longPress(2, c.column);
    frame();
    EXPECT_EQ(view_->tagEdit.has_value(), c.edits);
    EXPECT_EQ(view_->tagEditor.focused, c.edits);
    EXPECT_EQ(view_->errorKey, c.errorKey);
    if (c.fileInUse) {
      EXPECT_EQ(
          view_->statusText,
          "6 tracks - the track is loaded in a player, its tags are not changed while it plays");
    }
  }
}

// The in-use check has to be made twice, when the edit opens and again when it commits. Here the
// file is free at the long press and taken before Enter, so the check at the opening alone would
// let the write through.
TEST_F(LibraryViewTest, ACommitRefusesATrackLoadedIntoAPlayerDuringTheEdit) {
  const std::filesystem::path& file = paths_[2];  // Cora Crane
  const std::string bytesBefore = readBytes(file);
  longPress(*rowOf("Cora Crane"), TrackColumn::Title);
  ASSERT_TRUE(view_->tagEdit.has_value());
  const std::uint64_t revision = service_->status().revision;
  inUse_.insert(file);  // loaded while the edit runs
  type(" (Remix)");
  key(EditCommand::Enter);
  frame();

  EXPECT_FALSE(view_->tagEdit.has_value());
  EXPECT_EQ(view_->errorKey, "library.error.in_use");
  EXPECT_EQ(view_->statusText,
            "6 tracks - the track is loaded in a player, its tags are not changed while it plays");
  EXPECT_EQ(view_->list.rows[*rowOf("Cora Crane")].title, "At Dusk");
  // waitIdle lets a change that was queued by mistake finish first. Read at once, the revision
  // could still be the old one although a write was on its way.
  EXPECT_EQ(waitIdle().revision, revision);
  EXPECT_EQ(readBytes(file), bytesBefore);
}

TEST_F(LibraryViewTest, AFailedTagWriteIsQueriedAgainAndShownInTheStatusLine) {
  const std::filesystem::path& file = paths_[2];  // Cora Crane
  longPress(*rowOf("Cora Crane"), TrackColumn::Title);
  ASSERT_TRUE(view_->tagEdit.has_value());
  // The file is spoiled after the editor has opened, so the view has no reason to refuse the edit.
  // The failure comes from the library's write and reaches the view through the status.
  writeBytes(file, "these bytes are no audio file");
  type(" (Remix)");
  key(EditCommand::Enter);
  // Checked before a wait or a frame: the view puts the new title into its row at the commit,
  // ahead of the library's answer. That is why a failed write must lead to a new query, or the row
  // would keep a title the library does not have.
  EXPECT_EQ(view_->list.rows[*rowOf("Cora Crane")].title, "At Dusk (Remix)");  // shown at once

  const LibraryStatus status = waitIdle();
  ASSERT_FALSE(status.lastError.empty());
  frame();
  EXPECT_EQ(view_->list.rows[*rowOf("Cora Crane")].title, "At Dusk");
  EXPECT_EQ(view_->statusText, "6 tracks - " + status.lastError);
  EXPECT_TRUE(status.lastError.starts_with("cannot write tags of ")) << status.lastError;

  // The same edit again fails with the same text: no change of the error tells of it, yet the
  // list must not keep showing the title that was not stored.
  longPress(*rowOf("Cora Crane"), TrackColumn::Title);
  ASSERT_TRUE(view_->tagEdit.has_value());
  type(" (Remix)");
  key(EditCommand::Enter);
  EXPECT_EQ(view_->list.rows[*rowOf("Cora Crane")].title, "At Dusk (Remix)");
  EXPECT_EQ(waitIdle().lastError, status.lastError);
  frame();
  EXPECT_EQ(view_->list.rows[*rowOf("Cora Crane")].title, "At Dusk");
}

TEST_F(LibraryViewTest, RemoveMissingIsArmedForThreeSeconds) {
  // No missing track: neither button, and the missing filter cannot stay on.
  view_->missingOnly = true;
  frame();
  EXPECT_TRUE(view_->missingButton.rect.empty());
  EXPECT_TRUE(view_->removeMissingButton.rect.empty());
  EXPECT_FALSE(view_->missingOnly);

  std::filesystem::remove(paths_[4]);
  std::filesystem::remove(paths_[5]);
  service_->rescan();
  waitIdle();
  frame();
  EXPECT_FALSE(view_->missingButton.rect.empty());
  EXPECT_EQ(view_->missingButton.label, "Missing: 2");
  EXPECT_TRUE(view_->removeMissingButton.rect.empty());  // only under the missing filter

  struct Step {
    std::string what;
    milliseconds wait;
    TextButton* tapped;
    std::string removeLabel;  // empty: the button is hidden
    std::int64_t missingAfter;
  };
  // Pointers into view_ stay good because this test does not call makeView; a rebuilt view would
  // leave the steps with dangling buttons.
  TextButton* missing = &view_->missingButton;
  TextButton* remove = &view_->removeMissingButton;
  // The steps form one sequence and cannot be reordered. The deadline itself still counts: a
  // second tap exactly 3000 ms after the first removes, while at 3001 ms the label has fallen back
  // and a tap arms anew. Turning the missing filter off also disarms, so turning it on again shows
  // the plain label.
  const std::vector<Step> steps = {
      {"the missing filter on", milliseconds(0), missing, "Remove missing", 2},
      {"a first tap arms", milliseconds(0), remove, "Tap again to remove 2", 2},
      {"the filter toggled twice disarms", milliseconds(0), missing, "", 2},
      {"", milliseconds(0), missing, "Remove missing", 2},
      {"armed again", milliseconds(0), remove, "Tap again to remove 2", 2},
      {"the label falls back after 3000 ms", milliseconds(3001), nullptr, "Remove missing", 2},
      {"a tap after the deadline only arms again", milliseconds(0), remove, "Tap again to remove 2",
       2},
      {"a tap 3000 ms after removes", milliseconds(3000), remove, "", 0},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    // The time passes with no frame before the tap, so the tap itself must judge the deadline and
    // cannot rely on an earlier frame having reset the button.
    clock_.advance(step.wait);
    if (step.tapped != nullptr) tap(*step.tapped);
    // The first frame takes up the tap, the wait lets the library finish a removal, and the second
    // frame shows the outcome. With one frame alone the last step could still see the two missing
    // rows.
    frame();
    waitIdle();
    frame();
    EXPECT_EQ(service_->status().missingCount, step.missingAfter);
    if (step.removeLabel.empty()) {
      EXPECT_TRUE(remove->rect.empty());
    } else {
      EXPECT_FALSE(remove->rect.empty());
      EXPECT_EQ(remove->label, step.removeLabel);
      EXPECT_EQ(artists(), (std::vector<std::string>{"Esme Brandt", "Field Patterns"}));
    }
  }
  // With the last missing track gone the filter must switch itself off. Its button is hidden by
  // then, so the user could not turn it off, and the four remaining rows would stay out of sight.
  EXPECT_TRUE(missing->rect.empty());
  EXPECT_FALSE(view_->missingOnly);
  EXPECT_EQ(view_->list.rows.size(), 4u);
}

TEST_F(LibraryViewTest, TabAndShiftTabCycleTheSearchAndTheFourFilters) {
  struct Case {
    int focused;  // 0 search, 1 to 4 the filters, -1 none
    EditCommand command;
    int expected;
  };
  // The five fields form a ring: Tab from 4 goes to 0, and Shift+Tab from 0 to 4. With no field
  // focused, Tab enters at the first and Shift+Tab at the last.
  const std::vector<Case> cases = {
      {-1, EditCommand::Tab, 0},     {-1, EditCommand::ShiftTab, 4}, {4, EditCommand::Tab, 0},
      {0, EditCommand::ShiftTab, 4}, {1, EditCommand::Tab, 2},       {2, EditCommand::ShiftTab, 1},
  };
  // The order here is the Tab order, and the positions are the numbers used in the cases.
  const std::array<TextField*, 5> fields{&view_->searchField, &view_->filterFields[0],
                                         &view_->filterFields[1], &view_->filterFields[2],
                                         &view_->filterFields[3]};
  for (const Case& c : cases) {
    SCOPED_TRACE("from field " + std::to_string(c.focused));
    // Focus left by the case before is cleared by hand, since the cases with -1 tap no field and
    // need none focused.
    for (TextField* field : fields) field->focused = false;
    if (c.focused >= 0) {
      tap(*fields[static_cast<std::size_t>(c.focused)]);
      frame();
    }
    key(c.command);
    for (std::size_t i = 0; i < fields.size(); ++i)
      EXPECT_EQ(fields[i]->focused, static_cast<int>(i) == c.expected) << "field " << i;
    EXPECT_TRUE(view_->wantsTextInput());
  }
}

TEST_F(LibraryViewTest, EscapeEmptiesAFocusedFilterButOnlyClosesAnOpenMenu) {
  tap(view_->filterFields[0]);
  frame();
  type("dune");
  frame();
  ASSERT_EQ(artists(), std::vector<std::string>{"Dune Pilots"});

  // An open menu takes the Escape.
  tap(view_->menuBar, centreOf(view_->menuBar.titleRect(0)));
  ASSERT_TRUE(view_->menuBar.openMenu.has_value());
  key(EditCommand::Escape);
  EXPECT_FALSE(view_->menuBar.openMenu.has_value());
  EXPECT_EQ(view_->filterFields[0].text, "dune");

  // No tap comes between the two Escapes, so this one works only if closing the menu left the
  // focus on the filter.
  key(EditCommand::Escape);
  EXPECT_EQ(view_->filterFields[0].text, "");
  frame();
  EXPECT_EQ(view_->list.rows.size(), collection.size());
}

TEST_F(LibraryViewTest, TypingWithNoFieldFocusedGoesIntoTheSearchAndEndsATagEdit) {
  longPress(*rowOf("Esme Brandt"), TrackColumn::Genre);
  ASSERT_TRUE(view_->tagEdit.has_value());
  retype("Neo Soul");
  // Set directly, so that the filter and the tag editor both hold the focus. The first letter must
  // take it from both, or later keys would go to more than one field.
  view_->filterFields[1].focused = true;

  view_->typeIntoSearch("d");
  EXPECT_FALSE(view_->tagEdit.has_value());
  EXPECT_TRUE(view_->searchField.focused);
  EXPECT_FALSE(view_->filterFields[1].focused);
  EXPECT_FALSE(view_->tagEditor.focused);
  // The second letter must be added to the first. "da" would end up as "a" if taking the focus
  // cleared the field or selected its text.
  view_->typeIntoSearch("a");
  EXPECT_EQ(view_->searchField.text, "da");
  frame();
  EXPECT_EQ(artists(), std::vector<std::string>{"Dune Pilots"});

  waitIdle();
  EXPECT_EQ(core::library::readTags(paths_[4]).genre, "Neo Soul");  // the edit was committed
}

TEST_F(LibraryViewTest, EnterAndADoubleTapLoadTheSelectedTrack) {
  key(EditCommand::Enter);  // nothing selected
  EXPECT_TRUE(loaded_.empty());
  // The first Down with nothing selected goes to row 0, the second to row 1, so Enter loads the
  // second track.
  key(EditCommand::Down);
  key(EditCommand::Down);
  key(EditCommand::Enter);
  const auto cell = view_->list.cellRect({4, TrackColumn::Title});
  ASSERT_TRUE(cell);
  // The first tap selects row 4 and the second, 300 ms later, loads it. The exact list of two
  // loaded tracks also shows that the first tap alone loads nothing.
  tap(view_->list, centreOf(*cell));
  clock_.advance(milliseconds(300));
  tap(view_->list, centreOf(*cell));
  frame();
  EXPECT_EQ(loaded_, (std::vector<core::api::TrackId>{idOf(paths_[1]), idOf(paths_[4])}));
}

// Drag-scrolled and flung, the list is tapped while it still moves and just after it stopped:
// the row under the pointer is the one selected, and Enter loads its track.
TEST_F(LibraryViewTest, ATapAfterAFlingSelectsAndLoadsTheRowUnderThePointer) {
  area_ = shortArea;
  struct Case {
    const char* name;
    milliseconds after;  // from the fling's start to the tap
    bool moving;
  };
  for (const Case c : {Case{"while the list still moves", milliseconds(100), true},
                       Case{"just after it stopped", milliseconds(900), false}}) {
    SCOPED_TRACE(c.name);
    makeView();
    // The loaded tracks belong to the fixture and would add up over the two cases, while the check
    // at the end expects exactly one.
    loaded_.clear();
    TrackList& list = view_->list;
    // Up 19 units, the last 10 of them in 50 ms: a fling of 200 units per second.
    const Point from{list.rect.x + 300, list.rect.y + list.rect.h - 5};
    list.press(from);
    clock_.advance(milliseconds(10));
    list.drag({from.x, from.y - 9});
    clock_.advance(milliseconds(50));
    list.drag({from.x, from.y - 19});
    list.release({from.x, from.y - 19});
    ASSERT_TRUE(list.flinging);
    // Time moves in steps of 20 ms with a frame after each, as the fling advances with the frames:
    // 5 frames to the first tap, 45 to the second.
    for (milliseconds t{0}; t < c.after; t += milliseconds(20)) {
      clock_.advance(milliseconds(20));
      frame();
    }
    EXPECT_EQ(list.flinging, c.moving);
    const Point at{list.rect.x + 300, list.rect.y + 20};
    // The row, its track and the offset are read right before the tap, as they are what the user
    // sees under the pointer at that moment.
    const std::optional<std::uint64_t> row = list.rowAt(at);
    ASSERT_TRUE(row);
    const std::string under = list.rows[*row].artist;
    const core::api::TrackId track = list.rows[*row].id;
    const float offset = list.offset;
    tap(list, at);
    // One more frame gives a fling that was not stopped the chance to show: at its starting speed
    // of 200 units per second it would move the list by 4 units in 20 ms.
    clock_.advance(milliseconds(20));
    frame();
    EXPECT_FLOAT_EQ(list.offset, offset) << "the list moved under the tap";
    EXPECT_EQ(selectedArtist(), under);
    key(EditCommand::Enter);
    EXPECT_EQ(loaded_, std::vector<core::api::TrackId>{track});
  }
}

// Forwards to the real library and changes what a test cannot bring about on a real one at a
// chosen moment: analyses still queued, a query that fails.
class AdjustedLibrary final : public core::api::Library {
 public:
  // Keeps a reference and owns nothing, so the real library must outlive this one. Apart from
  // status and query, calls pass straight through and act on the real library.
  explicit AdjustedLibrary(core::api::Library& real) : real_(real) {}

  std::expected<void, std::string> addFolder(const std::filesystem::path& folder) override {
    return real_.addFolder(folder);
  }
  void rescan() override { real_.rescan(); }
  void updateTags(core::api::TrackId id, core::api::LibraryTagChange change) override {
    real_.updateTags(id, std::move(change));
  }
  void setCuePoint(core::api::TrackId id, std::optional<double> seconds) override {
    real_.setCuePoint(id, seconds);
  }
  void analyze(core::api::TrackId id) override { real_.analyze(id); }
  void analyzeAll() override { real_.analyzeAll(); }
  void rescanTrack(core::api::TrackId id) override { real_.rescanTrack(id); }
  std::vector<std::uint8_t> waveform(core::api::TrackId id) override { return real_.waveform(id); }
  void removeMissing() override { real_.removeMissing(); }
  core::api::Playlists& playlists() override { return real_.playlists(); }
  std::vector<std::filesystem::path> folders() override { return real_.folders(); }
  LibraryStatus status() override {
    LibraryStatus status = real_.status();
    // The status is a copy, so the adjustment reaches the view but not the real library. The test
    // for an empty function is needed because calling one throws.
    if (adjust) adjust(status);
    return status;
  }
  std::expected<std::vector<LibraryTrack>, std::string> query(const LibraryQuery& query) override {
    // A set failure answers in place of the real library, which is not asked at all; resetting it
    // lets queries through again.
    if (queryFailure) return std::unexpected(*queryFailure);
    return real_.query(query);
  }
  std::optional<LibraryTrack> track(core::api::TrackId id) override { return real_.track(id); }

  std::function<void(LibraryStatus&)> adjust;
  std::optional<std::string> queryFailure;

 private:
  core::api::Library& real_;
};

TEST_F(LibraryViewTest, TheStatusLineNeverStandsOverTheFilters) {
  // The bars and fields end 222 below the view's top: the menu bar's 40, 12, the search's 48,
  // 8, the filters' 40, 4 and the header's 30, then the list, 8, the status line's 28 and 12.
  const struct {
    float height;
    float statusTop;
    float listHeight;
  } cases[] = {
      {640, 600, 410},  // the status line 12 above the bottom
      {222, 182, 0},    // no room for a row: the status line right under the header
      {150, 182, 0},    // lower still: it stays there, past the bottom, clear of the filters
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.height);
    // At 640 the status line starts at 640 - 12 - 28 = 600 and the list gets 600 - 8 - 182 = 410.
    // At 222 it starts at 182, and the list, which would come to -8, is held at 0. At 150 it would
    // start at 110, among the filters, so it stays at 182.
    view_->layout({0, 0, 800, c.height});
    EXPECT_FLOAT_EQ(view_->header.rect.y + view_->header.rect.h, 182);
    EXPECT_FLOAT_EQ(view_->statusRect.y, c.statusTop);
    EXPECT_FLOAT_EQ(view_->list.rect.h, c.listHeight);
    for (const TextField& filter : view_->filterFields)
      EXPECT_LE(filter.rect.y + filter.rect.h, view_->statusRect.y);
  }
}

TEST_F(LibraryViewTest, TheStatusLineJoinsItsPiecesAndShowsOneMessage) {
  // Holds the scan that the rescan below starts, so it is still running while the cases are
  // checked. Those that expect no scan therefore clear the scanning flag themselves, and the
  // seventh track does not get into the rows.
  holdScans();
  AdjustedLibrary library(*service_);
  view_ = std::make_unique<LibraryView>(library, dialogs_, translator_, nullptr, nullptr,
                                        clock_.function());
  frame();
  ASSERT_EQ(view_->statusText, "6 tracks");
  writeTrack({"g.flac", "Gilda", "Inner Town Life", "Drum & Bass", 1995});
  service_->rescan();
  // The wait makes sure the scan is under way before the first case expects to read of it.
  ASSERT_TRUE(reached_.waitFor());

  struct Case {
    std::string what;
    std::function<void(LibraryStatus&)> adjust;
    std::optional<std::string> queryFailure;
    std::string expected;
  };
  const std::string failure = "database query failed: disk I/O error";
  // Progress pieces add up, but one error is shown: a failed query goes before the last error, and
  // that before the scan's. The second case sets both a last error and a failed query and expects
  // the query's text alone.
  const std::vector<Case> cases = {
      {"a scan running",
       [](LibraryStatus& s) { s.scannedFiles = 1; },
       {},
       "6 tracks - scanning, 1 file"},
      {"a scan, two analyses and a failed query",
       [](LibraryStatus& s) {
         s.scannedFiles = 3;
         s.pendingAnalyses = 2;
         s.lastError = "cannot write tags of /m/x.flac: no audio";
       },
       failure, "6 tracks - scanning, 3 files - analyzing 2 tracks - " + failure},
      {"a pending change, one analysis",
       [](LibraryStatus& s) {
         s.scanning = false;
         s.pendingJobs = 1;
         s.pendingAnalyses = 1;
       },
       {},
       "6 tracks - saving tags - analyzing 1 track"},
      {"the last error before the scan's",
       [](LibraryStatus& s) {
         s.scanning = false;
         s.lastError = "a playlist named Set exists already";
         s.scanError = "cannot read /m: permission denied";
       },
       {},
       "6 tracks - a playlist named Set exists already"},
      {"the scan's error alone",
       [](LibraryStatus& s) {
         s.scanning = false;
         s.scanError = "cannot read /m: permission denied";
       },
       {},
       "6 tracks - cannot read /m: permission denied"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both are assigned for every case, so a failed query does not carry over. The adjustment of
    // the last case stays in force for the notice below, which is where its scan error comes from.
    library.adjust = c.adjust;
    library.queryFailure = c.queryFailure;
    clock_.advance(std::chrono::seconds(1));  // a running scan queries once a second
    frame();
    EXPECT_EQ(view_->statusText, c.expected);
    EXPECT_EQ(view_->list.rows.size(), collection.size());  // a failed query keeps the rows
  }

  view_->showNotice("library.notice.layout_saved");
  frame();
  // A notice is a piece of its own between the count and the error and does not push the error
  // out. After 4000 ms it is gone and the error still stands.
  EXPECT_EQ(view_->statusText, "6 tracks - layout saved - cannot read /m: permission denied");
  clock_.advance(milliseconds(4000));
  frame();
  EXPECT_EQ(view_->statusText, "6 tracks - cannot read /m: permission denied");
  // The adjusted library is a local of this test, while the view belongs to the fixture and would
  // outlive it, left with a reference to a destroyed object.
  view_.reset();  // before the library it reads
}

}  // namespace
}  // namespace zel::player_ui::sdl
