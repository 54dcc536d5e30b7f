#pragma once

#include <cstdint>

namespace zel::core::api {

// Names a track of the library: its row id, never reused, so an id a deck or a queued job still
// holds can only name that track or none. 0 names no track (a file from outside the library).
enum class TrackId : std::int64_t { none = 0 };

constexpr std::int64_t toNumber(TrackId id) { return static_cast<std::int64_t>(id); }

}  // namespace zel::core::api
