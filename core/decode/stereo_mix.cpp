/*
 * Each channel's role becomes one gain per output side, and the mixing loops add up every frame
 * with those gains. The two order functions supply the roles when only a channel count is known,
 * and both end in the same constructor. Gains are fixed from then on, so mixing changes no state
 * and needs only buffers of the right size.
 */
#include "core/decode/stereo_mix.h"

#include <array>

#include "core/decode/clean_sample.h"

namespace zel::core::decode {

namespace {

using enum ChannelRole;

// Channels past the end of `order` stay unknown, which feeds them to both sides instead of losing
// them.
std::vector<ChannelRole> rolesFrom(std::span<const ChannelRole> order, std::uint32_t channels) {
  std::vector<ChannelRole> roles(channels, unknown);
  for (std::uint32_t i = 0; i < channels && i < order.size(); ++i) roles[i] = order[i];
  return roles;
}

}  // namespace

StereoMix::StereoMix(std::span<const ChannelRole> roles)
    : leftGain_(roles.size()), rightGain_(roles.size()) {
  constexpr float half = 0.70710678f;
  float leftSum = 0, rightSum = 0;
  for (std::size_t i = 0; i < roles.size(); ++i) {
    switch (roles[i]) {
      case left: leftGain_[i] = 1; break;
      case right: rightGain_[i] = 1; break;
      case center:
      case unknown: leftGain_[i] = rightGain_[i] = half; break;
      case lowFrequency: break;
    }
    leftSum += leftGain_[i];
    rightSum += rightGain_[i];
  }
  // Dividing by the sum makes a side's gains add up to 1. For left, right, center, lowFrequency,
  // left, right the left sum is 1 + 0.707 + 1 = 2.707, giving gains of about 0.37, 0.26 and 0.37.
  // Mono comes out as 0.707 / 0.707 = 1 on both sides. A side no channel feeds has sum 0 and stays
  // silent; dividing there would give NaN.
  for (std::size_t i = 0; i < roles.size(); ++i) {
    if (leftSum > 0) leftGain_[i] /= leftSum;
    if (rightSum > 0) rightGain_[i] /= rightSum;
  }
}

StereoMix StereoMix::waveOrder(std::uint32_t channels) {
  if (channels == 1) return StereoMix(std::array{center});
  // Front left, front right, front centre, low frequency, back left, back right, front left and
  // right of centre, back centre, side left, side right, then the top channels.
  static constexpr std::array order = {left,  right, center, lowFrequency, left,  right,
                                       left,  right, center, left,         right, center,
                                       left,  center, right, left,         center, right};
  return StereoMix(rolesFrom(order, channels));
}

StereoMix StereoMix::vorbisOrder(std::uint32_t channels) {
  switch (channels) {
    case 1: return StereoMix(std::array{center});
    case 2: return StereoMix(std::array{left, right});
    case 3: return StereoMix(std::array{left, center, right});
    case 4: return StereoMix(std::array{left, right, left, right});
    case 5: return StereoMix(std::array{left, center, right, left, right});
    case 6: return StereoMix(std::array{left, center, right, left, right, lowFrequency});
    case 7: return StereoMix(std::array{left, center, right, left, right, center, lowFrequency});
    case 8:
      return StereoMix(std::array{left, center, right, left, right, left, right, lowFrequency});
    // With no order to go by, all channels are unknown and weigh the same: ten channels get about
    // 0.1 each on both sides.
    default: return StereoMix(rolesFrom({}, channels));
  }
}

void StereoMix::mixInterleaved(const float* input, std::size_t frames, float* stereo) const {
  const std::size_t count = leftGain_.size();
  // Gains are never negative and sum to 1, so a 1 here means the other channel adds nothing to
  // that side. A right, left pair fails the test and is swapped by the loop below.
  if (count == 2 && leftGain_[0] == 1 && rightGain_[1] == 1) {
    for (std::size_t i = 0; i < 2 * frames; ++i) stereo[i] = cleanSample(input[i]);
    return;
  }
  for (std::size_t f = 0; f < frames; ++f) {
    float l = 0, r = 0;
    for (std::size_t c = 0; c < count; ++c) {
      const float v = cleanSample(input[f * count + c]);
      l += v * leftGain_[c];
      r += v * rightGain_[c];
    }
    stereo[2 * f] = l;
    stereo[2 * f + 1] = r;
  }
}

void StereoMix::mixPlanar(const float* const* input, std::size_t frames, float* stereo) const {
  const std::size_t count = leftGain_.size();
  for (std::size_t f = 0; f < frames; ++f) {
    float l = 0, r = 0;
    for (std::size_t c = 0; c < count; ++c) {
      // Cleaned before the gain is applied, because NaN times a gain of 0 is still NaN and would
      // spoil both sums.
      const float v = cleanSample(input[c][f]);
      l += v * leftGain_[c];
      r += v * rightGain_[c];
    }
    stereo[2 * f] = l;
    stereo[2 * f + 1] = r;
  }
}

}  // namespace zel::core::decode
