// Tracks into the decks of the running application: from the library, from a deck's Load
// button, from drops; files that cannot be loaded; the library's analysis reaching a deck.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>

#include "tests/player_ui/sdl/app/app_fixture.h"
#include "tests/player_ui/sdl/app/scripted_controllers.h"
#include "tests/player_ui/sdl/views/deck_rig.h"
#include "tests/core/runtime/runtime_test_support.h"
#include "tests/support/audio_files.h"
#include "tests/support/pumped_device.h"

namespace zel::player_ui::sdl {
namespace {

// Drives the running application frame by frame and checks which track a deck holds afterwards.
// Tests ask for a load by direct call, key, click, controller event or drop; pushed input takes
// effect in the next frame(), while scanning, decoding and analysis are awaited with frameUntil.
// The deck's path and trackId tell what it holds, its view's status what the engine reports, and
// the library view's notice why a load was turned down. A test that starts playback stops it
// before it ends.
bool shows(DeckView& view, const std::string& text) {
  const std::vector<std::string> texts = zel::test::drawnTexts(view);
  return std::ranges::find(texts, text) != texts.end();
}

// Brackets keep the borders between texts visible in a failure message: "A" and "B C" come out as
// "[A][B C]".
std::string allTexts(DeckView& view) {
  std::string joined;
  for (const std::string& text : zel::test::drawnTexts(view)) joined += "[" + text + "]";
  return joined;
}

// Half a second of silence, then a tone: the first sound is at 0.5 s.
std::filesystem::path writeLateTrack(const std::filesystem::path& path) {
  // At 44100 samples a second, 22050 samples of silence last 0.5 s and the tone 20 s, so the file
  // runs 20.5 s.
  zel::test::writeAudioFile(
      path, zel::test::concat(zel::test::silence(22050), zel::test::tone(20 * 44100, 330)),
      zel::test::AudioFileType::wav);
  return path;
}

// One refusal shows in two places: the deck's own state text and the library's notice. The deck
// must keep the path it had.
TEST_F(AppTest, ALoadIntoAPlayingDeckIsRefusedWithBothNotices) {
  if (!start()) return;
  ASSERT_TRUE(startPlaying(deck(0)));
  const std::filesystem::path playing = deck(0).path;
  EXPECT_FALSE(app->loadTrack(deck(0), fileTrack(writeTrack("next.wav"))));
  EXPECT_EQ(deck(0).path, playing);
  EXPECT_EQ(deck(0).view->stateText(), "not loaded");
  EXPECT_TRUE(app->libraryView->notice.active());
  EXPECT_EQ(app->libraryView->notice.key, "library.notice.player_playing");
  ASSERT_TRUE(stopPlaying(deck(0)));
}

// With Cue-Load on, a stored cue point wins over the first sound, which serves only when there is
// none. With it off, both are ignored and the track starts at 0.
TEST_F(AppTest, CueLoadStartsAtTheStoredCuePointOrTheFirstSound) {
  if (!start()) return;
  writeLateTrack(music() / "late.wav");
  writeLateTrack(music() / "marked.wav");
  // The test takes late.wav as entry 0 and marked.wav as entry 1, so it depends on the order in
  // which scanMusic returns them.
  const std::vector<core::api::LibraryTrack> tracks = scanMusic(2);
  ASSERT_EQ(tracks.size(), 2u);
  const core::api::LibraryTrack& late = tracks[0];
  library->setCuePoint(tracks[1].id, 2.5);
  std::optional<core::api::LibraryTrack> marked;
  // The entries in tracks were read before the cue point was set. The table needs a copy that
  // carries it, so the library is asked again until the change has arrived.
  ASSERT_TRUE(frameUntil([&] {
    marked = library->track(tracks[1].id);
    return marked && marked->cue == 2.5;
  }));
  const std::filesystem::path dropped = writeLateTrack(dir.file("dropped.wav"));

  const struct {
    const char* what;
    bool cueLoad;
    core::api::LibraryTrack track;
    double startSeconds;
  } cases[] = {
      {"stored cue point", true, *marked, 2.5},
      {"first sound", true, late, 0.5},
      {"dropped file, first sound", true, fileTrack(dropped), 0.5},
      {"no Cue-Load, cue point", false, *marked, 0},
      {"no Cue-Load, late track", false, late, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Has to be set before the load, because the load decides the start position.
    deck(0).view->cueLoadBox.checked = c.cueLoad;
    ASSERT_TRUE(app->loadTrack(deck(0), c.track));
    // Duration and position come through the engine's status, some frames after the load was
    // accepted. The margin is 0.02 s: for a start at 0.5 s, 0.49 passes and 0.47 does not.
    EXPECT_TRUE(frameUntil([&] {
      const core::api::DeckStatus& s = deck(0).view->status;
      return s.loaded && s.duration > 20 && std::abs(s.position - c.startSeconds) < 0.02;
    })) << deck(0).view->status.position;
  }
}

// Covers both outcomes of the library's choice of a deck: with the first deck playing the track
// goes to the second, and with both playing it goes nowhere and a notice appears.
TEST_F(AppTest, ATrackGoesToTheFirstDeckThatDoesNotPlay) {
  if (!start()) return;
  app->libraryView->newDeck();
  // newDeck() only asks; the deck window exists after the frame.
  ASSERT_TRUE(frame());
  ASSERT_EQ(app->deckWindows.size(), 2u);
  ASSERT_TRUE(startPlaying(deck(0)));
  const std::filesystem::path next = writeTrack("next.wav");
  // This load names no deck, unlike app->loadTrack, so the choice is made by the application.
  app->libraryView->loadTrack(fileTrack(next));
  EXPECT_EQ(deck(1).path, next);

  ASSERT_TRUE(startPlaying(deck(1)));
  // Read after startPlaying, so that it is the file the playing deck holds, whichever that is.
  const std::filesystem::path second = deck(1).path;
  app->libraryView->loadTrack(fileTrack(writeTrack("third.wav")));
  EXPECT_EQ(app->libraryView->notice.key, "library.notice.all_playing");
  EXPECT_EQ(deck(1).path, second);
  ASSERT_TRUE(stopPlaying(deck(0)));
  ASSERT_TRUE(stopPlaying(deck(1)));
}

TEST_F(AppTest, ADoubleClickWithoutADeckOpensOneWithTheTrackInTheSameFrame) {
  if (!start()) return;
  writeTrack("only.wav");
  const std::vector<core::api::LibraryTrack> tracks = scanMusic(1);
  ASSERT_EQ(tracks.size(), 1u);
  // Closing the last deck leaves the library alone, so the double click has no deck to load into.
  pushClose(idOf(deck(0).window));
  ASSERT_TRUE(frame());
  ASSERT_TRUE(app->deckWindows.empty());
  // A click can only hit the row once the list shows it.
  ASSERT_TRUE(frameUntil([&] { return app->libraryView->list.rows.size() == 1; }));

  const TrackList& list = app->libraryView->list;
  // A point 60 units in from the list's left edge and half a row down, which is the middle height
  // of the first row.
  const Point row{list.rect.x + 60, list.rect.y + list.rowHeight() / 2};
  // Both clicks are queued before the frame runs, so one frame has to recognise the double click,
  // open the deck and load the track.
  pushClick(idOf(app->libraryWindow), row);
  pushClick(idOf(app->libraryWindow), row);
  ASSERT_TRUE(frame());
  ASSERT_EQ(app->deckWindows.size(), 1u);
  // Number 1 went with the closed deck and is not given out again.
  EXPECT_EQ(deck(0).number, 2);
  EXPECT_EQ(deck(0).path, tracks[0].path);
  EXPECT_EQ(deck(0).trackId, tracks[0].id);
  EXPECT_TRUE(frameUntil([&] { return deck(0).view->status.loaded; }));
}

// Each load without a deck asks for a new deck, but only one track can wait. The second load
// replaces the waiting track, so two decks open, the first stays empty and the last one gets the
// second file.
TEST_F(AppTest, TwoTracksForNoDeckInOneFrameLoadTheSecond) {
  if (!start()) return;
  pushClose(idOf(deck(0).window));
  ASSERT_TRUE(frame());
  ASSERT_TRUE(app->deckWindows.empty());
  const std::filesystem::path first = writeTrack("first.wav");
  const std::filesystem::path second = writeTrack("second.wav");
  app->libraryView->loadTrack(fileTrack(first));
  app->libraryView->loadTrack(fileTrack(second));
  EXPECT_EQ(app->newDeckRequests, 2u);
  ASSERT_TRUE(frame());
  ASSERT_EQ(app->deckWindows.size(), 2u);
  EXPECT_TRUE(deck(0).path.empty());
  EXPECT_EQ(deck(1).path, second);
  // The waiting track must be used up, or a deck opened later would receive it.
  EXPECT_FALSE(app->pendingTrack);
}

// The deck's Load button, its key and a controller's load all take the library's selection into
// the deck, through the same load that refuses a playing deck.
TEST_F(AppTest, EveryLoadOfADeckTakesTheLibrarySelection) {
  if (!start()) return;
  auto owned = std::make_unique<test::ScriptedControllers>();
  // The application takes ownership below; this reference stays usable for queueing events while
  // the application keeps the object.
  test::ScriptedControllers& hub = *owned;
  app->setControllers(std::move(owned));
  writeTrack("a.wav");
  writeTrack("b.wav");
  scanMusic(2);
  ASSERT_TRUE(frameUntil([&] { return app->libraryView->list.rows.size() == 2; }));
  const std::vector<core::api::LibraryTrack>& rows = app->libraryView->list.rows;
  const Widget& loadButton = zel::test::widgetOf(*deck(0).view, zel::test::Part::load);
  struct Source {
    const char* name;
    std::function<void()> ask;
    bool heardWhilePlaying;  // the button of a playing deck is off
  };
  // Every ask only queues its input, and the frame after it does the work. That lets the same
  // checks run over all three sources.
  const std::vector<Source> sources = {
      {"the Load button", [&] { pushClick(idOf(deck(0).window), loadButton); }, false},
      {"Left Alt+L", [&] { pushKey(idOf(deck(0).window), SDLK_l, KMOD_LALT); }, true},
      {"a controller",
       [&] {
         hub.events.push_back(core::api::ControllerEvent{
             .action = core::api::ControllerAction::deckLoad, .deck = 0, .pressed = true});
       },
       true},
  };
  for (const Source& source : sources) {
    SCOPED_TRACE(source.name);
    // Without a selection there is nothing to load: the deck keeps its track and the notice asks
    // for a selection.
    app->libraryView->list.selection.reset();
    const std::filesystem::path before = deck(0).path;
    source.ask();
    ASSERT_TRUE(frame());
    EXPECT_EQ(app->libraryView->notice.key, "library.notice.select_first");
    EXPECT_EQ(deck(0).path, before);
    // Row 1 goes first because the previous source left row 0 in the deck. Each step therefore
    // changes the track, and a source that did nothing would fail. Ending on row 0 also sets up
    // the in-use checks after the loop.
    for (const std::size_t row : {1u, 0u}) {
      app->libraryView->list.selection = row;
      source.ask();
      ASSERT_TRUE(frame());
      EXPECT_EQ(deck(0).path, rows[row].path);
      EXPECT_EQ(deck(0).trackId, rows[row].id);
    }
  }
  // A file in a deck can have no new tags written.
  EXPECT_TRUE(app->libraryView->isTrackInUse(deck(0).path));
  EXPECT_FALSE(app->libraryView->isTrackInUse(rows[1].path));

  ASSERT_TRUE(startPlaying(deck(0)));
  const std::filesystem::path playing = deck(0).path;
  ASSERT_TRUE(frameUntil([&] { return !deck(0).view->stateText().empty(); }));
  for (const Source& source : sources) {
    SCOPED_TRACE(source.name);
    // A refusal leaves its key behind. Without clearing it, the check of a later source would pass
    // on the notice of an earlier one.
    app->libraryView->notice.key = {};
    source.ask();
    ASSERT_TRUE(frame());
    EXPECT_EQ(deck(0).path, playing);
    EXPECT_EQ(app->libraryView->notice.key,
              source.heardWhilePlaying ? "library.notice.player_playing" : "");
    // The button comes first in the table, so no refusal in this loop has yet replaced "playing"
    // in the state text.
    EXPECT_EQ(deck(0).view->stateText(), source.heardWhilePlaying ? "not loaded" : "playing");
  }
  ASSERT_TRUE(stopPlaying(deck(0)));
}

// Only the last extension is cut, so "mix.2024.flac" keeps its ".2024". In ".hidden" the leading
// dot starts the name and no extension, so the name stays whole.
TEST_F(AppTest, ADroppedFileShowsItsNameWithoutTheExtension) {
  if (!start(withOwnPointer())) return;
  const struct {
    const char* file;
    const char* shown;
  } cases[] = {
      {"Night Drive.wav", "Night Drive"},
      {"mix.2024.flac", "mix.2024"},
      {".hidden", ".hidden"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::filesystem::path file = dir.file(c.file);
    // WAV data goes under every name, including .flac and no extension at all, and is still
    // accepted: the name does not decide whether a file loads.
    zel::test::writeAudioFile(file, zel::test::tone(44100, 440), zel::test::AudioFileType::wav);
    ASSERT_TRUE(pushDrop(*deck(0).window, file, {100, 100}));
    ASSERT_TRUE(frame());
    EXPECT_EQ(deck(0).path, file);
    // A dropped file has no library entry behind it, so the deck carries no track id.
    EXPECT_EQ(deck(0).trackId, core::api::TrackId::none);
    EXPECT_TRUE(shows(*deck(0).view, c.shown)) << allTexts(*deck(0).view);
  }
}

TEST_F(AppTest, AFileThatIsGoneOrDamagedSaysSoAndKeepsTheDeck) {
  if (!start()) return;
  const std::filesystem::path good = writeTrack("good.wav");
  ASSERT_TRUE(app->loadTrack(deck(0), fileTrack(good)));
  const std::filesystem::path broken = dir.file("broken.wav");
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // load reads it.
  std::ofstream(broken) << "RIFF, but nothing a decoder could read after it";
  const struct {
    std::filesystem::path file;
    std::string shown;
  } cases[] = {
      {dir.file("gone.wav"), "File not found: gone.wav"},
      {broken, "Damaged or unsupported file: broken.wav"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    // Both failures are known when loadTrack returns, so the message can be checked without
    // running a frame. The path still names the good file.
    EXPECT_FALSE(app->loadTrack(deck(0), fileTrack(c.file)));
    EXPECT_TRUE(shows(*deck(0).view, c.shown)) << allTexts(*deck(0).view);
    EXPECT_EQ(deck(0).path, good);
  }
  // The engine, too, still holds the good track after both failed loads.
  EXPECT_TRUE(frameUntil([&] { return deck(0).view->status.loaded; }));
}

TEST_F(AppTest, DropsLoadFilesIntoDecksAndAddFoldersToTheLibrary) {
  if (!start(withOwnPointer())) return;
  const std::filesystem::path folder = dir.file("crate");
  std::filesystem::create_directories(folder);
  const std::filesystem::path file = folder / "loop.wav";
  zel::test::writeAudioFile(file, zel::test::tone(44100, 440), zel::test::AudioFileType::wav);

  // Each drop goes to the wrong window first: a folder on a deck, a file on the library. Neither
  // may have an effect.
  ASSERT_TRUE(pushDrop(*deck(0).window, folder, {50, 50}));
  ASSERT_TRUE(pushDrop(*app->libraryWindow, file, {50, 50}));
  frames(2);
  EXPECT_TRUE(deck(0).path.empty()) << "a folder is no track";
  EXPECT_TRUE(library->folders().empty()) << "a file is no music folder";

  ASSERT_TRUE(pushDrop(*deck(0).window, file, {50, 50}));
  ASSERT_TRUE(pushDrop(*app->libraryWindow, folder, {50, 50}));
  ASSERT_TRUE(frame());
  EXPECT_EQ(deck(0).path, file);
  // The library stores the folder in canonical form, so the expected path is resolved the same
  // way.
  EXPECT_EQ(library->folders(), std::vector{std::filesystem::canonical(folder)});
  EXPECT_TRUE(frameUntil([&] { return library->status().trackCount == 1; })) << "and scanned";

  app->libraryView->toggleMixer();
  ASSERT_TRUE(frame());
  ASSERT_NE(app->slot(SdlApp::Tool::mixer).window, nullptr);
  const std::filesystem::path other = dir.file("other");
  std::filesystem::create_directories(other);
  // A new folder is used here, because the library would count two folders if the mixer passed the
  // drop on.
  ASSERT_TRUE(pushDrop(*app->slot(SdlApp::Tool::mixer).window, other, {50, 50}));
  frames(2);
  EXPECT_EQ(library->folders().size(), 1u) << "the mixer takes no drops";
}

// The panes of a manual arrangement at one unit per area unit: deck pane and library pane meet
// at x = 400.
TEST_F(AppTest, ADropOnTheRightEdgeOfADeckPaneIsOutsideIt) {
  const std::string layout = oneWindowLayout(
      1000, 800,
      "mdi player - 0 0 400 500\nmdi mixer closed\nmdi playlist closed\nmdi beats closed\n"
      "mdi area 1000 800\nmdi library 400 0 600 800\n");
  if (!start(withOwnPointer(withLayout(layout)))) return;
  // Drop points are compared with the pane's rectangle, so it has to be in place first.
  ASSERT_TRUE(frameUntil([&] {
    return app->oneWindow->host.viewRect(deck(0).pane.get()) == Rect{0, 0, 400, 500};
  }));
  const std::filesystem::path file = writeTrack("edge.wav", 5);
  const std::filesystem::path folder = dir.file("edge");
  std::filesystem::create_directories(folder);

  // The pane covers x from 0 to 399 and y from 0 to 499. The first drop at x = 400 meets the
  // library pane, which takes no file, and the second at y = 500 lies below the deck pane.
  ASSERT_TRUE(pushDrop(*app->oneWindow, file, {400, 100}));
  ASSERT_TRUE(pushDrop(*app->oneWindow, file, {100, 500}));
  frames(2);
  EXPECT_TRUE(deck(0).path.empty()) << "the right and the bottom edge lie outside the pane";
  EXPECT_TRUE(library->folders().empty());

  ASSERT_TRUE(pushDrop(*app->oneWindow, folder, {400, 100}));
  ASSERT_TRUE(frame());
  EXPECT_EQ(library->folders().size(), 1u) << "the library pane's left edge is inside it";
  // The last point inside the pane on both axes, one unit short of each edge.
  ASSERT_TRUE(pushDrop(*app->oneWindow, file, {399, 499}));
  ASSERT_TRUE(frame());
  EXPECT_EQ(deck(0).path, file);
}

// The engine runs one period when the test pumps it, so the press, the load and the callbacks
// come in an exact order: the CUE key goes out in the deck's tick, the engine sets the cue point,
// and a load (as the library's Enter gives it later in the same frame) replaces the track before
// the deck view has seen the new cue point.
TEST_F(AppTest, ACuePointSetInTheFrameOfALoadIsStoredForItsTrack) {
  zel::test::PumpedDevice* device = nullptr;
  // Must be set before start(), which builds the core. The core owns the device; the raw pointer
  // is kept only to pump it while the core lives.
  makeCore = [&device] {
    auto pumped = std::make_unique<zel::test::PumpedDevice>(48000, 2, 256);
    device = pumped.get();
    return std::make_unique<core::runtime::RuntimeCore>(zel::test::nullRuntime(),
                                                        std::move(pumped));
  };
  if (!start()) return;
  writeTrack("first.wav");
  writeTrack("second.wav");
  const std::vector<core::api::LibraryTrack> tracks = scanMusic(2);
  ASSERT_EQ(tracks.size(), 2u);
  // Pumps one period before every look at the condition, so the engine moves only as the frames
  // do.
  const auto pumpedUntil = [&](const std::function<bool()>& done) {
    return frameUntil([&] {
      device->pump();
      return done();
    });
  };
  const core::api::DeckStatus& status = deck(0).view->status;
  ASSERT_TRUE(app->loadTrack(deck(0), tracks[0]));
  ASSERT_TRUE(pumpedUntil([&] { return status.loaded && status.loadProgress >= 1.0f; }));
  core->commandRing()->push(core::api::SeekCommand{deck(0).deck, 5});
  // An exact comparison works because the deck does not play and the position stays where the seek
  // put it.
  ASSERT_TRUE(pumpedUntil([&] { return status.position == 5.0; }));

  pushKey(idOf(deck(0).window), SDLK_c, KMOD_LALT);
  ASSERT_TRUE(frame());
  device->pump();
  // Has to come after the pump and before the next frame: the engine has the cue point then, and
  // the view has not yet seen it.
  ASSERT_TRUE(app->loadTrack(deck(0), tracks[1]));
  ASSERT_TRUE(frame());
  EXPECT_TRUE(pumpedUntil([&] { return library->track(tracks[0].id)->cue == 5.0; }))
      << "the first track's cue point, set before the second replaced it";
  EXPECT_TRUE(pumpedUntil([&] { return status.loaded && status.position == 0.0; }));
  // A few more frames, so that a cue point wrongly stored for the second track would have time to
  // appear.
  frames(3);
  EXPECT_EQ(library->track(tracks[1].id)->cue, std::nullopt);
}

TEST_F(AppTest, TheAnalysisOfALoadedTrackReachesTheDeckOnce) {
  if (!start()) return;
  zel::test::writeAudioFile(music() / "beat.wav", zel::test::clicks(30 * 44100, 120),
                            zel::test::AudioFileType::wav);
  const std::vector<core::api::LibraryTrack> tracks = scanMusic(1);
  ASSERT_EQ(tracks.size(), 1u);
  ASSERT_TRUE(app->loadTrack(deck(0), tracks[0]));
  // Analysis covers the whole 30 s file in the background, hence the long limit.
  ASSERT_TRUE(frameUntil([&] { return deck(0).analysisShown; }, std::chrono::seconds(60)));
  ASSERT_TRUE(deck(0).view->bpm);
  EXPECT_NEAR(*deck(0).view->bpm, 120, 1);
  EXPECT_FALSE(library->waveform(tracks[0].id).empty());

  // Later changes of the library leave what the deck shows alone.
  deck(0).view->bpm = 99;
  // Taken before the change, so the wait below ends only when the library has really moved on. Had
  // the analysis been applied again, the 99 set above would be back near 120.
  const std::uint64_t revision = library->status().revision;
  library->setCuePoint(tracks[0].id, 1.0);
  ASSERT_TRUE(frameUntil([&] { return library->status().revision > revision; }));
  frames(3);
  EXPECT_EQ(deck(0).view->bpm, 99);
}

}  // namespace
}  // namespace zel::player_ui::sdl
