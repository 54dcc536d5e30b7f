// The beat view drawn from the real audio core on SDL's dummy driver: tracks written at test time,
// decoded by the core so their peaks fill, the decks placed by commands through the ring, and
// each lane's drawing (recorded) read back as bars, lines and labels.

#include "player_ui/sdl/views/beat_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "player_ui/sdl/toolkit/draw/palette.h"
#include "player_ui/sdl/toolkit/translations/translator.h"
#include "tests/player_ui/sdl/views/core_session.h"
#include "tests/player_ui/sdl/views/view_driver.h"
#include "tests/support/audio_files.h"
#include "tests/support/recording_canvas.h"
#include "tests/support/temp_dir.h"

namespace zel::player_ui::sdl {
namespace {

using core::api::DeckId;
using core::api::DeckStatus;
using test::centreOf;
using test::CoreSession;

constexpr std::uint32_t kRate = CoreSession::kSampleRate;

// Low, mid, high: to come, then already played.
constexpr Color kComing[3] = {rgba(235, 45, 40), rgba(60, 205, 70), rgba(70, 130, 255)};
constexpr Color kPlayed[3] = {rgba(120, 30, 28), rgba(35, 105, 40), rgba(40, 70, 135)};
constexpr Color kCueLine = rgba(255, 165, 0);
constexpr Color kNowLine = rgba(255, 255, 255);

// A rectangle in a lane's own terms: along its time axis (from the inner area's start), and
// across its thickness.
struct Span {
  float along = 0;
  float length = 0;
  float across = 0;
  float breadth = 0;
  bool operator==(const Span&) const = default;
};

// One band's bar as drawn.
struct Bar : Span {
  int band = 0;  // 0 low, 1 mid, 2 high
  bool played = false;
};

// The lane's drawing inside it: its inner area less 3 on every side.
Rect innerOf(const Rect& lane) { return {lane.x + 3, lane.y + 3, lane.w - 6, lane.h - 6}; }

Span toLane(const Rect& r, const Rect& inner, bool vertical) {
  if (vertical) return {r.y - inner.y, r.h, r.x - inner.x, r.w};
  return {r.x - inner.x, r.w, r.y - inner.y, r.h};
}

bool inside(const Rect& r, const Rect& inner) { return test::within(r, inner); }

std::vector<Bar> barsIn(const test::RecordingCanvas& canvas, const Rect& lane, bool vertical) {
  const Rect inner = innerOf(lane);
  std::vector<Bar> bars;
  for (const test::DrawCall& call : canvas.ofKind(test::CallKind::FillRect)) {
    if (!inside(call.rect, inner)) continue;
    for (int band = 0; band < 3; ++band) {
      for (const bool played : {false, true}) {
        if (call.color != (played ? kPlayed : kComing)[band]) continue;
        bars.push_back({toLane(call.rect, inner, vertical), band, played});
      }
    }
  }
  return bars;
}

// The rectangles of one colour inside the lane, in the lane's terms.
std::vector<Span> linesIn(const test::RecordingCanvas& canvas, const Rect& lane, bool vertical,
                          Color colour) {
  std::vector<Span> lines;
  for (const test::DrawCall& call : canvas.ofKind(test::CallKind::FillRect))
    if (call.color == colour && inside(call.rect, innerOf(lane)))
      lines.push_back(toLane(call.rect, innerOf(lane), vertical));
  return lines;
}

// Where each run of neighbouring columns begins: one run per click of a click track.
std::vector<float> runStarts(const std::vector<Bar>& bars) {
  std::set<float> columns;
  for (const Bar& b : bars) columns.insert(b.along);
  std::vector<float> starts;
  float previous = -10;
  for (const float c : columns) {
    if (c - previous > 2.5f) starts.push_back(c);
    previous = c;
  }
  return starts;
}

// A constant level on both channels: its low band's peak is the level, its mid and high 0.
test::TestAudio level(std::uint64_t frames, float value) {
  test::TestAudio audio;
  audio.sampleRate = kRate;
  audio.samples.assign(frames * 2, value);
  return audio;
}

// 10 ms clicks every quarter second, the first at 0.125 s, for 20 s.
constexpr double kFirstClick = 0.125;
constexpr double kClickEvery = 0.25;
test::TestAudio clickTrack() {
  return test::concat(test::silence(static_cast<std::uint64_t>(kFirstClick * kRate), kRate),
                      test::clicks(20 * kRate, 60 / kClickEvery, kRate));
}

class BeatViewTest : public testing::Test {
 protected:
  // A horizontal lane of 600 x 85 inside: 1/100 s of real time per unit at normal speed.
  static constexpr Rect kArea{0, 0, 618, 200};

  void SetUp() override {
    auto started = CoreSession::start();
    ASSERT_TRUE(started) << started.error();
    session = std::move(*started);
  }

  void makeView(Rect area = kArea) {
    view = std::make_unique<BeatView>(
        translator, [this] { return session->beatSides(); }, session->core().sampleRate() / 256.0);
    driver = std::make_unique<test::ViewDriver>(*view, area);
    driver->frame();
  }

  // A deck on the side with the track loaded (or none), stopped.
  DeckId deckOn(std::uint8_t side, const std::optional<test::TestAudio>& audio,
                const core::api::LoadOptions& options = {}) {
    const DeckId deck = session->addDeck();
    if (audio) {
      const auto file = dir.file("track" + std::to_string(session->decks.size()) + ".wav");
      test::writeAudioFile(file, *audio, test::AudioFileType::wavFloat);
      EXPECT_TRUE(session->load(deck, file, options));
    }
    EXPECT_TRUE(session->send(core::api::CrossfaderAssignCommand{deck, core::api::CrossfaderSide{side}}));
    EXPECT_TRUE(session->waitForDeck(
        deck, [&](const DeckStatus& s) { return s.crossfaderAssign == core::api::CrossfaderSide{side}; }));
    return deck;
  }

  // Puts the stopped deck at the position and pitch and waits until the engine says so.
  void place(DeckId deck, double seconds, float pitch) {
    ASSERT_TRUE(session->send(core::api::PitchCommand{deck, pitch}));
    ASSERT_TRUE(session->send(core::api::SeekCommand{deck, seconds}));
    ASSERT_TRUE(session->waitForDeck(deck, [&](const DeckStatus& s) {
      return s.pitch == pitch && std::abs(s.position - seconds) < 1e-9;
    }));
    driver->frame();
  }

  test::TempDir dir;
  Translator translator{Language::english};
  std::unique_ptr<CoreSession> session;
  std::unique_ptr<BeatView> view;
  std::unique_ptr<test::ViewDriver> driver;
};

// ---- Time along a lane ----

TEST_F(BeatViewTest, ALaneShowsSixSecondsOfRealTimeAtTheDecksTempo) {
  struct Case {
    float pitch;         // percent
    std::size_t clicks;  // of the click track within the lane
  };
  // At 10 s, the lane reaches 3 s of real time back and forth: 3 s of track at normal speed,
  // 3.3 s at +10 % and 2.7 s at -10 %. No click lies near a lane's end.
  const std::vector<Case> cases = {{0, 24}, {10, 26}, {-10, 22}};
  const DeckId deck = deckOn(1, clickTrack());
  makeView();
  constexpr double position = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pitch);
    place(deck, position, c.pitch);
    const std::vector<Bar> bars = barsIn(driver->canvas, view->laneA, false);
    const std::vector<float> starts = runStarts(bars);
    ASSERT_EQ(starts.size(), c.clicks);
    // Each click where its real-time distance from now puts it: 100 units a second.
    const double rate = 1 + c.pitch / 100.0;
    double click = kFirstClick;
    while ((position - click) / rate > 3) click += kClickEvery;
    for (const float start : starts) {
      const double expected = 300 + (click - position) / rate * 100;
      EXPECT_NEAR(start, expected, 2.6) << "the click at " << click << " s";
      click += kClickEvery;
    }
    // Dimmer before the now-line: that part is played.
    for (const Bar& b : bars) EXPECT_EQ(b.played, b.along < 300) << b.along;
  }
}

TEST_F(BeatViewTest, ColumnsStopAtTheTracksEnds) {
  struct Case {
    const char* name;
    bool vertical;
    Rect area;
    double position;
    float firstColumn, lastColumn;  // along the axis
    float now;                      // where the now-line is along it
  };
  const std::vector<Case> cases = {
      // Before the start the lane is empty: those columns would show negative times.
      {"at position 0", false, kArea, 0, 300, 598, 300},
      // 1 s before the end of 20 s: 100 units of track after the now-line, then nothing.
      {"near the end", false, kArea, 19, 0, 398, 300},
      // An odd length of 101 has 50 columns: its last unit gets none. The column at 50 straddles
      // the track's start and is drawn.
      {"a vertical lane of odd length", true, {0, 0, 618, 119}, 0, 50, 98, 50.5f},
  };
  const DeckId deck = deckOn(1, test::tone(20 * kRate, 440, 0.5f, kRate));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    makeView(c.area);
    view->setVertical(c.vertical);
    place(deck, c.position, 0);
    const std::vector<Bar> bars = barsIn(driver->canvas, view->laneA, c.vertical);
    ASSERT_FALSE(bars.empty());
    const auto [first, last] = std::minmax_element(
        bars.begin(), bars.end(), [](const Bar& a, const Bar& b) { return a.along < b.along; });
    EXPECT_EQ(first->along, c.firstColumn);
    EXPECT_EQ(last->along, c.lastColumn);
    EXPECT_EQ(runStarts(bars).size(), 1u) << "no gap between";
    for (const Bar& b : bars) {
      EXPECT_EQ(b.length, 1.5f);
      EXPECT_EQ(b.played, b.along < c.now) << b.along;  // from the now-line on, still to come
    }
  }
}

TEST_F(BeatViewTest, TheCueLineShowsOnlyWithinThreeSecondsOfRealTime) {
  struct Case {
    double position;
    float pitch;
    bool shown;
  };
  // The cue point at 10 s of the track.
  const std::vector<Case> cases = {
      {12.9, 0, true},    {13.1, 0, false}, {7.1, 0, true},
      {6.9, 0, false},    {13.2, 10, true},  // 3.2 s of track are 2.91 s of real time at +10 %
      {12.8, -10, false},                    // 2.8 s of track are 3.11 s at -10 %
  };
  core::api::LoadOptions options;
  options.cueSeconds = 10;
  const DeckId deck = deckOn(2, clickTrack(), options);
  ASSERT_TRUE(session->waitForDeck(deck, [](const DeckStatus& s) { return s.cue == 10; }));
  makeView();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.position << " s at " << c.pitch << " %");
    place(deck, c.position, c.pitch);
    // Nowhere at all when out of reach, not even outside the lane.
    std::size_t drawn = 0;
    for (const test::DrawCall& call : driver->canvas.calls) drawn += call.color == kCueLine;
    ASSERT_EQ(drawn, c.shown ? 1u : 0u);
    if (!c.shown) continue;
    const std::vector<Span> cue = linesIn(driver->canvas, view->laneB, false, kCueLine);
    ASSERT_EQ(cue.size(), 1u);
    const double rate = 1 + c.pitch / 100.0;
    const double at = 300 + (10 - c.position) / rate * 100;
    // 2 units wide, centred on its time, across the whole lane.
    EXPECT_NEAR(cue[0].along, at - 1, 1e-3);
    EXPECT_EQ(cue[0].length, 2);
    EXPECT_EQ(cue[0].across, 0);
    EXPECT_EQ(cue[0].breadth, 85);
  }
}

TEST_F(BeatViewTest, BandPeaksOfOneAndFullScaleDrawThinAndFullBars) {
  // A level of 0.004 has a low-band peak of 1 (of 255), one of 1.0 a peak of 255.
  deckOn(1, level(4 * kRate, 0.004f));
  deckOn(2, level(4 * kRate, 1.0f));
  makeView();
  struct Lane {
    const Rect& rect;
    float breadth;  // of every bar
  };
  for (const Lane& lane : {Lane{view->laneA, 1}, Lane{view->laneB, 85}}) {
    SCOPED_TRACE(lane.breadth);
    const std::vector<Bar> bars = barsIn(driver->canvas, lane.rect, false);
    ASSERT_EQ(bars.size(), 150u);  // the columns from the now-line to the lane's end
    for (const Bar& b : bars) {
      EXPECT_EQ(b.band, 0);
      EXPECT_EQ(b.breadth, lane.breadth);
      EXPECT_EQ(b.across, (85 - lane.breadth) / 2);  // centred across the lane
    }
  }
}

// ---- Lanes, labels and the turn button ----

TEST_F(BeatViewTest, LabelsNameTheDeckOnEachSideOrNone) {
  struct Case {
    const char* name;
    std::optional<std::uint8_t> firstSide;   // deck 1, loaded
    std::optional<std::uint8_t> secondSide;  // deck 2, nothing loaded
    std::string labelA, labelB;
    bool linesA;  // lane A shows columns
  };
  const std::vector<Case> cases = {
      {"nothing on either side", std::nullopt, std::nullopt, "A  (none)", "B  (none)", false},
      {"a loaded deck on A", 1, std::nullopt, "A  Player 01", "B  (none)", true},
      {"an empty deck on B", 1, 2, "A  Player 01", "B  Player 02", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.firstSide && session->decks.empty())
      deckOn(*c.firstSide, test::tone(4 * kRate, 440, 0.5f, kRate));
    if (c.secondSide && session->decks.size() == 1) deckOn(*c.secondSide, std::nullopt);
    makeView();
    const auto labels = driver->canvas.ofKind(test::CallKind::TextFitted);
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0].text, c.labelA);
    EXPECT_EQ(labels[1].text, c.labelB);
    for (const auto& label : labels) EXPECT_EQ(label.color, palette().hintText);
    // Lane A's label stops short of the turn button over its corner; lane B's has the width.
    EXPECT_EQ(labels[0].points[0], (Point{view->laneA.x + 6, view->laneA.y + 6}));
    EXPECT_EQ(labels[0].maxWidth, 600 - 6 - 34);
    EXPECT_EQ(labels[1].maxWidth, 600 - 6);
    EXPECT_EQ(barsIn(driver->canvas, view->laneA, false).empty(), !c.linesA);
    EXPECT_TRUE(barsIn(driver->canvas, view->laneB, false).empty());
    // Every lane has its now-line, across it in the middle.
    for (const Rect& lane : {view->laneA, view->laneB})
      EXPECT_EQ(linesIn(driver->canvas, lane, false, kNowLine),
                (std::vector<Span>{{299, 2, 0, 85}}));
  }
}

TEST_F(BeatViewTest, TheTurnButtonSwitchesTheLanesItsIconAndItsTooltip) {
  makeView();
  struct State {
    bool vertical;
    ButtonIcon icon;
    std::string tooltip;
    Rect laneA, laneB;
  };
  const State stacked{
      false, ButtonIcon::SideBySideBars, "Vertical lanes", {6, 6, 606, 91}, {6, 103, 606, 91}};
  const State sideBySide{
      true, ButtonIcon::StackedBars, "Horizontal lanes", {6, 6, 300, 188}, {312, 6, 300, 188}};
  for (const State& state : {stacked, sideBySide, stacked}) {
    SCOPED_TRACE(state.vertical);
    EXPECT_EQ(view->vertical, state.vertical);
    EXPECT_EQ(view->turnButton.icon, state.icon);
    EXPECT_EQ(view->turnButton.tooltip, state.tooltip);
    EXPECT_EQ(view->laneA, state.laneA);
    EXPECT_EQ(view->laneB, state.laneB);
    EXPECT_EQ(view->turnButton.rect, (Rect{578, 6, 34, 34}));
    // The now-line runs across the lane's time axis: down the lanes side by side.
    const std::vector<Span> now = linesIn(driver->canvas, view->laneA, state.vertical, kNowLine);
    ASSERT_EQ(now.size(), 1u);
    EXPECT_EQ(now[0].breadth, state.vertical ? 300 - 6 : 91 - 6);
    driver->click(centreOf(view->turnButton.rect));
    driver->frame();
  }
}

TEST_F(BeatViewTest, LanesTooSmallToShowDrawNothing) {
  struct Case {
    bool vertical;
    Rect area;
    float lane;  // the lanes' size across their stacking
    bool drawn;
  };
  const std::vector<Case> cases = {
      {false, {0, 0, 618, 28}, 5, false},
      {true, {0, 0, 28, 200}, 5, false},
      {false, {0, 0, 618, 30}, 6, false},
      {true, {0, 0, 30, 200}, 6, false},
      {false, {0, 0, 618, 32}, 7, true},
      {true, {0, 0, 32, 200}, 7, true},
  };
  deckOn(1, test::tone(4 * kRate, 440, 0.5f, kRate));
  deckOn(2, test::tone(4 * kRate, 440, 0.5f, kRate));
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.vertical ? "vertical " : "stacked ") << c.lane);
    makeView(c.area);
    view->setVertical(c.vertical);
    driver->frame();
    EXPECT_EQ(c.vertical ? view->laneA.w : view->laneA.h, c.lane);
    // What is not the turn button belongs to the lanes.
    std::size_t laneCalls = 0;
    for (const test::DrawCall& call : driver->canvas.painted())
      if (!test::within(test::boundsOf(call), view->turnButton.rect)) ++laneCalls;
    if (!c.drawn) {
      EXPECT_EQ(laneCalls, 0u);
      continue;
    }
    EXPECT_GT(laneCalls, 0u);
    EXPECT_EQ(driver->canvas.ofKind(test::CallKind::TextFitted).size(), 2u);
  }
}

}  // namespace
}  // namespace zel::player_ui::sdl
