#include "player_ui/sdl/views/beat_view.h"

// Sections: construction and layout; the tick; one lane (its columns of band peaks, the cue line,
// the now-line and the label).

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

#include "player_ui/sdl/toolkit/draw/paint.h"
#include "player_ui/sdl/toolkit/draw/palette.h"
#include "player_ui/sdl/toolkit/text/time_texts.h"

namespace zel::player_ui::sdl {
namespace {

constexpr float turnButtonSide = 34;
constexpr float laneRadius = 6;
constexpr float laneInset = 3;     // between a lane's edge and its drawing
constexpr float labelInset = 6;    // of the label from the lane's corner
constexpr float columnPitch = 2;   // along the time axis, per column
constexpr float barLength = 1.5f;  // along the time axis; the half unit left keeps beats apart
constexpr float lineWidth = 2;     // of the now-line and the cue line
constexpr double slowestRate = 0.01;

// A rectangle along the lane's time axis: from `along` for `length`, across it from `across` for
// `breadth`; the axis runs down the lane when vertical, else to the right.
Rect onAxis(const Rect& inner, bool vertical, float along, float length, float across,
            float breadth) {
  if (vertical) return {inner.x + across, inner.y + along, breadth, length};
  return {inner.x + along, inner.y + across, length, breadth};
}

// The largest byte of each band over entries [start, end) that exist.
core::api::BandPeaks largestPeaks(const core::api::TrackPeaks& peaks, std::size_t start,
                                  std::size_t end) {
  core::api::BandPeaks largest;
  end = std::min(end, peaks.entryCount());
  for (std::size_t i = start; i < end; ++i) {
    const core::api::BandPeaks b = core::api::TrackPeaks::unpack(peaks.entry(i));
    largest.low = std::max(largest.low, b.low);
    largest.mid = std::max(largest.mid, b.mid);
    largest.high = std::max(largest.high, b.high);
  }
  return largest;
}

}  // namespace

// ---- Construction and layout ----

BeatView::BeatView(Translator& translator, SidesSource sidesSource, double peaksPerSecond)
    : translator_(translator),
      sidesSource_(std::move(sidesSource)),
      peaksPerSecond_(peaksPerSecond) {
  updateTurnButton();
}

void BeatView::layout(const Rect& r) {
  viewRect = r;
  layoutLanes();
}

void BeatView::setVertical(bool on) {
  vertical = on;
  layoutLanes();
}

void BeatView::layoutLanes() {
  const Rect& r = viewRect;
  const float a = std::max(r.w - 2 * kMargin, 0.0f);
  const float e = std::max(r.h - 2 * kMargin, 0.0f);
  // In the top right corner inside the margin; it may lie over a lane.
  const float b = std::min({turnButtonSide, a, e});
  turnButton.rect = {r.x + kMargin + a - b, r.y + kMargin, b, b};
  if (vertical) {
    const float lw = std::max((a - kMargin) / 2, 0.0f);
    laneA = {r.x + kMargin, r.y + kMargin, lw, e};
    laneB = {r.x + kMargin + lw + kMargin, r.y + kMargin, lw, e};
    return;
  }
  const float lh = std::max((e - kMargin) / 2, 0.0f);
  laneA = {r.x + kMargin, r.y + kMargin, a, lh};
  laneB = {r.x + kMargin, r.y + kMargin + lh + kMargin, a, lh};
}

void BeatView::collectWidgets(std::vector<Widget*>& widgets) { widgets.push_back(&turnButton); }

// ---- The tick ----

void BeatView::tick() {
  if (std::exchange(turnButton.clicked, false)) {
    vertical = !vertical;
    layoutLanes();
  }
  updateTurnButton();
  BeatSides sides = sidesSource_ ? sidesSource_() : BeatSides{};
  sideA = std::move(sides.sideA);
  sideB = std::move(sides.sideB);
}

void BeatView::updateTurnButton() {
  // The icon and the tooltip tell what a click will give, not what is shown now.
  turnButton.icon = vertical ? ButtonIcon::StackedBars : ButtonIcon::SideBySideBars;
  turnButton.tooltip = translator_.tr(vertical ? "beats.turn_horizontal" : "beats.turn_vertical");
}

void BeatView::draw(Canvas& canvas) {
  drawSide(canvas, laneA, "A", sideA);
  drawSide(canvas, laneB, "B", sideB);
  turnButton.draw(canvas);
}

// ---- One lane ----

void BeatView::drawSide(Canvas& canvas, const Rect& lane, std::string_view letter,
                        const std::optional<BeatSide>& side) {
  if (lane.w <= 2 * laneInset || lane.h <= 2 * laneInset) return;
  drawPanel(canvas, lane, fixedColors.displayBackground, laneRadius);
  const Rect inner{lane.x + laneInset, lane.y + laneInset, std::max(lane.w - 2 * laneInset, 0.0f),
                   std::max(lane.h - 2 * laneInset, 0.0f)};
  if (side && side->status.loaded && side->peaks) drawTrack(canvas, inner, *side);
  const float g = vertical ? inner.h : inner.w;
  const float f = vertical ? inner.w : inner.h;
  canvas.fillRect(onAxis(inner, vertical, g / 2 - lineWidth / 2, lineWidth, 0, f),
                  fixedColors.positionLine);
  drawLabel(canvas, lane, inner, letter, side);
}

void BeatView::drawTrack(Canvas& canvas, const Rect& inner, const BeatSide& side) {
  // The peaks scroll past the now-line while the deck plays.
  const MovingPart moving(canvas);
  const float g = vertical ? inner.h : inner.w;  // the time axis
  const float f = vertical ? inner.w : inner.h;  // the lane's thickness across it
  const double n = g / 2.0;                      // the now-line
  // The lane spans its seconds of real time: at a faster tempo more of the track passes by.
  const double rate = std::max(1.0 + side.status.pitch / 100.0, slowestRate);
  const double secondsPerUnit = kLaneSeconds / g;
  const double position = side.status.position;
  const auto trackTime = [&](double p) { return position + (p - n) * secondsPerUnit * rate; };
  const core::api::TrackPeaks& peaks = *side.peaks;
  const auto entryCount = static_cast<double>(peaks.entryCount());

  const auto columns = static_cast<std::int64_t>(g / columnPitch);
  for (std::int64_t i = 0; i < columns; ++i) {
    const double p = columnPitch * static_cast<double>(i);
    const double first = std::floor(trackTime(p) * peaksPerSecond_);
    const double next = std::floor(trackTime(p + columnPitch) * peaksPerSecond_);
    // Wholly before the track's start or wholly after its end.
    if (!(next > 0) || !(first < entryCount)) continue;
    const double start = std::max(first, 0.0);
    const double end = std::min(std::max(start + 1, next), entryCount);
    const core::api::BandPeaks b =
        largestPeaks(peaks, static_cast<std::size_t>(start), static_cast<std::size_t>(end));
    const Color* colours = p < n ? fixedColors.beatsPlayed : fixedColors.beatsComing;
    const std::uint8_t bands[3] = {b.low, b.mid, b.high};
    for (int band = 0; band < 3; ++band) {
      if (bands[band] == 0) continue;
      const float k = std::max(static_cast<float>(bands[band]) / 255.0f * f, 1.0f);
      canvas.fillRect(onAxis(inner, vertical, static_cast<float>(p), barLength, (f - k) / 2, k),
                      colours[band]);
    }
  }

  const double c = (side.status.cue - position) / rate / secondsPerUnit + n;
  if (c >= 0 && c <= g)
    canvas.fillRect(onAxis(inner, vertical, static_cast<float>(c) - lineWidth / 2, lineWidth, 0, f),
                    fixedColors.beatCueLine);
}

void BeatView::drawLabel(Canvas& canvas, const Rect& lane, const Rect& inner,
                         std::string_view letter, const std::optional<BeatSide>& side) {
  std::string text(letter);
  text += "  ";
  text +=
      side ? translator_.tr("mixer.player", {textArg("number", deckNumberLabel(side->deckNumber))})
           : translator_.tr("mixer.none");
  // The turn button sits in the top right corner; a label under it stops short of it.
  const Rect& button = turnButton.rect;
  const bool overlaps = button.x < inner.x + inner.w && button.x + button.w > inner.x &&
                        button.y < inner.y + inner.h && button.y + button.h > inner.y;
  const float room = inner.w - labelInset - (overlaps ? button.w : 0);
  canvas.drawTextFitted({lane.x + labelInset, lane.y + labelInset}, text, palette().hintText, room);
}

}  // namespace zel::player_ui::sdl
