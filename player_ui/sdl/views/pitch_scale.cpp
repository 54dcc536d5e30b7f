/*
 * Turns fader values into pitches, pitches into fader values, and pitches into text. Setting a
 * pitch by fader and snapping one share the same rounding and clamping, so both land on the same
 * steps. Each public function replaces not-a-number before doing arithmetic with it.
 */
#include "player_ui/sdl/views/pitch_scale.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace zel::player_ui::sdl {
namespace {

constexpr double stepsPerPercent = 50;  // 0.02 % a step
constexpr float deadZonePercent = 0.15f;

float clampPitch(float percent) { return std::clamp(percent, -maxPitchPercent, maxPitchPercent); }

// Whole steps of 0.02 %, halves away from zero.
float roundToSteps(double percent) {
  return static_cast<float>(static_cast<double>(std::lround(percent * stepsPerPercent)) /
                            stepsPerPercent);
}

}  // namespace

float pitchFromFader(float value) {
  if (std::isnan(value)) value = 0.5f;
  const double v = std::clamp(value, 0.0f, 1.0f);
  const float p = clampPitch(roundToSteps((0.5 - v) * 2 * maxPitchPercent));
  // Tested after rounding: fader 0.494 gives 0.12 and becomes 0, fader 0.492 gives 0.16 and stays.
  return std::abs(p) < deadZonePercent ? 0.0f : p;
}

float snapPitch(float percent) {
  if (std::isnan(percent)) return 0;
  // Clamped first as well, so llround never sees a huge value.
  return clampPitch(roundToSteps(clampPitch(percent)));
}

float faderForPitch(float percent) {
  if (std::isnan(percent)) return 0.5f;
  return 0.5f - clampPitch(percent) / (2 * maxPitchPercent);
}

std::string formatPitch(float percent) {
  if (std::isnan(percent)) percent = 0;
  // The cap keeps llround within range even for an infinite pitch.
  const double magnitude = std::min(std::abs(static_cast<double>(percent)), 1e6);
  const auto hundredths = static_cast<std::int64_t>(std::llround(magnitude * 100));
  // The sign is decided after rounding: -0.004 has 0 hundredths and prints "+0.00".
  const bool negative = percent < 0 && hundredths != 0;
  const std::int64_t fraction = hundredths % 100;
  return std::string(negative ? "-" : "+") + std::to_string(hundredths / 100) + "." +
         (fraction < 10 ? "0" : "") + std::to_string(fraction);
}

}  // namespace zel::player_ui::sdl
