#pragma once

// The mixer sections wired as the engine runs them for one chunk: every strip into the master and
// cue buses, the master section, the headphones on four or more channels, then the interleaving.
// Shared by the mixer tests and the real-time test; fixed buffers, so running it allocates nothing.

#include <array>
#include <cstddef>
#include <span>
#include <vector>

#include "core/engine/channel_strip.h"
#include "core/engine/crossfader.h"
#include "core/engine/headphone_section.h"
#include "core/engine/interleave_output.h"
#include "core/engine/master_section.h"

namespace zel::core::engine::test {

struct MixerChain {
  static constexpr std::size_t blockFrames = 256;

  explicit MixerChain(std::uint32_t sampleRate, std::size_t decks)
      : master(sampleRate), headphones(sampleRate) {
    for (std::size_t i = 0; i < decks; ++i) strips.emplace_back(sampleRate);
    deckChunks.resize(decks, std::vector<float>(2 * blockFrames, 0.0f));
  }

  // One chunk of n <= blockFrames frames into `device` (n x channels samples).
  void run(std::size_t n, std::span<float> device, std::size_t channels) {
    const std::span<float> masterChunk = std::span<float>(masterBus).first(2 * n);
    const std::span<float> cueChunk = std::span<float>(cueBus).first(2 * n);
    std::fill(masterChunk.begin(), masterChunk.end(), 0.0f);
    std::fill(cueChunk.begin(), cueChunk.end(), 0.0f);
    for (std::size_t d = 0; d < strips.size(); ++d)
      strips[d].process(std::span<const float>(deckChunks[d]).first(2 * n), masterChunk, cueChunk,
                        crossfader);
    master.process(masterChunk);
    std::span<const float> headphoneChunk;
    if (channels >= 4) {
      headphones.process(cueChunk, masterChunk, std::span<float>(headphoneBuffer).first(2 * n));
      headphoneChunk = std::span<const float>(headphoneBuffer).first(2 * n);
    }
    interleaveOutput(device, masterChunk, headphoneChunk, channels);
  }

  std::vector<ChannelStrip> strips;
  std::vector<std::vector<float>> deckChunks;  // what each deck rendered, 2 x blockFrames floats
  Crossfader crossfader;
  MasterSection master;
  HeadphoneSection headphones;
  std::array<float, 2 * blockFrames> masterBus{};
  std::array<float, 2 * blockFrames> cueBus{};
  std::array<float, 2 * blockFrames> headphoneBuffer{};
};

}  // namespace zel::core::engine::test
