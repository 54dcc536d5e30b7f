#pragma once

// Writes the finished master (and, on four or more channels, the headphones) into the device's
// interleaved buffer:
//   channels 1, 2: master left, right
//   channels 3, 4: headphones left, right, when the device has at least four; else silent
//   channels 5 and up: silent
// for frames = min(device samples / channels, master frames). Every sample of those frames is
// written, since the device buffer arrives holding whatever it held before; samples past them are
// left alone. A headphone buffer shorter than the master leaves channels 3 and 4 silent where it
// ends. (The engine always asks for at least two channels; a one-channel buffer would get master
// left only.)
//
// Audio thread: no lock, no allocation, no free, no wait.

#include <cstddef>
#include <span>

namespace zel::core::engine {

void interleaveOutput(std::span<float> device, std::span<const float> masterBus,
                      std::span<const float> headphoneBuffer, std::size_t channels);

}  // namespace zel::core::engine
