#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zel::core::audio_io {

// The first of `names` that holds `wanted` anywhere in it, letters compared in ASCII lower case
// (other bytes exactly). Nothing for an empty `wanted` or when no name holds it: the caller then
// opens the system's default device.
std::optional<std::size_t> chooseDevice(std::span<const std::string> names, std::string_view wanted);

}  // namespace zel::core::audio_io
