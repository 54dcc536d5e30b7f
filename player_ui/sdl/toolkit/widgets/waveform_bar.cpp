#include "player_ui/sdl/toolkit/widgets/waveform_bar.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "player_ui/sdl/toolkit/draw/paint.h"
#include "player_ui/sdl/toolkit/draw/palette.h"

namespace zel::player_ui::sdl {
namespace {

constexpr float inset = 3;          // the panel's edge around the bars
constexpr int smallestRange = 51;   // peak steps kept between floor and top
constexpr float fullBar = 0.92f;    // the tallest bar's share of the inner height
constexpr float shortestBar = 2;

Rect innerArea(const Rect& r) {
  return {r.x + inset, r.y + inset, std::max(r.w - 2 * inset, 0.0f),
          std::max(r.h - 2 * inset, 0.0f)};
}

// The loudest peak of bar t of `bars`; every bar gets at least one peak, so a short list spreads
// each value over several bars.
std::uint8_t sliceMaximum(const std::vector<std::uint8_t>& peaks, std::size_t t, std::size_t bars) {
  const std::size_t n = peaks.size();
  const std::size_t begin = n * t / bars;
  const std::size_t end = std::min(std::max(n * (t + 1) / bars, begin + 1), n);
  if (begin >= end) return 0;
  return *std::max_element(peaks.begin() + static_cast<std::ptrdiff_t>(begin),
                           peaks.begin() + static_cast<std::ptrdiff_t>(end));
}

}  // namespace

void WaveformBar::setPeaks(std::vector<std::uint8_t> values) {
  peaks = std::move(values);
  if (peaks.empty()) {
    floor = 0;
    top = 255;
    return;
  }
  std::vector<std::uint8_t> sorted = peaks;
  std::sort(sorted.begin(), sorted.end());
  top = sorted.back();
  const int fifthPercentile = sorted[static_cast<std::size_t>((sorted.size() - 1) * 0.05)];
  // Signed: a track whose loudest peak is below the kept range gets floor 0, not a wrapped byte.
  floor = static_cast<std::uint8_t>(std::max(std::min(fifthPercentile, top - smallestRange), 0));
}

void WaveformBar::setPosition(float fraction) { position = std::clamp(fraction, 0.0f, 1.0f); }

void WaveformBar::setLoadProgress(float fraction) {
  loadProgress = std::clamp(fraction, 0.0f, 1.0f);
}

void WaveformBar::press(Point p) {
  dragging = true;
  seekToPoint(p);
}

void WaveformBar::drag(Point p) { seekToPoint(p); }

void WaveformBar::release(Point) { dragging = false; }

void WaveformBar::seekToPoint(Point p) {
  const Rect inner = innerArea(rect);
  if (!(inner.w > 0)) return;
  const float f = std::clamp((p.x - inner.x) / inner.w, 0.0f, 1.0f);
  seekRequest = f;
  position = f;
}

void WaveformBar::draw(Canvas& canvas) {
  if (rect.empty()) return;
  // The bars change colour as the track plays and the position line moves with it.
  const MovingPart moving(canvas);
  drawPanel(canvas, rect, fixedColors.displayBackground, 6);
  const Rect inner = innerArea(rect);
  const float middle = inner.y + inner.h / 2;
  const float positionX = inner.x + inner.w * position;
  const float loadedX = inner.x + inner.w * loadProgress;

  if (peaks.empty()) {
    canvas.fillRect({inner.x, middle - 1, inner.w, 2}, fixedColors.waveformLine);
    canvas.fillRect({inner.x, middle - 1.5f, loadedX - inner.x, 3}, fixedColors.ahead);
  } else {
    const float baseWidth = std::max(inner.h / 54, 1.0f);
    const std::size_t bars =
        std::max<std::size_t>(static_cast<std::size_t>(inner.w / (2 * baseWidth)), 1);
    // Each bar is 1.4 base widths with 0.6 of one as the gap to the next.
    const float barWidth = 1.4f * baseWidth;
    const float range = static_cast<float>(std::max(top - floor, 1));
    for (std::size_t t = 0; t < bars; ++t) {
      const float m = sliceMaximum(peaks, t, bars);
      const float q = std::clamp((m - floor) / range, 0.0f, 1.0f);
      const float height = std::max(inner.h * q * fullBar, shortestBar);
      const float left = inner.x + static_cast<float>(t) * inner.w / static_cast<float>(bars);
      const Color colour = left >= loadedX    ? fixedColors.notLoaded
                           : left < positionX ? fixedColors.played
                                              : fixedColors.ahead;
      canvas.fillRect({left, middle - height / 2, barWidth, height}, colour);
    }
  }

  if (cue) {
    const float cueX = inner.x + inner.w * std::clamp(*cue, 0.0f, 1.0f);
    canvas.fillRect({cueX - 1, inner.y, 2, inner.h}, fixedColors.cueMarker);
    canvas.fillTriangle({cueX - 5, inner.y}, {cueX + 5, inner.y}, {cueX, inner.y + 7},
                        fixedColors.cueMarker);
  }
  // Last, so the play position shows over the cue marker.
  canvas.fillRect({positionX - 1, inner.y, 2, inner.h}, fixedColors.positionLine);
}

}  // namespace zel::player_ui::sdl
