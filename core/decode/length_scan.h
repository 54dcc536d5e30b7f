#pragma once

#include <cstdint>

namespace zel::core::decode {

// When a reader whose exact length takes a pass over the file (an MP3) measures it: while it
// opens, or later, when its user calls `exactLength` (a deck's decoding thread). Until then its
// length is an estimate from the file's header or size.
enum class LengthScan : std::uint8_t { atOpen, later };

}  // namespace zel::core::decode
