#pragma once

// The deck's pitch in percent and where the on-screen pitch fader stands for it. The fader runs
// the other way from a controller's pitch: its top (value 1) is -10 %, its bottom (value 0)
// +10 %. Pitches move in steps of 0.02 % between -10 and +10.

#include <string>

namespace zel::player_ui::sdl {

inline constexpr float maxPitchPercent = 10;

// The pitch a fader value gives: steps of 0.02 %, and 0 within 0.15 % of the centre, so a fader
// let go near the middle plays at the track's own tempo. The smallest pitch away from 0 the
// fader gives is therefore 0.16 %.
float pitchFromFader(float value);

// The pitch in steps of 0.02 %, within [-10, 10]; not a number gives 0.
float snapPitch(float percent);

// The fader value that shows the pitch: 0.5 - p / 20, p clamped to [-10, 10].
float faderForPitch(float percent);

// "+1.05", "-0.40"; a pitch that rounds to 0.00 has no minus sign.
std::string formatPitch(float percent);

}  // namespace zel::player_ui::sdl
